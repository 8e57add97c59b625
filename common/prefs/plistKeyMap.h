#pragma once

#include <QString>

#include <unordered_map>
#include <utility>
#include <vector>

// Hash and equality of keys over case-folded characters, without building folded copies.
struct plistFoldHash {
    size_t operator()(const QString& s) const noexcept {
        size_t h = 1469598103934665603ull;
        const qsizetype n = s.size();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t c = s.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < n && s.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), s.at(++i).unicode());
            h ^= QChar::toCaseFolded(c);
            h *= 1099511628211ull;
        }
        return h;
    }
};
struct plistFoldEqual {
    bool operator()(const QString& a, const QString& b) const noexcept {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }
};

// A map from text keys to values that compares keys without regard to letter case and keeps its
// keys in the order they were first stored. A key keeps the spelling it was first stored with;
// storing again under the same key (in any letter case) keeps its place; removing closes the gap.
// The settings tree keeps every node's types, values and search marks in one of these.
template <class T> class plistKeyMap {
public:
    int count() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }

    bool contains(const QString& key) const { return find(key) >= 0; }

    // The value under `key`, or `fallback` when the key is missing.
    T value(const QString& key, const T& fallback = T()) const {
        const int i = find(key);
        return i < 0 ? fallback : entries_[size_t(i)].second;
    }

    // Stores `v` under `key`: a new key goes to the end, an existing one keeps place and spelling.
    void insert(const QString& key, T v) {
        const int i = find(key);
        if (i >= 0) {
            entries_[size_t(i)].second = std::move(v);
            return;
        }
        index_.emplace(key, int(entries_.size()));
        entries_.emplace_back(key, std::move(v));
    }

    // Removes `key` when present; later keys move up one place.
    void remove(const QString& key) {
        const int i = find(key);
        if (i < 0)
            return;
        index_.erase(entries_[size_t(i)].first);
        entries_.erase(entries_.begin() + i);
        for (auto& [k, pos] : index_)
            if (pos > i)
                --pos;
    }

    // The key and value at position i of the key order (0 <= i < count()).
    const QString& keyAt(int i) const { return entries_[size_t(i)].first; }
    const T& valueAt(int i) const { return entries_[size_t(i)].second; }
    T& valueAt(int i) { return entries_[size_t(i)].second; }

    // Position of `key` in the key order, or -1.
    int find(const QString& key) const {
        const auto it = index_.find(key);
        return it == index_.end() ? -1 : it->second;
    }

    void clear() {
        entries_.clear();
        index_.clear();
    }

private:
    std::vector<std::pair<QString, T>> entries_;
    std::unordered_map<QString, int, plistFoldHash, plistFoldEqual> index_;
};
