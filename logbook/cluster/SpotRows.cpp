#include "logbook/cluster/SpotRows.h"

#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 kNoTime = std::numeric_limits<qint64>::min();

// SQL date-time text "YYYY-MM-DD HH:MM:SS" in UTC as seconds since the epoch, read by position (the
// age refresh reads every row); kNoTime for another text.
qint64 sqlSeconds(const QString& t) {
    if (t.size() != 19) return kNoTime;
    auto digits = [&t](int from, int n, int& out) {
        out = 0;
        for (int i = from; i < from + n; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    int y, mo, d, h, mi, s;
    if (!digits(0, 4, y) || !digits(5, 2, mo) || !digits(8, 2, d) || !digits(11, 2, h) ||
        !digits(14, 2, mi) || !digits(17, 2, s))
        return kNoTime;
    const QDate date(y, mo, d);
    if (!date.isValid() || h > 23 || mi > 59 || s > 59) return kNoTime;
    return (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 86400 + h * 3600 + mi * 60 + s;
}

double number(const QString& cell) {
    bool ok = false;
    const double v = QStringView(cell).trimmed().toDouble(&ok);
    return ok ? v : 0;
}

} // namespace

namespace SpotRows {

double AgeMinutes(const QString& cell) {
    const QStringView t = QStringView(cell).trimmed();
    if (t.isEmpty() || t.compare(u"Now", Qt::CaseInsensitive) == 0) return 0;
    const qsizetype blank = t.indexOf(u' ');
    const double v = (blank < 0 ? t : t.left(blank)).toDouble();
    return t.contains(u'.') ? v * 60 : v;
}

QString AgeText(qint64 minutes) {
    if (minutes < 1) return QStringLiteral("Now");
    if (minutes <= 59) return QString::number(minutes) + QStringLiteral(" min");
    // QString::number never writes a decimal comma.
    return QString::number(double(minutes) / 60.0, 'f', 1) + QStringLiteral(" h");
}

bool RecalcTimes(SpotList& list, const QDateTime& utcNow) {
    const qint64 now = utcNow.toSecsSinceEpoch();
    // The ages change the texts of the age column: an order by it must be established again.
    if (list.orderedColumn == SpotRow::For) list.orderedColumn = -1;
    const SpotRowList& rows = list.rows;
    std::vector<bool> old(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const qint64 at = sqlSeconds(rows[i].cells[SpotRow::TimeStamp]);
        const qint64 minutes = at == kNoTime ? 0 : (now - at) / 60;
        list.rows.setCell(i, SpotRow::For, AgeText(minutes));
        old[i] = minutes > 120;
    }
    const bool removed = list.rows.removeIf([&old](const SpotRow&, size_t i) { return old[i]; }) > 0;
    if (removed) list.ScrollPosition = list.ascending() ? -1 : list.ListCount();
    return removed;
}

void SortByAge(SpotList& list, bool scroll) {
    list.SortedColumn = SpotRow::For;
    list.ColumnSortDirection = -1;
    list.Sort();
    list.SortedColumn = -1;
    if (scroll) list.ScrollPosition = list.ListCount();
}

void EnterLive(SpotList& list, const SpotRow& row, bool mouseInWindow, Place place) {
    const int old = list.FindSame(row);
    if (!mouseInWindow && list.SortedColumn >= 0 && list.orderedColumn == list.SortedColumn &&
        list.orderedDirection == list.ColumnSortDirection) {
        // The rows stand in order: the new one goes to its place, where the sort would put it (before
        // its equals when ascending, as it enters first; after them otherwise, as it enters last).
        list.LastIndex = list.PlaceInOrder(row, old);
        list.ScrollPosition = list.ascending() ? -1 : list.ListCount();
        return;
    }
    if (old >= 0) list.rows.erase(list.rows.cbegin() + old);
    if (place == Place::AtEnd)
        list.Append(row);
    else
        list.Enter(row);
    if (!mouseInWindow) list.Settle();
}

} // namespace SpotRows

namespace {

bool numericColumn(size_t c) {
    return c == SpotRow::Qrg || c == SpotRow::For || c == SpotRow::Deg;
}
double numericKey(const SpotRow& r, size_t c) {
    return c == SpotRow::For ? SpotRows::AgeMinutes(r.cells[SpotRow::For]) : number(r.cells[c]);
}

} // namespace

SpotRowList::SpotRowList(std::initializer_list<SpotRow> rows) {
    slots_.reserve(rows.size());
    for (const SpotRow& r : rows)
        push_back(r);
}

SpotRowList::SpotRowList(const SpotRowList& other) {
    slots_.reserve(other.size());
    for (const SpotRow& r : other)
        push_back(r);
}

SpotRowList& SpotRowList::operator=(const SpotRowList& other) {
    if (this != &other) *this = SpotRowList(other);
    return *this;
}

// The rows move with their slots, so the index's row addresses stay right.
SpotRowList::SpotRowList(SpotRowList&& other) noexcept
    : slots_(std::move(other.slots_))
    , index_(std::move(other.index_))
    , indexValid_(other.indexValid_) {
    other.slots_.clear();
    other.index_.clear();
    other.indexValid_ = false;
}

SpotRowList& SpotRowList::operator=(SpotRowList&& other) noexcept {
    if (this == &other) return *this;
    slots_ = std::move(other.slots_);
    index_ = std::move(other.index_);
    indexValid_ = other.indexValid_;
    other.slots_.clear();
    other.index_.clear();
    other.indexValid_ = false;
    return *this;
}

void SpotRowList::push_back(SpotRow row) {
    slots_.push_back(std::make_unique<SpotRow>(std::move(row)));
    index(*slots_.back());
}

void SpotRowList::pop_back() {
    unindex(*slots_.back());
    slots_.pop_back();
}

size_t SpotRowList::insert(const_iterator at, SpotRow row) {
    const auto i = at.base() - slots_.cbegin();
    const auto placed = slots_.insert(slots_.cbegin() + i, std::make_unique<SpotRow>(std::move(row)));
    index(**placed);
    return size_t(placed - slots_.begin());
}

void SpotRowList::erase(const_iterator at) {
    unindex(**at.base());
    slots_.erase(at.base());
}

void SpotRowList::clear() {
    slots_.clear();
    index_.clear();
    indexValid_ = true;
}

void SpotRowList::resize(size_t n) {
    if (n <= slots_.size()) {
        while (slots_.size() > n)
            pop_back();
        return;
    }
    slots_.reserve(n);
    while (slots_.size() < n)
        push_back(SpotRow());
}

void SpotRowList::set(size_t i, SpotRow row) {
    unindex(*slots_[i]);
    *slots_[i] = std::move(row);
    index(*slots_[i]);
}

void SpotRowList::setCell(size_t i, int column, QString text) {
    const bool key = column == SpotRow::DxCall || column == SpotRow::Mode || column == SpotRow::Band;
    if (key) unindex(*slots_[i]);
    slots_[i]->cells[size_t(column)] = std::move(text);
    if (key) index(*slots_[i]);
}

void SpotRowList::MoveRow(size_t from, size_t to) {
    const auto f = slots_.begin() + std::ptrdiff_t(from), t = slots_.begin() + std::ptrdiff_t(to);
    if (from < to)
        std::rotate(f, f + 1, t + 1);
    else if (to < from)
        std::rotate(t, f, f + 1);
}

void SpotRowList::Reorder(const std::vector<size_t>& order) {
    Slots sorted;
    sorted.reserve(slots_.size());
    for (size_t i : order)
        sorted.push_back(std::move(slots_[i]));
    slots_ = std::move(sorted);
}

int SpotList::PlaceInOrder(const SpotRow& row, int replacing) {
    const size_t c = size_t(SortedColumn);
    const bool up = ColumnSortDirection == 1;
    // "a before b" in the list's order.
    auto before = [c, up](const SpotRow& a, const SpotRow& b) {
        if (numericColumn(c)) {
            const double x = numericKey(a, c), y = numericKey(b, c);
            return up ? x < y : y < x;
        }
        const int cmp = a.cells[c].compare(b.cells[c], Qt::CaseInsensitive);
        return up ? cmp < 0 : cmp > 0;
    };
    const SpotRowList& ordered = rows;
    const auto at = up ? std::lower_bound(ordered.begin(), ordered.end(), row, before)
                       : std::upper_bound(ordered.begin(), ordered.end(), row, before);
    int q = int(at - ordered.begin());
    if (replacing < 0 || replacing >= ListCount()) return int(rows.insert(at, row));
    // The replaced row moves to the new place and takes the new content: only the rows between the
    // two places shift. Without the replaced row the place is one less when it lay before it.
    if (replacing < q) --q;
    rows.MoveRow(size_t(replacing), size_t(q));
    rows.set(size_t(q), row);
    return q;
}

void SpotList::Sort() {
    if (SortedColumn < 0 || SortedColumn >= SpotRow::kColumns) return;
    orderedColumn = SortedColumn;
    orderedDirection = ColumnSortDirection;
    if (rows.size() < 2) return;
    const size_t c = size_t(SortedColumn);
    const SpotRowList& rows = this->rows;
    // Each row's key is read once; the rows then move by index.
    const bool numeric = numericColumn(c);
    std::vector<double> number(numeric ? rows.size() : 0);
    if (numeric)
        for (size_t i = 0; i < rows.size(); ++i)
            number[i] = numericKey(rows[i], c);
    auto less = [&](size_t a, size_t b) {
        if (numeric) return number[a] < number[b];
        return rows[a].cells[c].compare(rows[b].cells[c], Qt::CaseInsensitive) < 0;
    };
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const bool up = ColumnSortDirection == 1;
    auto inOrder = [&](size_t a, size_t b) { return up ? less(a, b) : less(b, a); };
    if (std::is_sorted(order.begin(), order.end(), inOrder)) return;
    std::stable_sort(order.begin(), order.end(), inOrder);
    this->rows.Reorder(order);
}

namespace {

// The cell without white space at its ends, as QStringView::trimmed() makes it; a cell without any
// there (nearly every one) costs two character tests, as every live spot reads every row's call.
QStringView trimmedCell(const QString& t) {
    const QStringView v(t);
    if (v.isEmpty() || (!v.front().isSpace() && !v.back().isSpace())) return v;
    return v.trimmed();
}

} // namespace

namespace {

// A code unit without letter case, as a case-insensitive comparison folds it (the Kelvin sign is
// a "k"); what folds to other than ASCII counts as one value, so such keys share a bucket and the
// comparison tells them apart.
char16_t folded(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if (c < 128) return c;
    const char16_t f = QChar(c).toCaseFolded().unicode();
    if (f >= u'A' && f <= u'Z') return char16_t(f + 32);
    return f < 128 ? f : char16_t(0xFFFF);
}

size_t mix(size_t h, QStringView text) {
    for (const QChar c : text)
        h = (h ^ folded(c.unicode())) * 1099511628211ull;
    return (h ^ 0x1F) * 1099511628211ull;
}

// The test of FindSame: the call trimmed, mode and band as they stand or trimmed.
bool same(const SpotRow& r, QStringView call, QStringView mode, QStringView band, bool trimAll) {
    auto cell = [trimAll](const QString& t) { return trimAll ? trimmedCell(t) : QStringView(t); };
    const QStringView rowCall = trimmedCell(r.cells[SpotRow::DxCall]);
    return rowCall.size() == call.size() && rowCall.compare(call, Qt::CaseInsensitive) == 0 &&
           cell(r.cells[SpotRow::Mode]).compare(mode, Qt::CaseInsensitive) == 0 &&
           cell(r.cells[SpotRow::Band]).compare(band, Qt::CaseInsensitive) == 0;
}

} // namespace

size_t SpotRowList::keyOf(const SpotRow& row) {
    size_t h = 14695981039346656037ull;
    h = mix(h, trimmedCell(row.cells[SpotRow::DxCall]));
    h = mix(h, trimmedCell(row.cells[SpotRow::Mode]));
    return mix(h, trimmedCell(row.cells[SpotRow::Band]));
}

void SpotRowList::index(const SpotRow& row) {
    if (indexValid_) index_.emplace(keyOf(row), &row);
}

void SpotRowList::unindex(const SpotRow& row) {
    if (!indexValid_) return;
    auto [from, to] = index_.equal_range(keyOf(row));
    for (auto it = from; it != to; ++it)
        if (it->second == &row) {
            index_.erase(it);
            return;
        }
}

void SpotRowList::buildIndex() const {
    index_.clear();
    index_.reserve(slots_.size());
    for (const auto& r : slots_)
        index_.emplace(keyOf(*r), r.get());
    indexValid_ = true;
}

int SpotRowList::FindFirst(const SpotRow& row, bool trimAll) const {
    if (!indexValid_) buildIndex();
    const QStringView call = trimmedCell(row.cells[SpotRow::DxCall]);
    auto cell = [trimAll](const QString& t) { return trimAll ? trimmedCell(t) : QStringView(t); };
    const QStringView mode = cell(row.cells[SpotRow::Mode]), band = cell(row.cells[SpotRow::Band]);
    // The index's key trims mode and band, so it holds every row either test can match.
    auto [from, to] = index_.equal_range(keyOf(row));
    const SpotRow* first = nullptr;
    int matches = 0;
    for (auto it = from; it != to; ++it)
        if (same(*it->second, call, mode, band, trimAll)) {
            first = it->second;
            ++matches;
        }
    if (matches == 0) return -1;
    // The matching rows' places: the first of them is wanted (nearly always the only one).
    for (size_t i = 0; i < slots_.size(); ++i) {
        const SpotRow* r = slots_[i].get();
        if (r == first) return int(i);
        if (matches > 1 && same(*r, call, mode, band, trimAll)) return int(i);
    }
    return -1;
}

int SpotList::FindSame(const SpotRow& row, bool trimAll) const {
    return rows.FindFirst(row, trimAll);
}

int SpotList::Enter(const SpotRow& row) {
    if (!ascending()) return Append(row);
    orderedColumn = -1;
    rows.insert(rows.cbegin(), row);
    LastIndex = 0;
    return 0;
}

int SpotList::Append(const SpotRow& row) {
    orderedColumn = -1;
    rows.push_back(row);
    LastIndex = int(rows.size()) - 1;
    return LastIndex;
}

void SpotList::Settle() {
    Sort();
    ScrollPosition = ascending() ? -1 : ListCount();
}
