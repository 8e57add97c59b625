// The ADIF record reader.

#include "logbook/formats/ADIF.h"

#include "common/records/DXCC.h"
#include "logbook/formats/ADIF_Scan.h"
#include "logbook/formats/ADIF_Text.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/texts/Localisations.h"

#include <QDate>
#include <QTime>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>

namespace ADIF {

namespace {

using detail::Field;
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
    const double r = std::round(v);
    if (r < lo || r > hi) return 0;
    return static_cast<qint32>(r);
}

void putTwo(char* out, int v) {
    out[0] = char('0' + (v / 10) % 10);
    out[1] = char('0' + v % 10);
}

// "YYYYMMDD" of a QSL date as "YYYY-MM-DD": characters 1 to 4, 5 and 6, and the last two. A value
// of another length is no such date; it is kept as it stands (the writer gives it back so).
QString qslDate(QStringView value) {
    if (value.size() != 8) return value.toString();
    QString d(10, Qt::Uninitialized);
    QChar* out = d.data();
    for (qsizetype i = 0, o = 0; i < 8; ++i) {
        if (i == 4 || i == 6) out[o++] = QLatin1Char('-');
        out[o++] = value[i];
    }
    return d;
}

QSO fail(QSO qso, const QString& reason) {
    qso.id = -1;
    qso.note = reason;
    return qso;
}

QSO fail(QSO qso, const char* reason) {
    return fail(std::move(qso), QString::fromLatin1(reason));
}

// The frequency in kHz of a value in MHz, to the nearest hertz, so that a frequency written with
// the same decimals as a band edge of the band plan compares equal to it.
double kiloHertz(double mhz) {
    return mhz < 1e9 ? std::round(mhz * 1e6) / 1000.0 : mhz * 1000.0;
}

// A number with one decimal, correctly rounded as QString::number(v, 'f', 1) gives it, without
// its locale machinery (a frequency of every record goes through here).
QString oneDecimal(double v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    if (ec != std::errc()) return QString::number(v, 'f', 1);
    return QString::fromLatin1(buf, end - buf);
}

// The log's band index of a record's band name (ADIF names two bands otherwise); 0 when the log
// has no such band.
qint32 logBandIndex(QStringView adifBand) {
    if (adifBand.size() == 5 && equals(adifBand, "2190m")) return DXCC::mBandtox(u"2.2km");
    if (adifBand.size() == 6 && equals(adifBand, "1.25cm")) return DXCC::mBandtox(u"1.2cm");
    return DXCC::mBandtox(adifBand);
}

} // namespace

namespace detail {

QSO convertRecord(const ScannedRecord& r) {
    QSO qso;
    qso.dxcc = std::make_shared<Country>();
    qso.dxcc->ADIF = -1; // the record named no entity
    const auto present = [&r](Field f) { return r[f].present; };
    const auto value = [&r](Field f) { return r[f].value; };

    // Date and time, UTC as the record gives them.
    if (!present(Field::qso_date)) return fail(std::move(qso), "Date not found");
    const Digits date(value(Field::qso_date));
    const Field timeField = present(Field::time_on) ? Field::time_on : Field::time_off;
    if (!present(timeField)) return fail(std::move(qso), "Time not found");
    const Digits time(value(timeField));
    if (date.size != 8 || !QDate::isValid(number(date, 0, 4), number(date, 4, 2), number(date, 6, 2)))
        return fail(std::move(qso), Localisations::Msg_Dateisinvalid());
    const int hour = time.size >= 4 ? number(time, 0, 2) : -1;
    const int minute = time.size >= 4 ? number(time, 2, 2) : -1;
    const int second = time.size >= 6 ? number(time, 4, 2) : 0;
    if (time.size < 4 || !QTime::isValid(hour, minute, second))
        return fail(std::move(qso), Localisations::Msg_Timeisinvalid());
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
    qso.DateTime = QString::fromLatin1(dateTime, sizeof dateTime);

    if (!present(Field::call)) return fail(std::move(qso), "Callsign not found");
    qso.Callsign = value(Field::call).toString().toUpper();
    qso.SetPrefix();

    if (present(Field::submode))
        qso.Mode = value(Field::submode).toString().toUpper();
    else if (present(Field::mode))
        qso.Mode = value(Field::mode).toString().toUpper();
    else
        return fail(std::move(qso), "Mode not found");

    // The band is decided once, as an index of the log's band plan; its name and default
    // frequency are the plan's shared texts.
    qint32 band = 0;
    if (present(Field::band)) {
        band = logBandIndex(value(Field::band));
        if (band < 1) return fail(std::move(qso), "Band is out of range");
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
            frequencyBand = DXCC::QRGtoxBand(kHz);
            if (frequencyBand < 1) return fail(std::move(qso), "Frequency is out of range");
            qso.QRG = oneDecimal(kHz);
            frequencyFromRecord = true;
        } else {
            kHz = 0;
        }
    }
    if (band < 1 && !frequencyFromRecord) return fail(std::move(qso), "Frequency/Band not found");
    if (band < 1) {
        band = frequencyBand;
        qso.Band = DXCC::XtoMband(band);
    }
    if (!frequencyFromRecord) qso.QRG = DXCC::mBandToQRG(qso.Band);

