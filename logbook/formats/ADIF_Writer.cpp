// The ADIF writers: the export header, the full record, and the LoTW and eQSL upload records.

#include "logbook/formats/ADIF.h"

#include "common/records/DXCC.h"
#include "logbook/formats/ADIF_Text.h"
#include "logbook/formats/AdifSettings.h"

#include <QByteArray>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace ADIF {

namespace {

using detail::appendField;
using detail::appendNumber;

// Exported files hold CR LF. The writers produce it themselves, so that callers write the text
// unchanged and a line break inside a value keeps the length its field declares.
constexpr QLatin1StringView EOL("\r\n");

const QString kMakerMail = QStringLiteral("talvor@nelbrand.example");
const QString kMakerWeb = QStringLiteral("https://nelbrand.example/talvor");

// Hertz from kHz text, exactly for plain decimal text ("14025.5"), through a double otherwise;
// 0 when the text does not begin with a number above 0.
qint64 hertz(QStringView kHz) {
    qsizetype i = 0;
    qint64 whole = 0;
    while (i < kHz.size() && i < 12 && kHz[i].unicode() >= '0' && kHz[i].unicode() <= '9')
        whole = whole * 10 + (kHz[i++].unicode() - '0');
    if (i > 0 && i < 12) {
        qint64 milli = 0; // thousandths of a kHz, with the next digit for rounding
        int digits = 0;
        bool plain = true;
        if (i < kHz.size() && kHz[i] == QLatin1Char('.')) {
            ++i;
            while (i < kHz.size() && kHz[i].unicode() >= '0' && kHz[i].unicode() <= '9') {
                if (digits < 4) {
                    milli = milli * 10 + (kHz[i].unicode() - '0');
                    ++digits;
                }
                ++i;
            }
        }
        if (i < kHz.size() && (kHz[i] == QLatin1Char('e') || kHz[i] == QLatin1Char('E'))) plain = false;
        if (plain) {
            while (digits < 4) {
                milli *= 10;
                ++digits;
            }
            return whole * 1000 + (milli + 5) / 10;
        }
    }
    const double v = detail::leadingNumber(kHz);
    if (!(v > 0) || !std::isfinite(v) || v > 1e12) return 0;
    return std::llround(v * 1000.0);
}

// Decimal digits of a number into the end of `buf`; returns where they start.
char* digitsOf(qint64 n, char* end) {
    const bool negative = n < 0;
    quint64 u = negative ? quint64(0) - quint64(n) : quint64(n);
    do {
        *--end = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative) *--end = '-';
    return end;
}

// The frequency in MHz from kHz text: at least one integer digit, a point and three to six
// decimals, taken to the nearest sixth decimal (a hertz). Empty when the value is not above 0.
QLatin1StringView megahertz(QStringView kHzText, char (&buf)[32]) {
    const qint64 hz = hertz(kHzText);
    if (hz <= 0) return {};
    char* const end = buf + 20;
    char* const from = digitsOf(hz / 1000000, end);
    qint64 f = hz % 1000000;
    for (int i = 6; i >= 1; --i) {
        end[i] = char('0' + f % 10);
        f /= 10;
    }
    int digits = 6;
    while (digits > 3 && end[digits] == '0')
        --digits;
    end[0] = '.';
    return QLatin1StringView(from, end + 1 + digits);
}

bool isAscii(QStringView s) {
    const char16_t* p = s.utf16();
    char16_t any = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        any |= p[i];
    return any < 0x80;
}

// What a field's length counts. The full record and the header count the bytes of the value in
// UTF-8, as the file holds it: a count of characters would read two ways wherever the bytes of
// the value's first characters end before a blank and a tag (a value ending in a blank, a value
// holding a tag's text). The upload records, which go out in Latin-1, count characters, and each
// character that Latin-1 has no place for is written as the one "?" that goes out for it, so the
// length counts the bytes sent (a conversion of the text to Latin-1 would send a "?" for each half
// of a pair of surrogates, one byte more than the length says, and the value's end would be cut).
enum class Lengths { Utf8Bytes, Latin1Characters };

// Where a record goes: UTF-16 units at the end of a QString (the text the record functions
// answer) or UTF-8 bytes at the end of a byte buffer (the file writer's). Units are written in
// place, with room made ahead, so no field becomes a text of its own on the way.
template <class Buffer> class Out {
public:
    using Unit = std::conditional_t<std::is_same_v<Buffer, QString>, char16_t, char>;
    static constexpr bool kBytes = std::is_same_v<Unit, char>;

    Out(Buffer& buffer, qsizetype used, qsizetype expected, Lengths lengths = Lengths::Utf8Bytes)
        : buffer_(buffer)
        , characters_(lengths == Lengths::Latin1Characters) {
        // The bytes of a buffer are counted as bytes.
        Q_ASSERT(!kBytes || !characters_);
        if (buffer_.size() < used + expected) buffer_.resize(used + expected);
        point(used);
    }
    // The end of what was written.
    qsizetype used() const { return p_ - reinterpret_cast<const Unit*>(buffer_.constData()); }

    void ascii(QLatin1StringView s) {
        need(s.size());
        p_ = copyAscii(p_, s);
    }
    void ascii(QLatin1StringView s, QLatin1StringView then) {
        need(s.size() + then.size());
        p_ = copyAscii(copyAscii(p_, s), then);
    }
    void put(char c) {
        need(1);
        *p_++ = Unit(static_cast<unsigned char>(c));
    }
    void text(QStringView s) {
        if (s.isEmpty()) return;
        if constexpr (!kBytes) {
            need(s.size());
            if (characters_) {
                p_ = latin1(p_, s);
                return;
            }
            std::memcpy(p_, s.utf16(), std::size_t(s.size()) * sizeof(char16_t));
            p_ += s.size();
        } else {
            need(3 * s.size());
            p_ = encode(p_, s);
        }
    }
    void number(qint64 n) {
        need(24);
        p_ = digits(p_, n);
    }
    // "<name:length>value", the length as the writer counts, and then `after` unless it is 0.
    // Inlined where it is called, so the tag's copy has its length fixed there.
    Q_ALWAYS_INLINE void field(QLatin1StringView open, QStringView value, char after = 0) {
        if constexpr (kBytes) {
            need(open.size() + 3 * value.size() + 24);
            std::memcpy(p_, open.data(), std::size_t(open.size()));
            p_ += open.size();
            lengthAndValue(value, after);
        } else {
            ascii(open);
            number(characters_ ? detail::charCount(value) : detail::utf8Length(value));
            put('>');
            text(value);
            if (after) put(after);
        }
    }
    void field(QLatin1StringView open, QLatin1StringView value, char after = 0) {
        need(open.size() + value.size() + 24);
        Unit* p = copyAscii(p_, open);
        p = digits(p, value.size());
        *p++ = Unit('>');
        p = copyAscii(p, value);
        if (after) *p++ = Unit(static_cast<unsigned char>(after));
        p_ = p;
    }

private:
    // The rest of a field, room made: "length>value" and `after` unless it is 0. One pass: the
    // value goes where a length of as many bytes as units puts it (a unit takes one byte or more);
    // a count with more digits moves the value on.
    void lengthAndValue(QStringView value, char after) {
        Unit* const length = p_;
        const int width = digitCount(value.size());
        Unit* const at = length + width + 1;
        const qsizetype plain = narrowAscii(at, value);
        Unit* end = at + plain;
        if (plain < value.size()) end = encode(end, value.sliced(plain));
        const qsizetype bytes = end - at;
        const int used = digitCount(bytes);
        if (used != width) {
            std::memmove(length + used + 1, at, std::size_t(bytes));
            end += used - width;
        }
        digits(length, bytes);
        length[used] = '>';
        if (after) *end++ = after;
        p_ = end;
    }
    // The writers below take the room as made: a local pointer in and the new end out, so a
    // store through it cannot change this object's own pointer.
    static Unit* copyAscii(Unit* p, QLatin1StringView s) {
        const char* const in = s.data();
        if constexpr (kBytes) {
            // A tag's length is known where it is inlined: a few moves.
            std::memcpy(p, in, std::size_t(s.size()));
        } else {
            for (qsizetype i = 0; i < s.size(); ++i)
                p[i] = Unit(static_cast<unsigned char>(in[i]));
        }
        return p + s.size();
    }
    static Unit* digits(Unit* p, qint64 n) {
        if (n >= 0 && n < 10) {
            *p = Unit('0' + n);
            return p + 1;
        }
        if (n >= 10 && n < 100) {
            p[0] = Unit('0' + n / 10);
            p[1] = Unit('0' + n % 10);
            return p + 2;
        }
        char buf[24];
        char* const end = buf + sizeof buf;
        return copyAscii(p, QLatin1StringView(digitsOf(n, end), end));
    }
    static int digitCount(qint64 n) {
        int w = 1;
        for (; n >= 10; n /= 10)
            ++w;
        return w;
    }
    // Copies the ASCII start of a text one byte a unit; returns how many units that was. The room
    // made for the value holds three bytes a unit, so the vector stores may write past the value.
    static qsizetype narrowAscii(Unit* p, QStringView s) {
        const char16_t* const in = s.utf16();
        const qsizetype n = s.size();
        qsizetype i = 0;
#if defined(__SSE2__)
        const __m128i high = _mm_set1_epi16(qint16(0xff80));
        const __m128i zero = _mm_setzero_si128();
        const auto ascii = [&](__m128i units) {
            return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), zero)) == 0xffff;
        };
        if (n >= 8) {
            for (; i + 8 <= n; i += 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
                if (!ascii(units)) break;
                _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(units, units));
            }
            // The last units of a value that is no multiple of eight long: the last eight again,
            // which overlap what is written, rather than one unit at a time (values are short).
            if (i < n && i + 8 > n) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n - 8));
                if (ascii(units)) {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + n - 8), _mm_packus_epi16(units, units));
                    return n;
                }
            }
        } else if (n >= 4) {
            // Four to seven units: the first four and the last four, which may overlap.
            const __m128i units = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in)),
                                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + n - 4)));
            if (ascii(units)) {
                const __m128i bytes = _mm_packus_epi16(units, units);
                const int first = _mm_cvtsi128_si32(bytes);
                const int last = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 4));
                std::memcpy(p, &first, 4);
                std::memcpy(p + n - 4, &last, 4);
                return n;
            }
        }
