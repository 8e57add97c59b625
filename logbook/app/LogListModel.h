#pragma once

#include "common/records/QSO.h"
#include "logbook/db/DBModul_Links.h"
#include "logbook/db/DBModul_QsoRow.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// The rows of the main log list: one row per QSO with the 33 columns of table `logbook` in table
// order. The log database fills it through DBModul::ListView; a refill is one model reset, so a
// list of 100,000 QSOs costs no signal per row or cell and the view asks only for what it shows.
// The log's own lists come lazily: the model keeps a few pages of the rows last shown and reads
// the others when they are asked for, so a list of a million QSOs opens as fast as a short one.
class LogListModel : public QAbstractTableModel, public DBModul::ListView {
public:
    static constexpr int kColumns = DBModul::LogColumn::Count;
    // One row's cells packed in one text: a refill of 100,000 rows keeps 100,000 allocations
    // alive, not 3.3 million, which is also what makes the next refill's release of them cheap.
    struct Row {
        QString text;
        std::array<quint32, kColumns> start{};
        std::array<quint32, kColumns> size{};
        QStringView cell(int c) const {
            return QStringView(text).mid(start[std::size_t(c)], size[std::size_t(c)]);
        }
        void set(int c, const QString& t);
    };

    explicit LogListModel(QObject* parent = nullptr);

    // ---- DBModul::ListView ------------------------------------------------------------------------
    int SortedColumn() const override { return sortColumn_; }
    int ColumnSortDirection(int column) const override;
    void DeleteAllRows() override;
    int InsertRow(int position) override;
    int AddRow() override;
    void SetCell(int row, int column, const QString& text) override;
    QString Cell(int row, int column) const override;
    int RowCount() const override { return lazy_ ? lazy_->RowCount() : int(rows_.size()); }
    void SetScrollPosition(int row) override;
    bool ShowLazyRows(std::unique_ptr<DBModul::LazyRows>& rows) override;
    // The first row of the QSO with that id, -1 when none; the texts of column 0 of rows of the
    // model's own are read by `idOfText`.
    int RowOfId(qint64 id, const std::function<qint64(const QString&)>& idOfText) const;

    // A row as a QSO (its country a record of its own): the log's columns by name into the record's
    // fields. FillQSO does the same from any reader of the log's columns, into `q`'s own country.
    QSO RowQSO(int row) const;
    static void FillQSO(QSO& q, const std::function<QString(int column)>& cell);
    // A row as the QSO form takes it: the record, and the cells a QSO cannot hold as the list
    // shows them: the time cell, and the zone cells (an empty one is no zone, not zone 0).
    struct FormRow {
        QSO qso;
        QString time, cq, itu;
    };
    FormRow RowForForm(int row) const;

    // ---- Sort state -------------------------------------------------------------------------------
    // The sorted column (-1 none) and its direction (1 ascending, -1 descending).
    void SetSort(int column, int direction);
    int SortDirection() const { return sortDirection_; }
    // Orders the rows in place by a column: the five numeric columns by value, the others by text
    // (letter case ignored), equal rows keeping their order.
    void SortRows(int column, int direction);
    // True when `a` sorts before `b` in `column` (ascending), a strict ordering.
    static bool Less(QStringView a, QStringView b, int column);
    static bool NumericColumn(int column);
    // The alignment of a column's cells (the result list of the search window shares it).
    static Qt::Alignment ColumnAlignment(int column);

    // What an export takes of the list when it starts: a lazy list's rows (the select behind them),
    // or else the model's own rows, a copy that shares their texts, for a thread to read.
    const DBModul::LazyRows* Lazy() const { return lazy_.get(); }
    std::shared_ptr<const std::deque<Row>> OwnRows() const {
        return std::make_shared<const std::deque<Row>>(rows_);
    }

    // Ends a refill that is still open, so the view shows the rows now.
    void Flush();

    // ---- The first screenful ---------------------------------------------------------------------
    // A view's reset costs a step per row (its header keeps one section per row), which a million
    // rows make the longest part of the window's start-up. Armed, the next lazy list of more than
    // kFirstRowsAbove rows shows the view only `rows` of them (at least kFirstRowsMin) around the
    // row it is scrolled to, until ShowAllRows; everything else (RowCount, Cell, the count line)
    // is the whole list's all along. Any change of rows, selection or scrolling beyond those rows
    // shows every row first.
    static constexpr int kFirstRowsAbove = 2000, kFirstRowsMin = 128;
    void ShowFirstRowsOfNextList(int rows) { firstRowsNext_ = std::max(rows, kFirstRowsMin); }
    void ShowAllRows();
    // Every list from now on is shown whole (the arming is forgotten too).
    void ShowEveryRowFromNowOn() {
        firstRowsNext_ = 0;
        ShowAllRows();
    }
    bool ShowsFirstRowsOnly() const { return firstRowsOnly_; }
    // The list row of the view's row 0; whether the view holds the list row `row` (the list's
    // end, RowCount(), counts when the view holds the last row).
    int ViewOffset() const { return firstRowsOnly_ ? viewFirst_ : 0; }
    bool ViewHolds(int row) const;
    // The list row at the view's top, RowCount() when it is scrolled to its end (for the view to
    // come back to after ShowAllRows).
    std::function<int()> shownTopRow;