    // Country and the other fields.
    if (present(Field::dxcc)) *qso.dxcc = DXCC::ADIFtoCountry(wholeNumber(value(Field::dxcc), 0, 9999));
    // A zone outside its range is no zone: the entity's stays (an export leaves a zone of 0 out,
    // so a QSO comes back with the zones it was logged with).
    if (const qint32 zone = present(Field::cqz) ? wholeNumber(value(Field::cqz), 1, 40) : 0; zone > 0)
        qso.dxcc->Zone = zone;
    if (const qint32 itu = present(Field::ituz) ? wholeNumber(value(Field::ituz), 1, 90) : 0; itu > 0)
        qso.dxcc->ITU = itu;
    if (present(Field::cont)) qso.dxcc->Cnt = value(Field::cont).toString();
    if (present(Field::iota)) qso.Iota = value(Field::iota).toString();
    if (present(Field::gridsquare)) qso.Locator = value(Field::gridsquare).toString().toUpper();
    qso.rstRX =
        present(Field::rst_rcvd) ? value(Field::rst_rcvd).toString() : detail::defaultReport(qso.Mode);
    qso.rstTX =
        present(Field::rst_sent) ? value(Field::rst_sent).toString() : detail::defaultReport(qso.Mode);
    if (present(Field::comment)) qso.note = value(Field::comment).toString();
    if (present(Field::notes)) {
        QString notes = value(Field::notes).toString();
        notes.replace(QLatin1Char('\n'), QLatin1Char('_'));
        notes.replace(QLatin1Char('\r'), QLatin1Char('_'));
        qso.note = qso.note.isEmpty() ? notes : qso.note + QLatin1Char('_') + notes;
    }
    if (present(Field::name)) qso.Name = value(Field::name).toString();
    if (present(Field::qth)) qso.QTH = value(Field::qth).toString();

