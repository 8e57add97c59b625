// The main log list's rows and view.
#include "logbook/app/LogListModel.h"

#include "logbook/cluster/BandMapEntry.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace {

// The number a text begins with (0 when none), as the list compares its numeric columns.
double leadingNumber(QStringView s) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    const qsizetype start = i;
    if (i < n && (s[i] == '-' || s[i] == '+')) ++i;
    bool point = false;
    while (i < n && (s[i].isDigit() || (s[i] == '.' && !point))) {
        if (s[i] == '.') point = true;
        ++i;
    }
    bool ok = false;
    const double v = s.mid(start, i - start).toString().toDouble(&ok);
    return ok ? v : 0;
}

// Band and QRG stand 2 pixels in from the right edge of their cells.
class LogListDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() != 4 && index.column() != 5)
            return QStyledItemDelegate::paint(painter, option, index);
        // The cell (row colour, selection) drawn whole, then the text 2 pixels in from the right.
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QString text = o.text;
        o.text.clear();
        const QWidget* view = o.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, painter, view);
        o.text = text;
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &o, view).adjusted(0, 0, -2, 0);
        const bool selected = o.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        painter->setFont(o.font);
        painter->setPen(o.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(r, int(o.displayAlignment),
                          o.fontMetrics.elidedText(text, o.textElideMode, r.width()));
        painter->restore();
    }
};

} // namespace

const QStringList& LogListModel::Headings() {
    static const QStringList h = {"id",     "Date",     "Time",  "Callsign", "Band",    "QRG",     "Mode",
                                  "TX",     "RX",       "QSL",   "LoW",      "eQ",      "DXCC",    "CQ",
                                  "ITU",    "Cnt",      "State", "Note",     "Locator", "Manager", "QSLin",
                                  "QSLout", "DateTime", "IOTA",  "Sat.",     "S. Md",   "S. RX",   "Power",
                                  "ADIF",   "Name",     "QTH",   "Prefix",   "County"};
    return h;
}

void LogListModel::Row::set(int c, const QString& t) {
    const auto k = std::size_t(c);
    if (t.size() <= qsizetype(size[k])) {
        // Fits where the old text stood (an overwrite with the same or a shorter text).
        std::copy(t.begin(), t.end(), text.begin() + start[k]);
    } else {
        start[k] = quint32(text.size());
        text += t;
    }
    size[k] = quint32(t.size());
}

LogListModel::LogListModel(QObject* parent)
    : QAbstractTableModel(parent) {}

int LogListModel::ColumnSortDirection(int column) const {
    return column == sortColumn_ && column >= 0 ? sortDirection_ : 0;
}

void LogListModel::beginRefill() {
    if (refilling_) return;
    beginResetModel();
    refilling_ = true;
    // A refill that the caller does not close (no scroll request) ends when the event loop runs.
    QTimer::singleShot(0, this, [this] { Flush(); });
}

void LogListModel::Flush() {
    if (!refilling_) return;
    refilling_ = false;
    endResetModel();
}

void LogListModel::DeleteAllRows() {
    beginRefill();
    // Inside the reset: the view takes the whole new list at its end.
    firstRowsOnly_ = false;
    rows_.clear();
    lazy_.reset();
    pages_.clear();
    pageOrder_.clear();
}

bool LogListModel::ShowLazyRows(std::unique_ptr<DBModul::LazyRows>& rows) {
    DeleteAllRows();
    lazy_ = std::move(rows);
    const int n = lazy_->RowCount();
    if (const int armed = std::exchange(firstRowsNext_, 0); armed > 0 && n > kFirstRowsAbove) {
        firstRowsOnly_ = true;
        viewRows_ = std::min(armed, n);
        // Where the list opens (its end) until the refill's scroll request says otherwise.
        viewFirst_ = n - viewRows_;
    }
    return true;
}

bool LogListModel::ViewHolds(int row) const {
    return !firstRowsOnly_ || (row >= viewFirst_ && row <= viewFirst_ + viewRows_);
}

void LogListModel::ShowAllRows() {
    if (!firstRowsOnly_) return;
    if (refilling_) {
        // The reset that is open gives the view the whole list when it ends.
        firstRowsOnly_ = false;
        return;
    }
    const int top = shownTopRow ? shownTopRow() : RowCount();
    beginResetModel();
    firstRowsOnly_ = false;
    endResetModel();
    if (scrollRequested) scrollRequested(top);
}

