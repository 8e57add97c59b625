// The ADIF writers: the export header, the full record, and the LoTW and eQSL upload records.

#include "logbook/formats/ADIF.h"

#include "common/records/DXCC.h"
#include "logbook/formats/ADIF_Text.h"
#include "logbook/formats/AdifSettings.h"

#include <cmath>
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

// The frequency in MHz from kHz text: at least one integer digit, a point and three to six
// decimals, taken to the nearest sixth decimal (a hertz). Empty when the value is not above 0.
QString megahertz(QStringView kHzText) {
    const qint64 hz = hertz(kHzText);
    if (hz <= 0) return QString();
    QString out;
    appendNumber(out, hz / 1000000);
    char frac[7];
    qint64 f = hz % 1000000;
    for (int i = 5; i >= 0; --i) {
        frac[i] = char('0' + f % 10);
        f /= 10;
    }
    int digits = 6;
    while (digits > 3 && frac[digits - 1] == '0')
        --digits;
    out += QLatin1Char('.');
    out += QLatin1StringView(frac, digits);
    return out;
}

// Appends "YYYYMMDD" from a date "YYYY-MM-DD" (the first 10 characters, "-" removed).
void appendDate(QString& out, QStringView date) {
    date = date.left(10);
    if (date.size() == 10 && date[4] == QLatin1Char('-') && date[7] == QLatin1Char('-')) {
        out += date.sliced(0, 4);
        out += date.sliced(5, 2);
        out += date.sliced(8, 2);
        return;
    }
    for (QChar c : date)
        if (c != QLatin1Char('-')) out += c;
}

// Appends "HHMMSS" from characters 12 to 19 of a log date-time, ":" removed.
void appendTime(QString& out, QStringView dateTime) {
    const QStringView t = dateTime.size() > 11 ? dateTime.sliced(11).left(8) : QStringView();
    if (t.size() == 8 && t[2] == QLatin1Char(':') && t[5] == QLatin1Char(':')) {
        out += t.sliced(0, 2);
        out += t.sliced(3, 2);
        out += t.sliced(6, 2);
        return;
    }
    for (QChar c : t)
        if (c != QLatin1Char(':')) out += c;
}

// A field whose value is a date with "-" removed.
void appendDateField(QString& out, QLatin1StringView open, QStringView date) {
    QString d;
    appendDate(d, date);
    appendField(out, open, d);
}

bool is(const QString& letter, char c) {
    return letter.size() == 1 && letter.at(0).toUpper() == QLatin1Char(c);
}

// How an online service's state letter is exported as "sent": "X" (confirmed) and "S" (sent) as
// Y, "-" (not to be sent) as I, anything else as N.
char onlineSent(const QString& state) {
    return (is(state, 'X') || is(state, 'S')) ? 'Y' : is(state, '-') ? 'I' : 'N';
}

constexpr QLatin1Char kBlank(' ');

// A field and the blank that separates it from the next one on its line.
void appendSpaced(QString& out, QLatin1StringView open, QStringView value) {
    appendField(out, open, value);
    out += kBlank;
}

// The same for a field that is left out when its value is empty.
void appendSpacedIfSet(QString& out, QLatin1StringView open, QStringView value) {
    if (!value.isEmpty()) appendSpaced(out, open, value);
}

void appendSpacedNumber(QString& out, QLatin1StringView open, qint64 n) {
    QString text;
    appendNumber(text, n);
    appendSpaced(out, open, text);
}

// A field of one letter whose length the tag already holds ("<qsl_sent:1>").
void appendLetter(QString& out, QLatin1StringView tag, char letter) {
    out += tag;
    out += QLatin1Char(letter);
    out += kBlank;
}

// What every record opens with: the call, the date under `dateTag` and the time.
void appendIdentity(QString& out, const QSO& qso, QLatin1StringView dateTag) {
    appendSpaced(out, QLatin1StringView("<call:"), qso.Callsign);
    out += dateTag;
    appendDate(out, qso.DateTime);
    out += kBlank;
    out += QLatin1StringView("<time_on:6>");
    appendTime(out, qso.DateTime);
    out += kBlank;
}