    // Paper QSL.
    if (present(Field::app_talvor_qsl)) {
        qso.QSL = value(Field::app_talvor_qsl).toString();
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
    if (present(Field::qslrdate)) qso.QSLInDate = qslDate(value(Field::qslrdate));
    if (present(Field::qslsdate)) qso.QSLOutDate = qslDate(value(Field::qslsdate));

    // LoTW. The application field holds one of the log's LoTW letters ("W", "S", "X", "-"), in
    // any letter case; anything else in it (an empty text, a word) is no status, and the standard
    // fields give it, as they give it back after a save.
    qso.LotWQSL = QStringLiteral("W");
    const QString lotwLetter = value(Field::app_talvor_lotwqsl).toString().toUpper();
    if (present(Field::app_talvor_lotwqsl) && lotwLetter.size() == 1 &&
        QStringView(u"WSX-").contains(lotwLetter.at(0))) {
        qso.LotWQSL = lotwLetter;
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

    if (present(Field::qsl_via)) qso.Manager = value(Field::qsl_via).toString();
    if (present(Field::state)) qso.State = value(Field::state).toString().toUpper();
    if (present(Field::cnty)) qso.County = value(Field::cnty).toString();
    if (present(Field::ve_prov)) qso.State = value(Field::ve_prov).toString();
    // A satellite name of one NUL character is no satellite, as the writer cleans it.
    if (present(Field::sat_name)) qso.SatName = RemoveNull(value(Field::sat_name).toString());
    if (present(Field::sat_mode)) qso.SatMode = value(Field::sat_mode).toString();
    if (present(Field::prop_mode) && equals(value(Field::prop_mode), "SAT") && qso.SatName.isEmpty())
        qso.SatName = QStringLiteral("Unknown");

    // Power, kept as the log keeps it (classes or watts). The record gives watts in tx_pwr (or,
    // from another writer, a number in the application field) and the log's class in the
    // application field. A class whose wattage is the record's watts is the class the log wrote
    // ("2xQRP" shares its wattage with "QRP"); other watts become a class by the thresholds. A log
    // of watts takes a class's wattage. A text that is neither ("Unknown", "-") stays as it is.
    {
        const bool hasApp = present(Field::app_talvor_power);
        const QString app = hasApp ? value(Field::app_talvor_power).toString() : QString();
        const QString appWatts = hasApp ? ClassWattage(app) : QString();
        const bool appIsClass = !app.isEmpty() && appWatts != app;
        std::optional<qint64> watts;
        const auto wholeWatts = [](QStringView text) -> std::optional<qint64> {
            bool digits = false;
            const double w = detail::leadingNumber(text, &digits);
            if (!digits) return std::nullopt;
            return static_cast<qint64>(std::llround(qBound(0.0, w, 1e12)));
        };
        if (present(Field::tx_pwr)) watts = wholeWatts(value(Field::tx_pwr));
        if (!watts && hasApp && detail::isNumber(app)) watts = wholeWatts(app);
        if (AdifSettings::current().PowerAsText) {
            if (appIsClass && (!watts || appWatts == QString::number(*watts)))
                qso.Power = app;
            else if (watts)
                qso.Power = PowerClass(*watts);
            else if (hasApp)
                qso.Power = app;
        } else {
            if (watts)
                qso.Power = QString::number(*watts);
            else if (hasApp)
                qso.Power = appWatts;
        }
    }

    // Satellite: the band of the uplink frequency is the QSO's band; the receive band is the
    // record's band_rx, or else the record's band.
    if (!qso.SatName.isEmpty()) {
        QString rxBand;
        // A receive band of one NUL character is none, as the writer cleans it.
        if (present(Field::band_rx) && !RemoveNull(value(Field::band_rx).toString()).isEmpty())
            rxBand = LogBandName(value(Field::band_rx));
        qso.SatRxBand = rxBand.isEmpty() ? qso.Band : rxBand;
        if (frequencyFromRecord) {
            band = frequencyBand;
            qso.Band = DXCC::XtoMband(band);
        }
    }

    // A band the log derived from the frequency (or a frequency derived from the band) agrees by
    // construction; only a record that carries both can disagree.
    if (frequencyFromRecord && frequencyBand != band) return fail(std::move(qso), "Band/Frequency disagree");
    qso.id = 0;
    return qso;
}

} // namespace detail

QSO GetADIFQSO(QStringView record) {
    // A value whose length runs past the end ends where the record does, at its "<eor>", as the
    // file reader and the record splitter end it: a record reads the same however it was cut out.
    return detail::convertRecord(detail::scanText(record, 0).fields);
}

} // namespace ADIF