#endif
        for (; i < n && in[i] < 0x80; ++i)
            p[i] = Unit(in[i]);
        return i;
    }
    // A text as a Latin-1 upload sends it: a character beyond Latin-1 (a pair of surrogates is one,
    // as is a lone half) as one "?", so each character is one unit, as charCount counts them.
    static Unit* latin1(Unit* p, QStringView s) {
        const char16_t* in = s.utf16();
        const char16_t* const end = in + s.size();
        while (in < end) {
            const char16_t u = *in++;
            if (u < 0x100) {
                *p++ = u;
                continue;
            }
            if (QChar::isHighSurrogate(u) && in < end && QChar::isLowSurrogate(*in)) ++in;
            *p++ = u'?';
        }
        return p;
    }
    // UTF-8 of a text, at most three bytes a unit.
    static Unit* encode(Unit* p, QStringView s) {
        const char16_t* in = s.utf16();
        const char16_t* const end = in + s.size();
        while (in < end) {
            const char16_t u = *in++;
            if (u < 0x80) {
                *p++ = char(u);
            } else if (u < 0x800) {
                *p++ = char(0xc0 | (u >> 6));
                *p++ = char(0x80 | (u & 0x3f));
            } else if (QChar::isSurrogate(u)) {
                // A pair as its code point; a lone half as '?', as QString::toUtf8 writes it.
                if (QChar::isHighSurrogate(u) && in < end && QChar::isLowSurrogate(*in)) {
                    const char32_t c = QChar::surrogateToUcs4(u, *in++);
                    *p++ = char(0xf0 | (c >> 18));
                    *p++ = char(0x80 | ((c >> 12) & 0x3f));
                    *p++ = char(0x80 | ((c >> 6) & 0x3f));
                    *p++ = char(0x80 | (c & 0x3f));
                } else {
                    *p++ = '?';
                }
            } else {
                *p++ = char(0xe0 | (u >> 12));
                *p++ = char(0x80 | ((u >> 6) & 0x3f));
                *p++ = char(0x80 | (u & 0x3f));
            }
        }
        return p;
    }
    Unit* begin() { return reinterpret_cast<Unit*>(buffer_.data()); }
    void point(qsizetype used) {
        p_ = begin() + used;
        end_ = begin() + buffer_.size();
    }
    // Checked before every field, so inlined; the growth itself is rare and is not.
    Q_ALWAYS_INLINE void need(qsizetype n) {
        if (end_ - p_ < n) [[unlikely]]
            grow(n);
    }
    Q_NEVER_INLINE void grow(qsizetype n) {
        const qsizetype used = this->used();
        buffer_.resize(std::max(2 * buffer_.size(), used + n + 1024));
        point(used);
    }
    Buffer& buffer_;
    const bool characters_;
    Unit* p_ = nullptr;
    Unit* end_ = nullptr;
};

