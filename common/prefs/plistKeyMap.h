#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// Keys of the settings tree are compared without regard to letter case: two keys are the same when
// their case-folded characters are. ASCII, which nearly every key is, takes a fast path.
inline char32_t plistFoldAt(QStringView s, qsizetype& i) {
    char32_t c = s.at(i).unicode();
    if (c < 128) {
        ++i;
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        c = QChar::surrogateToUcs4(char16_t(c), s.at(i + 1).unicode());
        ++i;
    }
    ++i;
    return QChar::toCaseFolded(c);
}

inline bool plistSameKey(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    if (a.utf16() == b.utf16()) return true; // one shared text
    const char16_t* p = a.utf16();
    const char16_t* q = b.utf16();
    const qsizetype n = a.size();
    qsizetype i = 0;
    for (; i < n; ++i) { // the common case: equal or ASCII
        const char16_t c = p[i], d = q[i];
        if (c == d) continue;
        if ((c | d) >= 128) break;
        if ((c | 32) != (d | 32) || (c | 32) < 'a' || (c | 32) > 'z') return false;
    }
    if (i > 0 && i < n && QChar::isHighSurrogate(p[i - 1]))
        --i; // the pair whose second half differs is folded as a whole
    qsizetype j = i;
    while (i < n && j < n)
        if (plistFoldAt(a, i) != plistFoldAt(b, j)) return false;
    return i == n && j == n;
}

struct plistFoldHash {
    size_t operator()(const QString& s) const noexcept {
        size_t h = 1469598103934665603ull;
        const QStringView v(s);
        for (qsizetype i = 0; i < v.size();) {
            h ^= plistFoldAt(v, i);
            h *= 1099511628211ull;
        }
        return h;
    }
};
struct plistFoldEqual {
    bool operator()(const QString& a, const QString& b) const noexcept { return plistSameKey(a, b); }
};

// A map from text keys to values that compares keys without regard to letter case and keeps its
// keys in the order they were first stored. A key keeps the spelling it was first stored with;
// storing again under the same key (in any letter case) keeps its place; removing closes the gap.
// The settings tree keeps every node's types, values and search marks in one of these. Small maps
// (most nodes hold a handful of keys) are searched in order; larger ones get a hash index.
template <class T> class plistKeyMap {
public:
    int count() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }

    bool contains(const QString& key) const { return find(key) >= 0; }

    // The value under `key`, or `fallback` when the key is missing.
    T value(const QString& key, const T& fallback = T()) const {
        const int i = find(key);
        return i < 0 ? fallback : entries_[size_t(i)].value;
    }

    // Stores `v` under `key`: a new key goes to the end, an existing one keeps place and spelling.
    void insert(const QString& key, T v) {
        T previous;
        replace(key, std::move(v), previous);
    }

    // As insert; true when the key was present, with what it held in `previous`.
    bool replace(const QString& key, T v, T& previous) {
        const size_t h = hashOf(key);
        const int i = find(key, h);
        if (i >= 0) {
            previous = std::exchange(entries_[size_t(i)].value, std::move(v));
            return true;
        }
        entries_.push_back(Entry{key, std::move(v), h});
        if (!slots_.empty())
            place(int(entries_.size()) - 1);
        else if (entries_.size() > kLinear)
            rebuildIndex();
        return false;
    }

    // The value under `key`, inserted as T() when missing.
    T& operator[](const QString& key) {
        int i = find(key);
        if (i < 0) {
            insert(key, T());
            i = count() - 1;
        }
        return entries_[size_t(i)].value;
    }

    // Removes `key` when present; later keys move up one place.
    void remove(const QString& key) {
        const int i = find(key);
        if (i < 0) return;
        entries_.erase(entries_.begin() + i);
        rebuildIndex();
    }

    // The key and value at position i of the key order (0 <= i < count()).
    const QString& keyAt(int i) const { return entries_[size_t(i)].key; }
    const T& valueAt(int i) const { return entries_[size_t(i)].value; }
    T& valueAt(int i) { return entries_[size_t(i)].value; }

    // Position of `key` in the key order, or -1.
    int find(const QString& key) const {
        if (entries_.empty()) return -1;
        return find(key, slots_.empty() ? 0 : hashOf(key));
    }

    // As find, trying position `hint` first: walks in key order look up each key at its neighbour.
    int findNear(const QString& key, int hint) const {
        if (hint >= 0 && hint < count() && plistSameKey(entries_[size_t(hint)].key, key)) return hint;
        return find(key);
    }

    void clear() {
        entries_.clear();
        slots_.clear();
    }

private:
    struct Entry {
        QString key;
        T value;
        size_t hash;
    };
    static constexpr size_t kLinear = 12;

    static size_t hashOf(const QString& key) { return plistFoldHash()(key); }

    // `h` is only needed (and only computed by the callers) once the map has its index.
    int find(const QString& key, size_t h) const {
        if (slots_.empty()) {
            for (size_t i = 0; i < entries_.size(); ++i)
                if (plistSameKey(entries_[i].key, key)) return int(i);
            return -1;
        }
        const size_t mask = slots_.size() - 1;
        for (size_t s = h & mask;; s = (s + 1) & mask) {
            const int e = slots_[s];
            if (e < 0) return -1;
            const Entry& en = entries_[size_t(e)];
            if (en.hash == h && plistSameKey(en.key, key)) return e;
        }
    }

    void place(int e) {
        if ((entries_.size() + 1) * 2 > slots_.size()) {
            rebuildIndex();
            return;
        }
        const size_t mask = slots_.size() - 1;
        size_t s = entries_[size_t(e)].hash & mask;
        while (slots_[s] >= 0)
            s = (s + 1) & mask;
        slots_[s] = e;
    }

    void rebuildIndex() {
        slots_.clear();
        if (entries_.size() <= kLinear) return;
        size_t n = 64;
        while (n < entries_.size() * 4)
            n *= 2;
        slots_.assign(n, -1);
        const size_t mask = n - 1;
        for (size_t e = 0; e < entries_.size(); ++e) {
            size_t s = entries_[e].hash & mask;
            while (slots_[s] >= 0)
                s = (s + 1) & mask;
            slots_[s] = int(e);
        }
    }

    std::vector<Entry> entries_;
    std::vector<int> slots_; // open addressing over entries_; empty while the map is small
};
