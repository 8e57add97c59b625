#include "logbook/search/SearchLists.h"

#include "logbook/app/App.h"
#include "logbook/app/LogListModel.h"

#include "common/platform/EndWithTheLoop.h"
#include "common/platform/OwnedThread.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

QColor searchListColour1() {
    const App* app = App::instance();
    return app && app->LBColour1.isValid() ? app->LBColour1 : QColor(206, 220, 185);
}
QColor searchListColour2() {
    const App* app = App::instance();
    return app && app->LBColour2.isValid() ? app->LBColour2 : QColor(240, 240, 240);
}

void StripeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->fillRect(option.rect, index.row() % 2 ? searchListColour1() : searchListColour2());
    QStyledItemDelegate::paint(painter, option, index);
}

// --- The result rows ------------------------------------------------------------------------------

namespace {

// The number a text starts with ("20m" 20, "2.2km" 2.2, "14.195" 14.195); 0 when it starts with none.
double leadingNumber(QByteArrayView t) {
    qsizetype n = 0;
    while (n < t.size() && (std::isdigit(uchar(t[n])) || (t[n] == '.' && n > 0)))
        ++n;
    return n ? t.first(n).toByteArray().toDouble() : 0.0;
}

} // namespace

// The rest of a result's ids, read on the model's OwnedThread; shared with it, so that a read left to
// end on its own after the model's end writes into nothing of the model's.
struct SearchResultModel::IdFetch {
    std::mutex mutex;
    std::condition_variable ended;
    // The read has begun: a read asked for while an earlier one still gives way begins only once
    // that one has ended, from the event loop.
    bool started = false;
    bool done = false;
    std::optional<std::vector<qint64>> ids;
};

SearchResultModel::SearchResultModel(QObject* parent)
    : QAbstractTableModel(parent)
    , fetcher_(std::make_unique<OwnedThread>(this, kFetchEndMs)) {
    // A quit ends the reading with the loop, within its bound.
    EndWithTheLoop(this, [this] { stopFetch(); });
}

SearchResultModel::~SearchResultModel() {
    stopFetch();
}

void SearchResultModel::stopFetch() {
    fetch_.reset();
    // Also a read whose ids were taken already and whose thread is still on its way out.
    fetcher_->end(kFetchEndMs);
}

void SearchResultModel::whole() {
    if (!fetch_) return;
    {
        std::unique_lock lock(fetch_->mutex);
        // A read that has not begun begins from the event loop, which this wait holds: the log's
        // own connection reads the ids instead (takeFetched).
        if (fetch_->started)
            fetch_->ended.wait_for(lock, std::chrono::milliseconds(kWholeWaitMs),
                                   [this] { return fetch_->done; });
    }
    takeFetched();
}

void SearchResultModel::takeFetched() {
    if (!fetch_) return;
    const std::shared_ptr<IdFetch> job = std::move(fetch_);
    std::optional<std::vector<qint64>> ids;
    {
        const std::lock_guard lock(job->mutex);
        if (job->done) ids = std::move(job->ids);
    }
    // A read still under way (the file busy past the wait) is asked to stop and left to end.
    if (!ids) fetcher_->stop();
    std::vector<qint64> all;
    bool read = false;
    if (ids) {
        all = std::move(*ids);
        read = true;
    } else {
        // The reading of its own failed or did not end in time (the file was busy too long): the
        // log's own connection reads them.
        qCWarning(lcSearch) << "the search's ids were not read off the window's thread; reading them here";
        if (auto again = DBModul::RunSearch(fetchStatement_); again && again->byId) {
            all = std::move(again->ids);
            read = true;
        }
    }
    fetchStatement_ = {};
    if (read) {
        const std::size_t had = ids_.size();
        // The ids read first are the list's last rows: the others come in above them.
        if (all.size() > had && std::equal(ids_.begin(), ids_.end(), all.end() - qsizetype(had))) {
            beginInsertRows({}, 0, int(all.size() - had) - 1);
            ids_ = std::move(all);
            held_ += ids_.size() - had;
            forgetPages();
            endInsertRows();
        } else if (all.size() != had || !std::equal(ids_.begin(), ids_.end(), all.begin())) {
            beginResetModel();
            ids_ = std::move(all);
            held_ = ids_.size();
            forgetPages();
            endResetModel();
        }
    }
    emit madeWhole();
}