const QString& LogListModel::lazyCell(int row, int column) const {
    static const QString none;
    // Pages are counted from the list's end, where it opens: the rows shown first are one read.
    const int n = lazy_->RowCount();
    const int page = (n - 1 - row) / kPageRows;
    const int last = n - 1 - page * kPageRows, first = std::max(0, last - kPageRows + 1);
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        if (int(pages_.size()) >= kPagesKept) {
            pages_.erase(pageOrder_.front());
            pageOrder_.pop_front();
        }
        it = pages_.emplace(page, lazy_->Rows(first, last - first + 1)).first;
        pageOrder_.push_back(page);
    }
    const auto& rows = it->second;
    const auto r = std::size_t(row - first);
    if (r >= rows.size() || std::size_t(column) >= rows[r].size()) return none;
    return rows[r][std::size_t(column)];
}

void LogListModel::materialize() {
    if (!lazy_) return;
    // Rows change by their list positions from here on, which the view must hold all of.
    ShowAllRows();
    const int n = lazy_->RowCount();
    std::deque<Row> rows;
    for (int first = 0; first < n; first += 4096)
        for (const auto& texts : lazy_->Rows(first, 4096)) {
            Row& r = rows.emplace_back();
            for (int c = 0; c < kColumns && c < int(texts.size()); ++c)
                r.set(c, texts[std::size_t(c)]);
        }
    lazy_.reset();
    pages_.clear();
    pageOrder_.clear();
    rows_ = std::move(rows);
}

int LogListModel::RowOfId(qint64 id, const std::function<qint64(const QString&)>& idOfText) const {
    if (lazy_) return lazy_->RowOfId(id);
    for (int r = 0; r < int(rows_.size()); ++r)
        if (idOfText(rows_[std::size_t(r)].cell(0).toString()) == id) return r;
    return -1;
}

int LogListModel::InsertRow(int position) {
    materialize();
    position = std::clamp(position, 0, int(rows_.size()));
    if (!refilling_) beginInsertRows({}, position, position);
    if (position == 0)
        rows_.emplace_front();
    else
        rows_.emplace(rows_.begin() + position);
    if (!refilling_) endInsertRows();
    return position;
}

int LogListModel::AddRow() {
    return InsertRow(int(rows_.size()));
}

void LogListModel::SetCell(int row, int column, const QString& text) {
    materialize();
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= kColumns) return;
    rows_[std::size_t(row)].set(column, text);
    if (!refilling_) emit dataChanged(index(row, column), index(row, column));
}

QSO LogListModel::RowQSO(int row) const {
    QSO q;
    q.dxcc = std::make_shared<Country>();
    const auto cell = [this, row](int c) { return Cell(row, c); };
    q.id = qint32(BandMapEntry::LeadingNumber(cell(DBModul::LogColumn::id)));
    FillQSO(q, cell);
    return q;
}

LogListModel::FormRow LogListModel::RowForForm(int row) const {
    namespace C = DBModul::LogColumn;
    return {RowQSO(row), Cell(row, C::time), Cell(row, C::cq), Cell(row, C::itu)};
}

void LogListModel::FillQSO(QSO& q, const std::function<QString(int column)>& cell) {
    using namespace DBModul::LogColumn;
    const auto number = [](const QString& text) { return int(BandMapEntry::LeadingNumber(text)); };
    Country& c = *q.dxcc;
    q.Callsign = cell(callsign);
    q.Band = cell(band);
    q.QRG = cell(qrg);
    q.Mode = cell(mode);
    q.rstTX = cell(rsttx);
    q.rstRX = cell(rstrx);
    q.QSL = cell(qsl);
    q.LotWQSL = cell(lotwqsl);
    q.eQSL = cell(eqsl);
    c.DXCC = cell(dxcc);
    c.Zone = number(cell(cq));
    c.ITU = number(cell(itu));
    c.Cnt = cell(cnt);
    q.State = cell(state);
    q.note = cell(note);
    q.Locator = cell(locator);
    q.Manager = cell(manager);
    q.QSLInDate = cell(qslindate);
    q.QSLOutDate = cell(qsloutdate);
    q.DateTime = cell(datetime);
    q.Iota = cell(iota);
    q.SatName = cell(satname);
    q.SatMode = cell(satmode);
    q.SatRxBand = cell(satrxband);
    q.Power = cell(power);
    c.ADIF = number(cell(dxccadif));
    q.Name = cell(name);
    q.QTH = cell(qth);
    q.Prefix = cell(prefix);
    q.County = cell(county);
}

QString LogListModel::Cell(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kColumns) return {};
    if (lazy_) return lazyCell(row, column);
    return rows_[std::size_t(row)].cell(column).toString();
}

void LogListModel::SetScrollPosition(int row) {
    // A refill still open places its first rows around the row asked for.
    if (firstRowsOnly_ && refilling_) viewFirst_ = std::clamp(row, 0, RowCount() - viewRows_);
    Flush();
    if (scrollRequested) scrollRequested(row);
}

