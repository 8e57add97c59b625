// The two passes over one received line, stage after stage, and what they leave for the windows:
// the coloured pieces of the DX list window, the main window and the terminal, the list row, the
// band-map colour and the spot database's QSL manager.
#include "logbook/cluster/SpotAlerts.h"
#include "logbook/cluster/SpotAnalysis.h"

#include "common/records/Calculations.h"
#include "common/records/DXCC.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/cluster/ClusterText.h"
#include "logbook/db/DBModul.h"

using namespace Stringfunktionen;

namespace SpotPipeline {
QString DistanceUnit();
void IotaReference(SpotAnalysis& a, bool live);
void IotaColour(SpotAnalysis& a, const SpotOptions& o, bool live);
void AskLog(SpotAnalysis& a, const SpotOptions& o, bool changeSound, bool marathon, bool readStatus);
} // namespace SpotPipeline

namespace {

const QString kSixBlanks = QStringLiteral("      ");

// The colour of an unknown mode: the packet terminal marks it only below 6 m and above 2 m.
QColor unknownMode(const SpotAnalysis& a, const SpotOptions& o) {
    // Without `o.packet` an unknown mode is magenta on every frequency. With it, both limits still
    // belong to the unmarked range: 50000 and 140000 keep the default colour, 49999 does not.
    if (!o.packet || a.qrg < 50000 || a.qrg > 140000) return o.magenta;
    return a.defaultColor;
}

// Must run before anything else touches the analysis: it sets the clock that the country lookups
// and the date check read, and gives the colours a neutral start that later stages override.
void setup(SpotAnalysis& a, const SpotEnvironment& env) {
    // The clock's wall time moved back by the offset, so no time zone takes part.
    const QDateTime wall(env.localNow.date(), env.localNow.time(), Qt::UTC);
    // The offset is in minutes east of UTC: with 120, a local 14:30 becomes 12:30. Widening to
    // qint64 comes before the multiplication by 60.
    a.utcNow = a.spotDate = wall.addSecs(-qint64(env.UTCOffset) * 60);
    a.distanceUnit = SpotPipeline::DistanceUnit();
    a.spotSoundMode = env.SoundMode;
    a.iotaColor = a.qrgColor = a.modeColor = a.callColor = a.callStatusColor = a.spotColor = a.defaultColor;
    a.marathonCountryColor = a.marathonCountryBandColor = a.marathonZoneColor = a.marathonZoneBandColor =
        a.defaultColor;
}

// The colours of a spot whose country is confirmed somewhere (the tables' first matching rows).
void confirmedColours(SpotAnalysis& a, const SpotOptions& o) {
    // Red means never worked, yellow unconfirmed. The band-and-mode colours blue and green reach
    // the frequency when the mode by itself is neither unconfirmed nor new; otherwise the mode
    // column carries the message.
    if (a.bandUnconfirmed)
        a.qrgColor = a.bandNeverWorked ? o.red : o.yellow;
    else if (a.bandModeUnconfirmed && !a.modeUnconfirmed && !a.modeNeverWorked)
        a.qrgColor = a.bandModeNeverWorked ? o.blue : o.green;
    // Stands after the band tests so that magenta wins over their choice for a frequency outside
    // the known bands.
    if (a.band == 0) a.qrgColor = o.magenta;
    if (a.modeClass == 0)
        a.modeColor = unknownMode(a, o);
    else if (a.modeUnconfirmed)
        a.modeColor = a.modeNeverWorked ? o.red : o.yellow;
    else if (a.bandModeUnconfirmed && !a.bandUnconfirmed && !a.bandNeverWorked)
        a.modeColor = a.bandModeNeverWorked ? o.blue : o.green;
    // A call already worked on this band and mode stays green even when it is watched. The watch
    // colour goes to `callColor` alone, so `callStatusColor` still tells the log status.
    if (a.callWorkedOnBandMode)
        a.callColor = a.callStatusColor = o.green;
    else if (a.watchedCall)
        a.callColor = o.lightred;
}

// The five blanks that keep the columns of a line without a grid square under lines that have one.
QString locatorFiller(const SpotAnalysis& a, const SpotEnvironment& env) {
    const bool grid = env.DXGrid && *env.DXGrid;
    // The comment's last four characters are tested as the front of a six-character locator:
    // "JO62" is checked as "JO62LL". If that is valid the line already has its square and gets no
    // filler.
    if (!grid || Calculations::CheckLocatorIsValid(a.comment.right(4) + QStringLiteral("LL"))) return {};
    return QStringLiteral("     ");
}

// Runs after the log has been asked, as it picks one of three cases from the country's status:
// unresolved, unconfirmed country, or confirmed country. The alert for the case is raised here
// too, so a spot dropped before this call gets none of these alerts.
void dxOutput(SpotAnalysis& a, const SpotOptions& o, const SpotEnvironment& env) {
    const bool unknown = a.dxCountry.DXCC == QLatin1String("??");
    // The mark and the blank are both one character wide, so the columns after the call line up
    // for either kind of station.
    a.markedCall = a.dxCall + (a.isLoTWUser ? u'.' : u' ');
    const bool newCountry = !unknown && a.countryUnconfirmed;
    QColor modePiece = a.modeColor;
    if (unknown) {
        SpotAlerts::Unresolved(a);
        a.callColor = a.callStatusColor = o.magenta;
        modePiece = a.modeName == QLatin1String("????") ? unknownMode(a, o) : a.defaultColor;
    } else if (newCountry) {
        a.modeColor = modePiece = a.modeName == QLatin1String("????") ? unknownMode(a, o) : a.defaultColor;
        SpotAlerts::Country(a, o);
    } else {
        SpotAlerts::BandOrMode(a, o);
        // Must come before `modePiece` is read from `a.modeColor`, and after the alert, so that
        // the colours chosen here are the ones shown.
        confirmedColours(a, o);
        modePiece = a.modeColor;
    }
    const QString qrg10 = FillLeft(a.qrgText, 10);
    auto& dx = a.dxWindow;
    // For an unresolved or new country the frequency joins the spotter's uncoloured piece.
    // `a.qrgColor` is not cleared, and `ListRow` still uses it as the tag of its frequency cell.
    if (unknown || newCountry) {
        dx.push_back({a.spotterField + qrg10, a.defaultColor});
    } else {
        dx.push_back({a.spotterField, a.defaultColor});
        dx.push_back({qrg10, a.qrgColor});
    }
    dx.push_back({FillMid(a.modeName, 7), modePiece});
    dx.push_back({a.markedCall, a.callColor});
    dx.push_back({a.comment, a.defaultColor});
    if (!unknown)
        if (const QString filler = locatorFiller(a, env); !filler.isEmpty())
            dx.push_back({filler, a.defaultColor});
    dx.push_back({u' ' + a.iotaRef, a.iotaColor});
    dx.push_back({u' ' + a.dxCountry.Cntry, a.marathonCountryColor});
    dx.push_back({a.distanceText + u'\n', a.defaultColor});

    auto& main = a.mainWindow;
    // The line break leads here, whereas the DX window's line ends with one.
    main.push_back({u'\n' + FillRight(a.markedCall, 10), a.callColor});
    main.push_back({FillLeft(a.qrgText, 9), unknown || newCountry ? a.defaultColor : a.qrgColor});
    main.push_back({FillMid(a.modeName, 7), modePiece});
    main.push_back({u' ' + a.iotaRef, a.iotaColor});
    main.push_back({u' ' + a.spotTime, a.defaultColor});
    // Lists and windows see the call without its padding.
    a.markedCall = a.markedCall.trimmed();
}

void showDxColours(SpotAnalysis& a, const SpotOptions& o) {
    // Band 0 enters neither branch, so a magenta frequency set by the caller stays and the call
    // can take just the watch colour.
    if (a.band >= 1 && a.band <= 12 && a.dxCountry.DXCC != QLatin1String("??")) {
        // A first choice that the tests below may replace. Its red frequency remains when the band
        // is not flagged unconfirmed and no band-and-mode colour applies.
        if (a.bandNeverWorked)
            a.qrgColor = o.red;
        else if (a.modeNeverWorked)
            a.modeColor = o.red;
        else if (a.bandUnconfirmed)
            a.qrgColor = o.yellow;
        // Gets default-constructed options, not the user's `o`, unlike the same call in
        // `AnalyseDX`.
        SpotAlerts::BandMode(a, SpotOptions{});
        if (a.bandUnconfirmed)
            a.qrgColor = a.bandNeverWorked ? o.red : o.yellow;
        else if (a.bandModeUnconfirmed && !a.modeUnconfirmed && !a.modeNeverWorked)
            a.qrgColor = a.bandModeNeverWorked ? o.blue : o.green;
        if (a.modeClass > 0) {
            if (a.modeUnconfirmed)
                a.modeColor = a.modeNeverWorked ? o.red : o.yellow;
            else if (a.bandModeUnconfirmed && !a.bandUnconfirmed && !a.bandNeverWorked)
                a.modeColor = a.bandModeNeverWorked ? o.blue : o.green;
        } else if (a.qrg < 50000 || a.qrg > 140000) {
            a.modeColor = o.magenta;
        }
        if (a.callWorkedOnBandMode) a.callColor = o.green;
        // The country outranks the call: red replaces the green set just before, and a call worked
        // on this band and mode in an unconfirmed country turns blue instead of yellow.
        if (a.countryNeverWorked)
            a.callColor = o.red;
        else if (a.countryUnconfirmed)
            a.callColor = a.callWorkedOnBandMode ? o.blue : o.yellow;
        // Copied before the watch colour is applied below, so the status colour keeps what the log
        // said.
        a.callStatusColor = a.callColor;
    } else if (a.band >= 1 && a.band <= 12) {
        a.callColor = a.callStatusColor = o.magenta;
    }
    if (a.watchedCall) a.callColor = o.lightred;
}

// The collecting path's spotter: between the line's last "<" and the ">" after it.
QString showDxSpotter(const QString& line) {
    const qsizetype lt = line.lastIndexOf(u'<');
    const qsizetype gt = lt < 0 ? -1 : line.indexOf(u'>', lt + 1);
    if (gt < 0) return {};
    QString s = line.mid(lt + 1, gt - lt - 1).trimmed();
    // A spotter cut off after its hyphen is completed: "<XX1XX->" gives "XX1XX-#".
    if (s.endsWith(u'-')) s += u'#';
    return s;
}

int continentIndex(const Country& c) {
    // The result indexes the continent filters after a cast to size_t, where a negative number
    // would become a huge index. So -1 becomes 0 and 9 becomes 7.
    return qMin(7, qMax(0, DXCC::ContToX(c.Cnt)));
}

} // namespace