// Units of the fixed parts of a full record (tags, blanks, line ends), with room to spare.
constexpr qsizetype kRecordFrame = 1024;

// Appends "YYYYMMDD" from a date "YYYY-MM-DD" (the first 10 characters, "-" removed). Outside
// ASCII the date is joined first: halves of a pair that the removal brings together are one
// character in the file too.
template <class O> void appendDate(O& out, QStringView date) {
    date = date.left(10);
    const bool standard = date.size() == 10 && date[4] == QLatin1Char('-') && date[7] == QLatin1Char('-');
    if (standard && isAscii(date)) {
        const char digits[8] = {char(date[0].unicode()), char(date[1].unicode()), char(date[2].unicode()),
                                char(date[3].unicode()), char(date[5].unicode()), char(date[6].unicode()),
                                char(date[8].unicode()), char(date[9].unicode())};
        out.ascii(QLatin1StringView(digits, 8));
        return;
    }
    // Of a log date only its two separators go: a "-" inside a part is the value's own.
    QString joined;
    for (qsizetype i = 0; i < date.size(); ++i)
        if (standard ? i != 4 && i != 7 : date[i] != QLatin1Char('-')) joined += date[i];
    out.text(joined);
}

// Appends "HHMMSS" from characters 12 to 19 of a log date-time, ":" removed (joined as the date).
template <class O> void appendTime(O& out, QStringView dateTime) {
    const QStringView t = dateTime.size() > 11 ? dateTime.sliced(11).left(8) : QStringView();
    if (t.size() == 8 && t[2] == QLatin1Char(':') && t[5] == QLatin1Char(':') && isAscii(t)) {
        const char digits[6] = {char(t[0].unicode()), char(t[1].unicode()), char(t[3].unicode()),
                                char(t[4].unicode()), char(t[6].unicode()), char(t[7].unicode())};
        out.ascii(QLatin1StringView(digits, 6));
        return;
    }
    QString joined;
    for (QChar c : t)
        if (c != QLatin1Char(':')) joined += c;
    out.text(joined);
}

