#pragma once

// The rows of the DX list window's spot lists and of the per-call spot windows: 14 text columns
// ("DX de", "QRG", "Mode", "DX Call", "Note", "IOTA", "utc", "For", "deg", "Band", "dxcc", "cq",
// "Country", "TimeStamp"), each cell with a colour tag, and the rules by which a spot's row enters a
// list. Plain data, so the analysis, the windows and the tests share them.

#include <QColor>
#include <QDateTime>
#include <QString>

#include <array>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

struct SpotRow {
    // The columns in the order the lists show them; the row's writer and every reader name a cell
    // by its column, never by a bare number.
    enum Column : int {
        DxDe,
        Qrg,
        Mode,
        DxCall,
        Note,
        Iota,
        Utc,
        For,
        Deg,
        Band,
        Dxcc,
        Cq,
        Country,
        TimeStamp,
    };
    static constexpr int kColumns = TimeStamp + 1;
    std::array<QString, kColumns> cells;
    std::array<QColor, kColumns> tags; // invalid: no tag
};

// A list's rows, read and written like a vector of rows. Each row is held on its own, so a row moving
// to another place (a live spot into a sorted list of thousands, a sort) moves pointers, never the 14
// texts and colours of every row between. Copies copy the rows.
//
// The rows are also found by their call, mode and band (FindFirst), through an index that the list's
// own inserts, removals and writes keep in step. A row reached for writing by another way (a
// non-constant row, iterator, front or back) may change under the index: that sets it aside, and the
// next search builds it again from the rows.
class SpotRowList {
    using Slots = std::vector<std::unique_ptr<SpotRow>>;

public:
    template <class Row, class Base> class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = SpotRow;
        using difference_type = std::ptrdiff_t;
        using pointer = Row*;
        using reference = Row&;

        Iterator() = default;
        explicit Iterator(Base at)
            : at_(at) {}
        // A row iterator reads as a constant one.
        template <class R, class B>
        requires(std::is_convertible_v<B, Base> && !std::is_same_v<B, Base>)
            Iterator(const Iterator<R, B>& other)
            : at_(other.base()) {}

        Row& operator*() const { return **at_; }
        Row* operator->() const { return at_->get(); }
        Row& operator[](difference_type n) const { return *at_[n]; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator t = *this;
            ++at_;
            return t;
        }
        Iterator& operator--() {
            --at_;
            return *this;
        }
        Iterator operator--(int) {
            Iterator t = *this;
            --at_;
            return t;
        }
        Iterator& operator+=(difference_type n) {
            at_ += n;
            return *this;
        }
        Iterator& operator-=(difference_type n) {
            at_ -= n;
            return *this;
        }
        friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
        friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
        friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.at_ - b.at_; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.at_ <=> b.at_; }
        Base base() const { return at_; }

    private:
        Base at_{};
    };
    using iterator = Iterator<SpotRow, Slots::iterator>;
    using const_iterator = Iterator<const SpotRow, Slots::const_iterator>;
    using value_type = SpotRow;
    using size_type = size_t;

    SpotRowList() = default;
    SpotRowList(std::initializer_list<SpotRow> rows);
    SpotRowList(const SpotRowList& other);
    SpotRowList& operator=(const SpotRowList& other);
    SpotRowList(SpotRowList&& other) noexcept;
    SpotRowList& operator=(SpotRowList&& other) noexcept;

    size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    SpotRow& operator[](size_t i) {
        indexValid_ = false;
        return *slots_[i];
    }
    const SpotRow& operator[](size_t i) const { return *slots_[i]; }
    SpotRow& front() {
        indexValid_ = false;
        return *slots_.front();
    }
    const SpotRow& front() const { return *slots_.front(); }
    SpotRow& back() {
        indexValid_ = false;
        return *slots_.back();
    }
    const SpotRow& back() const { return *slots_.back(); }
    iterator begin() {
        indexValid_ = false;
        return iterator(slots_.begin());
    }
    iterator end() {
        indexValid_ = false;
        return iterator(slots_.end());
    }
    const_iterator begin() const { return const_iterator(slots_.cbegin()); }
    const_iterator end() const { return const_iterator(slots_.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void push_back(SpotRow row);
    void pop_back();
    // Returns the inserted row's place.
    size_t insert(const_iterator at, SpotRow row);
    void erase(const_iterator at);
    void clear();
    void reserve(size_t n) { slots_.reserve(n); }
    // Shortens to `n` rows, or lengthens with empty ones.
    void resize(size_t n);
    // Writes row `i` whole, or one of its cells; the index follows.
    void set(size_t i, SpotRow row);
    void setCell(size_t i, int column, QString text);
    // Removes the rows for which `drop` holds (given each row and its place); the others keep their
    // order. Returns how many went.
    template <class Drop> size_t removeIf(Drop drop) {
        size_t kept = 0;
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (drop(std::as_const(*slots_[i]), i)) {
                unindex(*slots_[i]);
                continue;
            }
            if (kept != i) slots_[kept] = std::move(slots_[i]);
            ++kept;
        }
        const size_t gone = slots_.size() - kept;
        slots_.resize(kept);
        return gone;
    }

    // Moves row `from` to place `to` (of the list without it); the rows between shift by one.
    void MoveRow(size_t from, size_t to);
    // Puts the rows in the order of `order` (every index once): row i becomes the former row order[i].
    void Reorder(const std::vector<size_t>& order);

    // The first row whose "DX Call" (trimmed) and "Mode" and "Band" (as they stand, or trimmed with
    // `trimAll`) are those of `row`, letter case ignored; -1 when none.
    int FindFirst(const SpotRow& row, bool trimAll) const;

private:
    // A row's index key: its call, mode and band, trimmed and without letter case.
    static size_t keyOf(const SpotRow& row);
    void index(const SpotRow& row);
    void unindex(const SpotRow& row);
    void buildIndex() const;

    Slots slots_;
    mutable std::unordered_multimap<size_t, const SpotRow*> index_;
    mutable bool indexValid_ = false;
};

