// The result list's column menu, "Remove selected QSOs", "Custom Search" and the count line.
#include "logbook/search/WinSearch.h"

#include "logbook/search/ContainerSQL.h"
#include "logbook/search/SearchLists.h"

#include <QMenu>

void WinSearch::ListLog_Open() {
    // A result whose ids followed is counted once it is whole.
    connect(ListLog->model(), &SearchResultModel::madeWhole, this, &WinSearch::ShowCount);
    connect(ListLog, &ResultListView::contextMenuWanted, this, [this](const QPoint& at) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("ListLogColumns"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const auto& [heading, checked] : ListLog_ConstructContextualMenu()) {
            QAction* a = menu->addAction(heading);
            a->setCheckable(true);
            a->setChecked(checked);
            connect(a, &QAction::triggered, this,
                    [this, heading = heading, checked = checked] { ListLog_ContextualMenuAction(heading, checked); });
        }
        menu->popup(at);
    });
}

// Gives heading and visibility for each column. A missing width reads as an empty string and so as
// 0, which counts as hidden. The selection is cleared as a side effect.
QList<std::pair<QString, bool>> WinSearch::ListLog_ConstructContextualMenu() {
    ListLog->DeselectAll();
    const QStringList w = ListLog->ColumnWidths().split(QLatin1Char(','));
    QList<std::pair<QString, bool>> items;
    for (int i = 0; i < DBModul::kResultColumns; ++i)
        items.append({SearchResultModel::headings()[i], w.value(i).trimmed().toInt() > 0});
    return items;
}

// checked is the state before the click, captured when the menu was built, not the new state that
// Qt's triggered signal carries. A shown column with width 42 therefore arrives as true and is set
// to "0"; a hidden one arrives as false and gets its width from ShowWidths().
bool WinSearch::ListLog_ContextualMenuAction(const QString& item, bool checked) {
    const QStringList& headings = SearchResultModel::headings();
    const auto at = std::find_if(headings.begin(), headings.end(),
                                 [&](const QString& h) { return h.compare(item, Qt::CaseInsensitive) == 0; });
    if (at == headings.end()) return true;
    const int i = int(at - headings.begin());
    QStringList w = ListLog->ColumnWidths().split(QLatin1Char(','));
    // Pads a short list so that w[i] exists for each known column.
    while (w.size() < DBModul::kResultColumns)
        w << QString();
    w[i] = checked ? QStringLiteral("0") : QString::number(ResultListView::ShowWidths()[i]);
    ListLog->SetColumnWidths(w.join(QLatin1Char(',')));
    return true;
}

void WinSearch::PushRemoveQSOs_Action() {
    // One flag per row, handed over in a single call. Removing row by row would shift the numbers
    // of the rows still to go.
    std::vector<bool> remove(std::size_t(ListLog->RowCount()), false);
    bool any = false;
    for (const QModelIndex& ix : ListLog->selectionModel()->selectedRows()) {
        remove[std::size_t(ix.row())] = true;
        any = true;
    }
    if (any) ListLog->model()->removeRows(remove);
    ShowCount();
}

void WinSearch::PushSQL_Action() {
    ContainerSQL::Show(this);
}

void WinSearch::ShowResult(DBModul::ResultRows rows) {
    ListLog->model()->setRows(std::move(rows));
    ListLog->scrollToTop();
    ShowCount();
}

// Returns a reference to one shared value, so an assignment by a caller holds for later readers
// too.
int& WinSearch::FirstRowsMs() {
    static int ms = 30;
    return ms;
}

// Leaves the count alone while rows are still being fetched; the madeWhole signal calls ShowCount
// later.
void WinSearch::ShowCountOfWhole() {
    if (!ListLog->model()->fetching()) ShowCount();
}

void WinSearch::ShowCount() {
    Static3->setText(QString::number(ListLog->model()->qsoCount()) + QStringLiteral(" QSOs found"));
}
