// The ADIF writers: the export header, the full record, and the LoTW and eQSL upload records.

#include "ADIF.h"

#include "ADIF_Text.h"
#include "AdifSettings.h"
#include "DXCC.h"

#include <cmath>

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
    if (!s.MyCall.isEmpty()) {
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

    qso.State = RemoveNull(qso.State);
    qso.note = RemoveNull(qso.note);
    qso.Iota = RemoveNull(qso.Iota);
    qso.QSLInDate = RemoveNull(qso.QSLInDate);
    qso.QSLOutDate = RemoveNull(qso.QSLOutDate);
    qso.Manager = RemoveNull(qso.Manager);
    qso.QRG = RemoveNull(qso.QRG);
    qso.SatName = RemoveNull(qso.SatName);
    qso.SatMode = RemoveNull(qso.SatMode);
    qso.SatRxBand = RemoveNull(qso.SatRxBand);
    qso.QRG.replace(QLatin1Char(','), QLatin1Char('.'));

    const Country& country = *qso.dxcc;
    const QLatin1Char blank(' ');
    QString out;
    out.reserve(360 + qso.note.size() + qso.Name.size() + qso.QTH.size());

    // Line 1: identity up to the mode.
    appendField(out, QLatin1StringView("<call:"), qso.Callsign);
    out += blank;
    out += QLatin1StringView("<qso_date:8>");
    appendDate(out, qso.DateTime);
    out += blank;
    out += QLatin1StringView("<time_on:6>");
    appendTime(out, qso.DateTime);
    out += blank;
    if (!qso.Band.isEmpty()) {
        appendField(out, QLatin1StringView("<band:"), AdifBandName(qso.Band));
        out += blank;
    }
    const QString freq = megahertz(qso.QRG);
    if (!freq.isEmpty()) {
        appendField(out, QLatin1StringView("<freq:"), freq);
        out += blank;
    }
    const ModeSplit mode = LookupMode(qso.Mode);
    switch (mode.match) {
    case ModeSplit::Match::Mode:
        appendField(out, QLatin1StringView("<mode:"), qso.Mode);
        out += EOL;
        break;
    case ModeSplit::Match::Submode:
        appendField(out, QLatin1StringView("<mode:"), mode.mode);
        out += blank;
        appendField(out, QLatin1StringView("<submode:"), mode.submode);
        out += EOL;
        break;
    case ModeSplit::Match::None:
        appendField(out, QLatin1StringView("<mode:"), qso.Mode);
        out += blank;
        break;
    }

    // Line 2: reports, paper QSL, country and name.
    if (!qso.rstTX.isEmpty()) {
        appendField(out, QLatin1StringView("<rst_sent:"), qso.rstTX);
        out += blank;
    }
    if (!qso.rstRX.isEmpty()) {
        appendField(out, QLatin1StringView("<rst_rcvd:"), qso.rstRX);
        out += blank;
    }
    if (!qso.QSL.isEmpty()) {
        const bool rcvd = is(qso.QSL, 'X') || is(qso.QSL, 'R');
        const char sent = (is(qso.QSL, 'X') || is(qso.QSL, 'S')) ? 'Y' : is(qso.QSL, 'W') ? 'R' : 'N';
        out += QLatin1StringView("<qsl_rcvd:1>");
        out += QLatin1Char(rcvd ? 'Y' : 'N');
        out += blank;
        out += QLatin1StringView("<qsl_sent:1>");
        out += QLatin1Char(sent);
        out += blank;
    }
    if (!qso.QSLOutDate.isEmpty()) {
        appendDateField(out, QLatin1StringView("<qslsdate:"), qso.QSLOutDate);
        out += blank;
    }
    if (!qso.QSLInDate.isEmpty()) {
        appendDateField(out, QLatin1StringView("<qslrdate:"), qso.QSLInDate);
        out += blank;
    }
    if (!qso.QSLmsg.isEmpty()) {
        appendField(out, QLatin1StringView("<qslmsg:"), qso.QSLmsg);
        out += blank;
    }
    if (!qso.State.isEmpty()) {
        appendField(out, QLatin1StringView("<state:"), qso.State);
        out += blank;
    }
    if (!country.DXCC.isEmpty() && country.DXCC != QLatin1String("??") &&
        country.DXCC != QLatin1String("##")) {
        const qint32 entity = country.ADIF != 0 ? country.ADIF : DXCC::GetAdifNumber(country.DXCC);
        // Entity 0 means "no DXCC entity" in ADIF; a country we cannot number is left out instead.
        if (entity > 0) {
            QString n;
            appendNumber(n, entity);
            appendField(out, QLatin1StringView("<dxcc:"), n);
            out += blank;
        }
    }
    if (country.Zone > 0) {
        QString n;
        appendNumber(n, country.Zone);
        appendField(out, QLatin1StringView("<cqz:"), n);
        out += blank;
    }
    if (country.ITU > 0) {
        QString n;
        appendNumber(n, country.ITU);
        appendField(out, QLatin1StringView("<ituz:"), n);
        out += blank;
    }
    if (!qso.Name.isEmpty()) {
        appendField(out, QLatin1StringView("<name:"), qso.Name);
        out += blank;
    }
    out += EOL;

    // Line 3: location, comment, manager and power.
    const struct {
        QLatin1StringView open;
        const QString& value;
    } line3[] = {
        {QLatin1StringView("<qth:"), qso.QTH},         {QLatin1StringView("<comment:"), qso.note},
        {QLatin1StringView("<qsl_via:"), qso.Manager}, {QLatin1StringView("<gridsquare:"), qso.Locator},
        {QLatin1StringView("<iota:"), qso.Iota},       {QLatin1StringView("<cnty:"), qso.County},
    };
    for (const auto& f : line3)
        if (!f.value.isEmpty()) {
            appendField(out, f.open, f.value);
            out += blank;
        }
    if (!qso.Power.isEmpty()) {
        // tx_pwr is a number in ADIF: a class name or any other text travels in the application
        // field, with the class's wattage (when it has one) in tx_pwr.
        bool digits = false;
        qsizetype consumed = 0;
        const double watts = detail::leadingNumber(qso.Power, &digits, &consumed);
        const bool numeric = digits && detail::onlyBlanksFrom(qso.Power, consumed);
        if (!numeric || watts == 0) {
            appendField(out, QLatin1StringView("<app_talvor_power:"), qso.Power);
            out += blank;
            const QString classWatts = ClassWattage(qso.Power);
            if (detail::isNumber(classWatts)) {
                appendField(out, QLatin1StringView("<tx_pwr:"), classWatts);
                out += blank;
            }
        } else {
            appendField(out, QLatin1StringView("<tx_pwr:"), qso.Power);
            out += blank;
        }
    }
    if (!qso.SatName.isEmpty()) {
        out += EOL;
        out += QLatin1StringView("<prop_mode:3>SAT ");
        appendField(out, QLatin1StringView("<sat_name:"), qso.SatName);
        out += blank;
        appendField(out, QLatin1StringView("<sat_mode:"), qso.SatMode);
        out += blank;
        appendField(out, QLatin1StringView("<band_rx:"),
                    qso.SatRxBand.isEmpty() ? QString() : AdifBandName(qso.SatRxBand));
        out += blank;
    }
    out += EOL;

    // Line 4: status fields and the end of the record.
    if (!qso.QSL.isEmpty()) {
        appendField(out, QLatin1StringView("<app_talvor_qsl:"), qso.QSL);
        out += blank;
    }
    if (!qso.LotWQSL.isEmpty()) {
        const char sent = (is(qso.LotWQSL, 'X') || is(qso.LotWQSL, 'S')) ? 'Y'
                          : is(qso.LotWQSL, '-')                         ? 'I'
                                                                         : 'N';
        out += QLatin1StringView("<lotw_qsl_sent:1>");
        out += QLatin1Char(sent);
        out += blank;
        out += QLatin1StringView("<lotw_qsl_rcvd:1>");
        out += QLatin1Char(is(qso.LotWQSL, 'X') ? 'Y' : 'N');
        out += blank;
    }
    if (!qso.eQSL.isEmpty()) {
        const char sent = (is(qso.eQSL, 'X') || is(qso.eQSL, 'S')) ? 'Y' : is(qso.eQSL, '-') ? 'I' : 'N';
        out += QLatin1StringView("<eqsl_qsl_sent:1>");
        out += QLatin1Char(sent);
        out += blank;
        out += QLatin1StringView("<eqsl_qsl_rcvd:1>");
        out += QLatin1Char((is(qso.eQSL, 'X') || is(qso.eQSL, 'R')) ? 'Y' : 'N');
        out += blank;
    }
    if (!qso.Prefix.isEmpty()) {
        appendField(out, QLatin1StringView("<pfx:"), qso.Prefix);
        out += blank;
    }
    out += QLatin1StringView("<eor>");
    out += EOL;
    return out;
}

