#include "logbook/search/StatisticsList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

void setUpStatisticsList(QTreeWidget& list) {
    list.setRootIsDecorated(false);
    list.setItemsExpandable(false);
    list.setUniformRowHeights(true);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setDragDropMode(QAbstractItemView::NoDragDrop);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setAttribute(Qt::WA_MacShowFocusRect, false);
    list.setSortingEnabled(false);
    list.header()->setSectionsMovable(false);
    list.header()->setSectionsClickable(true);
    list.header()->setSortIndicatorShown(false);
}

StatisticsList::StatisticsList(QWidget* parent)
    : QTreeWidget(parent) {
    setUpStatisticsList(*this);
    header()->setStretchLastSection(true);
    connect(header(), &QHeaderView::sectionClicked, this, &StatisticsList::headingClicked);
}

void StatisticsList::setColumnWidths(const QList<int>& widths) {
    setColumnCount(qMax(columnCount(), int(widths.size()) + 1));
    for (int c = 0; c < widths.size(); ++c) {
        header()->setSectionResizeMode(c, QHeaderView::Fixed);
        setColumnWidth(c, widths[c]);
    }
}

void StatisticsList::setHeadings(const QStringList& headings) {
    setColumnCount(int(headings.size()));
    setHeaderLabels(headings);
    for (int c = 0; c < headings.size(); ++c)
        header()->setSectionResizeMode(c,
                                       c + 1 < headings.size() ? QHeaderView::Fixed : QHeaderView::Stretch);
}

void StatisticsList::clearSort() {
    sortedColumn_ = -1;
    order_ = Qt::AscendingOrder;
    header()->setSortIndicatorShown(false);
}

void StatisticsList::addRow(const QStringList& cells) {
    auto* item = new QTreeWidgetItem(cells);
    addTopLevelItem(item);
}

QString StatisticsList::cell(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void StatisticsList::scrollToTop(int row) {
    if (QTreeWidgetItem* item = topLevelItem(row)) scrollToItem(item, QAbstractItemView::PositionAtTop);
}

int StatisticsList::topRow() const {
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : -1;
}

void StatisticsList::headingClicked(int column) {
    order_ =
        column == sortedColumn_ && order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortedColumn_ = column;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, order_);
    sortItems(column, order_);
}

void StatisticsList::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (cellBackgroundPaint) {
        // The whole row, from the left edge to the viewport's right edge.
        const QRect area(0, option.rect.top(), viewport()->width(), option.rect.height());
        painter->save();
        cellBackgroundPaint(*painter, area, index.row());
        painter->restore();
    }
    QTreeWidget::drawRow(painter, option, index);
}

void StatisticsList::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool printable = text.size() == 1 && text[0].isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (printable) {
        event->ignore();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
