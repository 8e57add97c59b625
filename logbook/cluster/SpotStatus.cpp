// How new a spot is for the log: the spotted call on the spot's band in its mode class, the
// country's cached status string, and the IOTA reference's QSOs. Every log value is a bound
// parameter; without a log nothing is asked and nothing is shown, and the status reads empty.
#include "logbook/cluster/SpotAnalysis.h"

#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_SpotQueries.h"

namespace {

bool logOpen() {
    return DBModul::DBase() != nullptr;
}

QChar cell(const QString& status, int band, int modeClass) {
    if (band < 1 || band > 12 || modeClass < 1 || modeClass > 3) return QChar();
    const int i = (band - 1) * 4 + modeClass - 1;
    return i < status.size() ? status[i].toUpper() : QChar();
}

bool confirmed(QChar c) {
    return c == u'X' || c == u'P' || c == u'L';
}

bool worked(QChar c) {
    return c == u'W' || confirmed(c);
}

bool any(const QString& status, bool (*test)(QChar)) {
    for (const QChar c : status)
        if (test(c.toUpper())) return true;
    return false;
}

} // namespace

namespace SpotPipeline {
void AskLog(SpotAnalysis& a, const SpotOptions& o, bool changeSound, bool marathon, bool readStatus);
void EndOfLines() {
    DBModul::EndOfSpotLines();
}

} // namespace SpotPipeline