void LogListModel::SetSort(int column, int direction) {
    sortColumn_ = column >= 0 && column < kColumns ? column : -1;
    sortDirection_ = sortColumn_ < 0 ? 0 : (direction < 0 ? -1 : 1);
}

bool LogListModel::NumericColumn(int column) {
    return column == 0 || column == 4 || column == 5 || column == 13 || column == 14;
}

bool LogListModel::Less(QStringView a, QStringView b, int column) {
    if (NumericColumn(column)) return leadingNumber(a) < leadingNumber(b);
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

void LogListModel::SortRows(int column, int direction) {
    if (column < 0 || column >= kColumns) return;
    Flush();
    ShowAllRows();
    beginResetModel();
    materialize();
    const int c = column;
    if (direction < 0)
        std::stable_sort(rows_.begin(), rows_.end(),
                         [&](const Row& x, const Row& y) { return Less(y.cell(c), x.cell(c), column); });
    else
        std::stable_sort(rows_.begin(), rows_.end(),
                         [&](const Row& x, const Row& y) { return Less(x.cell(c), y.cell(c), column); });
    endResetModel();
}

int LogListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : firstRowsOnly_ ? viewRows_ : RowCount();
}

int LogListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant LogListModel::data(const QModelIndex& index, int role) const {
    if (index.row() >= rowCount()) return {};
    const int row = listRow(index.row()), column = index.column();
    if (row < 0 || row >= RowCount() || column < 0 || column >= kColumns) return {};
    switch (role) {
    case Qt::DisplayRole:
        if (lazy_) return lazyCell(row, column);
        return rows_[std::size_t(row)].cell(column).toString();
    case Qt::BackgroundRole:
        return row % 2 == 1 ? OddColour : EvenColour;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ColumnAlignment(column));
    default:
        return {};
    }
}

Qt::Alignment LogListModel::ColumnAlignment(int column) {
    switch (column) {
    case 4:
    case 5:
    case 7:
    case 8:
    case 13:
    case 14:
    case 26:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 6:
    case 9:
    case 10:
    case 11:
    case 15:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QVariant LogListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return Headings()[section];
    return {};
}

// ---- View -------------------------------------------------------------------------------------------

QSize LogListHeader::sectionSizeFromContents(int logicalIndex) const {
    if (logicalIndex < 0 || logicalIndex >= LogListModel::kColumns)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // What the measurement depends on besides the fixed heading; the style is polished first, as
    // the measurement itself does.
    ensurePolished();
    Measured& m = measured_[std::size_t(logicalIndex)];
    const QFont& font = this->font();
    const int dpi = logicalDpiY();
    if (!m.size.isValid() || m.font != font || m.dpi != dpi || m.style != style() ||
        m.sortIndicator != isSortIndicatorShown())
        m = {font, dpi, style(), isSortIndicatorShown(), QHeaderView::sectionSizeFromContents(logicalIndex)};
    return m.size;
}

LogListView::LogListView(QWidget* parent)
    : QTableView(parent)
    , model_(new LogListModel(this)) {
    setHorizontalHeader(new LogListHeader(this));
    setModel(model_);
    setItemDelegate(new LogListDelegate(this));
    model_->scrollRequested = [this](int row) { setScrollPosition(row); };
    model_->shownTopRow = [this] {
        const QScrollBar* bar = verticalScrollBar();
        const bool atEnd = bar->maximum() > 0 && bar->value() == bar->maximum();
        return atEnd ? model_->RowCount() : model_->ViewOffset() + bar->value();
    };
    verticalHeader()->hide();
    // Every row has the same height, so the view never measures rows it does not show.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // Stored widths are the user's, however narrow; the style's minimum would widen them.
    horizontalHeader()->setMinimumSectionSize(1);
    // Tab leaves the list for the window's next control, as it does from every other control.
    setTabKeyNavigation(false);
}

void LogListView::focusInEvent(QFocusEvent* event) {
    if (event->reason() != Qt::MouseFocusReason && !currentIndex().isValid() && model_->rowCount() > 0) {
        int column = 0;
        while (column < columnCount() - 1 && isColumnHidden(column))
            ++column;
        const int top = std::max(0, rowAt(0));
        selectionModel()->setCurrentIndex(model_->index(top, column), QItemSelectionModel::NoUpdate);
    }
    QTableView::focusInEvent(event);
}

void LogListView::keyPressEvent(QKeyEvent* event) {
    const bool choose = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!choose || !currentIndex().isValid()) return QTableView::keyPressEvent(event);
    // As a double click selects the row it is made on first.
    selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit doubleClicked(currentIndex());
    event->accept();
}

