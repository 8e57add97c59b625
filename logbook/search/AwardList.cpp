#include "logbook/search/AwardList.h"

#include "logbook/search/StatisticsList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A row whose order follows its list's sort column: by leading number there, else by text.
class AwardItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const auto* list = static_cast<const AwardList*>(treeWidget());
        const int column = list ? list->sortColumn() : 0;
        if (list && column == list->numericColumn())
            return AwardList::leadingNumber(text(column)) < AwardList::leadingNumber(other.text(column));
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

AwardList::AwardList(QWidget* parent)
    : QTreeWidget(parent) {
    setUpStatisticsList(*this);
    // The widths are spread by the list itself, the last column included.
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, &AwardList::headingClicked);
}

void AwardList::setColumns(const QStringList& headings, const QString& widths) {
    setColumnCount(int(headings.size()));
    setHeaderLabels(headings);
    const QStringList parts = widths.split(QLatin1Char(','), Qt::SkipEmptyParts);
    widths_.clear();
    for (int c = 0; c < headings.size(); ++c) {
        const QString w = c < parts.size() ? parts[c].trimmed() : QStringLiteral("*");
        Width width;
        if (w.endsWith(QLatin1Char('*'))) {
            const QString n = w.chopped(1);
            width.share = n.isEmpty() ? 1.0 : n.toDouble();
        } else {
            width.pixels = w.toInt();
        }
        widths_ << width;
    }
    alignments_ = QList<Qt::Alignment>(headings.size(), Qt::AlignLeft | Qt::AlignVCenter);
    setColumnsResizable(false);
    spreadWidths();
}

void AwardList::setColumnAlignment(int column, Qt::Alignment alignment) {
    if (column < 0 || column >= alignments_.size()) return;
    alignments_[column] = alignment;
    for (int r = 0; r < topLevelItemCount(); ++r)
        topLevelItem(r)->setTextAlignment(column, alignment);
}

void AwardList::setColumnsResizable(bool resizable) {
    for (int c = 0; c < columnCount(); ++c)
        header()->setSectionResizeMode(c, resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

int AwardList::addRow(const QStringList& cells) {
    insertRow(topLevelItemCount(), cells);
    return topLevelItemCount() - 1;
}

QTreeWidgetItem* AwardList::makeRow(const QStringList& cells) const {
    auto* item = new AwardItem();
    for (int c = 0; c < columnCount(); ++c) {
        item->setText(c, c < cells.size() ? cells[c] : QString());
        if (c < alignments_.size()) item->setTextAlignment(c, alignments_[c]);
    }
    return item;
}

void AwardList::insertRow(int row, const QStringList& cells) {
    insertTopLevelItem(qBound(0, row, topLevelItemCount()), makeRow(cells));
}

void AwardList::addRows(const QList<QStringList>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& cells : rows)
        items << makeRow(cells);
    addTopLevelItems(items);
}

void AwardList::removeRow(int row) {
    delete takeTopLevelItem(row);
}

QString AwardList::cell(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void AwardList::setCell(int row, int column, const QString& text) {
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setText(column, text);
}

int AwardList::selectedRow() const {
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

void AwardList::selectRow(int row, bool selected) {
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setSelected(selected);
}

void AwardList::scrollToTop(int row) {
    if (QTreeWidgetItem* item = topLevelItem(row)) scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void AwardList::sortBy(int column, Qt::SortOrder order) {
    sortedColumn_ = column;
    order_ = order;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, order);
    sortItems(column, order);
}

void AwardList::headingClicked(int column) {
    sortBy(column, column == sortedColumn_ && order_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                          : Qt::AscendingOrder);
}

double AwardList::leadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i].isDigit() && text[i].unicode() < 128)
            digits = true;
        else if (text[i] == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    return digits ? text.mid(start, i - start).toDouble() : 0.0;
}

void AwardList::spreadWidths() {
    if (widths_.isEmpty()) return;
    int fixed = 0;
    double shares = 0;
    for (const Width& w : widths_) {
        fixed += w.pixels;
        shares += w.share;
    }
    const int rest = qMax(0, viewport()->width() - fixed);
    int given = 0, lastShared = -1;
    for (int c = 0; c < widths_.size(); ++c) {
        if (widths_[c].share > 0) lastShared = c;
    }
    for (int c = 0; c < widths_.size(); ++c) {
        int w = widths_[c].pixels;
        if (widths_[c].share > 0) {
            // The last shared column takes what rounding leaves.
            w = c == lastShared ? rest - given : int(rest * widths_[c].share / shares);
            given += w;
        }
        setColumnWidth(c, w);
    }
}

void AwardList::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    spreadWidths();
}

void AwardList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit rowDoubleClicked();
}

void AwardList::keyPressEvent(QKeyEvent* event) {
    QTreeWidgetItem* at = currentItem();
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || !at)
        return QTreeWidget::keyPressEvent(event);
    setCurrentItem(at, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit rowDoubleClicked();
    event->accept();
}

void AwardList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (cellBackgroundPaint) {
        const QRect area(0, option.rect.top(), viewport()->width(), option.rect.height());
        painter->save();
        cellBackgroundPaint(*painter, area, index.row());
        painter->restore();
    }
    QTreeWidget::drawRow(painter, option, index);
}
