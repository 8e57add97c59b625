#include "common/platform/Notifier.h"
#include "common/records/DXCC.h"
#include "common/records/DXCC_State.h"
#include "common/records/RecordsTexts.h"

#include <optional>

namespace DXCC {

namespace {

// Resolution runs for every spot and every typed character: it works on views of the call and
// of its upper-case copy on the stack, with the day as a number, and allocates nothing.

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isLetter(QChar c) {
    const QChar u = c.toUpper();
    return u >= QLatin1Char('A') && u <= QLatin1Char('Z');
}

using detail::Day;
using detail::Upper;
using detail::upper;

// Character at a position counted from 1; a null character past either end.
QChar at(QStringView s, qsizetype pos) {
    return pos >= 1 && pos <= s.size() ? s[pos - 1] : QChar();
}

// A single character read as a number: its digit value, 0 for anything else.
qint32 digitValue(QChar c) {
    return isDigit(c) ? c.unicode() - '0' : 0;
}

// The text is a whole number in its plain decimal form: 4, 10 and -4 are, 04, -0, +4, 4A and ""
// are not.
bool plainNumber(QStringView s, qint32& value) {
    const bool negative = s.startsWith(QLatin1Char('-'));
    const QStringView digits = negative ? s.mid(1) : s;
    if (digits.isEmpty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == QLatin1Char('0')) ||
        (negative && digits == QLatin1String("0")))
        return false;
    qint32 v = 0;
    for (QChar c : digits) {
        if (!isDigit(c)) return false;
        v = v * 10 + (c.unicode() - '0');
    }
    value = negative ? -v : v;
    return true;
}

bool endsWith(QStringView s, const char* tail) {
    return s.endsWith(QLatin1String(tail), Qt::CaseInsensitive);
}

bool inList(QStringView s, std::initializer_list<const char*> list) {
    for (const char* l : list)
        if (s.compare(QLatin1String(l), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The key of the first prefix row valid on the day; nullptr when none is, or its key is empty.
const detail::DatedRow* prefixSearch(QStringView upperText, const Day& day) {
    const detail::Tables& t = detail::tables();
    const detail::DatedRow* r = detail::searchDated(t.Prefix, t.prefixIndex, upperText, day);
    return r && !r->key->isEmpty() ? r : nullptr;
}

// Longest dated prefix of the search text: the first n characters for n from max(4, length)
// down to 1. Texts longer than the longest prefix of the table cannot match and are skipped, and
// n beyond the length searches the whole text again, which changes nothing.
const detail::DatedRow* longestPrefix(QStringView upperSearch, const Day& day) {
    const detail::Tables& t = detail::tables();
    return t.prefixIndex.longestStart(upperSearch, t.longestPrefix, [&](detail::DatedIndex::Rows rows) {
        const detail::DatedRow* r = detail::firstValid(t.Prefix, rows, day);
        return r && !r->key->isEmpty() ? r : nullptr;
    });
}

// The day of a date as the rows compare it, converted once for a run of calls of one date.
const Day& dayOf(QDate date) {
    thread_local QDate last;
    thread_local Day day = Day::of(last);
    if (date != last) {
        day = Day::of(date);
        last = date;
    }
    return day;
}

const Day& day1978() {
    static const Day d = Day::of(QDate(1978, 1, 1));
    return d;
}

// Whether a text is itself a prefix of the table on the date (as of 1978-01-01 too for the
// dates that the 1978 retry covers).
bool listedPrefix(QStringView text, const Day& day, bool retry1978) {
    if (text.isEmpty()) return false;
    const Upper u(text);
    return prefixSearch(u.view(), day) || (retry1978 && prefixSearch(u.view(), day1978()));
}

// How a call is searched: the search text (upper case is the caller's), the numeric suffix if one
// is kept, and the call that the zone and continent rules read, which is the prefix the station
// works under when that is the side searched (LY6A/VE3 is in VE3's zones), else the call.
struct Search {
    QStringView text;
    std::optional<qint32> numericSuffix;
    QStringView areaCall;
};

Search searchText(QStringView call, bool editor, const Day& day, bool retry1978) {
    Search s;
    s.areaCall = call;
    const qsizetype slash = call.indexOf(QLatin1Char('/'));
    QStringView text;
    if (slash < 0) {
        text = call;
    } else {
        const QStringView before = call.left(slash);
        const QStringView after = call.mid(slash + 1);
        const bool operating = editor ? inList(after, {"AM", "M", "A", "MM", "P", "QRP", "B"})
                                      : inList(after, {"AM", "M", "A", "MM", "P", "QRP", "QRPP", "B", "LH"});
        qint32 number = 0;
        if (operating) {
            text = before;
        } else if (plainNumber(after, number)) {
            text = before;
            if (!editor) s.numericSuffix = number;
        } else {
            // The side that is itself a prefix wins over one that only starts with one, whatever
            // their lengths (M0M/PY0F works from PY0F as PY0F/M0M does); else the shorter side.
            const bool afterListed = listedPrefix(after, day, retry1978);
            const bool beforeListed = listedPrefix(before, day, retry1978);
            if (afterListed != beforeListed)
                text = afterListed ? after : before;
            else if (after.size() != before.size())
                text = after.size() < before.size() ? after : before;
            else
                text = before;
            if (!text.isEmpty()) s.areaCall = text;
        }
    }
    if (text.isEmpty()) text = call;
    s.text = text;
    return s;
}

// Maritime and aeronautical mobile stations count for no entity, in whatever place behind the
// first "/" the suffix stands (K1ABC/MM/P as K1ABC/MM).
bool noEntitySuffix(QStringView call) {
    qsizetype from = call.indexOf(QLatin1Char('/'));
    while (from >= 0) {
        const qsizetype next = call.indexOf(QLatin1Char('/'), from + 1);
        const QStringView part = call.mid(from + 1, next < 0 ? call.size() - from - 1 : next - from - 1);
        if (inList(part, {"MM", "AM"})) return true;
        from = next;
    }
    return false;
}

// A zone outside its range (CQ 1 to 40, ITU 1 to 90) is never handed out: the entity's own zone
// takes its place, or 0 when that is out of range too.
qint32 zoneInRange(qint32 zone, qint32 entityZone, qint32 highest) {
    if (zone >= 1 && zone <= highest) return zone;
    return entityZone >= 1 && entityZone <= highest ? entityZone : 0;
}

// The area digit for the Russian split: second character when it is a digit, else the third read
// as a number.
qint32 russianAreaDigit(QStringView search) {
    const QChar second = at(search, 2);
    return isDigit(second) ? digitValue(second) : digitValue(at(search, 3));
}

} // namespace

Country UnknownCountry() {
    Country c;
    c.DXCC = QStringLiteral("??");
    c.Cnt = QStringLiteral("??");
    c.Cntry = QStringLiteral("Unknown DXCC");
    return c;
}

QString SearchForFullCall(const QString& call, const QDateTime& date) {
    const detail::Tables& t = detail::tables();
    const detail::DatedRow* r =
        detail::searchDated(t.FullCall, t.fullCallIndex, Upper(call).view(), Day::of(date.date()));
    return r ? *r->key : QString();
}

QString SearchForPrefix(const QString& prefix, const QDateTime& date) {
    const detail::Tables& t = detail::tables();
    const detail::DatedRow* r =
        detail::searchDated(t.Prefix, t.prefixIndex, Upper(prefix).view(), Day::of(date.date()));
    return r ? *r->key : QString();
}

namespace {

// The entry of a key; for a key the tables lack, the message (once per key and load) and nullptr.
const Country* entryOrReport(const QString& key) {
    if (const Country* c = detail::entryOf(key)) return c;
    const QString k = upper(key);
    if (QStringList* missing = detail::scopeMissingKeys()) {
        if (!missing->contains(k)) missing->append(k);
        return nullptr;
    }
    detail::Tables& t = detail::tables();
    if (!t.reportedKeys.contains(k)) {
        t.reportedKeys.insert(k);
        Beep();
        if (variant() == Variant::Editor)
            MsgBox(QStringLiteral("Can't find DXCC ") + key + QLatin1Char('!'));
        else
            MsgBox(RecordsTexts::current().Msg_CannotfindDXCC + QLatin1Char(' ') + key + QLatin1Char('!'));
    }
    return nullptr;
}

} // namespace

Country SearchForDXCC(const QString& key) {
    const Country* c = entryOrReport(key);
    return c ? *c : Country();
}

qint32 GetNumber(QStringView call) {
    return detail::areaNumber(call);
}

QString GetFirstSuffix(QStringView call) {
    const QChar c = detail::firstSuffix(call);
    return c.isNull() && call.size() < 4 ? QString() : QString(c);
}

namespace detail {

qint32 areaNumber(QStringView call) {
    const qsizetype n = call.size();
    if (n >= 2 && isDigit(call[n - 1]) && call[n - 2] == QLatin1Char('/')) return digitValue(call[n - 1]);
    if (isDigit(at(call, 2))) return digitValue(at(call, 2));
    return digitValue(at(call, 3));
}

QChar firstSuffix(QStringView call) {
    if (isLetter(at(call, 3))) return at(call, 3);
    if (call.size() >= 4) return at(call, 4);
    return QChar();
}

} // namespace detail

const QString& Resolution::key() const {
    static const QString unknown = QStringLiteral("??");
    return known() ? entity->DXCC : unknown;
}

const QString& Resolution::continent() const {
    static const QString unknown = QStringLiteral("??"), europe = QStringLiteral("Eu");
    if (!known()) return unknown;
    return this->europe ? europe : entity->Cnt;
}

const QString& Resolution::locator() const {
    static const QString none;
    return areaLocator ? Locator : entity ? entity->Locator : none;
}

Country Resolution::country() const {
    Country c = entity ? *entity : Country();
    c.Zone = Zone;
    c.ITU = ITU;
    if (europe) c.Cnt = QStringLiteral("Eu");
    if (areaLocator) c.Locator = Locator;
    if (c.DXCC.isEmpty()) {
        c.Cntry = QStringLiteral("Unknown DXCC");
        c.DXCC = QStringLiteral("??");
        c.Cnt = QStringLiteral("??");
    }
    return c;
}

Country GetDXCC(const QString& call, const QDateTime& date) {
    return ResolveCall(call, date.date()).country();
}

Country GetDXCC(const QString& call, QDate date) {
    return ResolveCall(call, date).country();
}

Resolution ResolveCall(QStringView givenCall, QDate date) {
    const bool editor = variant() == Variant::Editor;
    Resolution result;
    // Scripts and imports hand calls with blanks around them.
    const QStringView passedCall = givenCall.trimmed();
    if (noEntitySuffix(passedCall)) return result;
    const detail::Tables& t = detail::tables();
    if (!t.valid) return result;

    // A copy: a message box of a missing key below runs events that may resolve other dates.
    const Day day = dayOf(date);
    const int year = day.plain ? day.number / 10000 : date.year();
    // Upper case keeps every position, so a part of the call is the same part of this copy.
    const Upper upperCall(passedCall);
    const auto upperOf = [&](QStringView part) {
        if (part.isEmpty()) return QStringView();
        return upperCall.view().sliced(part.data() - passedCall.data(), part.size());
    };
    QStringView call = passedCall;
    QStringView areaCall = passedCall;
    bool zone17 = false;

    // The key found, and its entry while it is the key of the row found (-1: none, or look it up).
    const detail::DatedRow* found = detail::searchDated(t.FullCall, t.fullCallIndex, upperCall.view(), day);
    QString keyHolder; // a key that is no row's
    const QString* key = found ? found->key : &keyHolder;
    qint32 entry = found ? found->entry : -1;
    auto adifOfKey = [&] { return entry >= 0 ? t.DXEntry[std::size_t(entry)].ADIF : GetAdifNumber(*key); };
    auto setKey = [&](QString k) {
        keyHolder = std::move(k);
        key = &keyHolder;
        entry = -1;
    };
    if (!key->isEmpty()) {
        // A full call that works under another call area takes that area's zones and continent
        // as every other call of its country does: the rules read it without its operating
        // suffixes (R9KC/6/M as R9KC/6).
        while (endsWith(areaCall, "/M") || endsWith(areaCall, "/P") || (!editor && endsWith(areaCall, "/R")))
            areaCall.chop(2);
    } else {
        if (endsWith(call, "/M") || endsWith(call, "/P") || (!editor && endsWith(call, "/R"))) call.chop(2);

        const Search how = searchText(call, editor, day, year <= 1978);
        const QStringView search = upperOf(how.text);
        const std::optional<qint32>& numericSuffix = how.numericSuffix;
        areaCall = how.areaCall;

        found = longestPrefix(search, day);
        if (found) {
            key = found->key;
            entry = found->entry;
        }
        if (found && numericSuffix) {
            const qint32 adif = adifOfKey();
            qint32 to = -1;
            if (adif == 6 || adif == 110)
                to = 291;
            else if (adif == 236 || adif == 45 || adif == 40)
                to = *numericSuffix == 5 ? 45 : *numericSuffix == 9 ? 40 : 236;
            if (to > 0) setKey(ADIFtoDxcc(to));
        }
        bool fromPrefix = !key->isEmpty();
        if (key->isEmpty() && year <= 1978) {
            found = longestPrefix(search, day1978());
            if (found) {
                key = found->key;
                entry = found->entry;
            } else {
                setKey(QString());
            }
            fromPrefix = !key->isEmpty();
        }

        if (fromPrefix && editor) {
            if (key->compare(QLatin1String("UA"), Qt::CaseInsensitive) == 0) {
                const qint32 d = russianAreaDigit(search);
                if (d == 0 || d == 7 || d == 8 || d == 9) setKey(QStringLiteral("UA9"));
            }
        } else if (fromPrefix) {
            // Russia by call area; a numeric suffix also moves a station into or out of
            // Kaliningrad (RA3DSV/2, UA2ABC/3).
            const qint32 adif = adifOfKey();
            if (adif == 54 || adif == 15 || (numericSuffix && adif == 126)) {
                const qint32 digit = numericSuffix ? *numericSuffix : russianAreaDigit(search);
                qint32 to = 54;
                if (numericSuffix && digit == 2) {
                    to = 126;
                } else if (digit == 0 || digit == 8 || digit == 9) {
                    to = 15;
                    if (!numericSuffix && digit != 0 && day.atLeast(20111201, QLatin1String("2011-12-01"))) {
                        const QChar s = detail::firstSuffix(search).toUpper();
                        if (s == QLatin1Char('F') || s == QLatin1Char('G') || s == QLatin1Char('X')) {
                            to = 54;
                            zone17 = true;
                        }
                    }
                }
                setKey(ADIFtoDxcc(to));
            }
        }
    }

    if (!key->isEmpty()) {
        result.entity = entry >= 0 ? &t.DXEntry[std::size_t(entry)] : entryOrReport(*key);
        if (result.entity) {
            result.Zone = result.entity->Zone;
            result.ITU = result.entity->ITU;
        }
        if (zone17) result.Zone = 17;
    }
    const qint32 entityZone = result.Zone, entityITU = result.ITU;

    if (!editor) {
        const qint32 adif = result.adif();
        if (adif == 390 && GetNumber(areaCall) == 1) result.europe = true;
        switch (adif) {
        case 1:
            result.Zone = GetVECQ(areaCall);
            result.ITU = GetVEITU(areaCall);
            result.Locator = GetVELocator(areaCall);
            result.areaLocator = true;
            break;
        case 291:
            result.Zone = GetWCQ(areaCall);
            result.ITU = GetWITU(areaCall);
            result.Locator = GetWLocator(areaCall);
            result.areaLocator = true;
            break;
        case 150:
            result.Zone = GetVKCQ(areaCall);
            result.ITU = GetVKITU(areaCall);
            break;
        case 15:
            result.Zone = GetUA9CQ(areaCall);
            result.ITU = GetUA9ITU(areaCall);
            result.Locator = GetUA9Locator(result.ITU);
            result.areaLocator = true;
            break;
        case 54:
            result.ITU = GetUAITU(areaCall);
            result.Locator = GetUALocator(result.ITU);
            result.areaLocator = true;
            break;
        default:
            break;
        }
    }

    result.Zone = zoneInRange(result.Zone, entityZone, 40);
    result.ITU = zoneInRange(result.ITU, entityITU, 90);
    return result;
}

} // namespace DXCC