    // Row backgrounds of odd and even rows (row numbers from 0).
    QColor OddColour{0xE6, 0xE6, 0xFF}, EvenColour{0xFF, 0xFF, 0xFF};
    // Called with the row that a refill wants as the first visible one.
    std::function<void(int)> scrollRequested;

    static const QStringList& Headings();

    // ---- QAbstractTableModel ----------------------------------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void beginRefill();
    // A lazy list's rows become rows of the model's own (before a change of single rows or cells).
    void materialize();
    // The cell of a lazy list, its page read when needed.
    const QString& lazyCell(int row, int column) const;

    // The list row a view row stands for.
    int listRow(int viewRow) const { return viewRow + ViewOffset(); }

    std::deque<Row> rows_;
    std::unique_ptr<DBModul::LazyRows> lazy_;
    int firstRowsNext_ = 0;
    bool firstRowsOnly_ = false;
    int viewFirst_ = 0, viewRows_ = 0;
    static constexpr int kPageRows = 128, kPagesKept = 64;
    mutable std::unordered_map<int, std::vector<std::vector<QString>>> pages_;
    mutable std::deque<int> pageOrder_; // oldest first
    int sortColumn_ = -1;
    int sortDirection_ = 0;
    bool refilling_ = false;
};

// The log list's view: a table on the model, with the few calls that the window's code makes on a
// list box (column count, header, sorting as the list's own state rather than the view's).
class LogListView : public QTableView {
public:
    explicit LogListView(QWidget* parent = nullptr);
    LogListModel* listModel() const { return model_; }
    int columnCount() const { return LogListModel::kColumns; }
    QHeaderView* header() const { return horizontalHeader(); }

    // The list's sort column is its own state: a header click is handled by the window (which
    // re-runs the log query), never by the view sorting its rows.
    bool isSortingEnabled() const { return model_->SortedColumn() >= 0; }
    void setSortingEnabled(bool on);
    void sortByColumn(int column, Qt::SortOrder order);

    // Selected rows, ascending; the first selected row (-1 when none); selecting one row.
    QList<int> selectedRows() const;
    int currentListRow() const;
    void selectListRow(int row);
    void clearListSelection();
    // Makes `row` the first visible row (clamped).
    void setScrollPosition(int row);
    // The next lazy list shows the view its first screenful only, until the model's ShowAllRows.
    void showFirstScreenfulOfNextList();
    int scrollPosition() const;
    QString cell(int row, int column) const { return model_->Cell(row, column); }
    int rowCountShown() const { return model_->RowCount(); }
    // The width a column needs to show `text` whole in a cell.
    int columnWidthFor(const QString& text) const;
    // Widens a column that is too narrow for the widest of `texts` (a narrower width is never
    // kept for a column whose fixed texts it would cut).
    void fitColumnToTexts(int column, const QStringList& texts);
    // Narrows `giver` (a column left of `column`) by what `column` reaches past the viewport the
    // list has beside its vertical scroll bar, so that `column` is seen whole in a list of more
    // rows than it shows; `giver` keeps at least the width its heading needs.
    void fitColumnBesideScrollBar(int column, int giver);

protected:
    // Scrolled to its end, the list shows its last rows below a whole top row, so the newest QSO
    // and the one above the others are both read whole (the toolkit would align the last row with
    // the bottom and cut the top row).
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    // The keyboard's first visit puts the cursor on the top row in sight, where the arrows go on
    // from (the toolkit's choice, the log's first row, would scroll the list away from what it shows).
    void focusInEvent(QFocusEvent* event) override;
    // Return (and Enter) on the row at the cursor does what a double click on it does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void alignTopRow();
    LogListModel* model_;
};

// The log list's column header. Its headings never change, so a section's size from its contents
// is measured once for each font, resolution, style and sort-indicator state: every refill of the list resets
// the header, and measuring all headings again each time costs a start-up and every query.
class LogListHeader : public QHeaderView {
public:
    explicit LogListHeader(QWidget* parent = nullptr)
        : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    struct Measured {
        QFont font;
        int dpi = 0;
        const QStyle* style = nullptr;
        bool sortIndicator = false;
        QSize size;
    };
    mutable std::array<Measured, LogListModel::kColumns> measured_{};
};
