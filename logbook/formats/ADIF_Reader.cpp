// The ADIF record reader.

#include "logbook/formats/ADIF.h"

#include "common/records/DXCC.h"
#include "logbook/formats/ADIF_Scan.h"
#include "logbook/formats/ADIF_Text.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/texts/Localisations.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace ADIF {

namespace {

using detail::Field;
using detail::RepeatedTexts;
using detail::ScannedRecord;

// ASCII letter case ignored, as the status letters and words are ASCII; a value with other
// characters never equals one.
bool equals(QStringView value, const char* text) {
    qsizetype i = 0;
    for (; text[i]; ++i) {
        if (i >= value.size()) return false;
        const char16_t c = value[i].unicode();
        const char16_t lower = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        const char t = (text[i] >= 'A' && text[i] <= 'Z') ? char(text[i] + 32) : text[i];
        if (lower != char16_t(t)) return false;
    }
    return i == value.size();
}

// The digits of a text, in order (a date written "2024-01-05" still reads). Only the count and
// the first eight matter to the reader, so they stay on the stack.
struct Digits {
    char d[8] = {};
    qsizetype size = 0;
    explicit Digits(QStringView value) {
        for (QChar c : value)
            if (c.unicode() >= '0' && c.unicode() <= '9') {
                if (size < qsizetype(sizeof d)) d[size] = char(c.unicode());
                ++size;
            }
    }
};

int number(const Digits& digits, qsizetype from, qsizetype count) {
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i)
        v = v * 10 + (digits.d[i] - '0');
    return v;
}

// A whole number from a numeric field, 0 when it is no number or lies outside lo..hi.
qint32 wholeNumber(QStringView value, qint32 lo, qint32 hi) {
    bool digits = false;
    const double v = detail::leadingNumber(value, &digits);
    if (!digits || !std::isfinite(v)) return 0;
    // The usual zone or entity number is whole already: no rounding call.
    const bool whole = std::abs(v) < 1e15 && double(static_cast<qint64>(v)) == v;
    const double r = whole ? v : std::round(v);
    if (r < lo || r > hi) return 0;
    return static_cast<qint32>(r);
}

void putTwo(char* out, int v) {
    out[0] = char('0' + (v / 10) % 10);
    out[1] = char('0' + v % 10);
}

// The texts of a record are built in the buffers of the QSO it replaces, wherever nothing else
// shares them: a file read record after record into one QSO allocates nothing per field. A buffer
// far larger than its new text is let go, so a QSO the caller keeps holds no more than it needs.
class Texts {
public:
    Texts(QSO& old, RepeatedTexts* repeated)
        : old_(old)
        // A caller that reads each record into the same QSO and keeps none of them gives back its
        // own call sign's buffer unshared; one that keeps its QSOs (a copy, or the QSO moved
        // away) does not.
        , repeated_(old.Callsign.isDetached() ? nullptr : repeated) {}

    // Whether the buffer takes a text of n units.
    static bool fits(const QString& spare, qsizetype n) {
        return spare.isDetached() && n <= spare.capacity() && spare.capacity() <= 2 * n + 32;
    }
    // A text of n units, to be filled.
    static QString reuse(QString& spare, qsizetype n) {
        if (fits(spare, n)) {
            QString out = std::exchange(spare, QString());
            if (out.size() != n) out.resize(n); // a text of the same length (a date, a report) needs no call
            return out;
        }
        return QString(n, Qt::Uninitialized);
    }
    QString make(QString QSO::*field, qsizetype n) { return reuse(old_.*field, n); }
    QString& spare(QString QSO::*field) { return old_.*field; }