// One list control's rows and sort state.
struct SpotList {
    SpotRowList rows;
    int SortedColumn = -1;       // below 0: not sorted
    int ColumnSortDirection = 1; // 1 ascending, else descending
    int ScrollPosition = 0;      // -1 shows the top, the row count the end
    int LastIndex = -1;
    // The sort column and direction the rows stand in since the last Sort (-1: none known); writers
    // that add rows out of that order reset it, so a live spot can go straight to its place.
    int orderedColumn = -1, orderedDirection = 0;

    int ListCount() const { return int(rows.size()); }
    bool ascending() const { return SortedColumn >= 0 && ColumnSortDirection == 1; }
    // Sorts by the sorted column ("QRG" and "deg" by number, "For" by age in minutes, the others as
    // text); keeps the order without a sorted column. Equal rows keep their order.
    void Sort();
    // The first row of the same call, mode and band as `row` ("DX Call" trimmed, "Mode" and "Band"
    // as they stand, or trimmed with `trimAll`); -1 when none.
    int FindSame(const SpotRow& row, bool trimAll = false) const;
    // Puts the row at the top when sorted ascending, else at the end; returns its index.
    int Enter(const SpotRow& row);
    // Puts the row where the sort column puts it in rows that stand in order, in place of the row
    // `replacing` (-1: none), which leaves; returns its index.
    int PlaceInOrder(const SpotRow& row, int replacing = -1);
    // Appends the row; returns its index.
    int Append(const SpotRow& row);
    // Sorts, then scrolls to the top (sorted ascending) or the end.
    void Settle();
};

namespace SpotRows {

// The age a "For" cell stands for, in minutes ("Now" 0, "12 min" 12, "1.5 h" 90).
double AgeMinutes(const QString& cell);

// The "For" text of an age in whole minutes: "Now" below 1, "n min" to 59, from 60 the hours with
// one decimal and " h", always with a point ("1.5 h"), whatever the locale.
QString AgeText(qint64 minutes);
// Writes every row's age (from its "TimeStamp", SQL date-time text in UTC) at `utcNow` and removes
// the rows older than 120 whole minutes after writing them; when any went, the list scrolls to its
// top (sorted ascending) or end. True when rows were removed.
bool RecalcTimes(SpotList& list, const QDateTime& utcNow);
// Sorts oldest first by age and leaves the list without a sort column, so new spots append after the
// newest; `scroll` then shows the end.
void SortByAge(SpotList& list, bool scroll);

// Where a live spot's new row enters: by the sort state (first when sorted ascending, else last),
// or always last.
enum class Place { BySort, AtEnd };
// The live spot analysis: the older row of the same spot leaves, the new row enters at `place`,
// and the list settles unless the mouse pointer is in the window.
void EnterLive(SpotList& list, const SpotRow& row, bool mouseInWindow, Place place = Place::BySort);

} // namespace SpotRows