// The ADIF name of a log band; empty for no band.
QString adifBand(const QString& logBand) {
    return logBand.isEmpty() ? QString() : AdifBandName(logBand);
}

// The satellite fields: the propagation mode, the satellite, its mode when asked, the receive band.
void appendSatellite(QString& out, const QSO& qso, bool withMode) {
    out += QLatin1StringView("<prop_mode:3>SAT ");
    appendSpaced(out, QLatin1StringView("<sat_name:"), qso.SatName);
    if (withMode) appendSpaced(out, QLatin1StringView("<sat_mode:"), qso.SatMode);
    appendSpaced(out, QLatin1StringView("<band_rx:"), adifBand(qso.SatRxBand));
}

} // namespace

QString MakeADIFHead() {
    const AdifSettings& s = AdifSettings::current();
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

QString MakeADIFQSO(QSO& qso) {
    if (!qso.dxcc) return QString(); // every caller attaches a Country; without one there is no record
    if (subModes.size() < 2) InitModesArray();

    for (QString* field : {&qso.State, &qso.note, &qso.Iota, &qso.QSLInDate, &qso.QSLOutDate, &qso.Manager,
                           &qso.QRG, &qso.SatName, &qso.SatMode, &qso.SatRxBand})
        *field = RemoveNull(*field);
    qso.QRG.replace(QLatin1Char(','), QLatin1Char('.'));

    const Country& country = *qso.dxcc;
    QString out;
    out.reserve(360 + qso.note.size() + qso.Name.size() + qso.QTH.size());

    // Line 1: identity up to the mode.
    appendIdentity(out, qso, QLatin1StringView("<qso_date:8>"));
    if (!qso.Band.isEmpty()) appendSpaced(out, QLatin1StringView("<band:"), AdifBandName(qso.Band));
    appendSpacedIfSet(out, QLatin1StringView("<freq:"), megahertz(qso.QRG));
    const ModeSplit mode = LookupMode(qso.Mode);
    switch (mode.match) {
    case ModeSplit::Match::Mode:
        appendField(out, QLatin1StringView("<mode:"), qso.Mode);
        out += EOL;
        break;
    case ModeSplit::Match::Submode:
        appendSpaced(out, QLatin1StringView("<mode:"), mode.mode);
        appendField(out, QLatin1StringView("<submode:"), mode.submode);
        out += EOL;
        break;
    case ModeSplit::Match::None:
        appendSpaced(out, QLatin1StringView("<mode:"), qso.Mode);
        break;
    }

    // Line 2: reports, paper QSL, country and name.
    // A report left empty is written empty where the reader would otherwise give the mode's
    // default: the QSO comes back as it was logged.
    const bool emptyReportReadsBack = detail::defaultReport(qso.Mode.toUpper()).isEmpty();
    for (const auto& [open, report] : {std::pair{QLatin1StringView("<rst_sent:"), &qso.rstTX},
                                       std::pair{QLatin1StringView("<rst_rcvd:"), &qso.rstRX}})
        if (!report->isEmpty() || !emptyReportReadsBack) appendSpaced(out, open, *report);
    if (!qso.QSL.isEmpty()) {
        const bool rcvd = is(qso.QSL, 'X') || is(qso.QSL, 'R');
        const char sent = (is(qso.QSL, 'X') || is(qso.QSL, 'S')) ? 'Y' : is(qso.QSL, 'W') ? 'R' : 'N';
        appendLetter(out, QLatin1StringView("<qsl_rcvd:1>"), rcvd ? 'Y' : 'N');
        appendLetter(out, QLatin1StringView("<qsl_sent:1>"), sent);
    }
    if (!qso.QSLOutDate.isEmpty()) {
        appendDateField(out, QLatin1StringView("<qslsdate:"), qso.QSLOutDate);
        out += kBlank;
    }
    if (!qso.QSLInDate.isEmpty()) {
        appendDateField(out, QLatin1StringView("<qslrdate:"), qso.QSLInDate);
        out += kBlank;
    }
    appendSpacedIfSet(out, QLatin1StringView("<qslmsg:"), qso.QSLmsg);
    appendSpacedIfSet(out, QLatin1StringView("<state:"), qso.State);
    qint32 entity = 0;
    if (!country.DXCC.isEmpty() && country.DXCC != QLatin1String("??") &&
        country.DXCC != QLatin1String("##")) {
        entity = country.ADIF != 0 ? country.ADIF : DXCC::GetAdifNumber(country.DXCC);
        // Entity 0 means "no DXCC entity" in ADIF; a country we cannot number is left out instead.
        if (entity > 0) appendSpacedNumber(out, QLatin1StringView("<dxcc:"), entity);
    }
    // The continent goes out where the entity does not give it back: a QSO whose continent is not
    // its entity's (a station that works under an area of another continent), one without an
    // entity, a continent the log keeps as it came, or none beside an entity. The unknown
    // continent of a QSO without an entity says nothing.
    {
        const QString implied = entity > 0 ? DXCC::ADIFtoCountry(entity).Cnt : QString();
        const bool unknown = entity <= 0 && country.Cnt == QLatin1String("??");
        if (country.Cnt != implied && !unknown) appendSpaced(out, QLatin1StringView("<cont:"), country.Cnt);
    }
    if (country.Zone > 0) appendSpacedNumber(out, QLatin1StringView("<cqz:"), country.Zone);
    if (country.ITU > 0) appendSpacedNumber(out, QLatin1StringView("<ituz:"), country.ITU);
    appendSpacedIfSet(out, QLatin1StringView("<name:"), qso.Name);
    out += EOL;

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
            // A class whose wattage was never set (0) has no power to tell.
            const QString classWatts = ClassWattage(qso.Power);
            const bool unsetClass = classWatts != qso.Power && !(detail::leadingNumber(classWatts) > 0);
            if (detail::isNumber(classWatts) && !unsetClass)
                appendSpaced(out, QLatin1StringView("<tx_pwr:"), classWatts);
        } else {
            appendSpaced(out, QLatin1StringView("<tx_pwr:"), qso.Power);
        }
    }
    if (!qso.SatName.isEmpty()) {
        out += EOL;
        appendSatellite(out, qso, true);
    } else {
        // A satellite mode without a satellite is still part of the QSO; without a satellite
        // name the record is no satellite record, so it carries the mode alone.
        appendSpacedIfSet(out, QLatin1StringView("<sat_mode:"), qso.SatMode);
    }
    out += EOL;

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
    out += QLatin1StringView("<eor>");
    out += EOL;
    return out;
}

