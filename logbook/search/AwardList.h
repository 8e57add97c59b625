#pragma once

#include <QTreeWidget>

#include <functional>

// The table list of the award windows: rows of text cells without a hierarchy, one selected row at
// most. Column widths are pixels, shares of what the pixels leave ("1*", "1.5*") or "*" (a share of
// one); the list spreads them again whenever it is resized. A click on a heading sorts the rows by
// that column, again the other way; the numeric columns compare the leading number of their texts,
// the others their texts without regard to letter case, so equal cells compare equal either way.
// Each row's background comes from the window (`cellBackgroundPaint`, given the row's position),
// under the text and the selection.
class AwardList final : public QTreeWidget {
    Q_OBJECT
public:
    explicit AwardList(QWidget* parent = nullptr);

    // Headings and widths, e.g. "40,*,40" (fewer widths than headings: the rest get "*").
    void setColumns(const QStringList& headings, const QString& widths);
    void setColumnAlignment(int column, Qt::Alignment alignment);
    void setNumericColumn(int column) { numericColumn_ = column; }
    int numericColumn() const { return numericColumn_; }
    // Whether the operator may drag the column edges.
    void setColumnsResizable(bool resizable);

    int rowCount() const { return topLevelItemCount(); }
    // Appends / inserts a row of cells (missing cells empty); gives its index.
    int addRow(const QStringList& cells = {});
    // Appends many rows at once (a fill's rows: one change of the list, not one per row).
    void addRows(const QList<QStringList>& rows);
    void insertRow(int row, const QStringList& cells = {});
    void removeRow(int row);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // The selected row, -1 when none.
    int selectedRow() const;
    void selectRow(int row, bool selected);
    void scrollToTop(int row);
    // The column the operator sorted by, -1 before any heading was clicked.
    int sortedColumn() const { return sortedColumn_; }
    // Sorts as a click on the heading does.
    void sortBy(int column, Qt::SortOrder order);

    // The leading decimal number of a text (with a point), 0 when it begins with none.
    static double leadingNumber(const QString& text);

    std::function<void(QPainter& painter, const QRect& area, int row)> cellBackgroundPaint;

signals:
    void rowDoubleClicked();

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Return (and Enter) on the row at the cursor does what a double click on it does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* makeRow(const QStringList& cells) const;
    void spreadWidths();
    void headingClicked(int column);
    struct Width {
        int pixels = 0;
        double share = 0;
    };
    QList<Width> widths_;
    QList<Qt::Alignment> alignments_;
    int numericColumn_ = -1;
    int sortedColumn_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
};
