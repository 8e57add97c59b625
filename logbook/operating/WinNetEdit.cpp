/*
 * Lists the nets of the net file in a dialog and adds or deletes them. The constructor builds and
 * wires the controls and ends in Event_Open(), so the list is filled before the dialog is shown.
 * An addition or deletion goes straight to NetFile and is followed by SearchForNets(), which
 * rebuilds the list from the file; the list therefore shows what the file holds, not what was
 * asked for.
 */
#include "logbook/operating/WinNetEdit.h"

#include "common/platform/Notifier.h"
#include "common/ui/FormBuilder.h"
#include "common/ui/FormControls.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/db/NetFile.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

const FormListDesign kNetsList{.columns = 1, .flags = 0};

using K = FormKind;
// clang-format off
const FormDesign kDesign[] = {
    {.name = "ListNets", .kind = K::ListBox, .rect = {20, 20, 120, 206}, .anchors = "L T", .tab = 0, .font = {12}, .list = &kNetsList},
    {.name = "PushClose", .kind = K::PushButton, .rect = {150, 206, 90, 20}, .anchors = "L T", .tab = 1, .font = {12}, .flags = FormFlag::Default, .text = "Close"},
    {.name = "PushAdd", .kind = K::PushButton, .rect = {150, 52, 90, 20}, .anchors = "L T", .tab = 2, .font = {12}, .flags = FormFlag::Disabled, .text = "Add"},
    {.name = "PushDelete", .kind = K::PushButton, .rect = {150, 80, 90, 20}, .anchors = "L T", .tab = 3, .font = {12}, .flags = FormFlag::Disabled, .text = "Delete"},
    {.name = "TextNet", .kind = K::TextField, .rect = {150, 20, 90, 22}, .anchors = "L T", .tab = 4, .font = {12}, .colour = "000000", .fill = "FFFFFF"},
};
// clang-format on

} // namespace

WinNetEdit::WinNetEdit(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("WinNetEdit"));
    setWindowTitle(QStringLiteral("No"));
    resize(260, 246);
    setMinimumSize(64, 64);
    setBackgroundColour(this, QColor(0xF3, 0xFF, 0xE7));
    const FormBinding bindings[] = {{"ListNets", ListNets},
                                    {"PushClose", PushClose},
                                    {"PushAdd", PushAdd},
                                    {"PushDelete", PushDelete},
                                    {"TextNet", TextNet}};
    auto* form = new FormBuilder(this, size(), this);
    form->buildWindow("WinNetEdit", kDesign, bindings);
    ListNets->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(ListNets, &FormList::selectionChange, this, &WinNetEdit::ListNets_Change);
    connect(TextNet, &QLineEdit::textChanged, this, &WinNetEdit::TextNet_TextChange);
    connect(PushAdd, &QPushButton::clicked, this, &WinNetEdit::PushAdd_Action);
    connect(PushDelete, &QPushButton::clicked, this, &WinNetEdit::PushDelete_Action);
    connect(PushClose, &QPushButton::clicked, this, &WinNetEdit::PushClose_Action);
    Event_Open();
}

void WinNetEdit::Event_Open() {
    if (App* app = App::instance()) {
        app->SetColours(this);
        ListNets->setRowColours(app->LBColour2, app->LBColour1);
    }
    SearchForNets();
    TextNet->setFocus();
}

void WinNetEdit::SearchForNets() {
    ListNets->removeAllRows();
    if (const std::optional<QStringList> nets = NetFile::Nets())
        for (const QString& net : *nets)
            ListNets->addRow({net});
    // No net is chosen after a rebuild. ListNets_Change() is called directly, so Delete is
    // disabled even when setting the index raises no signal.
    ListNets->setListIndex(-1);
    ListNets_Change();
}

// Whatever AddNet() answers, the list is read again at the end, so a refused name simply does not
// appear in it.
void WinNetEdit::MakeDB(const QString& name) {
    QString error;
    switch (NetFile::AddNet(name, &error)) {
    case NetFile::AddResult::CannotCreate:
        MsgBox(QStringLiteral("Can't create Databasefile"));
        break;
    case NetFile::AddResult::Refused:
        MsgBox(error);
        break;
    case NetFile::AddResult::EmptyName:
        // A table without a name would be a net nobody can pick out of the list.
        Beep();
        break;
    case NetFile::AddResult::Added:
    case NetFile::AddResult::CannotOpen:
        break;
    }
    SearchForNets();
}

void WinNetEdit::ListNets_Change() {
    PushDelete->setEnabled(ListNets->listIndex() >= 0);
}

void WinNetEdit::TextNet_TextChange() {
    // With a name typed, Return adds it; with an empty field Return closes the editor.
    const bool typed = !TextNet->text().isEmpty();
    // The two defaults are switched as a pair, so that Return has one target: after the first
    // letter it is Add, and once the field is empty again it is Close.
    PushAdd->setEnabled(typed);
    PushAdd->setDefault(typed);
    PushClose->setDefault(!typed);
}

void WinNetEdit::PushAdd_Action() {
    MakeDB(TextNet->text());
    // Clearing raises textChanged, which disables Add and makes Close the default again. This
    // happens after a refused name as well.
    TextNet->clear();
}

void WinNetEdit::PushDelete_Action() {
    const int row = ListNets->listIndex();
    // listIndex() is negative when no net is chosen, and then there is no cell to take a name
    // from.
    if (row < 0) return;
    NetFile::DeleteNet(ListNets->cell(row, 0));
    SearchForNets();
}

void WinNetEdit::PushClose_Action() {
    // WinNetControl opens this dialog with WA_DeleteOnClose, so closing also destroys it, and that
    // is its signal to read the nets again.
    close();
}