namespace SpotPipeline {

SpotAnalysis AnalyseDX(const QString& line, const SpotOptions& o, const SpotEnvironment& env) {
    SpotAnalysis a;
    setup(a, env);
    if (!o.ShowDX || !line.contains(QStringLiteral("dx de "), Qt::CaseInsensitive)) {
        a.exit = SpotExit::Gate;
        return a;
    }
    SpotAlerts::PrepareSounds(a, o);
    // The stages below need the parsed call, band and mode, so a line refused here goes back
    // before the log is asked.
    if (!SpotStages::ParseAndFilter(a, line, o, env)) return a;
    SpotAlerts::WatchedCall(a, o);
    IotaReference(a, true);
    AskLog(a, o, true, o.MarkForDxMarathon, true);
    IotaColour(a, o, true);
    SpotAlerts::Iota(a, o);
    SpotAlerts::BandMode(a, o);
    // Needs the log status, hence its place after `AskLog`. A spot refused here has no window
    // pieces yet, as `dxOutput` has not run.
    if (!SpotAlerts::PassesNewOnesOnly(a, o)) {
        a.exit = SpotExit::NewOnesOnly;
        return a;
    }
    dxOutput(a, o, env);
    a.spotColor = BandMapColour(a, o);
    if (const QString manager = SpotStages::ManagerInLine(a.lineText); !manager.isEmpty()) {
        a.spotRecord.manager = manager;
        a.spotRecordWanted = true;
    }
    return a;
}

SpotAnalysis AnalyseShowDX(const QString& line, const SpotOptions& o, const SpotEnvironment& env,
                           bool collecting) {
    SpotAnalysis a;
    setup(a, env);
    a.rawLine = line.left(line.size() - 1);
    QString text = line.trimmed();
    // `trimmed()` stops at control characters that are not white space, such as a bell at the
    // line's end; this loop takes those too.
    while (!text.isEmpty() && text.back().unicode() < 33)
        text.chop(1);
    // Each `Extract` takes the first word off `text`, so the order matters: frequency, then call,
    // and what is left begins with the date.
    a.qrgText = Extract(text, QStringLiteral(" "));
    a.qrg = ClusterText::Val(a.qrgText);
    a.band = DXCC::QRGtoxBand(a.qrg);
    if (a.band < 0 || a.band > 12) {
        // Zero keeps the value usable as an index of `ShowBand` further down.
        a.band = 0;
        a.qrgColor = o.magenta;
    }
    a.bandName = DXCC::XtoMband(a.band);
    a.modeClass = DXCC::QRGtoxMode(a.qrg);
    if (a.modeClass < 0) {
        a.modeClass = 0;
        if (a.qrg < 50000 || a.qrg > 140000) a.modeColor = o.magenta;
    }
    a.modeName = DXCC::xToMode(a.modeClass);
    SpotStages::DigitalWords(a, text);
    a.dxCall = Extract(text, QStringLiteral(" "));
    a.watchedCall = SpotStages::Watched(o.AnnCalls, a.dxCall);
    a.dxCountry = DXCC::GetDXCC(a.dxCall, a.utcNow);
    a.lineRest = text;
    // A one-digit day (or none) gets its "0"; a day written with two digits ("01-Jun") keeps them.
    const bool twoDigits = a.lineRest.size() >= 2 && a.lineRest[0].isDigit() && a.lineRest[1].isDigit();
    // The padding makes the fixed columns read below fit: "1-Jun-2024 1234Z" becomes "01-Jun-2024
    // 1234Z", with the month at 3, the year at 7, the hour at 12, the minute at 14 and the comment
    // from 17.
    if (SpotStages::LeadingInt(a.lineRest) < 10 && !twoDigits) a.lineRest.prepend(u'0');
    IotaReference(a, false);
    AskLog(a, o, false, o.MarkForDxMarathon, a.band >= 1 && a.band <= 12);
    IotaColour(a, o, false);
    showDxColours(a, o);
    a.isLoTWUser = env.lotw && env.lotw->contains(a.dxCall);
    a.markedCall = a.dxCall + (a.isLoTWUser ? u'.' : u' ');
    a.terminal = {{FillLeft(a.qrgText, 10), a.qrgColor},
                  {FillMid(a.modeName, 7), a.modeColor},
                  {FillRight(a.markedCall, 12), a.callColor},
                  {a.lineRest + u' ', a.defaultColor},
                  {a.iotaRef + u' ', a.iotaColor},
                  {a.dxCountry.Cntry + u'\n', a.defaultColor}};
    a.markedCall = a.markedCall.trimmed();
    a.spotColor = BandMapColour(a, o);
    // The terminal pieces are complete by now. The exits below keep a line out of the list, but
    // the returned analysis still carries those pieces.
    if (!collecting) return a;

    auto end = [&a](SpotExit why) {
        a.exit = why;
        return a;
    };
    if (!o.ShowDXCont[size_t(continentIndex(a.dxCountry))]) return end(SpotExit::DXContinent);
    a.spotter = showDxSpotter(a.lineRest);
    // A reply line without its spotter or its date is no spot to list.
    if (a.spotter.isEmpty()) return end(SpotExit::Malformed);
    a.spotterCountry = DXCC::GetDXCC(a.spotter, a.utcNow);
    if (!o.ShowCont[size_t(continentIndex(a.spotterCountry))]) return end(SpotExit::SpotterContinent);
    if (!o.ShowBand[size_t(a.band)]) return end(SpotExit::Band);
    if (!o.ShowMode[size_t(a.modeClass)]) return end(SpotExit::Mode);
    const QString& r = a.lineRest;
    // Searching from column 44 first lets a "<" inside the comment pass as text: with one at 25
    // and the spotter's at 48, the comment runs from 17 to 47.
    qsizetype stop = r.indexOf(u'<', 44);
    if (stop < 0) stop = r.lastIndexOf(u'<');
    a.comment = stop > 17 ? r.mid(17, stop - 17).trimmed() : QString();
    const QDate date(SpotStages::LeadingInt(r.mid(7, 4)), MonthToNumber(r.mid(3, 3)),
                     SpotStages::LeadingInt(r));
    // The line has no seconds, so the current ones are borrowed. A spot from 12:34 read at
    // 12:36:20 is then exactly two minutes old, and one from the current minute does not count as
    // future.
    const QTime time(SpotStages::LeadingInt(r.mid(12, 2)), SpotStages::LeadingInt(r.mid(14, 2)),
                     a.utcNow.time().second());
    if (!date.isValid() || !time.isValid()) return end(SpotExit::Malformed);
    a.spotDate = QDateTime(date, time, Qt::UTC);
    // A time still ahead of the clock is taken as the day before: 12:35 read at 12:34 moves back
    // 24 hours, once.
    if (a.spotDate.toSecsSinceEpoch() > a.utcNow.toSecsSinceEpoch())
        a.spotDate = a.spotDate.addSecs(-24 * 3600);
    a.spotTime = QString::asprintf("%02d%02dz", a.spotDate.time().hour(), a.spotDate.time().minute());
    if (a.dxCountry.DXCC != QLatin1String("##") && a.dxCountry.DXCC != QLatin1String("??"))
        a.headingText = QString::number(Calculations::CalcHeading(env.MyLocator, a.dxCountry.Locator));
    a.collect = true;
    return a;
}

// `showDX` separates the two passes: a live spot is "Now" and stamped with the current time, a
// collected one keeps its own date, from which `RecalcTimes` later works out the age.
SpotRow ListRow(const SpotAnalysis& a, bool showDX) {
    SpotRow r;
    auto& c = r.cells;
    auto& t = r.tags;
    c[SpotRow::DxDe] = a.spotter;
    if (!showDX && !a.extraField.isEmpty()) c[SpotRow::DxDe] += u'>' + a.extraField;
    c[SpotRow::Qrg] = a.qrgText;
    t[SpotRow::Qrg] = a.qrgColor;
    // Trimmed here, like the band below, because `FindSame` by default compares these two cells as
    // they stand; stray padding would let the same spot enter twice.
    c[SpotRow::Mode] = a.modeName.trimmed();
    t[SpotRow::Mode] = a.modeColor;
    c[SpotRow::DxCall] = a.markedCall.trimmed();
    t[SpotRow::DxCall] = a.callColor;
    if (showDX) {
        c[SpotRow::Note] = a.comment.trimmed();
    } else {
        // The 30 characters that begin 13 characters after the call's first one.
        const QString note = a.comment.mid(qMax<qsizetype>(0, 13 - a.dxCall.size()), 30);
        c[SpotRow::Note] = note.trimmed().isEmpty() ? QString() : note;
    }
    c[SpotRow::Iota] = a.iotaRef.trimmed();
    t[SpotRow::Iota] = a.iotaColor;
    c[SpotRow::Utc] = a.spotTime.toLower();
    c[SpotRow::For] = showDX ? QString() : QStringLiteral("Now");
    // The live form drops the last four characters. For a text shorter than that the count is
    // negative, and Qt's `left()` then returns the whole text.
    c[SpotRow::Deg] =
        showDX || a.headingText.isEmpty() ? a.headingText : a.headingText.left(a.headingText.size() - 4);
    c[SpotRow::Band] = a.bandName.trimmed();
    c[SpotRow::Dxcc] = a.dxCountry.DXCC;
    t[SpotRow::Dxcc] = a.marathonCountryColor;
    c[SpotRow::Cq] = QString::number(a.dxCountry.Zone);
    t[SpotRow::Cq] = a.marathonZoneColor;
    c[SpotRow::Country] = a.dxCountry.Cntry;
    c[SpotRow::TimeStamp] = SkimmerFilter::SqlTime(showDX ? a.spotDate : a.utcNow);
    return r;
}

// `allBands` must be the row built from the same analysis, since everything but the two marathon
// tags is taken over from it.
SpotRow BandRow(const SpotAnalysis& a, const SpotRow& allBands) {
    SpotRow r = allBands;
    r.tags[SpotRow::Dxcc] = a.marathonCountryBandColor;
    r.tags[SpotRow::Cq] = a.marathonZoneBandColor;
    return r;
}

// Reads the log flags, not the piece colours, and the first match wins: a worked call is dark
// green even with an unresolved country, and a new band is red although its band and mode are new
// as well.
QColor BandMapColour(const SpotAnalysis& a, const SpotOptions& o) {
    const bool known = a.dxCountry.DXCC != QLatin1String("??");
    if (a.callWorkedOnBandMode) return o.darkgreen;
    if (!known) return a.defaultColor;
    if (a.modeNeverWorked || a.bandNeverWorked || a.countryNeverWorked) return o.red;
    if (a.bandUnconfirmed || a.modeUnconfirmed || a.countryUnconfirmed) return o.yellow;
    if (a.bandModeNeverWorked) return o.blue;
    if (a.bandModeUnconfirmed) return o.green;
    return a.defaultColor;
}

} // namespace SpotPipeline

