#pragma once

// The master band map's entries, read like a vector of spots and written through the list itself.
// The entries are also found by their call (letter case ignored) and band (Find) through an index
// that the list's own inserts, removals and writes keep in step; each spot, thousands listed, then
// costs no walk over the others. An entry reached for writing by another way (a non-constant entry,
// iterator, front or back) may change under the index: that sets it aside, and the next search
// builds it again from the entries.
//
// The list also knows whether its entries stand in ascending frequency, as its writers leave them
// after each sort: an entry of a call is then found by its frequency in a binary search.

#include "logbook/cluster/DxSpot.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

class BandMapEntryList {
public:
    using value_type = DxSpot;
    using size_type = std::size_t;
    using iterator = std::vector<DxSpot>::iterator;
    using const_iterator = std::vector<DxSpot>::const_iterator;

    BandMapEntryList() = default;
    BandMapEntryList(std::vector<DxSpot> entries)
        : items_(std::move(entries)), indexValid_(false) {}
    BandMapEntryList& operator=(std::vector<DxSpot> entries) {
        items_ = std::move(entries);
        setAside();
        return *this;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const DxSpot& operator[](std::size_t i) const { return items_[i]; }
    DxSpot& operator[](std::size_t i) {
        setAside();
        return items_[i];
    }
    const DxSpot& front() const { return items_.front(); }
    const DxSpot& back() const { return items_.back(); }
    DxSpot& front() {
        setAside();
        return items_.front();
    }
    DxSpot& back() {
        setAside();
        return items_.back();
    }
    const_iterator begin() const { return items_.cbegin(); }
    const_iterator end() const { return items_.cend(); }
    iterator begin() {
        setAside();
        return items_.begin();
    }
    iterator end() {
        setAside();
        return items_.end();
    }
    const std::vector<DxSpot>& entries() const { return items_; }

    void reserve(std::size_t n) { items_.reserve(n); }
    void push_back(DxSpot spot) { insert(items_.cend(), std::move(spot)); }
    void insert(const_iterator at, DxSpot spot) {
        const std::size_t i = std::size_t(at - items_.cbegin());
        if (indexValid_) {
            index_.emplace(keyOf(spot), spot.qrg);
            descents_ -= fall(i);
        }
        items_.insert(items_.begin() + std::ptrdiff_t(i), std::move(spot));
        if (indexValid_) descents_ += fall(i) + fall(i + 1);
    }
    void erase(const_iterator at) {
        const std::size_t i = std::size_t(at - items_.cbegin());
        if (indexValid_) {
            unindex(*at);
            descents_ -= fall(i) + fall(i + 1);
        }
        items_.erase(at);
        if (indexValid_) descents_ += fall(i);
    }
    void pop_back() { erase(items_.cend() - 1); }
    void clear() {
        items_.clear();
        index_.clear();
        indexValid_ = true;
        descents_ = 0;
    }
    // Shortens to `n` entries, or lengthens with empty ones.
    void resize(std::size_t n) {
        while (items_.size() > n)
            pop_back();
        while (items_.size() < n)
            push_back(DxSpot{});
    }
    // Writes entry `i` whole; the index follows.
    void set(std::size_t i, DxSpot spot) {
        if (indexValid_) {
            unindex(items_[i]);
            index_.emplace(keyOf(spot), spot.qrg);
            descents_ -= fall(i) + fall(i + 1);
        }
        items_[i] = std::move(spot);
        if (indexValid_) descents_ += fall(i) + fall(i + 1);
    }
    // Moves the last entry to place `to`; the entries from there shift by one.
    void moveLastTo(std::size_t to) {
        if (to + 1 >= items_.size()) return;
        const std::size_t last = items_.size() - 1;
        // As the last one leaving and coming back at `to`.
        if (indexValid_) descents_ -= fall(last) + fall(to);
        // The entries after the place move up by one as bytes, in one move: thousands of entries
        // swapped member by member cost more than the rest of a spot's way.
        static_assert(QTypeInfo<DxSpot>::isRelocatable);
        alignas(DxSpot) unsigned char moving[sizeof(DxSpot)];
        DxSpot* const at = items_.data() + to;
        std::memcpy(moving, static_cast<const void*>(items_.data() + last), sizeof(DxSpot));
        std::memmove(static_cast<void*>(at + 1), static_cast<const void*>(at), (last - to) * sizeof(DxSpot));
        std::memcpy(static_cast<void*>(at), moving, sizeof(DxSpot));
        if (indexValid_) descents_ += fall(to) + fall(to + 1);
    }
    // Removes the entries for which `drop` holds; the others keep their order. Returns how many went.
    template <class Drop> std::size_t removeIf(Drop drop) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (drop(std::as_const(items_[i]), i)) {
                if (indexValid_) unindex(items_[i]);
                continue;
            }
            if (kept != i) items_[kept] = std::move(items_[i]);
            ++kept;
        }
        const std::size_t gone = items_.size() - kept;
        items_.resize(kept);
        if (indexValid_) countDescents();
        return gone;
    }
    // The entries for the placement of their labels, which writes only where each was drawn (x, y):
    // neither the index nor the order reads those.
    std::vector<DxSpot>& forPlacement() { return items_; }

    // Whether the entries stand in ascending frequency, perhaps but the last; known without a walk
    // while the list's own writes alone have changed it. False may also mean "not known".
    bool inOrderButLast() const {
        if (!indexValid_) buildIndex();
        return descents_ - (items_.size() >= 2 ? fall(items_.size() - 1) : 0) == 0;
    }

    // The index of the first entry of `call` (letter case ignored) on band `band`; -1 when none.
    int Find(const QString& call, int band) const {
        if (!indexValid_) buildIndex();
        const auto [from, to] = index_.equal_range(keyOf(call, band));
        if (from == to) return -1;
        if (descents_ != 0) return walk(call, band, 0, items_.size());
        int first = -1;
        for (auto it = from; it != to; ++it) {
            const double f = it->second;
            const auto at = std::lower_bound(items_.begin(), items_.end(), f,
                                             [](const DxSpot& e, double q) { return e.qrg < q; });
            std::size_t i = std::size_t(at - items_.begin()), stop = i;
            while (stop < items_.size() && items_[stop].qrg == f)
                ++stop;
            if (first >= 0) stop = std::min(stop, std::size_t(first));
            const int found = walk(call, band, i, stop);
            if (found >= 0) first = found;
        }
        return first;
    }