QString MakeLotWADIFQSO(const QSO& qso) {
    QString out;
    out.reserve(200);
    appendIdentity(out, qso, QLatin1StringView("<qso_date:8:d>"));
    appendSpaced(out, QLatin1StringView("<band:"), adifBand(qso.Band));
    appendSpaced(out, QLatin1StringView("<mode:"), qso.Mode);
    // A decimal comma would end the number early and send a wrong frequency.
    const QString freq = megahertz(QString(qso.QRG).replace(QLatin1Char(','), QLatin1Char('.')));
    if (!freq.isEmpty()) {
        appendField(out, QLatin1StringView("<freq:"), freq);
        out += QLatin1StringView("  ");
    }
    if (!qso.SatName.isEmpty()) appendSatellite(out, qso, false);
    out += QLatin1StringView("  <eor>");
    return out;
}

QString MakeeQSLADIFQSO(const QSO& qso) {
    QString out;
    out.reserve(200 + qso.note.size());
    appendIdentity(out, qso, QLatin1StringView("<qso_date:8:d>"));
    if (!qso.SatName.isEmpty()) {
        out += QLatin1StringView("<prop_mode:3>SAT ");
        appendSpaced(out, QLatin1StringView("<band:"), QString(QLatin1StringView("SAT ") + qso.SatMode));
    } else {
        appendSpaced(out, QLatin1StringView("<band:"), adifBand(qso.Band));
    }
    appendSpaced(out, QLatin1StringView("<mode:"), qso.Mode);
    appendSpaced(out, QLatin1StringView("<rst_sent:"), qso.rstTX);
    appendSpacedIfSet(out, QLatin1StringView("<qslmsg:"), qso.note);
    out += QLatin1StringView("  <eor>");
    return out;
}

} // namespace ADIF
