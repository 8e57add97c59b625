#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace cartelle {

// One row of an editor list: its cell texts (visible columns first, then cells no column shows,
// such as the row marker), the ticked check-box cells and the cells editable in this row only.
struct ListRow {
    QList<QString> cells;
    quint32 checks = 0;   // bit per column
    quint32 editable = 0; // bit per column, beyond the column's own setting
};

// The rows of one list of the editor's window, as a table model: every cell is text, a check-box
// column shows a box, rows are painted in the two stripe colours (or the list's mark colour while
// the row's marker cell holds "X"), a heading click sorts by the list's order of that column, and
// rows can be dragged to another place. What the operator changes is reported by cellAction;
// changes made by the program are silent.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static const QColor kEvenRow; // RGB(240,240,240), the first row
    static const QColor kOddRow;  // RGB(206,220,185)

    // A list's own order of a column: the comparison result (-1, 0, 1) when the list orders that
    // column itself, nullopt for the plain text order (letter case ignored).
    using Compare = std::function<std::optional<int>(const ListRow& a, const ListRow& b, int column)>;

    // `cells` is the number of cells per row; at least the number of headings.
    ListModel(const QStringList& headings, int cells, QObject* parent = nullptr);

    // Column settings.
    void setEditable(int column, bool on);
    void setCheckColumn(int column, bool on);
    void setCentred(int column, bool on);
    bool isEditable(int row, int column) const;
    bool isCheckColumn(int column) const { return bit(checkCols_, column); }
    bool isCentred(int column) const { return bit(centred_, column); }
    // The marker cell and the colour of a marked row (no marker: -1).
    void setMarker(int cell, const QColor& colour);
    int markerCell() const { return marker_; }
    QColor markColour() const { return markColour_; }
    void setCompare(Compare compare) { compare_ = std::move(compare); }

    // Rows.
    int RowCount() const { return int(rows_.size()); }
    int CellCount() const { return cells_; }
    const ListRow& Row(int row) const { return rows_[std::size_t(row)]; }
    QString Cell(int row, int cell) const;
    void SetCell(int row, int cell, const QString& text);
    bool CellCheck(int row, int column) const;
    void SetCellCheck(int row, int column, bool on);
    void SetCellEditable(int row, int column, bool on);
    // Adds a row of these cells (missing cells empty) at the end / at `at`.
    void AddRow(const QStringList& cells);
    void InsertRow(int at, const QStringList& cells);
    void RemoveRow(int row);
    void DeleteAllRows();
    // Replaces every row at once (a whole table read from the file).
    void SetRows(std::vector<ListRow> rows);
    // A row's mark: the marker cell holds "X" (letter case ignored).
    bool IsMarked(int row) const;
    // Sets or clears marks without a repaint per row; MarksChanged() repaints them once.
    void SetMarkQuiet(int row, bool on);
    void MarksChanged();

    // Sorting by a column (a heading click); Sort() repeats the last column and direction.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void Sort();
    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return sortOrder_; }
    // The list's comparison of two rows by a column: its own order or the text order.
    int CompareRows(const ListRow& a, const ListRow& b, int column) const;
    // Moves rows `rows` (any order) in front of row `before` (RowCount(): to the end), as a drag
    // does.
    void MoveRows(QList<int> rows, int before);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The stripe or mark colour of row `row` (also for rows past the last, which are striped).
    QColor RowColour(int row) const;

signals:
    // The operator finished editing a cell or clicked a check box.
    void cellAction(int row, int column);

private:
    static bool bit(quint32 set, int i) { return i >= 0 && i < 32 && (set >> i) & 1u; }
    static void setBit(quint32& set, int i, bool on);
    ListRow makeRow(const QStringList& cells) const;

    QStringList headings_;
    int cells_;
    quint32 editable_ = 0, checkCols_ = 0, centred_ = 0;
    int marker_ = -1;
    QColor markColour_;
    Compare compare_;
    std::vector<ListRow> rows_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// The leading whole number of a text, 0 when it starts with none ("14" 14, "3a" 3, "x" 0).
qint64 leadingNumber(const QString& text);

} // namespace cartelle