const QStringList& SearchResultModel::headings() {
    // The main log list's headings; this list writes "Iota" where that one writes "IOTA".
    static const QStringList h = [] {
        QStringList l = LogListModel::Headings();
        l[23] = QStringLiteral("Iota");
        return l;
    }();
    return h;
}

bool SearchResultModel::isNumericColumn(int column) {
    return column == 4 || column == 5 || column == 13 || column == 14;
}

int SearchResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(byId_ ? ids_.size() : rows_.size());
}
int SearchResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : DBModul::kResultColumns;
}

SearchResultModel::Page* SearchResultModel::pageOf(int row) const {
    const int page = row / kPageRows;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        const std::size_t first = std::size_t(page) * kPageRows;
        Page read;
        auto rows = DBModul::ResultRowsOf(logFile_, ids_.data() + first,
                                          std::min<std::size_t>(kPageRows, ids_.size() - first), &read.found);
        if (!rows) return nullptr;
        read.rows = std::move(*rows);
        if (pageOrder_.size() >= std::size_t(kPagesKept)) {
            pages_.erase(pageOrder_.front());
            pageOrder_.pop_front();
        }
        it = pages_.emplace(page, std::move(read)).first;
        pageOrder_.push_back(page);
    }
    return &it->second;
}

DBModul::ResultRow* SearchResultModel::rowAt(int row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    if (!byId_) return const_cast<DBModul::ResultRow*>(&rows_[std::size_t(row)]);
    Page* page = pageOf(row);
    return page ? &page->rows[std::size_t(row % kPageRows)] : nullptr;
}

bool SearchResultModel::isGone(int row) const {
    if (!byId_ || row < 0 || row >= rowCount()) return false;
    const Page* page = pageOf(row);
    return page && !page->found[std::size_t(row % kPageRows)];
}

void SearchResultModel::forgetPages() {
    pages_.clear();
    pageOrder_.clear();
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) {
        const DBModul::ResultRow* r = rowAt(index.row());
        return r ? r->cell(index.column()) : QString();
    }
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(LogListModel::ColumnAlignment(index.column()));
    return {};
}

QVariant SearchResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return headings().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void SearchResultModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= DBModul::kResultColumns) return;
    whole();
    const bool numeric = isNumericColumn(column);
    if (!byId_) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const auto less = [column, numeric](const DBModul::ResultRow& a, const DBModul::ResultRow& b) {
            if (numeric) return leadingNumber(a.utf8(column)) < leadingNumber(b.utf8(column));
            // UTF-8 bytes sort in the order of their characters.
            return a.utf8(column) < b.utf8(column);
        };
        if (order == Qt::AscendingOrder)
            std::stable_sort(rows_.begin(), rows_.end(), less);
        else
            std::stable_sort(rows_.begin(), rows_.end(), [&](const auto& a, const auto& b) { return less(b, a); });
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        return;
    }
    // The column of every row, read in one pass, orders the ids the way the rows would be ordered.
    const auto texts = DBModul::ResultColumnOf(logFile_, ids_, column);
    if (!texts) return;
    std::vector<double> numbers;
    if (numeric) {
        numbers.resize(ids_.size());
        for (std::size_t k = 0; k < ids_.size(); ++k)
            numbers[k] = leadingNumber(texts->at(k));
    }
    std::vector<quint32> place(ids_.size());
    for (std::size_t k = 0; k < place.size(); ++k)
        place[k] = quint32(k);
    const auto less = [&](quint32 a, quint32 b) {
        if (numeric) return numbers[a] < numbers[b];
        return texts->at(a) < texts->at(b);
    };
    if (order == Qt::AscendingOrder)
        std::stable_sort(place.begin(), place.end(), less);
    else
        std::stable_sort(place.begin(), place.end(), [&](quint32 a, quint32 b) { return less(b, a); });
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<qint64> sorted(ids_.size());
    for (std::size_t k = 0; k < place.size(); ++k)
        sorted[k] = ids_[place[k]];
    ids_ = std::move(sorted);
    forgetPages();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SearchResultModel::setRows(DBModul::ResultRows rows) {
    // A read of an earlier result's ids is asked to stop; nothing of it is taken (takeFetched's
    // guard), and the next read waits for its end (startNewest).
    fetch_.reset();
    fetcher_->stop();
    beginResetModel();
    rows_ = std::move(rows);
    byId_ = false;
    std::vector<qint64>().swap(ids_);
    logFile_.clear();
    forgetPages();
    endResetModel();
}

