#include "logbook/search/WinSave.h"

#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/search/SearchLists.h"
#include "logbook/search/WinSearch.h"

#include <QCloseEvent>

namespace {

using K = FormKind;
constexpr int kBoxes = 33;

QString prefsKey(int i) {
    return QStringLiteral("CheckToSave") + QString::number(i);
}

// clang-format off
#define BOX(i, x, y, t) \
    {.name = "CheckSave", .index = i, .kind = K::CheckBox, .rect = {x, y, 100, 20}, .anchors = "L T", .tab = t, .font = {12}}
// clang-format on

// Three columns of eleven; the tab order runs down the first two columns, to Cancel and Save, to the
// last box of column two, then down column three (24 to 26 bottom-up) to "Save as CSV".
// clang-format off
const FormDesign kDesign[] = {
    BOX(0, 50, 40, 0), BOX(1, 50, 63, 1), BOX(2, 50, 86, 2), BOX(3, 50, 109, 3), BOX(4, 50, 132, 4),
    BOX(5, 50, 155, 5), BOX(6, 50, 178, 6), BOX(7, 50, 201, 7), BOX(8, 50, 224, 8), BOX(9, 50, 247, 9),
    BOX(10, 50, 270, 10),
    BOX(11, 221, 40, 11), BOX(12, 221, 63, 12), BOX(13, 221, 86, 13), BOX(14, 221, 109, 14), BOX(15, 221, 132, 15),
    BOX(16, 221, 155, 16), BOX(17, 221, 178, 17), BOX(18, 221, 201, 18), BOX(19, 221, 224, 19), BOX(20, 221, 247, 20),
    BOX(21, 221, 270, 23),
    BOX(22, 388, 40, 24), BOX(23, 388, 63, 25), BOX(24, 388, 86, 28), BOX(25, 388, 109, 27), BOX(26, 388, 132, 26),
    BOX(27, 388, 155, 29), BOX(28, 388, 178, 30), BOX(29, 388, 201, 31), BOX(30, 388, 224, 32), BOX(31, 388, 247, 33),
    BOX(32, 388, 270, 34),
    {.name = "PushCancel", .kind = K::PushButton, .rect = {50, 319, 80, 20}, .anchors = "L T", .tab = 21, .font = {12}, .text = "Cancel"},
    {.name = "PushSave", .kind = K::PushButton, .rect = {221, 319, 80, 20}, .anchors = "L T", .tab = 22, .font = {12}, .flags = FormFlag::Default, .text = "Save"},
    {.name = "CheckCSV", .kind = K::CheckBox, .rect = {388, 319, 100, 20}, .anchors = "L T", .tab = 35, .font = {12}, .text = "Save as CSV"},
};
// clang-format on
#undef BOX

QPointer<WinSave>& theDialog() {
    static QPointer<WinSave> d;
    return d;
}

} // namespace

WinSave* WinSave::instance() {
    return theDialog();
}

WinSave* WinSave::Show(WinSearch* search, bool saveToText) {
    if (WinSave* old = theDialog()) old->close();
    auto* d = new WinSave(search);
    theDialog() = d;
    d->SaveToText = saveToText;
    d->open();
    return d;
}

WinSave::WinSave(WinSearch* search)
    : QDialog(search, Qt::Sheet)
    , search_(search) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("WinSave"));
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(524, 355);
    setBackgroundColour(this, QColor(0xF3, 0xFF, 0xE7));
    const FormBinding bindings[] = {
        {"CheckSave", CheckSave}, {"CheckCSV", CheckCSV}, {"PushSave", PushSave}, {"PushCancel", PushCancel}};
    auto* form = new FormBuilder(this, QSize(524, 355), this);
    form->buildWindow("WinSave", kDesign, bindings);
    PushSave->setDefault(true);
    connect(PushSave, &QPushButton::clicked, this, &WinSave::PushSave_Action);
    connect(PushCancel, &QPushButton::clicked, this, &WinSave::PushCancel_Action);
    Event_Open();
}

void WinSave::Event_Open() {
    if (search_) {
        const QAbstractItemModel* list = search_->ListLog->model();
        for (int i = 0; i < list->columnCount() && i < kBoxes; ++i)
            CheckSave[std::size_t(i)]->setText(
                list->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    for (int i = 0; i < kBoxes; ++i)
        CheckSave[std::size_t(i)]->setChecked(prefs.root->GetBoolean(prefsKey(i), true));
    if (App* app = App::instance()) app->SetColours(this);
}

void WinSave::PushSave_Action() {
    if (saving_) return;
    saving_ = true;
    {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        prefs.replaceOtherTypes = true;
        for (int i = 0; i < kBoxes; ++i)
            prefs.root->SetBoolean(prefsKey(i), CheckSave[std::size_t(i)]->isChecked());
        prefs.Save();
    }
    if (search_) {
        for (int i = 0; i < kBoxes; ++i)
            search_->ToSave[std::size_t(i)] = CheckSave[std::size_t(i)]->isChecked();
        search_->SaveAsCSV = CheckCSV->isChecked();
        if (SaveToText)
            search_->SaveToText();
        else
            search_->SaveToClipboard();
    }
    saving_ = false;
    close();
}

void WinSave::PushCancel_Action() {
    if (saving_) return;
    close();
}

void WinSave::reject() {
    if (!saving_) QDialog::reject();
}

void WinSave::closeEvent(QCloseEvent* e) {
    if (saving_) {
        e->ignore();
        return;
    }
    Event_Close();
    QDialog::closeEvent(e);
}