inline bool is(const QString& letter, char c) {
    if (letter.size() != 1) return false;
    const char16_t u = letter.at(0).unicode();
    // Outside ASCII as Qt has it: some letters there have an ASCII capital.
    if (u >= 0x80) return letter.at(0).toUpper() == QLatin1Char(c);
    return (u >= u'a' && u <= u'z' ? char16_t(u - 32) : u) == char16_t(c);
}

// How an online service's state letter is exported as "sent": "X" (confirmed) and "S" (sent) as
// Y, "-" (not to be sent) as I, anything else as N.
inline char onlineSent(const QString& state) {
    return (is(state, 'X') || is(state, 'S')) ? 'Y' : is(state, '-') ? 'I' : 'N';
}

// A field and the blank that separates it from the next one on its line. Inlined, so each tag is
// copied with its length known where it is written.
template <class O, class V> Q_ALWAYS_INLINE void appendSpaced(O& out, QLatin1StringView open, const V& value) {
    out.field(open, value, ' ');
}

// The same for a field that is left out when its value is empty.
template <class O, class V>
Q_ALWAYS_INLINE void appendSpacedIfSet(O& out, QLatin1StringView open, const V& value) {
    if (!value.isEmpty()) appendSpaced(out, open, value);
}

// A QSL date field: "YYYYMMDD" from the log's "YYYY-MM-DD"; a text in no such form (a date the
// log took as it came) goes out whole, as the reader keeps it.
template <class O> void appendQslDate(O& out, QLatin1StringView open, const QString& date) {
    const bool logDate = date.size() == 10 && date[4] == QLatin1Char('-') && date[7] == QLatin1Char('-');
    if (!logDate) {
        appendSpaced(out, open, date);
        return;
    }
    if (isAscii(date)) {
        out.ascii(open);
        out.ascii(QLatin1StringView("8>"));
        appendDate(out, date);
        out.put(' ');
        return;
    }
    // Characters outside ASCII: the length counts the date as it ends up joined.
    QString d;
    Out<QString> text(d, 0, 16);
    appendDate(text, date);
    d.resize(text.used());
    appendSpaced(out, open, d);
}

template <class O> Q_ALWAYS_INLINE void appendSpacedNumber(O& out, QLatin1StringView open, qint64 n) {
    if (n >= 0 && n < 1000) {
        // Zones and entity numbers: the length and the digits straight after the tag.
        const int width = n < 10 ? 1 : n < 100 ? 2 : 3;
        char field[6] = {char('0' + width), '>'};
        for (int k = width - 1, v = int(n); k >= 0; --k, v /= 10)
            field[2 + k] = char('0' + v % 10);
        field[2 + width] = ' ';
        out.ascii(open, QLatin1StringView(field, 3 + width));
        return;
    }
    char buf[24];
    char* const end = buf + sizeof buf;
    const char* const from = digitsOf(n, end);
    appendSpaced(out, open, QLatin1StringView(from, end));
}

// A field of one letter whose length the tag already holds ("<qsl_sent:1>").
template <class O> void appendLetter(O& out, QLatin1StringView tag, char letter) {
    const char value[2] = {letter, ' '};
    out.ascii(tag, QLatin1StringView(value, 2));
}

// What every record opens with: the call, the date under `dateTag` and the time.
template <class O> void appendIdentity(O& out, const QSO& qso, QLatin1StringView dateTag) {
    appendSpaced(out, QLatin1StringView("<call:"), qso.Callsign);
    out.ascii(dateTag);
    appendDate(out, qso.DateTime);
    out.put(' ');
    out.ascii(QLatin1StringView("<time_on:6>"));
    appendTime(out, qso.DateTime);
    out.put(' ');
}

