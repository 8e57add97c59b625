#pragma once

#include <QTreeWidget>

#include <functional>

// What the statistics and award lists share: rows without a hierarchy, one selected row at most,
// no editing or dragging, no horizontal scroll bar, headings that sort but do not move.
void setUpStatisticsList(QTreeWidget& list);

// The list box of the statistics windows: rows of text columns without a hierarchy, one selected
// row at most, columns the user cannot resize. A click on a heading marks that column as the sort
// column and sorts the rows by its text (again: the other way). Each row's background comes from
// the window (`cellBackgroundPaint`, given the row's position in the shown order), under the text
// and the selection. Printable keys are not searched by the list itself: they go on to the window,
// which decides what typing does.
class StatisticsList final : public QTreeWidget {
    Q_OBJECT
public:
    explicit StatisticsList(QWidget* parent = nullptr);

    // Column widths in pixels; the last column takes the rest.
    void setColumnWidths(const QList<int>& widths);
    void setHeadings(const QStringList& headings);

    // The column the user sorted by, -1 before any heading was clicked.
    int sortedColumn() const { return sortedColumn_; }
    // Forgets the sort (rows stay in the order they are added).
    void clearSort();

    // Appends a row of cells.
    void addRow(const QStringList& cells);
    QString cell(int row, int column) const;
    // Makes `row` the top visible row.
    void scrollToTop(int row);
    // The first visible row (the one at the top of the viewport).
    int topRow() const;

    std::function<void(QPainter& painter, const QRect& area, int row)> cellBackgroundPaint;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void headingClicked(int column);
    int sortedColumn_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
};
