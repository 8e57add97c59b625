// The main window's controls as the frame needs them: every named member exists with the design
// values the frame relies on; the form gives each control the rest of its design.
#include "logbook/app/WinMain.h"

#include "common/platform/LocalLink.h"

#include <QHeaderView>
#include <QPainter>

void WinMain::createFrameControls() {
    // The form creates every control with its design (WinMain_Form.cpp); the frame adds its drawing.
    createFormControls();
    connect(CanDir, &FormCanvas::paint, this, [this](QPainter& g, const QRect&) { CanDir_Paint(g); });
}

QString WinMain::ListLogColumnWidths() const {
    QStringList w;
    for (int i = 0; i < ListLog->columnCount(); ++i)
        w << QString::number(ListLog->isColumnHidden(i) ? 0 : ListLog->columnWidth(i));
    return w.join(", ");
}

void WinMain::SetListLogColumnWidths(const QString& text) {
    const QStringList w = text.split(',');
    for (int i = 0; i < ListLog->columnCount(); ++i) {
        const int px = i < w.size() ? w[i].trimmed().toInt() : 0;
        ListLog->setColumnHidden(i, px <= 0);
        if (px > 0) ListLog->setColumnWidth(i, px);
    }
}

void WinMain::SetStoredListLogColumnWidths(const QString& text) {
    const bool firstStartSet = text.split(',').size() == 28;
    SetListLogColumnWidths(firstStartSet ? text + QStringLiteral(",0,50,60,0,0") : text);
    if (firstStartSet) FitListLogPowerColumn();
}

void WinMain::FitListLogPowerColumn() {
    QStringList texts;
    for (int i = 0; i < ComboPower->count(); ++i)
        texts << ComboPower->itemText(i);
    ListLog->fitColumnToTexts(DBModul::LogColumn::power, texts);
    // The widened column still ends inside the list once a log fills it and the scroll bar
    // shows: the free-text note column, which cuts its texts anyway, gives up the room.
    ListLog->fitColumnBesideScrollBar(DBModul::LogColumn::power, DBModul::LogColumn::note);
}

// The list never sorts itself: the log's queries bring the rows in order. The header's sort
// indicator is what the user sees and what is stored; the list's model follows it for the queries.
int WinMain::ListLogSortedColumn() const {
    const QHeaderView* h = ListLog->header();
    return h->isSortIndicatorShown() && ListLog->listModel()->SortedColumn() >= 0 ? h->sortIndicatorSection()
                                                                                  : -1;
}

void WinMain::SetListLogSortedColumn(int col) {
    if (col < 0 || col >= ListLog->columnCount())
        ListLog->setSortingEnabled(false);
    else
        ListLog->sortByColumn(col, ListLog->header()->sortIndicatorOrder());
}

// Stored as 0 ascending, 1 descending.
int WinMain::ListLogSortDirection() const {
    return ListLog->header()->sortIndicatorOrder() == Qt::AscendingOrder ? 0 : 1;
}

void WinMain::SetListLogSortDirection(int d) {
    const Qt::SortOrder order = d == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (ListLogSortedColumn() >= 0)
        ListLog->sortByColumn(ListLog->header()->sortIndicatorSection(), order);
    else
        ListLog->header()->setSortIndicator(ListLog->header()->sortIndicatorSection(), order);
}

void WinMain::SetLinkPaths(const QString& router, const QString& mavrette, const QString& cartelle) {
    IPCRouter->setPath(router);
    IPCMavrette->setPath(mavrette);
    IPCCartelle->setPath(cartelle);
}