// The ADIF name of a log band as a field with its blank; an ASCII name is written lowered in
// place, any other through AdifBandName.
template <class O> void appendBand(O& out, QLatin1StringView open, const QString& logBand) {
    if (!isAscii(logBand)) {
        appendSpaced(out, open, AdifBandName(logBand));
        return;
    }
    static constexpr QLatin1StringView kAliases[][2] = {
        {QLatin1StringView("2.2km"), QLatin1StringView("2190m")},
        {QLatin1StringView("1.2cm"), QLatin1StringView("1.25cm")},
    };
    for (const auto& [log, adif] : kAliases)
        if (logBand.size() == log.size() && logBand.compare(log, Qt::CaseInsensitive) == 0) {
            appendSpaced(out, open, adif);
            return;
        }
    out.ascii(open);
    out.number(logBand.size());
    out.put('>');
    char lowered[16];
    for (qsizetype i = 0; i < logBand.size(); i += qsizetype(sizeof lowered)) {
        const qsizetype n = std::min<qsizetype>(qsizetype(sizeof lowered), logBand.size() - i);
        for (qsizetype k = 0; k < n; ++k) {
            const char c = char(logBand[i + k].unicode());
            lowered[k] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
        }
        out.ascii(QLatin1StringView(lowered, n));
    }
    out.put(' ');
}

// The band field of a log band; an empty band as an empty field.
template <class O> void appendBandOrEmpty(O& out, QLatin1StringView open, const QString& logBand) {
    if (logBand.isEmpty())
        appendSpaced(out, open, QStringView());
    else
        appendBand(out, open, logBand);
}

// The satellite fields: the propagation mode, the satellite, its mode when asked, the receive band.
template <class O> void appendSatellite(O& out, const QSO& qso, bool withMode) {
    out.ascii(QLatin1StringView("<prop_mode:3>SAT "));
    appendSpaced(out, QLatin1StringView("<sat_name:"), qso.SatName);
    if (withMode) appendSpaced(out, QLatin1StringView("<sat_mode:"), qso.SatMode);
    appendBandOrEmpty(out, QLatin1StringView("<band_rx:"), qso.SatRxBand);
}

// Whether a report left empty reads back as empty, so it need not be written: the reader gives
// no default report for the mode.
bool emptyReportReadsBack(const QString& mode) {
    if (!isAscii(mode)) return detail::defaultReport(mode.toUpper()).isEmpty();
    const auto same = [&mode](qsizetype from, QLatin1StringView upper) {
        if (mode.size() - from < upper.size()) return false;
        for (qsizetype k = 0; k < upper.size(); ++k) {
            const char16_t c = mode[from + k].unicode();
            if ((c >= u'a' && c <= u'z' ? char16_t(c - 32) : c) != char16_t(upper[k].unicode())) return false;
        }
        return true;
    };
    const auto whole = [&](QLatin1StringView upper) { return mode.size() == upper.size() && same(0, upper); };
    return whole(QLatin1StringView("FSK441")) || same(0, QLatin1StringView("JT")) || whole(QLatin1StringView("WSPR"));
}

// What a record's writing reads beside the QSO: the mode table, the power classes, and the
// country tables of a snapshot (none: the module's own, on the window's thread).
struct RecordState {
    const detail::ModeTable& modes;
    const std::array<qint32, 4>& power;
    const DXCC::TablesSnapshot* tables;
};

