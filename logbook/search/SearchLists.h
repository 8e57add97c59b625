#pragma once

#include "common/platform/Logging.h"
#include "logbook/db/DBModul_Search.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// The lists of the search window: rows striped in the colour scheme's two list colours, the result
// list's model, the result list itself and the two country lists.

// The list colours of the colour scheme (the defaults without an application object).
QColor searchListColour1();
QColor searchListColour2();

class OwnedThread;

// Fills each row's background (even rows colour 2, odd rows colour 1) under the selection, which the
// style still draws over it.
class StripeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The result rows: the 33 columns of `logbook` as texts, column 0 the QSO id. A small result is
// kept whole; a large one as its QSO ids, with the few pages of rows last shown, so the list shows
// its first rows at once and keeps little. Sorting, removing and reading act on every row alike.
class SearchResultModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SearchResultModel(QObject* parent = nullptr);
    ~SearchResultModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // Replaces every row.
    void setRows(DBModul::ResultRows rows);
    // A result whose ids are still to follow shows the ids it holds at once; the rest are read off
    // the window's thread and come in at the top of the list, as each row of a search does.
    void setResult(DBModul::SearchResult result);
    // Whether the rest of the result's ids are still being read.
    bool fetching() const { return bool(fetch_); }
    // Waits for the rest of the ids and takes them in: every command that acts on the whole result
    // (sorting, removing, filtering, counting, the window's own reading of the rows) first makes it
    // whole.
    void whole();
    // Whether the rows are read from the log by id as they are wanted.
    bool readsById() const { return byId_; }
    // What an export takes of the result when it starts (whole): a result kept whole, a copy that
    // shares its texts; one read by id, its ids and the log they belong to.
    std::shared_ptr<const DBModul::ResultRows> rowsCopy() const {
        return std::make_shared<const DBModul::ResultRows>(rows_);
    }
    std::shared_ptr<const std::vector<qint64>> idsCopy() const {
        return std::make_shared<const std::vector<qint64>>(ids_);
    }
    const QString& logFile() const { return logFile_; }
    QString cell(int row, int column) const;
    // Whether the row's QSO was deleted from the log before the row was read (it shows only its id).
    bool isGone(int row) const;
    // The QSOs the result holds, as "N QSOs found" counts them: every row of a whole result (its
    // rows keep their texts); of a result read by id, the rows whose QSO the log still held when the
    // result was last filled, filtered or had rows removed (a deleted QSO's row shows only its id,
    // and no export writes it).
    int qsoCount() const { return byId_ ? int(held_) : rowCount(); }
    // The same, the log asked again now.
    int countHeld();
    // A row read by id takes the text while its page is kept; the log's own text (which the
    // send-again commands have written first) comes with the next read.
    void setCell(int row, int column, const QString& text);
    // Removes the rows whose flag is set (one pass, the others keep their order).
    void removeRows(const std::vector<bool>& remove);
    // Keeps only the rows `keep` says yes to.
    void keepRows(const std::function<bool(const DBModul::ResultRow&)>& keep);

    static const QStringList& headings();
    // Columns sorted by the number their text starts with.
    static bool isNumericColumn(int column);

signals:
    // The rest of a result's ids came in: the result is whole.
    void madeWhole();

private:
    struct IdFetch;
    void stopFetch();
    void takeFetched();
    struct Page {
        DBModul::ResultRows rows;
        std::vector<bool> found;
    };
    // The row's page, read from the log when it is not kept; nullptr when the log cannot be read
    // now (the next look tries again).
    Page* pageOf(int row) const;
    DBModul::ResultRow* rowAt(int row) const;
    void forgetPages();

    DBModul::ResultRows rows_;
    bool byId_ = false;
    std::vector<qint64> ids_;
    std::size_t held_ = 0; // of ids_, when read by id
    std::shared_ptr<IdFetch> fetch_;
    DBModul::Statement fetchStatement_;
    QString logFile_;
    static constexpr int kPageRows = 256, kPagesKept = 32;
    mutable std::unordered_map<int, Page> pages_;
    mutable std::deque<int> pageOrder_; // oldest first
    // Reads the rest of a result's ids. A list that goes, or a quit, waits for it at most
    // kFetchEndMs; a command that needs the whole result at most kWholeWaitMs, and then reads the
    // ids itself.
    static constexpr int kFetchEndMs = 2000, kWholeWaitMs = 10000;
    std::unique_ptr<OwnedThread> fetcher_; // last: it ends before the members above go
};

// The result list `ListLog`: the model's rows, column widths as one comma-separated text (0 hides a
// column), a heading click on "Date" sorting by "DateTime", the column menu on a context click. A
// table of uniform rows keeps nothing per row, so a million rows cost the list no memory.
class ResultListView final : public QTableView {
    Q_OBJECT
public:
    explicit ResultListView(QWidget* parent = nullptr);
    QHeaderView* header() const { return horizontalHeader(); }
    SearchResultModel* model() const { return model_; }
    // The list as the window's commands read it: the whole result.
    int RowCount() const {
        model_->whole();
        return model_->rowCount();
    }
    QString Cell(int row, int column) const {
        model_->whole();
        return model_->cell(row, column);
    }
    void SetCell(int row, int column, const QString& text) {
        model_->whole();
        model_->setCell(row, column, text);
    }
    bool Selected(int row) const;
    int SelCount() const;
    void DeselectAll() { clearSelection(); }

    QString ColumnWidths() const;
    void SetColumnWidths(const QString& widths);
    // The show widths of hidden columns that the operator shows again.
    static const QList<int>& ShowWidths();
    // The sorted column and its direction (1 ascending, -1 descending, 0 none).
    int SortedColumn() const { return sortColumn_; }
    int ColumnSortDirection(int column) const;
    void SortByHeading(int column);

signals:
    void contextMenuWanted(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void updateRowHeight();
    SearchResultModel* model_;
    int sortColumn_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
};

// A country list (`ListAllDXCC`, `ListSelDXCC`): "Prefix" and "Country", striped rows, several rows
// selectable. Reports double-clicks (and Return, which does the same), typed keys and the pointer
// entering.
class CountryList final : public QTreeWidget {
    Q_OBJECT
public:
    explicit CountryList(QWidget* parent = nullptr);
    int RowCount() const { return topLevelItemCount(); }
    QString Cell(int row, int column) const;
    void AddRow(const QString& prefix, const QString& name);
    void RemoveRow(int row);
    void DeleteAllRows() { clear(); }
    bool Selected(int row) const;
    void SetSelected(int row, bool on);
    // The column of the selected heading (the sort column), 0 when none.
    int SearchColumn() const;
    // Makes `row` the top visible row.
    void ScrollToTop(int row);

signals:
    void doubleClicked();
    void keyDown(const QString& key);
    void mouseEntered();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
};