namespace SpotStages {

QString ManagerInLine(const QString& lineText) {
    qsizetype hit = lineText.indexOf(QStringLiteral("via"), 29, Qt::CaseInsensitive);
    if (hit < 0) hit = lineText.indexOf(QStringLiteral("qsl"), 29, Qt::CaseInsensitive);
    if (hit < 30) return {}; // none, or starting at column 30
    // A letter before the hit means it is the tail of a word, as in "Bolivia". No second search
    // follows, so a later "via" in the same line is not found.
    const QChar before = lineText[hit - 1].toUpper();
    if (before >= u'A' && before <= u'Z') return {};
    QString t = lineText.mid(hit);
    t.replace(u':', u' ');
    t = t.toUpper();
    for (const QChar c : {u',', u'.', u'_', u'-', u'>'})
        t.replace(c, u' ');
    const QStringList fields = t.split(u' ');
    // Separators have become blanks, so "via: XX1XX" splits into "VIA", "" and "XX1XX", and the
    // empty field sends the choice on to the next. "qsl only XX1XX" takes the same step. `value()`
    // gives an empty string past the end, which the length test refuses.
    QString candidate = fields.value(1);
    if (candidate.isEmpty() || candidate == QLatin1String("ONLY")) candidate = fields.value(2);
    candidate = candidate.trimmed();
    if (candidate.size() < 4 || candidate.startsWith(QLatin1String("NET"))) return {};
    for (const char* word : {"SHORT", "LONG", "INFO", "CARD", "100%"})
        if (candidate == QLatin1String(word)) return {};
    return candidate;
}

} // namespace SpotStages
