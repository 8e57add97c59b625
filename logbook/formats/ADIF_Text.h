#pragma once

// Small text helpers the ADIF writers and reader share. Internal to the ADIF module.

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <system_error>

class QByteArray;
struct QSO;

namespace ADIF {
struct ModeSplit;
struct WriterState;
}

namespace ADIF::detail {

// The mode table (subModes as it stood) with its index; never changed once made, so any thread
// may look modes up in it.
struct ModeTable;
// The table of subModes as it stands: the one made before while subModes is unchanged. On the
// window's thread; a table handed out stays as it is when subModes changes.
std::shared_ptr<const ModeTable> currentModeTable();

// The table entry of a mode text (its `mode` and `submode` empty for a mode of its own), or
// nullptr; valid as long as the table. What LookupMode answers, without copies. The first by
// subModes as it stands (the window's thread), the second by a table made before (any thread).
const ModeSplit* findMode(const QString& mode);
const ModeSplit* findMode(const ModeTable& table, const QString& mode);

// The full record of MakeADIFQSO, in UTF-8, written at `used` of `buffer` (which grows as needed;
// its bytes from `used` on are the writer's), cleaning the QSO as MakeADIFQSO does. Returns the
// new end. Nothing is written for a QSO without a country. By the state as it stands (the
// window's thread), or by `state` (any thread).
qsizetype appendADIFQSO(QByteArray& buffer, qsizetype used, QSO& qso);
qsizetype appendADIFQSO(QByteArray& buffer, qsizetype used, QSO& qso, const WriterState& state);

// The power class a text names ("High Power", "Mid Power", "QRP" or "2xQRP", "QRPP", any letter
// case), as the index of its wattage in ADIF::power; -1 for every other text.
int powerClassIndex(QStringView text);
// PowerClass by the given thresholds (as ADIF::power holds them).
QString powerClass(qint64 watts, const std::array<qint32, 4>& thresholds);

// Characters (code points) of a text: a surrogate pair is one character.
inline qsizetype charCount(QStringView s) {
    qsizetype n = s.size();
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (s[i].isHighSurrogate() && s[i + 1].isLowSurrogate()) {
            --n;
            ++i;
        }
    return n;
}

// Bytes of a text in UTF-8, as QString::toUtf8 writes it: a surrogate pair takes four, a lone
// half one (the "?" it becomes).
inline qsizetype utf8Length(QStringView s) {
    qsizetype n = 0;
    const qsizetype size = s.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            ++n;
        } else if (c < 0x800) {
            n += 2;
        } else if (!QChar::isSurrogate(c)) {
            n += 3;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(s[i + 1].unicode())) {
            n += 4;
            ++i;
        } else {
            ++n;
        }
    }
    return n;
}

inline void appendNumber(QString& out, qint64 n) {
    char buf[24];
    int i = sizeof buf;
    const bool negative = n < 0;
    quint64 u = negative ? quint64(0) - quint64(n) : quint64(n);
    do {
        buf[--i] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative) buf[--i] = '-';
    out += QLatin1StringView(buf + i, qsizetype(sizeof buf) - i);
}

// "<tag:" + length + ">" + value, where `open` is the "<tag:" part; the length counts the bytes of
// the value in UTF-8, as the file holds it.
inline void appendField(QString& out, QLatin1StringView open, QStringView value) {
    out += open;
    appendNumber(out, utf8Length(value));
    out += QLatin1Char('>');
    out += value;
}

// The number at the start of a text, read the way the log has always read numbers from text:
// leading blanks, an optional sign, digits with an optional "." and fraction, an optional
// exponent. `*digits` tells whether any digit was read; no number gives 0.
inline double leadingNumber(QStringView s, bool* digits = nullptr, qsizetype* consumed = nullptr) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) ++i;
    bool any = false;
    while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
        ++i;
        any = true;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
            ++i;
            any = true;
        }
    }
    if (any && i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-'))) ++j;
        if (j < n && s[j].unicode() >= '0' && s[j].unicode() <= '9') {
            while (j < n && s[j].unicode() >= '0' && s[j].unicode() <= '9')
                ++j;
            i = j;
        }
    }
    if (digits) *digits = any;
    if (consumed) *consumed = any ? i : 0;
    if (!any) return 0;
    bool ok = false;
    // A whole number of up to 15 digits (the usual zone, entity or wattage) is exact as a double:
    // no conversion needed.
    if (const qsizetype len = i - start; len <= 16) {
        qsizetype j = start;
        const bool negative = s[j] == QLatin1Char('-');
        if (negative || s[j] == QLatin1Char('+')) ++j;
        if (i - j <= 15) {
            std::int64_t whole = 0;
            qsizetype k = j;
            for (; k < i && s[k].unicode() >= '0' && s[k].unicode() <= '9'; ++k)
                whole = whole * 10 + (s[k].unicode() - '0');
            if (k == i) return negative ? -double(whole) : double(whole);
            // Digits, a point and digits (the usual frequency), 15 digits at most: the digits as a
            // whole number are exact, and so is the power of ten, so one division rounds the
            // value correctly, as the conversion below does.
            if (k < i && s[k] == QLatin1Char('.') && i - k >= 2 && k > j) {
                static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
                const qsizetype point = k;
                for (++k; k < i && s[k].unicode() >= '0' && s[k].unicode() <= '9'; ++k)
                    whole = whole * 10 + (s[k].unicode() - '0');
                if (k == i && i - j - 1 <= 15) {
                    const double v = double(whole) / kTens[i - point - 1];
                    return negative ? -v : v;
                }
            }
        }
    }
    // The number is ASCII by construction: convert it from a stack copy, without the allocations
    // of a QString conversion (from_chars rounds correctly, as the text conversion does).
    const qsizetype len = i - start;
    char buf[64];
    if (len < qsizetype(sizeof buf)) {
        qsizetype k = 0;
        qsizetype from = start;
        if (s[from] == QLatin1Char('+')) ++from; // from_chars takes no plus sign
        for (qsizetype j = from; j < i; ++j)
            buf[k++] = char(s[j].unicode());
        double v = 0;
        const auto [end, ec] = std::from_chars(buf, buf + k, v);
        if (ec != std::errc() || end != buf + k) return 0;
        return std::isfinite(v) ? v : 0;
    }
    const double v = s.sliced(start, len).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// The report the reader gives a record without one, by its mode (upper case, as the reader
// keeps it). The writer reads it too: an empty report of a mode whose default is not empty must
// be written, or it would come back as the default.
inline QString defaultReport(const QString& mode) {
    if (mode == QLatin1String("SSB") || mode == QLatin1String("FM") || mode == QLatin1String("AM"))
        return QStringLiteral("59");
    if (mode == QLatin1String("FSK441") || mode.startsWith(QLatin1String("JT")) ||
        mode == QLatin1String("WSPR"))
        return QString();
    return QStringLiteral("599");
}

inline bool onlyBlanksFrom(QStringView s, qsizetype from) {
    for (qsizetype i = from; i < s.size(); ++i)
        if (s[i] != QLatin1Char(' ') && s[i] != QLatin1Char('\t')) return false;
    return true;
}

// True when the whole text (blanks around it aside) is one decimal number.
inline bool isNumber(QStringView s) {
    bool digits = false;
    qsizetype consumed = 0;
    leadingNumber(s, &digits, &consumed);
    return digits && onlyBlanksFrom(s, consumed);
}

} // namespace ADIF::detail