void LogListView::setSortingEnabled(bool on) {
    if (!on) {
        model_->SetSort(-1, 0);
        horizontalHeader()->setSortIndicatorShown(false);
        return;
    }
    horizontalHeader()->setSortIndicatorShown(true);
    if (model_->SortedColumn() < 0) {
        const int section = horizontalHeader()->sortIndicatorSection();
        if (section >= 0 && section < LogListModel::kColumns)
            sortByColumn(section, horizontalHeader()->sortIndicatorOrder());
    }
}

void LogListView::sortByColumn(int column, Qt::SortOrder order) {
    if (column < 0 || column >= LogListModel::kColumns) return;
    const QSignalBlocker block(horizontalHeader());
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, order);
    // Dates sort by the canonical UTC text, whatever the display order of column 1.
    model_->SetSort(column == 1 ? 22 : column, order == Qt::AscendingOrder ? 1 : -1);
}

void LogListView::showFirstScreenfulOfNextList() {
    // A screenful of the screen the window is on, as tall as it may be made.
    const QScreen* s = screen();
    const int height = s ? s->availableGeometry().height() : 0;
    model_->ShowFirstRowsOfNextList(height / std::max(1, verticalHeader()->defaultSectionSize()) + 2);
}

QList<int> LogListView::selectedRows() const {
    // Selections are made and read in list rows, which the view holds all of from then on.
    model_->ShowAllRows();
    QList<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int LogListView::currentListRow() const {
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void LogListView::selectListRow(int row) {
    model_->Flush();
    model_->ShowAllRows();
    if (row < 0 || row >= model_->RowCount()) {
        clearListSelection();
        return;
    }
    selectionModel()->select(model_->index(row, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

void LogListView::clearListSelection() {
    // An empty selection needs no rows: a list still showing its first screenful stays so.
    if (selectionModel()) selectionModel()->clearSelection();
}

void LogListView::setScrollPosition(int row) {
    model_->Flush();
    if (!model_->ViewHolds(row)) model_->ShowAllRows();
    const int n = model_->rowCount();
    if (n == 0) return;
    // The scroll bar counts rows; its range is brought up to date first, as a refill leaves it to
    // the next layout pass.
    updateGeometries();
    verticalScrollBar()->setValue(std::clamp(row - model_->ViewOffset(), 0, n));
}

int LogListView::scrollPosition() const {
    return model_->ViewOffset() + verticalScrollBar()->value();
}

int LogListView::columnWidthFor(const QString& text) const {
    // The style's text rectangle in a wide cell, less the margin the style keeps inside it on
    // either side when it draws the text (the right-aligned columns keep 2 pixels, never more).
    QStyleOptionViewItem o;
    initViewItemOption(&o);
    constexpr int kWide = 1000;
    o.rect = QRect(0, 0, kWide, verticalHeader()->defaultSectionSize());
    o.text = text;
    o.features |= QStyleOptionViewItem::HasDisplay;
    const QRect r = style()->subElementRect(QStyle::SE_ItemViewItemText, &o, this);
    const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return kWide - r.width() + 2 * std::max(textMargin, 1) + o.fontMetrics.horizontalAdvance(text) + 1;
}

void LogListView::fitColumnToTexts(int column, const QStringList& texts) {
    if (column < 0 || column >= columnCount() || isColumnHidden(column)) return;
    int needed = 0;
    for (const QString& t : texts)
        needed = std::max(needed, columnWidthFor(t));
    if (columnWidth(column) < needed) setColumnWidth(column, needed);
}

void LogListView::fitColumnBesideScrollBar(int column, int giver) {
    if (giver < 0 || giver >= column || column >= columnCount() || isColumnHidden(column) || isColumnHidden(giver))
        return;
    int end = 0;
    for (int c = 0; c <= column; ++c)
        if (!isColumnHidden(c)) end += columnWidth(c);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    const int over = end - (width() - 2 * frameWidth() - bar);
    if (over <= 0) return;
    const int least = std::min(columnWidth(giver), header()->sectionSizeHint(giver));
    setColumnWidth(giver, std::max(least, columnWidth(giver) - over));
}

void LogListView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (dy) alignTopRow();
}

void LogListView::updateGeometries() {
    QTableView::updateGeometries();
    alignTopRow();
}

void LogListView::alignTopRow() {
    if (verticalScrollMode() != ScrollPerItem) return;
    const QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    if (value <= 0 || value != bar->maximum() || value >= model_->rowCount()) return;
    // The scroll bar's range is in whole rows: at its end, the rows from `value` on fit whole.
    const int top = verticalHeader()->sectionPosition(value);
    if (verticalHeader()->offset() == top) return;
    verticalHeader()->setOffset(top);
    viewport()->update();
}