QString MakeLotWADIFQSO(const QSO& qso) {
    const QLatin1Char blank(' ');
    QString out;
    out.reserve(200);
    appendField(out, QLatin1StringView("<call:"), qso.Callsign);
    out += blank;
    out += QLatin1StringView("<qso_date:8:d>");
    appendDate(out, qso.DateTime);
    out += blank;
    out += QLatin1StringView("<time_on:6>");
    appendTime(out, qso.DateTime);
    out += blank;
    appendField(out, QLatin1StringView("<band:"), qso.Band.isEmpty() ? QString() : AdifBandName(qso.Band));
    out += blank;
    appendField(out, QLatin1StringView("<mode:"), qso.Mode);
    out += blank;
    // A decimal comma would end the number early and send a wrong frequency.
    const QString freq = megahertz(QString(qso.QRG).replace(QLatin1Char(','), QLatin1Char('.')));
    if (!freq.isEmpty()) {
        appendField(out, QLatin1StringView("<freq:"), freq);
        out += QLatin1StringView("  ");
    }
    if (!qso.SatName.isEmpty()) {
        out += QLatin1StringView("<prop_mode:3>SAT ");
        appendField(out, QLatin1StringView("<sat_name:"), qso.SatName);
        out += blank;
        appendField(out, QLatin1StringView("<band_rx:"),
                    qso.SatRxBand.isEmpty() ? QString() : AdifBandName(qso.SatRxBand));
        out += blank;
    }
    out += QLatin1StringView("  <eor>");
    return out;
}