namespace SpotStages {

QChar BandModeCell(const SpotAnalysis& a) {
    return cell(a.statusString, a.band, a.modeClass);
}

void FlagsFromStatus(SpotAnalysis& a) {
    const QString& s = a.statusString;
    // A spot outside the twelve bands, or without a mode class, has no cells of its own: it reads
    // none and so raises no band, mode or band-and-mode flag.
    const bool own = a.band >= 1 && a.band <= 12 && a.modeClass >= 1 && a.modeClass <= 3;
    const bool band = own, mode = own;
    auto bandHas = [&](bool (*test)(QChar)) {
        for (int c = 1; c <= 3; ++c)
            if (test(cell(s, a.band, c))) return true;
        return false;
    };
    auto modeHas = [&](bool (*test)(QChar)) {
        for (int b = 1; b <= 12; ++b)
            if (test(cell(s, b, a.modeClass))) return true;
        return false;
    };
    a.countryUnconfirmed = !any(s, confirmed);
    a.bandUnconfirmed = !a.countryUnconfirmed && band && !bandHas(confirmed);
    a.modeUnconfirmed = !a.countryUnconfirmed && mode && !modeHas(confirmed);
    a.countryNeverWorked = !any(s, worked);
    a.bandNeverWorked = !a.countryNeverWorked && band && !bandHas(worked);
    a.modeNeverWorked = !a.countryNeverWorked && mode && !modeHas(worked);
}

void Status(SpotAnalysis& a, bool changeSound) {
    SpotPipeline::AskLog(a, SpotOptions{}, changeSound, false, true);
}

QString IotaInText(const QString& text, int from, bool usaTest) {
    auto find = [&](const char* prefix) {
        return text.indexOf(QLatin1String(prefix), from, Qt::CaseInsensitive);
    };
    qsizetype at = -1;
    for (const char* p : {"AN-", "AF-", "EU-", "OC-", "NA-"})
        if ((at = find(p)) >= 0) break;
    if (at < 0) {
        at = find("SA-");
        if (at >= 0 && usaTest && at >= 1 &&
            text.mid(at - 1, 3).compare(QLatin1String("USA"), Qt::CaseInsensitive) == 0)
            at = -1;
        if (at < 0 && (usaTest || find("SA-") < 0)) at = find("AS-");
    }
    if (at < 0) return {};
    // A fraction is cut off: the whole number before it counts.
    const int number = LeadingInt(text.mid(at + 3));
    if (number <= 0) return {};
    if (at > 0) {
        const QChar before = text[at - 1].toUpper();
        if ((before >= u'A' && before <= u'Z') || (before >= u'0' && before <= u'9')) return {};
    }
    return text.mid(at, 3).toUpper() + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

} // namespace SpotStages

namespace SpotPipeline {

// The IOTA reference of the spot (the log's answers about it come with the status); `live` adds the
// DX spot's fix of a short reference and the spot record.
void IotaReference(SpotAnalysis& a, bool live) {
    QString ref =
        live ? SpotStages::IotaInText(a.comment, 0, true) : SpotStages::IotaInText(a.lineRest, 9, false);
    if (ref.isEmpty()) ref = a.dxCountry.Iota;
    if (ref.isEmpty()) {
        a.iotaRef = QStringLiteral("      ");
        return;
    }
    if (live && ref.size() == 5) ref.insert(3, u'0');
    a.iotaRef = ref;
    if (live) {
        a.spotRecordWanted = true;
        a.spotRecord.iota = ref.trimmed();
    }
}

// The IOTA reference's colour and, for a DX spot, the text its alert speaks.
void IotaColour(SpotAnalysis& a, const SpotOptions& o, bool live) {
    if (a.iotaRef.trimmed().isEmpty()) return;
    if (a.iotaNeverWorked)
        a.iotaColor = o.red;
    else if (a.iotaUnconfirmed)
        a.iotaColor = o.yellow;
    if (!live) return;
    a.iotaSpokenText = a.iotaRef;
    static const char* const names[][2] = {
        {"AF-", "Africa  "},        {"AS-", "Asia  "},    {"EU-", "Europe  "},    {"NA-", "North America  "},
        {"SA-", "South America  "}, {"OC-", "Oceania  "}, {"AN-", "Antarctica  "}};
    for (const auto& n : names) {
        const qsizetype at = a.iotaSpokenText.indexOf(QLatin1String(n[0]));
        if (at >= 0) a.iotaSpokenText.replace(at, 3, QLatin1String(n[1]));
    }
}

// Everything the pass asks the log, in one statement and so one read of the file: the call on the
// band in the mode class, the country's status string, the IOTA reference's QSOs and, with the DX
// Marathon marking, the four year queries. Every value is bound; without a log nothing is asked.
void AskLog(SpotAnalysis& a, const SpotOptions& o, bool changeSound, bool marathon, bool readStatus) {
    if (!logOpen()) {
        a.statusString.clear();
        SpotStages::FlagsFromStatus(a);
        return;
    }
    const bool call = a.band > 0 && a.modeClass > 0;
    const bool iota = !a.iotaRef.trimmed().isEmpty();
    DBModul::SpotQuestion question{.call = call ? QVariant(a.dxCall.toUpper()) : QVariant(),
                                   .band = a.bandName,
                                   .countryKey = !readStatus || a.dxCountry.DXCC == QLatin1String("??")
                                                     ? QVariant()
                                                     : QVariant(a.dxCountry.DXCC),
                                   .iota = iota ? QVariant(a.iotaRef) : QVariant(),
                                   .modeClass = a.modeClass};
    if (marathon) question.year = {a.dxCountry.ADIF, a.dxCountry.Zone, DxMarathon::YearStart()};
    const std::optional<std::array<QVariant, 8>> rs = DBModul::AskSpotLog(question);
    const bool answered = rs.has_value();
    auto number = [&](int i) { return answered ? (*rs)[size_t(i)].toLongLong() : 0; };
    if (call && number(0) > 0) {
        a.callWorkedOnBandMode = true;
        if (changeSound) a.spotSoundMode = 0;
    }
    a.statusString = answered ? (*rs)[1].toString() : QString();
    SpotStages::FlagsFromStatus(a);
    if (iota && number(2) > 0) {
        a.iotaNeverWorked = false;
        if (number(3) > 0) a.iotaUnconfirmed = false;
    }
    if (answered && marathon) {
        a.marathonNewCountry = a.dxCountry.ADIF != 0 && number(4) != 0;
        a.marathonNewCountryOnBand = a.dxCountry.ADIF != 0 && number(5) != 0;
        a.marathonNewZone = a.dxCountry.Zone != 0 && number(6) != 0;
        a.marathonNewZoneOnBand = a.dxCountry.Zone != 0 && number(7) != 0;
    }
    auto colour = [&](bool flag) { return flag ? o.red : a.defaultColor; };
    a.marathonCountryColor = colour(a.marathonNewCountry);
    a.marathonCountryBandColor = colour(a.marathonNewCountryOnBand);
    a.marathonZoneColor = colour(a.marathonNewZone);
    a.marathonZoneBandColor = colour(a.marathonNewZoneOnBand);
}

} // namespace SpotPipeline
