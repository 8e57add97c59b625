#pragma once

// The country module's tables, shared by its source files. Not part of the module's interface.

#include "common/records/Country.h"
#include "common/records/DXCC.h"
#include "common/records/Prefixtype.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace DXCC::detail {

// A hash of texts that is looked up by a view, so a search allocates no key.
struct ViewHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view v) const noexcept { return std::hash<std::u16string_view>{}(v); }
};
template <class T> using ViewMap = std::unordered_map<std::u16string, T, ViewHash, std::equal_to<>>;

inline std::u16string_view u16(QStringView s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size())};
}

// A day as the dated rows compare it. The table's dates are "YYYY-MM-DD" texts compared as text;
// for texts of that exact form the number YYYYMMDD compares the same, so only a day or a row
// date of another form (an invalid date, a year outside 1 to 9999) is compared as text.
struct Day {
    qint32 number = 0; // YYYYMMDD when `plain`
    bool plain = false;
    QString text; // the "yyyy-MM-dd" text when not `plain`

    static Day of(QDate d) {
        Day day;
        int y = 0, m = 0, dd = 0;
        d.getDate(&y, &m, &dd);
        if (d.isValid() && y >= 1 && y <= 9999) {
            day.plain = true;
            day.number = y * 10000 + m * 100 + dd;
        } else {
            day.text = d.toString(QStringLiteral("yyyy-MM-dd"));
        }
        return day;
    }
    // The number of a "YYYY-MM-DD" text; false for any other text.
    static bool parse(QStringView t, qint32& number) {
        if (t.size() != 10 || t[4] != u'-' || t[7] != u'-') return false;
        qint32 n = 0;
        for (qsizetype i = 0; i < 10; ++i) {
            if (i == 4 || i == 7) continue;
            if (t[i] < u'0' || t[i] > u'9') return false;
            n = n * 10 + (t[i].unicode() - u'0');
        }
        number = n;
        return true;
    }
    QString asText() const {
        return plain ? QStringLiteral("%1-%2-%3")
                           .arg(number / 10000, 4, 10, QLatin1Char('0'))
                           .arg(number / 100 % 100, 2, 10, QLatin1Char('0'))
                           .arg(number % 100, 2, 10, QLatin1Char('0'))
                     : text;
    }
    // Whether this day is on or after the day `number`, whose text is `numberText`.
    bool atLeast(qint32 n, QLatin1String numberText) const {
        return plain ? number >= n : text >= numberText;
    }
};

// One dated row in an index: its position in the list, its dates as numbers when both are plain
// texts, its key and the entry of that key (-1 when the tables have none).
struct DatedRow {
    qint32 row = 0;
    qint32 from = 0, to = 0;
    bool plain = false;
    const QString* key = nullptr;
    qint32 entry = -1;
};

// Upper-case texts to their dated rows in list order: an open-addressing table over one pool of
// texts and one array of rows, so a look-up touches a slot and the rows it finds, and a miss
// mostly only its slot.
class DatedIndex {
public:
    // Indexes `list` (from position 1, position 0 being the placeholder) by the upper-case texts
    // of its rows; `entries` gives the entry of a row's key (-1 when none). With `startsKnown`,
    // every text that begins a longer text of the index gets a slot of its own (without rows), so
    // a longest-prefix walk stops at the first text that begins none.
    void build(const std::vector<Prefixtype>& list, const ViewMap<qint32>& entries, bool startsKnown);
    using Rows = std::pair<const DatedRow*, const DatedRow*>;
    // The rows of a text, in list order; none when it is not in the index.
    Rows find(QStringView upperText) const {
        const std::u16string_view t = u16(upperText);
        const Slot* s = slot(t, mixed(running(t)));
        return s ? rows(*s) : Rows{nullptr, nullptr};
    }
    // The first row, in the order of the texts from the longest start of `upperText` (up to
    // `longest` characters) down to the shortest, that `accept` takes; nullptr when none does. The
    // starts are hashed in one pass, and only those the index knows are looked at (the index must
    // have been finished with `startsKnown`).
    template <class Accept>
    const DatedRow* longestStart(QStringView upperText, qsizetype longest, Accept&& accept) const {
        const std::u16string_view t = u16(upperText).substr(0, std::size_t(std::max<qsizetype>(longest, 0)));
        QVarLengthArray<const Slot*, 16> found;
        quint64 h = kBasis;
        for (std::size_t n = 1; n <= t.size(); ++n) {
            h = step(h, t[n - 1]);
            const Slot* s = slot(t.substr(0, n), mixed(h));
            if (!s) break;
            if (s->rowCount > 0) found.append(s);
            if (!s->longer) break;
        }
        for (qsizetype k = found.size() - 1; k >= 0; --k)
            if (const DatedRow* r = accept(rows(*found[k]))) return r;
        return nullptr;
    }

private:
    static constexpr quint64 kBasis = 14695981039346656037ull;
    static quint64 step(quint64 h, char16_t c) { return (h ^ c) * 1099511628211ull; }
    static quint64 running(std::u16string_view t) {
        quint64 h = kBasis;
        for (const char16_t c : t)
            h = step(h, c);
        return h;
    }
    static quint64 mixed(quint64 h) { return h ^ (h >> 29); }
    static quint64 hash(std::u16string_view t) { return mixed(running(t)); }
    // 24 bytes: the hash's low half is kept, enough to place the slot (the table never reaches
    // 2^32 slots) and to skip nearly every other text without comparing it.
    struct Slot {
        quint32 hash = 0;
        quint32 keyAt = 0, keyLength = 0, rowsAt = 0, rowCount = 0;
        bool used = false;
        bool longer = false; // the text begins a longer text of the index
    };
    const Slot* slot(std::u16string_view t, quint64 h) const {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.hash == quint32(h) && s.keyLength == t.size() &&
                std::u16string_view(keys_.data() + s.keyAt, s.keyLength) == t)
                return &s;
        }
    }
    Rows rows(const Slot& s) const { return {rows_.data() + s.rowsAt, rows_.data() + s.rowsAt + s.rowCount}; }
    // While building: the slot of the text at `keyAt` of the pool, added (with `group` in
    // `rowsAt`) when missing; `added` tells which.
    Slot& place(std::u16string_view t, quint64 h, quint32 keyAt, quint32 group, bool& added);
    void grow();
    std::vector<Slot> slots_;
    std::vector<char16_t> keys_;
    std::vector<DatedRow> rows_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
};