private:
    static bool same(const DxSpot& e, const QString& call, int band) {
        return e.xband == band && e.callsign.size() == call.size() &&
               e.callsign.compare(call, Qt::CaseInsensitive) == 0;
    }
    int walk(const QString& call, int band, std::size_t from, std::size_t to) const {
        for (std::size_t i = from; i < to; ++i)
            if (same(items_[i], call, band)) return int(i);
        return -1;
    }
    // Calls equal without letter case fold to the same text.
    static std::size_t keyOf(const QString& call, int band) {
        return std::size_t(qHash(call.toCaseFolded())) * 31u + std::size_t(band);
    }
    static std::size_t keyOf(const DxSpot& e) { return keyOf(e.callsign, e.xband); }
    void unindex(const DxSpot& e) {
        const auto [from, to] = index_.equal_range(keyOf(e));
        for (auto it = from; it != to; ++it)
            if (it->second == e.qrg || (std::isnan(it->second) && std::isnan(e.qrg))) {
                index_.erase(it);
                return;
            }
    }
    void buildIndex() const {
        index_.clear();
        index_.reserve(items_.size());
        for (const DxSpot& e : items_)
            index_.emplace(keyOf(e), e.qrg);
        countDescents();
        indexValid_ = true;
    }
    // 1 when entry `i` stands below the one before it (or either frequency is not a number).
    std::ptrdiff_t fall(std::size_t i) const {
        return i > 0 && i < items_.size() && !(items_[i - 1].qrg <= items_[i].qrg) ? 1 : 0;
    }
    void countDescents() const {
        descents_ = 0;
        for (std::size_t i = 1; i < items_.size(); ++i)
            descents_ += fall(i);
    }
    void setAside() { indexValid_ = false; }

    std::vector<DxSpot> items_;
    // Each entry's frequency under its call and band.
    mutable std::unordered_multimap<std::size_t, double> index_;
    mutable bool indexValid_ = true;
    // How many entries stand below the one before them.
    mutable std::ptrdiff_t descents_ = 0;
};