    // The value as it stands (a null value stays null, an empty one empty).
    static QString copy(QString& spare, QStringView v) {
        if (v.isNull()) return QString();
        const qsizetype n = v.size();
        QString out = reuse(spare, n);
        // Most values are a few characters: copied in place rather than through memmove.
        char16_t* o = reinterpret_cast<char16_t*>(out.data());
        const char16_t* from = v.utf16();
        if (n <= 16) {
            for (qsizetype k = 0; k < n; ++k)
                o[k] = from[k];
        } else {
            std::memcpy(o, from, std::size_t(n) * sizeof(char16_t));
        }
        return out;
    }
    QString copy(QString QSO::*field, QStringView v) { return copy(old_.*field, v); }

    // The value in upper case, as QString::toUpper gives it.
    QString upper(QString QSO::*field, QStringView v) {
        if (v.isNull()) return QString();
        for (const QChar c : v)
            if (c.unicode() >= 0x80) return v.toString().toUpper(); // beyond ASCII, the length may change
        QString out = make(field, v.size());
        QChar* o = out.data();
        for (qsizetype i = 0; i < v.size(); ++i) {
            const char16_t c = v[i].unicode();
            o[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
        }
        return out;
    }

    // Whether a text that repeats is taken from the reader's shared ones: where the caller keeps
    // its QSOs, so they do not each hold a copy. Into a QSO the caller does not keep, the text is
    // written in its own buffer, which costs no reference counting.
    bool useShared(const QString& spare, QStringView v) const {
        return repeated_ && !v.isEmpty() && v.size() <= RepeatedTexts::kLongest && !fits(spare, v.size());
    }
    // The value, shared with earlier QSOs that had the same one where the reader keeps such texts.
    QString shared(RepeatedTexts::Kind kind, QString QSO::*field, QStringView v) {
        if (useShared(old_.*field, v)) return repeated_->get(kind, v);
        return copy(field, v);
    }
    // The value in upper case, shared alike.
    QString sharedUpper(RepeatedTexts::Kind kind, QString QSO::*field, QStringView v) {
        if (!useShared(old_.*field, v)) return upper(field, v);
        char16_t up[RepeatedTexts::kLongest];
        for (qsizetype i = 0; i < v.size(); ++i) {
            const char16_t c = v[i].unicode();
            if (c >= 0x80) return upper(field, v);
            up[i] = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
        }
        return repeated_->get(kind, QStringView(up, v.size()));
    }

    QString latin1(QString QSO::*field, const char* p, qsizetype n) {
        QString out = make(field, n);
        QChar* o = out.data();
        for (qsizetype i = 0; i < n; ++i)
            o[i] = QLatin1Char(p[i]);
        return out;
    }

    // A fresh country: the old QSO's when nothing else holds it.
    std::shared_ptr<Country> country() {
        if (old_.dxcc && old_.dxcc.use_count() == 1) {
            std::shared_ptr<Country> c = std::move(old_.dxcc);
            spareContinent_ = std::exchange(c->Cnt, QString());
            *c = Country();
            return c;
        }
        return std::make_shared<Country>();
    }
    QString continent(QStringView v) {
        if (useShared(spareContinent_, v)) return repeated_->get(RepeatedTexts::Continent, v);
        return copy(spareContinent_, v);
    }

private:
    QSO& old_;
    RepeatedTexts* repeated_;
    QString spareContinent_;
};

// "YYYYMMDD" of a QSL date as "YYYY-MM-DD": characters 1 to 4, 5 and 6, and the last two. A value
// of another length is no such date; it is kept as it stands (the writer gives it back so).
QString qslDate(Texts& t, QString QSO::*field, QStringView value) {
    if (value.size() != 8) return t.copy(field, value);
    QString d = t.make(field, 10);
    QChar* out = d.data();
    for (qsizetype i = 0, o = 0; i < 8; ++i) {
        if (i == 4 || i == 6) out[o++] = QLatin1Char('-');
        out[o++] = value[i];
    }
    return d;
}

void fail(QSO& qso, const QString& reason) {
    qso.id = -1;
    qso.note = reason;
}

void fail(QSO& qso, const char* reason) {
    fail(qso, QString::fromLatin1(reason));
}

// The frequency in kHz of a value in MHz, to the nearest hertz, so that a frequency written with
// the same decimals as a band edge of the band plan compares equal to it.
double kiloHertz(double mhz) {
    return mhz < 1e9 ? std::round(mhz * 1e6) / 1000.0 : mhz * 1000.0;
}

// A number with one decimal, correctly rounded as QString::number(v, 'f', 1) gives it, without
// its locale machinery (a frequency of every record goes through here). Returns the characters
// written to `buf` (64 bytes).
qsizetype oneDecimal(double v, char* buf) {
    // The usual frequency lies far from a tie between two tenths: v * 10 rounded to the nearest
    // whole number is then the correctly rounded result (the product's error is below 1e-6 there).
    if (v >= 0 && v < 4e8) {
        const double t = v * 10;
        const double whole = std::floor(t);
        if (std::abs(t - whole - 0.5) > 1e-4) {
            auto tenths = static_cast<std::uint64_t>(t - whole > 0.5 ? whole + 1 : whole);
            char digits[24];
            int n = 0;
            do {
                digits[n++] = char('0' + tenths % 10);
                tenths /= 10;
            } while (tenths);
            if (n == 1) digits[n++] = '0';
            qsizetype o = 0;
            for (int k = n - 1; k >= 1; --k)
                buf[o++] = digits[k];
            buf[o++] = '.';
            buf[o++] = digits[0];
            return o;
        }
    }
    const auto [end, ec] = std::to_chars(buf, buf + 64, v, std::chars_format::fixed, 1);
    if (ec == std::errc()) return end - buf;
    const QByteArray text = QString::number(v, 'f', 1).toLatin1();
    const qsizetype n = qMin<qsizetype>(text.size(), 64);
    std::memcpy(buf, text.constData(), std::size_t(n));
    return n;
}

// Decimal digits of a whole number; returns the characters written to `buf` (24 bytes).
qsizetype wholeDigits(qint64 v, char* buf) {
    char digits[24];
    int n = 0;
    const bool negative = v < 0;
    quint64 u = negative ? quint64(0) - quint64(v) : quint64(v);
    do {
        digits[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    qsizetype o = 0;
    if (negative) buf[o++] = '-';
    while (n > 0)
        buf[o++] = digits[--n];
    return o;
}

// The log's band index of a record's band name (ADIF names two bands otherwise); 0 when the log
// has no such band.
qint32 logBandIndex(QStringView adifBand) {
    if (adifBand.size() == 5 && equals(adifBand, "2190m")) return DXCC::mBandtox(u"2.2km");
    if (adifBand.size() == 6 && equals(adifBand, "1.25cm")) return DXCC::mBandtox(u"1.2cm");
    return DXCC::mBandtox(adifBand);
}

// The record's QSO, built into `qso` (fresh), its texts in the old QSO's buffers where they fit.
void build(const ScannedRecord& r, QSO& qso, Texts& t, RecordZones* zones, const detail::Conversion& c) {
    qso.dxcc = t.country();
    qso.dxcc->ADIF = -1; // the record named no entity
    if (r.damage != detail::Damage::None) return fail(qso, detail::damageReason(r.damage));
    const auto present = [&r](Field f) { return r[f].present; };
    const auto value = [&r](Field f) { return r[f].value; };

    // Date and time, UTC as the record gives them.
    if (!present(Field::qso_date)) return fail(qso, "Date not found");
    const Digits date(value(Field::qso_date));
    const Field timeField = present(Field::time_on) ? Field::time_on : Field::time_off;
    if (!present(timeField)) return fail(qso, "Time not found");
    const Digits time(value(timeField));
    if (date.size != 8 || !QDate::isValid(number(date, 0, 4), number(date, 4, 2), number(date, 6, 2)))
        return fail(qso, Localisations::Msg_Dateisinvalid());
    const int hour = time.size >= 4 ? number(time, 0, 2) : -1;
    const int minute = time.size >= 4 ? number(time, 2, 2) : -1;
    const int second = time.size >= 6 ? number(time, 4, 2) : 0;
    if (time.size < 4 || !QTime::isValid(hour, minute, second))
        return fail(qso, Localisations::Msg_Timeisinvalid());
    char dateTime[19];
    std::memcpy(dateTime, date.d, 4);
    dateTime[4] = '-';
    std::memcpy(dateTime + 5, date.d + 4, 2);
    dateTime[7] = '-';
    std::memcpy(dateTime + 8, date.d + 6, 2);
    dateTime[10] = ' ';
    putTwo(dateTime + 11, hour);
    dateTime[13] = ':';
    putTwo(dateTime + 14, minute);
    dateTime[16] = ':';
    putTwo(dateTime + 17, second);
    qso.DateTime = t.latin1(&QSO::DateTime, dateTime, sizeof dateTime);

    if (!present(Field::call)) return fail(qso, "Callsign not found");
    qso.Callsign = t.upper(&QSO::Callsign, value(Field::call));
    qso.SetPrefix(std::exchange(t.spare(&QSO::Prefix), QString()));

    if (present(Field::submode))
        qso.Mode = t.sharedUpper(RepeatedTexts::Mode, &QSO::Mode, value(Field::submode));
    else if (present(Field::mode))
        qso.Mode = t.sharedUpper(RepeatedTexts::Mode, &QSO::Mode, value(Field::mode));
    else
        return fail(qso, "Mode not found");

    // The band is decided once, as an index of the log's band plan; its name and default
    // frequency are the plan's shared texts.
    qint32 band = 0;
    if (present(Field::band)) {
        band = logBandIndex(value(Field::band));
        if (band < 1) return fail(qso, "Band is out of range");
        qso.Band = DXCC::XtoMband(band);
    }

    // Frequency: MHz in the record, kHz in the log, checked against the log's own band plan (the
    // band edges of the settings), so that every QSO the log holds reads back.
    double kHz = 0;
    qint32 frequencyBand = 0; // the plan's band of the record's frequency
    bool frequencyFromRecord = false;
    if (present(Field::freq)) {
        const double mhz = detail::leadingNumber(value(Field::freq));
        kHz = mhz == 10 ? 10100 : mhz == 24 ? 24900 : kiloHertz(mhz);
        if (kHz > 0) {
            frequencyBand = c.tables ? DXCC::QRGtoxBand(kHz, *c.tables) : DXCC::QRGtoxBand(kHz);
            if (frequencyBand < 1) return fail(qso, "Frequency is out of range");
            char buf[64];
            qso.QRG = t.latin1(&QSO::QRG, buf, oneDecimal(kHz, buf));
            frequencyFromRecord = true;
        } else {
            kHz = 0;
        }
    }
    if (band < 1 && !frequencyFromRecord) return fail(qso, "Frequency/Band not found");
    if (band < 1) {
        band = frequencyBand;
        qso.Band = DXCC::XtoMband(band);
    }
    if (!frequencyFromRecord) qso.QRG = DXCC::mBandToQRG(qso.Band);

    // Country and the other fields.
    if (present(Field::dxcc)) {
        const qint32 entity = wholeNumber(value(Field::dxcc), 0, 9999);
        *qso.dxcc = c.tables ? DXCC::ADIFtoCountry(entity, *c.tables) : DXCC::ADIFtoCountry(entity);
    }
    // A zone outside its range is no zone: the entity's stays (an export leaves a zone of 0 out,
    // so a QSO comes back with the zones it was logged with).
    const qint32 zone = present(Field::cqz) ? wholeNumber(value(Field::cqz), 1, 40) : 0;
    const qint32 itu = present(Field::ituz) ? wholeNumber(value(Field::ituz), 1, 90) : 0;
    if (zones) *zones = {zone > 0, itu > 0};
    if (zone > 0) qso.dxcc->Zone = zone;
    if (itu > 0) qso.dxcc->ITU = itu;
    if (present(Field::cont)) qso.dxcc->Cnt = t.continent(value(Field::cont));
    if (present(Field::iota)) qso.Iota = t.copy(&QSO::Iota, value(Field::iota));
    if (present(Field::gridsquare)) qso.Locator = t.upper(&QSO::Locator, value(Field::gridsquare));
    qso.rstRX = present(Field::rst_rcvd)
                    ? t.shared(RepeatedTexts::Report, &QSO::rstRX, value(Field::rst_rcvd))
                    : detail::defaultReport(qso.Mode);
    qso.rstTX = present(Field::rst_sent)
                    ? t.shared(RepeatedTexts::Report, &QSO::rstTX, value(Field::rst_sent))
                    : detail::defaultReport(qso.Mode);
    if (present(Field::comment)) qso.note = t.copy(&QSO::note, value(Field::comment));
    if (present(Field::notes)) {
        QString notes = value(Field::notes).toString();
        notes.replace(QLatin1Char('\n'), QLatin1Char('_'));
        notes.replace(QLatin1Char('\r'), QLatin1Char('_'));
        qso.note = qso.note.isEmpty() ? notes : qso.note + QLatin1Char('_') + notes;
    }
    if (present(Field::name)) qso.Name = t.copy(&QSO::Name, value(Field::name));
    if (present(Field::qth)) qso.QTH = t.copy(&QSO::QTH, value(Field::qth));

    // Paper QSL.
    if (present(Field::app_talvor_qsl)) {
        qso.QSL = t.shared(RepeatedTexts::Qsl, &QSO::QSL, value(Field::app_talvor_qsl));
    } else if (present(Field::qsl_rcvd) || present(Field::qslrdate) || present(Field::qsl_sent) ||
               present(Field::qslsdate)) {
        const bool received = equals(value(Field::qsl_rcvd), "Y") || present(Field::qslrdate);
        const bool sent = equals(value(Field::qsl_sent), "Y") || present(Field::qslsdate);
        const bool requested = equals(value(Field::qsl_sent), "R");
        if (requested)
            qso.QSL = QStringLiteral("W");
        else if (sent && received)
            qso.QSL = QStringLiteral("X");
        else if (sent)
            qso.QSL = QStringLiteral("S");
        else if (received)
            qso.QSL = QStringLiteral("R");
        else
            qso.QSL = QStringLiteral("-");
    }
    if (present(Field::qslrdate)) qso.QSLInDate = qslDate(t, &QSO::QSLInDate, value(Field::qslrdate));
    if (present(Field::qslsdate)) qso.QSLOutDate = qslDate(t, &QSO::QSLOutDate, value(Field::qslsdate));

    // LoTW. The application field holds one of the log's LoTW letters ("W", "S", "X", "-"), in
    // any letter case; anything else in it (an empty text, a word) is no status, and the standard
    // fields give it, as they give it back after a save.
    qso.LotWQSL = QStringLiteral("W");
    const QStringView lotwValue = value(Field::app_talvor_lotwqsl);
    // One ASCII character is upper-cased here; any other text as QString::toUpper does it (a
    // character beyond ASCII may become a letter of the list, or more than one character).
    QChar lotwLetter;
    if (present(Field::app_talvor_lotwqsl) && lotwValue.size() == 1) {
        const char16_t c = lotwValue[0].unicode();
        if (c < 0x80) {
            lotwLetter = QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
        } else if (const QString up = lotwValue.toString().toUpper(); up.size() == 1) {
            lotwLetter = up.at(0);
        }
    }
    if (lotwLetter == QLatin1Char('W')) {
        qso.LotWQSL = QStringLiteral("W");
    } else if (lotwLetter == QLatin1Char('S')) {
        qso.LotWQSL = QStringLiteral("S");
    } else if (lotwLetter == QLatin1Char('X')) {
        qso.LotWQSL = QStringLiteral("X");
    } else if (lotwLetter == QLatin1Char('-')) {
        qso.LotWQSL = QStringLiteral("-");
    } else {
        if (equals(value(Field::lotw_qsl_sent), "Y"))
            qso.LotWQSL = QStringLiteral("S");
        else if (equals(value(Field::lotw_qsl_sent), "I"))
            qso.LotWQSL = QStringLiteral("-");
        if (equals(value(Field::lotw_qsl_rcvd), "Y")) qso.LotWQSL = QStringLiteral("X");
    }

    // eQSL.
    {
        const bool sentR = equals(value(Field::eqsl_qsl_sent), "R");
        const bool sentY = equals(value(Field::eqsl_qsl_sent), "Y");
        const bool rcvdY = equals(value(Field::eqsl_qsl_rcvd), "Y");
        if (sentR)
            qso.eQSL = QStringLiteral("W");
        else if (rcvdY && sentY)
            qso.eQSL = QStringLiteral("X");
        else if (sentY)
            qso.eQSL = QStringLiteral("S");
        else if (rcvdY)
            qso.eQSL = QStringLiteral("R");
        else
            qso.eQSL = QStringLiteral("W");
    }

    if (present(Field::qsl_via)) qso.Manager = t.copy(&QSO::Manager, value(Field::qsl_via));
    if (present(Field::state))
        qso.State = t.sharedUpper(RepeatedTexts::State, &QSO::State, value(Field::state));
    if (present(Field::cnty)) qso.County = t.copy(&QSO::County, value(Field::cnty));
    if (present(Field::ve_prov))
        qso.State = t.shared(RepeatedTexts::State, &QSO::State, value(Field::ve_prov));
    // A satellite name of one NUL character is no satellite, as the writer cleans it.
    if (present(Field::sat_name)) {
        const QStringView sat = value(Field::sat_name);
        qso.SatName = sat.size() == 1 && sat[0].unicode() == 0
                          ? QString()
                          : t.shared(RepeatedTexts::Satellite, &QSO::SatName, sat);
    }
    if (present(Field::sat_mode))
        qso.SatMode = t.shared(RepeatedTexts::SatelliteMode, &QSO::SatMode, value(Field::sat_mode));
    if (present(Field::prop_mode) && equals(value(Field::prop_mode), "SAT") && qso.SatName.isEmpty())
        qso.SatName = QStringLiteral("Unknown");

    // Power, kept as the log keeps it (classes or watts). The record gives watts in tx_pwr (or,
    // from another writer, a number in the application field) and the log's class in the
    // application field. A class whose wattage is the record's watts is the class the log wrote
    // ("2xQRP" shares its wattage with "QRP"); other watts become a class by the thresholds. A log
    // of watts takes a class's wattage. A text that is neither ("Unknown", "-") stays as it is.
    {
        const bool hasApp = present(Field::app_talvor_power);
        const QStringView app = hasApp ? value(Field::app_talvor_power) : QStringView();
        const int appClass = hasApp ? detail::powerClassIndex(app) : -1;
        std::optional<qint64> watts;
        const auto wholeWatts = [](QStringView text) -> std::optional<qint64> {
            bool digits = false;
            const double w = detail::leadingNumber(text, &digits);
            if (!digits) return std::nullopt;
            return static_cast<qint64>(std::llround(qBound(0.0, w, 1e12)));
        };
        const auto number = [&t](qint64 v) {
            char buf[24];
            return t.latin1(&QSO::Power, buf, wholeDigits(v, buf));
        };
        if (present(Field::tx_pwr)) watts = wholeWatts(value(Field::tx_pwr));
        if (!watts && hasApp && detail::isNumber(app)) watts = wholeWatts(app);
        if (c.powerAsText) {
            if (appClass >= 0 && (!watts || qint64(c.power[std::size_t(appClass)]) == *watts))
                qso.Power = t.shared(RepeatedTexts::Power, &QSO::Power, app);
            else if (watts)
                qso.Power = detail::powerClass(*watts, c.power);
            else if (hasApp)
                qso.Power = t.shared(RepeatedTexts::Power, &QSO::Power, app);
        } else {
            if (watts)
                qso.Power = number(*watts);
            else if (hasApp)
                qso.Power = appClass >= 0 ? number(c.power[std::size_t(appClass)])
                                          : t.shared(RepeatedTexts::Power, &QSO::Power, app);
        }
    }

    // Satellite: the band of the uplink frequency is the QSO's band; the receive band is the
    // record's band_rx, or else the record's band.
    if (!qso.SatName.isEmpty()) {
        QString rxBand;
        // A receive band of one NUL character is none, as the writer cleans it.
        const QStringView rx = value(Field::band_rx);
        if (present(Field::band_rx) && !rx.isEmpty() && !(rx.size() == 1 && rx[0].unicode() == 0))
            rxBand = LogBandName(rx);
        qso.SatRxBand = rxBand.isEmpty() ? qso.Band : rxBand;
        if (frequencyFromRecord) {
            band = frequencyBand;
            qso.Band = DXCC::XtoMband(band);
        }
    }

    // A band the log derived from the frequency (or a frequency derived from the band) agrees by
    // construction; only a record that carries both can disagree.
    if (frequencyFromRecord && frequencyBand != band) return fail(qso, "Band/Frequency disagree");
    qso.id = 0;
}

} // namespace

namespace detail {

QString RepeatedTexts::get(Kind kind, QStringView text) {
    // The slot: the text's length and three of its characters.
    const qsizetype n = text.size();
    const std::size_t mix = std::size_t(n) * 0x9E3779B1u ^ std::size_t(text[0].unicode()) * 0x85EBCA77u ^
                            std::size_t(text[n / 2].unicode()) * 0xC2B2AE3Du ^
                            std::size_t(text[n - 1].unicode()) * 0x27D4EB2Fu;
    QString& slot = slots_[kind][(mix >> 7) % kSlots];
    // A few characters: compared in place rather than through memcmp.
    bool same = slot.size() == n;
    const auto* const kept = reinterpret_cast<const char16_t*>(slot.constData());
    for (qsizetype k = 0; same && k < n; ++k)
        same = kept[k] == text[k].unicode();
    if (!same) slot = text.toString();
    return slot;
}

Conversion Conversion::current() {
    Conversion c;
    c.power = ADIF::power;
    c.powerAsText = AdifSettings::current().PowerAsText;
    return c;
}

Conversion Conversion::snapshot() {
    Conversion c = current();
    c.tables = DXCC::SnapshotTables();
    return c;
}

void convertRecord(const ScannedRecord& r, QSO& qso, RepeatedTexts* repeated, RecordZones* zones,
                   const Conversion& conversion) {
    QSO fresh;
    Texts texts(qso, repeated);
    if (zones) *zones = {};
    build(r, fresh, texts, zones, conversion);
    qso = std::move(fresh);
}

void convertRecord(const ScannedRecord& r, QSO& qso, RepeatedTexts* repeated, RecordZones* zones) {
    convertRecord(r, qso, repeated, zones, Conversion::current());
}

QSO convertRecord(const ScannedRecord& r) {
    QSO fresh;
    QSO none;
    Texts texts(none, nullptr);
    build(r, fresh, texts, nullptr, Conversion::current());
    return fresh;
}

} // namespace detail

QSO GetADIFQSO(QStringView record) {
    // A value whose length runs past the end ends where the record does, at its "<eor>", as the
    // file reader and the record splitter end it: a record reads the same however it was cut out.
    return detail::convertRecord(detail::scanText(record, 0).fields);
}

} // namespace ADIF