struct Tables {
    // Position 0 of each list is a placeholder, so rows count from 1 as everywhere in the module.
    std::vector<Prefixtype> Prefix{1};
    std::vector<Prefixtype> FullCall{1};
    std::vector<Country> DXEntry{1};
    bool valid = false;

    // Upper-case text -> rows in list order, so the first row that matches in list order is
    // still the one found, without a pass over thousands of rows per search.
    DatedIndex prefixIndex;
    DatedIndex fullCallIndex;
    ViewMap<qint32> keyIndex;        // upper-case key -> first entry
    QHash<qint32, qint32> adifIndex; // ADIF number -> first entry
    qsizetype longestPrefix = 0;

    // Keys already reported missing since this load: a cluster full of spots of one bad row must
    // not raise a message box per spot.
    QSet<QString> reportedKeys;

    void buildIndexes();
};

Tables& tables();
// The missing keys of this thread's SnapshotScope, or nullptr outside one.
QStringList* scopeMissingKeys();
void replaceTables(std::unique_ptr<Tables> t);

// The first row of `index` valid on the day, or nullptr.
const DatedRow* searchDated(const std::vector<Prefixtype>& rows, const DatedIndex& index, QStringView upperText,
                            const Day& day);
// The first of the found rows valid on the day, or nullptr.
const DatedRow* firstValid(const std::vector<Prefixtype>& rows, DatedIndex::Rows found, const Day& day);

// Upper case one character at a time, so positions never move (toUpper turns some letters into
// two). Every comparison of calls, prefixes and keys in the module goes through it.
inline QChar upperChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return QChar(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
    return c.toUpper();
}
inline QString upper(const QString& s) {
    QString u(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        u[i] = upperChar(s[i]);
    return u;
}
// The same into a buffer of its own, without an allocation for the texts of calls.
class Upper {
public:
    explicit Upper(QStringView s) {
        buf_.resize(s.size());
        for (qsizetype i = 0; i < s.size(); ++i)
            buf_[i] = upperChar(s[i]);
    }
    QStringView view() const { return QStringView(buf_.constData(), buf_.size()); }

private:
    QVarLengthArray<QChar, 32> buf_;
};

// The entry of a key (letter case ignored) in `t`, or nullptr.
inline const Country* entryOf(QStringView key, const Tables& t) {
    const auto it = t.keyIndex.find(u16(Upper(key).view()));
    return it == t.keyIndex.end() ? nullptr : &t.DXEntry[std::size_t(it->second)];
}
// The same in the module's tables.
inline const Country* entryOf(QStringView key) {
    return entryOf(key, tables());
}

inline QString sqlDate(const QDateTime& d) {
    return d.date().toString(QStringLiteral("yyyy-MM-dd"));
}

// The call-area digit and the first suffix letter (a null character when none) of a call.
qint32 areaNumber(QStringView call);
QChar firstSuffix(QStringView call);

} // namespace DXCC::detail