template <class O> void writeRecord(O& out, QSO& qso, const RecordState& state) {
    for (QString* field : {&qso.State, &qso.note, &qso.Iota, &qso.QSLInDate, &qso.QSLOutDate, &qso.Manager,
                           &qso.QRG, &qso.SatName, &qso.SatMode, &qso.SatRxBand})
        if (field->size() == 1 && field->at(0).unicode() == 0) field->clear(); // as RemoveNull
    if (std::find(qso.QRG.cbegin(), qso.QRG.cend(), QLatin1Char(',')) != qso.QRG.cend())
        qso.QRG.replace(QLatin1Char(','), QLatin1Char('.'));

    const Country& country = *qso.dxcc;

    // Line 1: identity up to the mode.
    appendIdentity(out, qso, QLatin1StringView("<qso_date:8>"));
    if (!qso.Band.isEmpty()) appendBand(out, QLatin1StringView("<band:"), qso.Band);
    char mhz[32];
    appendSpacedIfSet(out, QLatin1StringView("<freq:"), megahertz(qso.QRG, mhz));
    const ModeSplit* mode = detail::findMode(state.modes, qso.Mode);
    if (!mode) {
        appendSpaced(out, QLatin1StringView("<mode:"), qso.Mode);
    } else if (mode->match == ModeSplit::Match::Submode) {
        appendSpaced(out, QLatin1StringView("<mode:"), mode->mode);
        out.field(QLatin1StringView("<submode:"), mode->submode);
        out.ascii(EOL);
    } else {
        out.field(QLatin1StringView("<mode:"), qso.Mode);
        out.ascii(EOL);
    }

    // Line 2: reports, paper QSL, country and name.
    // A report left empty is written empty where the reader would otherwise give the mode's
    // default: the QSO comes back as it was logged.
    const bool emptyReadsBack = emptyReportReadsBack(qso.Mode);
    if (!qso.rstTX.isEmpty() || !emptyReadsBack) appendSpaced(out, QLatin1StringView("<rst_sent:"), qso.rstTX);
    if (!qso.rstRX.isEmpty() || !emptyReadsBack) appendSpaced(out, QLatin1StringView("<rst_rcvd:"), qso.rstRX);
    if (!qso.QSL.isEmpty()) {
        const bool rcvd = is(qso.QSL, 'X') || is(qso.QSL, 'R');
        const char sent = (is(qso.QSL, 'X') || is(qso.QSL, 'S')) ? 'Y' : is(qso.QSL, 'W') ? 'R' : 'N';
        appendLetter(out, QLatin1StringView("<qsl_rcvd:1>"), rcvd ? 'Y' : 'N');
        appendLetter(out, QLatin1StringView("<qsl_sent:1>"), sent);
    }
    if (!qso.QSLOutDate.isEmpty()) appendQslDate(out, QLatin1StringView("<qslsdate:"), qso.QSLOutDate);
    if (!qso.QSLInDate.isEmpty()) appendQslDate(out, QLatin1StringView("<qslrdate:"), qso.QSLInDate);
    appendSpacedIfSet(out, QLatin1StringView("<qslmsg:"), qso.QSLmsg);
    appendSpacedIfSet(out, QLatin1StringView("<state:"), qso.State);
    qint32 entity = 0;
    const auto twoOf = [](const QString& text, char c) {
        return text.size() == 2 && text[0] == QLatin1Char(c) && text[1] == QLatin1Char(c);
    };
    if (!country.DXCC.isEmpty() && !twoOf(country.DXCC, '?') && !twoOf(country.DXCC, '#')) {
        entity = country.ADIF != 0 ? country.ADIF
                 : state.tables    ? DXCC::GetAdifNumber(country.DXCC, *state.tables)
                                   : DXCC::GetAdifNumber(country.DXCC);
        // Entity 0 means "no DXCC entity" in ADIF; a country we cannot number is left out instead.
        if (entity > 0) appendSpacedNumber(out, QLatin1StringView("<dxcc:"), entity);
    }
    // The continent goes out where the entity does not give it back: a QSO whose continent is not
    // its entity's (a station that works under an area of another continent), one without an
    // entity, a continent the log keeps as it came, or none beside an entity. The unknown
    // continent of a QSO without an entity says nothing.
    {
        QString snapshotCnt;
        const Country* implied = nullptr;
        if (entity > 0 && state.tables)
            snapshotCnt = DXCC::ADIFtoCountry(entity, *state.tables).Cnt; // empty for an unknown number
        else if (entity > 0)
            implied = DXCC::EntryOfAdif(entity);
        const QStringView impliedCnt = implied ? QStringView(implied->Cnt) : QStringView(snapshotCnt);
        const bool unknown = entity <= 0 && twoOf(country.Cnt, '?');
        const bool same = country.Cnt.size() == impliedCnt.size() &&
                          std::equal(country.Cnt.cbegin(), country.Cnt.cend(), impliedCnt.cbegin());
        if (!same && !unknown) appendSpaced(out, QLatin1StringView("<cont:"), country.Cnt);
    }
    if (country.Zone > 0) appendSpacedNumber(out, QLatin1StringView("<cqz:"), country.Zone);
    if (country.ITU > 0) appendSpacedNumber(out, QLatin1StringView("<ituz:"), country.ITU);
    appendSpacedIfSet(out, QLatin1StringView("<name:"), qso.Name);
    out.ascii(EOL);

    // Line 3: location, comment, manager and power.
    appendSpacedIfSet(out, QLatin1StringView("<qth:"), qso.QTH);
    appendSpacedIfSet(out, QLatin1StringView("<comment:"), qso.note);
    appendSpacedIfSet(out, QLatin1StringView("<qsl_via:"), qso.Manager);
    appendSpacedIfSet(out, QLatin1StringView("<gridsquare:"), qso.Locator);
    appendSpacedIfSet(out, QLatin1StringView("<iota:"), qso.Iota);
    appendSpacedIfSet(out, QLatin1StringView("<cnty:"), qso.County);
    if (!qso.Power.isEmpty()) {
        // tx_pwr is a number in ADIF: a class name or any other text travels in the application
        // field, with the class's wattage (when it has one) in tx_pwr.
        bool digits = false;
        qsizetype consumed = 0;
        const double watts = detail::leadingNumber(qso.Power, &digits, &consumed);
        const bool numeric = digits && detail::onlyBlanksFrom(qso.Power, consumed);
        if (!numeric || watts == 0) {
            appendSpaced(out, QLatin1StringView("<app_talvor_power:"), qso.Power);
            // A class goes out with its wattage (ClassWattage), unless that was never set (0) and
            // there is no power to tell; a wattage of 0 written as a number goes out as it is.
            const int powerClass = detail::powerClassIndex(qso.Power);
            if (powerClass >= 0) {
                if (state.power[std::size_t(powerClass)] > 0)
                    appendSpacedNumber(out, QLatin1StringView("<tx_pwr:"),
                                       state.power[std::size_t(powerClass)]);
            } else if (numeric) {
                appendSpaced(out, QLatin1StringView("<tx_pwr:"), qso.Power);
            }
        } else {
            appendSpaced(out, QLatin1StringView("<tx_pwr:"), qso.Power);
        }
    }
    if (!qso.SatName.isEmpty()) {
        out.ascii(EOL);
        appendSatellite(out, qso, true);
    } else {
        // A satellite mode without a satellite is still part of the QSO; without a satellite
        // name the record is no satellite record, so it carries the mode alone.
        appendSpacedIfSet(out, QLatin1StringView("<sat_mode:"), qso.SatMode);
    }
    out.ascii(EOL);

    // Line 4: status fields and the end of the record.
    // An empty letter beside a QSL date is written too: from a date alone the reader would derive
    // a letter.
    if (!qso.QSL.isEmpty() || !qso.QSLInDate.isEmpty() || !qso.QSLOutDate.isEmpty())
        appendSpaced(out, QLatin1StringView("<app_talvor_qsl:"), qso.QSL);
    if (!qso.LotWQSL.isEmpty()) {
        appendLetter(out, QLatin1StringView("<lotw_qsl_sent:1>"), onlineSent(qso.LotWQSL));
        appendLetter(out, QLatin1StringView("<lotw_qsl_rcvd:1>"), is(qso.LotWQSL, 'X') ? 'Y' : 'N');
    }
    if (!qso.eQSL.isEmpty()) {
        appendLetter(out, QLatin1StringView("<eqsl_qsl_sent:1>"), onlineSent(qso.eQSL));
        appendLetter(out, QLatin1StringView("<eqsl_qsl_rcvd:1>"),
                     (is(qso.eQSL, 'X') || is(qso.eQSL, 'R')) ? 'Y' : 'N');
    }
    appendSpacedIfSet(out, QLatin1StringView("<pfx:"), qso.Prefix);
    out.ascii(QLatin1StringView("<eor>"));
    out.ascii(EOL);
}