void SearchResultModel::setResult(DBModul::SearchResult result) {
    if (!result.byId) {
        setRows(std::move(result.rows));
        return;
    }
    fetch_.reset();
    fetcher_->stop();
    beginResetModel();
    DBModul::ResultRows().swap(rows_);
    byId_ = true;
    ids_ = std::move(result.ids);
    held_ = ids_.size(); // just read from the log
    logFile_ = std::move(result.logFile);
    forgetPages();
    endResetModel();
    if (result.idsToFollow) {
        auto job = std::make_shared<IdFetch>();
        fetchStatement_ = result.statement;
        fetch_ = job;
        // While the read of an earlier result's ids gives way, this one waits to begin after it;
        // one that starts at once counts as begun from here, so whole() waits for it.
        job->started = !fetcher_->running();
        const bool started = fetcher_->startNewest(
            [this, job, file = logFile_, statement = result.statement](const OwnedThread::Job& thread) {
                {
                    const std::lock_guard lock(job->mutex);
                    job->started = true;
                }
                auto ids = DBModul::ReadResultIds(file, statement, &thread.stopFlag());
                {
                    const std::lock_guard lock(job->mutex);
                    job->ids = std::move(ids);
                    job->done = true;
                }
                job->ended.notify_all();
                // Between two turns of the event loop, unless the list has taken them already or
                // gone on to another result (whose own read may begin before this hand-back arrives).
                return std::function<void()>([this, job] {
                    if (fetch_ == job) takeFetched();
                });
            });
        if (!started) {
            takeFetched(); // no thread: the log's own connection reads them here
            return;
        }
    }
}

QString SearchResultModel::cell(int row, int column) const {
    const DBModul::ResultRow* r = rowAt(row);
    return r ? r->cell(column) : QString();
}

void SearchResultModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount()) return;
    if (!byId_)
        rows_[std::size_t(row)].setCell(column, text);
    else if (auto it = pages_.find(row / kPageRows); it != pages_.end())
        it->second.rows[std::size_t(row % kPageRows)].setCell(column, text);
    emit dataChanged(index(row, column), index(row, column));
}

void SearchResultModel::removeRows(const std::vector<bool>& remove) {
    whole();
    if (!byId_) {
        std::size_t i = 0;
        keepRows([&](const DBModul::ResultRow&) { return !(i < remove.size() && remove[i++]); });
        return;
    }
    beginResetModel();
    std::vector<qint64> kept;
    kept.reserve(ids_.size());
    for (std::size_t k = 0; k < ids_.size(); ++k)
        if (!(k < remove.size() && remove[k])) kept.push_back(ids_[k]);
    ids_ = std::move(kept);
    held_ = std::min(held_, ids_.size());
    forgetPages();
    endResetModel();
    // The rows left are counted by what the log holds now: a QSO deleted since is no longer found.
    countHeld();
}

int SearchResultModel::countHeld() {
    whole();
    if (byId_) held_ = DBModul::HeldResultIds(logFile_, ids_).value_or(held_);
    return qsoCount();
}

void SearchResultModel::keepRows(const std::function<bool(const DBModul::ResultRow&)>& keep) {
    whole();
    beginResetModel();
    if (byId_) {
        std::vector<qint64> kept;
        held_ = 0;
        std::vector<bool> found;
        for (std::size_t first = 0; first < ids_.size(); first += kPageRows) {
            const std::size_t n = std::min<std::size_t>(kPageRows, ids_.size() - first);
            const auto page = DBModul::ResultRowsOf(logFile_, ids_.data() + first, n, &found);
            for (std::size_t k = 0; k < n; ++k) {
                // A row that cannot be read now stays, and counts.
                if (page && !keep((*page)[k])) continue;
                kept.push_back(ids_[first + k]);
                if (!page || found[k]) ++held_;
            }
        }
        ids_ = std::move(kept);
        forgetPages();
    } else {
        DBModul::ResultRows kept;
        kept.reserve(rows_.size());
        for (auto& r : rows_)
            if (keep(r)) kept.push_back(std::move(r));
        rows_ = std::move(kept);
    }
    endResetModel();
}

// --- The result list ------------------------------------------------------------------------------

ResultListView::ResultListView(QWidget* parent)
    : QTableView(parent)
    , model_(new SearchResultModel(this)) {
    setModel(model_);
    setItemDelegate(new StripeDelegate(this));
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    updateRowHeight();
    header()->setHighlightSections(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(1);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header(), &QHeaderView::sectionClicked, this, &ResultListView::SortByHeading);
    // Tab leaves the list for the window's next control, as it does from every other control.
    setTabKeyNavigation(false);
}

