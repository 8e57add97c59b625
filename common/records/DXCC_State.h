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
        if (d.isValid() && d.year() >= 1 && d.year() <= 9999) {
            day.plain = true;
            day.number = d.year() * 10000 + d.month() * 100 + d.day();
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

// One dated row in an index: its position in the list and its dates as numbers when both are
// plain texts.
struct DatedRow {
    qint32 row = 0;
    qint32 from = 0, to = 0;
    bool plain = false;
};

struct Tables {
    // Position 0 of each list is a placeholder, so rows count from 1 as everywhere in the module.
    std::vector<Prefixtype> Prefix{1};
    std::vector<Prefixtype> FullCall{1};
    std::vector<Country> DXEntry{1};
    bool valid = false;

    // Upper-case text -> rows in list order, so the first row that matches in list order is
    // still the one found, without a pass over thousands of rows per search.
    ViewMap<std::vector<DatedRow>> prefixIndex;
    ViewMap<std::vector<DatedRow>> fullCallIndex;
    ViewMap<qint32> keyIndex;        // upper-case key -> first entry
    QHash<qint32, qint32> adifIndex; // ADIF number -> first entry
    qsizetype longestPrefix = 0;

    // Keys already reported missing since this load: a cluster full of spots of one bad row must
    // not raise a message box per spot.
    QSet<QString> reportedKeys;

    void buildIndexes();
};

Tables& tables();
void replaceTables(std::unique_ptr<Tables> t);

// Key prefix of the first row of `index` (into `rows`) valid on the day, or nullptr.
const QString* searchDated(const std::vector<Prefixtype>& rows, const ViewMap<std::vector<DatedRow>>& index,
                           QStringView upperText, const Day& day);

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

// The entry of a key (letter case ignored), or nullptr.
inline const Country* entryOf(QStringView key) {
    const Tables& t = tables();
    const auto it = t.keyIndex.find(u16(Upper(key).view()));
    return it == t.keyIndex.end() ? nullptr : &t.DXEntry[std::size_t(it->second)];
}

inline QString sqlDate(const QDateTime& d) {
    return d.date().toString(QStringLiteral("yyyy-MM-dd"));
}

// The call-area digit and the first suffix letter (a null character when none) of a call.
qint32 areaNumber(QStringView call);
QChar firstSuffix(QStringView call);

} // namespace DXCC::detail
