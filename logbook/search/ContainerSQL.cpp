#include "logbook/search/ContainerSQL.h"

#include "common/platform/Notifier.h"
#include "common/platform/OwnedThread.h"
#include "common/ui/FormBuilder.h"
#include "logbook/app/App.h"
#include "logbook/db/DBModul_Search.h"
#include "logbook/search/SearchLists.h"
#include "logbook/search/WinSearch.h"

#include "logbook/search/WinProgress.h"

#include <QPointer>

#include <memory>

namespace {

using K = FormKind;

// clang-format off
const FormDesign kDesign[] = {
    {.name = "PushQuery", .kind = K::PushButton, .rect = {757, 30, 80, 20}, .anchors = "R T", .tab = 0, .font = {12}, .flags = FormFlag::Default, .text = "Query"},
    {.name = "PopDBfields", .kind = K::Popup, .rect = {202, 63, 140, 20}, .anchors = "R T", .tab = 1, .font = {12}, .items = "Select Field"},
    {.name = "TextSQLquery", .kind = K::TextField, .rect = {202, 30, 543, 22}, .anchors = "L T R", .tab = 2, .font = {12}, .colour = "000000", .fill = "FFFFFF"},
    {.name = "Label1", .kind = K::Label, .rect = {19, 30, 171, 20}, .anchors = "L T", .tab = 3, .font = {12}, .text = "Select * from logbook where "},
    {.name = "PushCancel", .kind = K::PushButton, .rect = {757, 64, 80, 20}, .anchors = "L T", .tab = 4, .font = {12}, .text = "Cancel"},
};
// clang-format on

QPointer<ContainerSQL>& thePanel() {
    static QPointer<ContainerSQL> p;
    return p;
}

} // namespace

ContainerSQL* ContainerSQL::instance() {
    return thePanel();
}

ContainerSQL* ContainerSQL::Show(WinSearch* search) {
    if (ContainerSQL* old = thePanel()) old->close();
    auto* p = new ContainerSQL(search);
    thePanel() = p;
    p->open();
    return p;
}

ContainerSQL::ContainerSQL(WinSearch* search)
    : QDialog(search, Qt::Sheet)
    , search_(search) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ContainerSQL"));
    setWindowModality(Qt::WindowModal);
    resize(850, 102);
    setMinimumSize(64, 64);
    setBackgroundColour(this, QColor(0xF3, 0xFF, 0xE7));
    const FormBinding bindings[] = {{"PushQuery", PushQuery},
                                    {"PopDBfields", PopDBfields},
                                    {"TextSQLquery", TextSQLquery},
                                    {"Label1", Label1},
                                    {"PushCancel", PushCancel}};
    auto* form = new FormBuilder(this, QSize(850, 102), this);
    form->buildWindow("ContainerSQL", kDesign, bindings);
    PushQuery->setDefault(true);
    connect(PushQuery, &QPushButton::clicked, this, &ContainerSQL::PushQuery_Action);
    connect(PushCancel, &QPushButton::clicked, this, &ContainerSQL::PushCancel_Action);
    PopDBfields_Open();
    connect(PopDBfields, &QComboBox::activated, this, &ContainerSQL::PopDBfields_Change);
    Event_Open();
}

void ContainerSQL::PopDBfields_Open() {
    PopDBfields->addItems(DBModul::SearchColumnNames());
}

void ContainerSQL::Event_Open() {
    if (App* app = App::instance()) app->SetColours(this);
    TextSQLquery->setText(search_->LastQuery);
    TextSQLquery->setCursorPosition(int(TextSQLquery->text().size()));
}

void ContainerSQL::PopDBfields_Change() {
    const int i = PopDBfields->currentIndex();
    if (i <= 0) {
        PopDBfields->setCurrentIndex(0);
        return;
    }
    TextSQLquery->setText(TextSQLquery->text() + QLatin1Char(' ') + PopDBfields->currentText() + QLatin1Char(' '));
}

namespace {

void showOutcome(WinSearch* search, DBModul::CustomSearchResult& r) {
    qCDebug(lcSearch) << "custom search" << (r.rows ? qsizetype(r.rows->size()) : -1) << r.error;
    if (r.rows)
        search->ShowResult(std::move(*r.rows));
    else
        search->ShowCount();
    // The database's own words, so the operator can correct the condition; or why rows are missing.
    if (!r.error.isEmpty()) MsgBox(r.error);
}

} // namespace

void ContainerSQL::PushQuery_Action() {
    const QString condition = TextSQLquery->text();
    search_->LastQuery = condition;
    QString error;
    const QString file = DBModul::CustomSearchFile(&error);
    if (file.isEmpty()) {
        MsgBox(error);
        search_->ShowCount();
        close();
        return;
    }
    // The condition is the operator's: it may run for ever. It runs on a connection of its own off
    // the window's thread, while the window answers and the progress window's Cancel stops it; the
    // search window's end stops it too, and then nothing of it arrives.
    // An earlier one, which nobody waits for any more, gives way: nothing of it arrives.
    OwnedThread& thread = search_->CustomSearch();
    // What the work hands back arrives only while the search window is there.
    WinSearch* search = search_;
    const bool started = thread.startNewest([file, condition, search](const OwnedThread::Job& job) {
        auto result = std::make_shared<DBModul::CustomSearchResult>(
            DBModul::CustomSearchIn(file, condition, &job.stopFlag()));
        return std::function<void()>([result, search] {
            if (WinProgress* p = WinProgress::existing()) p->Close();
            showOutcome(search, *result);
        });
    });
    if (!started) {
        qCWarning(lcSearch) << "no thread for the custom search";
        search_->ShowCount();
        close();
        return;
    }
    WinProgress& progress = WinProgress::instance();
    progress.SetMaximum(0);
    progress.SetLabel(QStringLiteral("Searching the log ..."));
    progress.SetCancel([search = QPointer<WinSearch>(search_)] {
        if (search) search->CustomSearch().stop();
    });
    progress.ShowWithin(search_);
    close();
}
