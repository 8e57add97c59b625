#pragma once

#include <QColor>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <optional>

// Yes-or-no settings of a list box design.
namespace FormListFlag {
enum : unsigned {
    Heading = 1u << 0,     // the heading row is shown
    Sortable = 1u << 1,    // a click on a heading sorts by that column (unless the handler refuses)
    DragReorder = 1u << 2, // rows can be dragged into another order (never out of the list)
    MultiSelect = 1u << 3, // several rows can be selected
};
} // namespace FormListFlag

// What a list box row of a form's design holds beyond the common columns. Column sets are written
// as column numbers separated by commas ("1,2,3,4"); "*" is every column.
struct FormListDesign {
    int columns = 1;
    const char* widths = "";   // "*,100,40,1.5*,*": points, or "*"/empty for a share of what is
                               // left ("1.5*" one and a half shares)
    const char* headings = ""; // one per column, separated by carriage returns
    const char* rows = "";     // rows separated by carriage returns, cells by tabs
    QList<QStringList> (*rowSource)() = nullptr; // rows computed from program data, after `rows`
    const char* editable = ""; // columns edited in place (single-line text)
    const char* checks = "";   // columns holding a check box
    const char* masked = "";   // columns shown as bullets, also while edited
    const char* right = "";    // right-aligned columns, `rightOffset` points in from the right edge
    int rightOffset = 0;
    const char* decimal = "";  // decimal-aligned columns: the decimal point (or a whole number's
    int decimalOffset = 0;     // end) `decimalOffset` points left of the right edge
    const char* centred = "";  // centred columns
    unsigned flags = FormListFlag::Heading;
};

// A form's list box: rows of text cells under an optional heading row, with column widths from a
// width spec, cells edited in place, check-box, masked, right- and decimal-aligned columns, rows
// painted alternately in two colours under the selection highlight, and the events the forms bind.
//
// A list with cells to edit or tick has a cell cursor on its current row, on the cells the keyboard
// can act on: Left and Right move it, F2 edits its cell and Space ticks its check box, and in a
// cell's editor Tab and Shift+Tab commit and go on to the row's next or previous cell to edit,
// Return commits and Escape drops the edit. Each edit commits and reports as one ended by the
// pointer does.
class FormList final : public QTreeWidget {
    Q_OBJECT
public:
    explicit FormList(QWidget* parent = nullptr);

    // Applies a design (columns, widths, headings, flags, column kinds); leaves the rows alone.
    void setDesign(const FormListDesign& design);
    void setHeadings(const QStringList& headings);
    // Column widths from a spec; resolved again whenever the list's width changes.
    void setWidthSpec(const QString& spec);
    QString widthSpec() const { return widthSpec_; }
    // The widths a spec gives for `total` points over `columns` columns.
    static QList<int> resolveWidths(const QString& spec, int columns, int total);

    void setEditableColumns(const QSet<int>& columns);
    bool isEditableColumn(int column) const { return editable_.contains(column); }
    void setCheckColumns(const QSet<int>& columns);
    bool isCheckColumn(int column) const { return checks_.contains(column); }
    void setMaskedColumns(const QSet<int>& columns) { masked_ = columns; }
    bool isMaskedColumn(int column) const { return masked_.contains(column); }
    void setRightAligned(const QSet<int>& columns, int offset);
    void setDecimalAligned(const QSet<int>& columns, int offset);
    void setCentred(const QSet<int>& columns) { centred_ = columns; }
    // The column's alignment: 0 left, 1 right, 2 decimal, 3 centred; and its offset from the right
    // edge.
    int columnAlignment(int column) const;
    int alignmentOffset(int column) const;

    // Row colours: even rows (0, 2, ...) and odd rows.
    void setRowColours(const QColor& even, const QColor& odd);
    QColor rowColour(int row) const {
        if (rowColourFor)
            if (const std::optional<QColor> own = rowColourFor(row)) return *own;
        return row % 2 == 0 ? even_ : odd_;
    }
    // A window's own colour for a row (a marked row), or none for the alternating colours.
    std::function<std::optional<QColor>(int row)> rowColourFor;

    int rowCount() const { return topLevelItemCount(); }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    bool cellChecked(int row, int column) const;
    void setCellChecked(int row, int column, bool checked);
    void addRow(const QStringList& cells);
    // Adds many rows at once (the view learns of them in one step).
    void addRows(const QList<QStringList>& rows);
    void insertRow(int row, const QStringList& cells);
    void removeRow(int row);
    void removeAllRows();
    QStringList rowCells(int row) const;
    // The selected row (the first one when several are), -1 when none.
    int listIndex() const;
    void setListIndex(int row);
    bool isRowSelected(int row) const;
    // Opens a cell's editor, as a double click does.
    void editCell(int row, int column);
    // Whether the list, reached by Tab or Shift+Tab while none of its rows has been selected since
    // they were filled (removeAllRows), selects the row at its cursor (Qt puts the cursor on the
    // first row), so that the row the keys act on is the one marked (off unless a window asks).
    void setSelectsRowOnKeyboardFocus(bool on) { selectsOnFocus_ = on; }

    // Asked when a heading is clicked; returning true keeps the rows in their order.
    std::function<bool(int column)> headerPressedHandler;
    // The window's row order for a column: whether row `a` comes before row `b` when sorted
    // ascending, or no answer (the cells' text order then holds). It must be a strict order: equal
    // rows answer false both ways and keep their places.
    std::function<std::optional<bool>(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column)>
        compareRows;
    // The column the rows were last sorted by (-1 none) and its direction.
    int sortedColumn() const { return sortedBy_; }
    Qt::SortOrder sortOrder() const { return order_; }
    // Sorts the rows again by that column and direction (after the rows were rebuilt).
    void sortAgain();

signals:
    void cellAction(int row, int column);               // an edit was committed, a check box clicked
    void cellTextChange(int row, int column);           // the text changed while editing
    void cellLostFocus(int row, int column);            // the editing of a cell ended
    void selectionChange();                             // the selected rows changed
    void headerPressed(int column);                     // a heading was clicked
    void sortColumn(int column);                        // the rows were sorted by that column
    void rowsMoved();                                   // rows were dragged into another order
    void mouseExit();                                   // the pointer left the list

protected:
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class FormListDelegate;
    QTreeWidgetItem* makeItem(const QStringList& cells) const;
    void applyWidths();
    // The cell cursor's stops: the shown columns whose cells are edited or ticked.
    bool isCursorColumn(int column) const;
    // The next column from `column` in `step`'s direction that passes `stop`, or -1.
    int columnBeside(int column, int step, bool (FormList::*stop)(int) const) const;
    bool isTextCellColumn(int column) const;
    void updateCellCursor();

    QString widthSpec_;
    QSet<int> editable_, checks_, masked_, right_, decimal_, centred_;
    int rightOffset_ = 0, decimalOffset_ = 0;
    QColor even_{240, 240, 240}, odd_{206, 220, 185};
    Qt::SortOrder order_ = Qt::AscendingOrder;
    int sortedBy_ = -1;
    bool sortable_ = false;
    bool selectsOnFocus_ = false, hadSelection_ = false;
};

// Column numbers of a column set ("1,2,3,4", "*" all of `columns`).
QSet<int> formColumns(const QString& spec, int columns);