// Room a record of the QSO needs beside its fixed parts, in UTF-16 units (three times as many
// bytes at most in UTF-8).
qsizetype variableUnits(const QSO& qso) {
    return qso.note.size() + qso.Name.size() + qso.QTH.size() + qso.Callsign.size() + qso.Manager.size() +
           qso.Mode.size() + qso.QSLmsg.size() + qso.Power.size();
}

} // namespace

QString MakeADIFField(QLatin1StringView tag, QStringView value) {
    QString out;
    out.reserve(tag.size() + value.size() + 10);
    out += QLatin1Char('<');
    out += tag;
    out += QLatin1Char(':');
    appendNumber(out, detail::utf8Length(value));
    out += QLatin1Char('>');
    out += value;
    out += QLatin1Char(' ');
    return out;
}

namespace {

QString head(const AdifSettings& s) {
    QString out;
    out += QLatin1StringView("ADIF Export from Talvor by Nelbrand") + EOL;
    out += kMakerMail + EOL;
    out += QLatin1StringView("For further info visit: ") + kMakerWeb + EOL;
    out += EOL;
    out += QLatin1StringView("<adif_ver:5>3.0.4") + EOL;
    out += QLatin1StringView("<programid:6>Talvor") + EOL;
    QString version;
    appendNumber(version, s.VersionMajor);
    version += QLatin1Char('.');
    appendNumber(version, s.VersionMinor);
    version += QLatin1Char('.');
    appendNumber(version, s.VersionPatch);
    appendField(out, QLatin1StringView("<programversion:"), version);
    out += EOL;
    // A new log's own call is the placeholder "NoCall" until the operator sets one: an importing
    // program would take it for the station's call.
    if (!s.MyCall.isEmpty() && s.MyCall != AdifSettings::kUnsetCall) {
        appendField(out, QLatin1StringView("<station_callsign:"), s.MyCall);
        out += EOL;
        appendField(out, QLatin1StringView("<operator:"), s.MyCall);
        out += EOL;
    }
    if (!s.MyName.isEmpty()) {
        appendField(out, QLatin1StringView("<my_name:"), s.MyName);
        out += EOL;
        out += EOL;
    }
    out += QLatin1StringView("<eoh>") + EOL;
    out += EOL;
    return out;
}

// The mode table as a record's writing on the window's thread reads it: filled first when it
// holds fewer than two lines.
std::shared_ptr<const detail::ModeTable> filledModeTable() {
    if (subModes.size() < 2) InitModesArray();
    return detail::currentModeTable();
}

QString record(QSO& qso, const RecordState& state) {
    QString text;
    Out<QString> out(text, 0, kRecordFrame + variableUnits(qso));
    writeRecord(out, qso, state);
    text.resize(out.used());
    return text;
}

qsizetype appendRecord(QByteArray& buffer, qsizetype used, QSO& qso, const RecordState& state) {
    Out<QByteArray> out(buffer, used, kRecordFrame + 3 * variableUnits(qso));
    writeRecord(out, qso, state);
    return out.used();
}

RecordState recordState(const WriterState& state) {
    return RecordState{*state.modes, state.power, state.tables.get()};
}

} // namespace

