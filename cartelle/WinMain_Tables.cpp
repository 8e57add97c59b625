// The four table pages: loading each list from the country data file, the cell edit rule, the
// row buttons and the count labels.
#include "cartelle/App.h"
#include "common/platform/Clock.h"
#include "cartelle/CountryLists.h"
#include "common/platform/LocalLink.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "cartelle/WinMain.h"

#include <QFileInfo>

namespace cartelle {

QString WinMain::CountLabel(int rows) {
    return QString::number(rows) + QStringLiteral(" entries");
}

QString WinMain::DataFilePath() const {
    return Paths::dataFile(filename);
}

void WinMain::BindHandlers() {
    connect(ListDXCC->rows(), &ListModel::cellAction, this, &WinMain::ListDXCC_CellAction);
    connect(ListPrefix->rows(), &ListModel::cellAction, this, &WinMain::ListPrefix_CellAction);
    connect(ListCalls->rows(), &ListModel::cellAction, this, &WinMain::ListCalls_CellAction);
    connect(ListArea->rows(), &ListModel::cellAction, this, &WinMain::ListArea_CellAction);
    connect(ListDXCC, &EditorList::change, this, &WinMain::ListDXCC_Change);
    connect(ListPrefix, &EditorList::change, this, &WinMain::ListPrefix_Change);
    connect(ListCalls, &EditorList::change, this, &WinMain::ListCalls_Change);
    connect(ListArea, &EditorList::change, this, &WinMain::ListArea_Change);
    connect(PushAddDXCC, &QPushButton::clicked, this, &WinMain::PushAddDXCC_Action);
    connect(PushDeleteDXCC, &QPushButton::clicked, this, &WinMain::PushDeleteDXCC_Action);
    connect(PushAddPre, &QPushButton::clicked, this, &WinMain::PushAddPre_Action);
    connect(PushDeletePre, &QPushButton::clicked, this, &WinMain::PushDeletePre_Action);
    connect(PushAddCall, &QPushButton::clicked, this, &WinMain::PushAddCall_Action);
    connect(PushDeleteCall, &QPushButton::clicked, this, &WinMain::PushDeleteCall_Action);
    connect(PushAddArea, &QPushButton::clicked, this, &WinMain::PushAddArea_Action);
    connect(PushDeleteArea, &QPushButton::clicked, this, &WinMain::PushDeleteArea_Action);
    connect(PushShowInGE1, &QPushButton::clicked, this, &WinMain::PushShowInGE1_Action);
    connect(PushSetFromGE1, &QPushButton::clicked, this, &WinMain::PushSetFromGE1_Action);
    connect(PushShowInGE2, &QPushButton::clicked, this, &WinMain::PushShowInGE2_Action);
    connect(PushSetFromGE2, &QPushButton::clicked, this, &WinMain::PushSetFromGE2_Action);
    connect(PushSave, &QPushButton::clicked, this, &WinMain::PushSave_Action);
    connect(PushDownload, &QPushButton::clicked, this, &WinMain::PushDownload_Action);
    connect(PushUpload, &QPushButton::clicked, this, &WinMain::PushUpload_Action);
    connect(PushImport, &QPushButton::clicked, this, &WinMain::PushImport_Action);
    connect(PushRelodLog, &QPushButton::clicked, this, &WinMain::PushRelodLog_Action);
    connect(PushRelodPindral, &QPushButton::clicked, this, &WinMain::PushRelodPindral_Action);
    connect(TabPanel1, &FormTabPanel::pageChanged, this, &WinMain::TabPanel1_Change);
    connect(IPCTalvor, &LocalLink::connected, this, &WinMain::IPCTalvor_Connected);
    connect(IPCPindral, &LocalLink::connected, this, &WinMain::IPCPindral_Connected);
    connect(IPCTalvor, &LocalLink::errorOccurred, this, &WinMain::IPCTalvor_Error);
    connect(IPCPindral, &LocalLink::errorOccurred, this, &WinMain::IPCPindral_Error);
    // What a peer sends is not read: the links carry the reload message one way.
}

bool WinMain::LoadList(EditorList* list, const char* table, int fields, int privateColumn) {
    if (app.quitRequested()) return false;
    std::vector<ListRow> rows;
    switch (LoadTable(DataFilePath(), table, fields, rows, privateColumn)) {
    case LoadResult::Missing:
        Beep();
        MsgBox(QStringLiteral("File '") + filename + QStringLiteral("' not found!"));
        app.Quit(1);
        return false;
    case LoadResult::NotOpened:
        // One message for the file, not one per list.
        if (!databaseReported_) MsgBox(QStringLiteral("Can't open Database !"));
        databaseReported_ = true;
        return false;
    case LoadResult::Loaded:
        break;
    }
    list->rows()->SetRows(std::move(rows));
    return true;
}

void WinMain::ListDXCC_Open() {
    if (LoadList(ListDXCC, "DXCC", 7)) {
        ListModel* m = ListDXCC->rows();
        for (int c = 1; c <= 6; ++c)
            m->setEditable(c, true);
        for (int c = 2; c <= 5; ++c)
            m->setCentred(c, true);
    }
    if (!app.quitRequested()) StaticDXCC->setText(CountLabel(ListDXCC->rows()->RowCount()));
}

void WinMain::ListPrefix_Open() {
    if (!LoadList(ListPrefix, "prefix", 4)) return;
    ListModel* m = ListPrefix->rows();
    for (int c = 0; c <= 3; ++c)
        m->setEditable(c, true);
    m->setCentred(2, true);
    m->setCentred(3, true);
    StaticPrefix->setText(CountLabel(m->RowCount()));
}

void WinMain::ListCalls_Open() {
    // The column settings of this list hold whether the file opens or not (set when it is made).
    LoadList(ListCalls, "fullcalls", 4, kCallsPrivate);
    if (!app.quitRequested()) StaticCalls->setText(CountLabel(ListCalls->rows()->RowCount()));
}

void WinMain::ListArea_Open() {
    const bool loaded = LoadList(ListArea, "area", 6);
    if (app.quitRequested()) return;
    ListModel* m = ListArea->rows();
    if (loaded) {
        for (int c = 0; c <= 5; ++c)
            m->setEditable(c, true);
        for (int c = 2; c <= 5; ++c)
            m->setCentred(c, true);
    }
    RestoreAreaPlaceholder();
}

// A row to select, since adding a row needs a selected one.
void WinMain::RestoreAreaPlaceholder() {
    ListModel* m = ListArea->rows();
    if (m->RowCount() > 0) return;
    m->AddRow({QStringLiteral("??")});
    areaPlaceholder_ = QPersistentModelIndex(m->index(0, 0));
}

bool WinMain::DropAreaPlaceholder() {
    if (!areaPlaceholder_.isValid()) return false;
    const int row = areaPlaceholder_.row();
    ListModel* m = ListArea->rows();
    for (int c = 0; c < m->CellCount(); ++c)
        if (m->Cell(row, c) != (c == 0 ? QStringLiteral("??") : QString())) return false;
    m->RemoveRow(row);
    return true;
}

// The edit of a cell: only white space at both ends goes; an empty cell beeps. Contents are
// tested when saving.
void WinMain::CellEditRule(ListModel& list, int row, int column) {
    const QString text = list.Cell(row, column);
    const QString trimmed = text.trimmed();
    if (trimmed != text) list.SetCell(row, column, trimmed);
    if (trimmed.isEmpty()) Beep();
}

void WinMain::ListDXCC_CellAction(int row, int column) {
    app.Datachanged = true;
    CellEditRule(*ListDXCC->rows(), row, column);
}

void WinMain::ListPrefix_CellAction(int row, int column) {
    app.Datachanged = true;
    CellEditRule(*ListPrefix->rows(), row, column);
}

void WinMain::ListCalls_CellAction(int row, int column) {
    app.Datachanged = true;
    app.CallDataChanged = true;
    if (column <= 3) CellEditRule(*ListCalls->rows(), row, column);
}

void WinMain::ListArea_CellAction(int row, int column) {
    app.Datachanged = true;
    // An edited placeholder is an area like any other.
    if (areaPlaceholder_.isValid() && areaPlaceholder_.row() == row) areaPlaceholder_ = QPersistentModelIndex();
    CellEditRule(*ListArea->rows(), row, column);
}

void WinMain::ListDXCC_Change() {
    const bool on = ListDXCC->ListIndex() >= 0;
    for (QPushButton* b : {PushAddDXCC, PushDeleteDXCC, PushShowInGE1, PushSetFromGE1})
        b->setEnabled(on);
}

void WinMain::ListPrefix_Change() {
    const bool on = ListPrefix->ListIndex() >= 0;
    PushAddPre->setEnabled(on);
    PushDeletePre->setEnabled(on);
}

void WinMain::ListCalls_Change() {
    const bool on = ListCalls->ListIndex() >= 0;
    PushAddCall->setEnabled(on);
    PushDeleteCall->setEnabled(on);
}

void WinMain::ListArea_Change() {
    const bool on = ListArea->ListIndex() >= 0;
    for (QPushButton* b : {PushAddArea, PushDeleteArea, PushShowInGE2, PushSetFromGE2})
        b->setEnabled(on);
}

bool WinMain::AskRemove(const QString& what) {
    return Notifier::current().question(QStringLiteral("Are you sure to remove  '") + what + QStringLiteral("' ?"),
                                        {QStringLiteral("OK"), QStringLiteral("Cancel")}, 0, 1) == 0;
}

void WinMain::PushAddDXCC_Action() {
    const int at = std::max(0, ListDXCC->ListIndex());
    ListModel* m = ListDXCC->rows();
    m->InsertRow(at, {QStringLiteral("??")});
    m->SetCellEditable(at, 0, true);
    StaticDXCC->setText(CountLabel(m->RowCount()));
    app.Datachanged = true;
}

void WinMain::PushDeleteDXCC_Action() {
    const int row = ListDXCC->ListIndex();
    if (row < 0) return;
    ListModel* m = ListDXCC->rows();
    const QString key = m->Cell(row, 0);
    if (!AskRemove(key)) return;
    app.Datachanged = true;
    m->RemoveRow(row);
    ListDXCC->SetListIndex(-1);
    const bool withPrefixes =
        Notifier::current().question(QStringLiteral("Do you want to remove all prefixes for '") + key +
                                         QStringLiteral("' ?"),
                                     {QStringLiteral("OK"), QStringLiteral("Cancel")}, 0, 1) == 0;
    if (withPrefixes) {
        for (ListModel* list : {ListPrefix->rows(), ListCalls->rows()})
            for (int r = 0; r < list->RowCount();)
                if (list->Cell(r, 1).compare(key, Qt::CaseInsensitive) == 0)
                    list->RemoveRow(r);
                else
                    ++r;
    }
    StaticCalls->setText(CountLabel(ListCalls->rows()->RowCount()));
    StaticDXCC->setText(CountLabel(m->RowCount()));
    StaticPrefix->setText(CountLabel(ListPrefix->rows()->RowCount()));
}

void WinMain::PushAddPre_Action() {
    app.Datachanged = true;
    const int at = std::max(0, ListPrefix->ListIndex());
    ListPrefix->rows()->InsertRow(at, {QStringLiteral("??"), QStringLiteral("??"), QStringLiteral("1978-01-01"),
                                       QStringLiteral("2030-12-31")});
    ListPrefix->SetListIndex(at);
    StaticPrefix->setText(CountLabel(ListPrefix->rows()->RowCount()));
}

void WinMain::PushDeletePre_Action() {
    RemoveSelectedRow(ListPrefix, 0);
    StaticPrefix->setText(CountLabel(ListPrefix->rows()->RowCount()));
}

void WinMain::PushAddCall_Action() {
    const QDate today = Clock::now().date();
    app.Datachanged = true;
    const int at = std::max(0, ListCalls->ListIndex());
    const QString fmt = QStringLiteral("yyyy-MM-dd");
    ListCalls->rows()->InsertRow(at, {QStringLiteral("??"), QStringLiteral("??"), today.addDays(-14).toString(fmt),
                                      today.addDays(14).toString(fmt)});
    ListCalls->SetListIndex(at);
    StaticCalls->setText(CountLabel(ListCalls->rows()->RowCount()));
}

void WinMain::PushDeleteCall_Action() {
    if (RemoveSelectedRow(ListCalls, 0)) app.CallDataChanged = true;
    StaticCalls->setText(CountLabel(ListCalls->rows()->RowCount()));
}

void WinMain::PushAddArea_Action() {
    const int at = std::max(0, ListArea->ListIndex());
    ListArea->rows()->InsertRow(at, {QStringLiteral("??")});
    ListArea->SetListIndex(at);
    app.Datachanged = true;
}

void WinMain::PushDeleteArea_Action() {
    RemoveSelectedRow(ListArea, 1);
}

// Asks about the selected row by the text of `nameColumn`; on OK removes it and nothing is
// selected afterwards.
bool WinMain::RemoveSelectedRow(EditorList* list, int nameColumn) {
    const int row = list->ListIndex();
    if (row < 0 || !AskRemove(list->rows()->Cell(row, nameColumn))) return false;
    list->rows()->RemoveRow(row);
    list->SetListIndex(-1);
    app.Datachanged = true;
    return true;
}

} // namespace cartelle