void ResultListView::updateRowHeight() {
    // A one-line item's height, as a list of uniform rows lays them out.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Xg");
    const int height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    verticalHeader()->setDefaultSectionSize(std::max(height, 1));
}

void ResultListView::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) updateRowHeight();
}

bool ResultListView::Selected(int row) const {
    return selectionModel()->isRowSelected(row, {});
}

int ResultListView::SelCount() const {
    return int(selectionModel()->selectedRows().size());
}

QString ResultListView::ColumnWidths() const {
    QStringList w;
    for (int c = 0; c < DBModul::kResultColumns; ++c)
        w << QString::number(header()->isSectionHidden(c) ? 0 : header()->sectionSize(c));
    return w.join(QLatin1Char(','));
}

void ResultListView::SetColumnWidths(const QString& widths) {
    const QStringList w = widths.split(QLatin1Char(','));
    for (int c = 0; c < DBModul::kResultColumns; ++c) {
        // A missing or empty width hides its column, as the column menu reads it.
        const int width = w.value(c).trimmed().toInt();
        if (width > 0) {
            header()->showSection(c);
            header()->resizeSection(c, width);
        } else {
            header()->hideSection(c);
        }
    }
}

const QList<int>& ResultListView::ShowWidths() {
    static const QList<int> w = {45, 86, 42, 88, 50, 80, 48, 32, 32, 29, 31, 29, 44, 30, 30, 35, 42,
                                 69, 65, 73, 88, 88, 148, 52, 56, 41, 52, 60, 40, 60, 80, 50, 80};
    return w;
}

int ResultListView::ColumnSortDirection(int column) const {
    if (column != sortColumn_) return 0;
    return order_ == Qt::AscendingOrder ? 1 : -1;
}

void ResultListView::SortByHeading(int column) {
    // A second click on the same heading reverses its order.
    order_ = column == sortColumn_ && order_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortColumn_ = column;
    header()->setSortIndicator(column, order_);
    // "Date" holds the display date: it sorts by "DateTime", which sorts as text in time order.
    model_->sort(column == 1 ? 22 : column, order_);
}

void ResultListView::contextMenuEvent(QContextMenuEvent* e) {
    emit contextMenuWanted(e->globalPos());
}

// --- The country lists ----------------------------------------------------------------------------

CountryList::CountryList(QWidget* parent)
    : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Prefix"), QStringLiteral("Country")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new StripeDelegate(this));
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->resizeSection(0, 56);
    header()->setStretchLastSection(true);
    setFocusPolicy(Qt::StrongFocus);
}

QString CountryList::Cell(int row, int column) const {
    const QTreeWidgetItem* it = topLevelItem(row);
    return it ? it->text(column) : QString();
}

void CountryList::AddRow(const QString& prefix, const QString& name) {
    auto* it = new QTreeWidgetItem(this);
    it->setText(0, prefix);
    it->setText(1, name);
}

void CountryList::RemoveRow(int row) {
    delete takeTopLevelItem(row);
}

bool CountryList::Selected(int row) const {
    const QTreeWidgetItem* it = topLevelItem(row);
    return it && it->isSelected();
}

void CountryList::SetSelected(int row, bool on) {
    if (QTreeWidgetItem* it = topLevelItem(row)) it->setSelected(on);
}

int CountryList::SearchColumn() const {
    return header()->isSortIndicatorShown() ? std::max(0, header()->sortIndicatorSection()) : 0;
}

void CountryList::ScrollToTop(int row) {
    verticalScrollBar()->setValue(row);
    if (QTreeWidgetItem* it = topLevelItem(row)) scrollToItem(it, QAbstractItemView::PositionAtTop);
}

void CountryList::mouseDoubleClickEvent(QMouseEvent* e) {
    QTreeWidget::mouseDoubleClickEvent(e);
    emit doubleClicked();
}

void CountryList::keyPressEvent(QKeyEvent* e) {
    // Return (and Enter) does what a double click does, on the selected rows or else on the row at
    // the cursor; it neither searches nor reaches the window's Return, which runs the query.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
        if (selectedItems().isEmpty()) currentItem()->setSelected(true);
        emit doubleClicked();
        e->accept();
        return;
    }
    emit keyDown(e->text());
    QTreeWidget::keyPressEvent(e);
}

void CountryList::enterEvent(QEnterEvent* e) {
    QTreeWidget::enterEvent(e);
    emit mouseEntered();
}