WriterState WriterState::snapshot() {
    WriterState state;
    state.settings = AdifSettings::current();
    state.power = ADIF::power;
    state.modes = filledModeTable();
    state.tables = std::make_shared<const DXCC::TablesSnapshot>(DXCC::SnapshotTables());
    return state;
}

QString MakeADIFHead() {
    return head(AdifSettings::current());
}

QString MakeADIFHead(const WriterState& state) {
    return head(state.settings);
}

QString MakeADIFQSO(QSO& qso) {
    if (!qso.dxcc) return QString(); // every caller attaches a Country; without one there is no record
    const auto modes = filledModeTable();
    return record(qso, RecordState{*modes, power, nullptr});
}

QString MakeADIFQSO(QSO& qso, const WriterState& state) {
    if (!qso.dxcc) return QString();
    return record(qso, recordState(state));
}

namespace detail {

qsizetype appendADIFQSO(QByteArray& buffer, qsizetype used, QSO& qso) {
    if (!qso.dxcc) return used;
    const auto modes = filledModeTable();
    return appendRecord(buffer, used, qso, RecordState{*modes, power, nullptr});
}

qsizetype appendADIFQSO(QByteArray& buffer, qsizetype used, QSO& qso, const WriterState& state) {
    if (!qso.dxcc) return used;
    return appendRecord(buffer, used, qso, recordState(state));
}

} // namespace detail

QString MakeLotWADIFQSO(const QSO& qso) {
    QString text;
    Out<QString> out(text, 0, 200, Lengths::Latin1Characters);
    appendIdentity(out, qso, QLatin1StringView("<qso_date:8:d>"));
    appendBandOrEmpty(out, QLatin1StringView("<band:"), qso.Band);
    appendSpaced(out, QLatin1StringView("<mode:"), qso.Mode);
    // A decimal comma would end the number early and send a wrong frequency.
    char mhz[32];
    const QLatin1StringView freq = megahertz(QString(qso.QRG).replace(QLatin1Char(','), QLatin1Char('.')), mhz);
    if (!freq.isEmpty()) {
        out.field(QLatin1StringView("<freq:"), freq);
        out.ascii(QLatin1StringView("  "));
    }
    if (!qso.SatName.isEmpty()) appendSatellite(out, qso, false);
    out.ascii(QLatin1StringView("  <eor>"));
    text.resize(out.used());
    return text;
}

QString MakeeQSLADIFQSO(const QSO& qso) {
    QString text;
    Out<QString> out(text, 0, 200 + qso.note.size(), Lengths::Latin1Characters);
    appendIdentity(out, qso, QLatin1StringView("<qso_date:8:d>"));
    if (!qso.SatName.isEmpty()) {
        out.ascii(QLatin1StringView("<prop_mode:3>SAT "));
        appendSpaced(out, QLatin1StringView("<band:"), QString(QLatin1StringView("SAT ") + qso.SatMode));
    } else {
        appendBandOrEmpty(out, QLatin1StringView("<band:"), qso.Band);
    }
    appendSpaced(out, QLatin1StringView("<mode:"), qso.Mode);
    appendSpaced(out, QLatin1StringView("<rst_sent:"), qso.rstTX);
    appendSpacedIfSet(out, QLatin1StringView("<qslmsg:"), qso.note);
    out.ascii(QLatin1StringView("  <eor>"));
    text.resize(out.used());
    return text;
}

} // namespace ADIF