QString MakeeQSLADIFQSO(const QSO& qso) {
    const QLatin1Char blank(' ');
    QString out;
    out.reserve(200 + qso.note.size());
    appendField(out, QLatin1StringView("<call:"), qso.Callsign);
    out += blank;
    out += QLatin1StringView("<qso_date:8:d>");
    appendDate(out, qso.DateTime);
    out += blank;
    out += QLatin1StringView("<time_on:6>");
    appendTime(out, qso.DateTime);
    out += blank;
    if (!qso.SatName.isEmpty()) {
        out += QLatin1StringView("<prop_mode:3>SAT ");
        appendField(out, QLatin1StringView("<band:"), QLatin1StringView("SAT ") + qso.SatMode);
    } else {
        appendField(out, QLatin1StringView("<band:"),
                    qso.Band.isEmpty() ? QString() : AdifBandName(qso.Band));
    }
    out += blank;
    appendField(out, QLatin1StringView("<mode:"), qso.Mode);
    out += blank;
    appendField(out, QLatin1StringView("<rst_sent:"), qso.rstTX);
    out += blank;
    if (!qso.note.isEmpty()) {
        appendField(out, QLatin1StringView("<qslmsg:"), qso.note);
        out += blank;
    }
    out += QLatin1StringView("  <eor>");
    return out;
}

} // namespace ADIF
