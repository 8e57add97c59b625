// Taking a DX spot line apart, with the filters that run between its steps: spotter continent, band,
// mode class, skimmer repeats, LoTW only, then the watched calls, the spotted call's country, the
// DX Marathon tests, bearing and distance and the DX continent filter.
#include "logbook/cluster/SpotAnalysis.h"

#include "common/records/Calculations.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/cluster/ClusterText.h"
#include "logbook/db/DBModul.h"

#include <algorithm>

namespace {

const QString kSpot = QStringLiteral("dx de ");

int continent(const Country& c) {
    return qMax(0, DXCC::ContToX(c.Cnt));
}

bool unknownKey(const QString& key) {
    return key == QLatin1String("??") || key == QLatin1String("##");
}

} // namespace

LoTWUsers::LoTWUsers(const QStringList& calls) {
    calls_.reserve(calls.size());
    for (const QString& c : calls)
        calls_.insert(c.trimmed().toUpper());
}

bool LoTWUsers::contains(const QString& call) const {
    return !call.isEmpty() && calls_.contains(call.toUpper());
}

const LoTWUsers& LoTWUsers::of(const QStringList& list) {
    // A list loaded anew is another shared array (or another size); the set follows it.
    static const void* data = nullptr;
    static qsizetype size = -1;
    static LoTWUsers set;
    if (list.constData() != data || list.size() != size) {
        set = LoTWUsers(list);
        data = list.constData();
        size = list.size();
    }
    return set;
}

namespace SpotStages {

int LeadingInt(const QString& text) {
    qint64 v = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') break;
        v = qMin<qint64>(v * 10 + (c.unicode() - '0'), 999999999);
    }
    return int(v);
}

void DigitalWords(SpotAnalysis& a, const QString& text) {
    for (const char* word : {"RTTY", "PSK"})
        if (text.indexOf(QLatin1String(word), 0, Qt::CaseInsensitive) >= 10) {
            a.modeClass = 2;
            a.modeName = QLatin1String(word);
        }
}

bool Watched(const QStringList& entries, const QString& call) {
    for (const QString& e : entries) {
        if (!e.contains(u'*')) {
            if (e.compare(call, Qt::CaseInsensitive) == 0) return true;
            continue;
        }
        QString rest = e;
        rest.remove(u'*');
        // An entry of stars alone names no call.
        if (!rest.isEmpty() && call.contains(rest, Qt::CaseInsensitive)) return true;
    }
    return false;
}

bool ParseAndFilter(SpotAnalysis& a, const QString& line, const SpotOptions& o, const SpotEnvironment& env) {
    auto end = [&a](SpotExit why) {
        a.exit = why;
        return false;
    };
    // 1. One trailing CR.
    a.lineText = line.endsWith(u'\r') ? line.left(line.size() - 1) : line;
    // 2. Long lines carry a last field (a grid square); the packet terminal cuts it with the text.
    if (!o.packet && a.lineText.size() > 76) {
        if (env.DXGrid) *env.DXGrid = true;
        a.extraField = a.lineText.mid(a.lineText.lastIndexOf(u' ') + 1);
    }
    // 3. From "dx de " on, without trailing blanks and control characters.
    const qsizetype at = a.lineText.indexOf(kSpot, 0, Qt::CaseInsensitive);
    if (at < 0) return end(SpotExit::Gate);
    a.spotText = a.lineText.mid(at);
    while (!a.spotText.isEmpty() && a.spotText.back().unicode() < 33)
        a.spotText.chop(1);
    // The packet terminal's spot text ends with the spot's time and its "Z".
    if (o.packet) {
        while (!a.spotText.isEmpty() && a.spotText.back().toUpper() != u'Z')
            a.spotText.chop(1);
        if (a.spotText.isEmpty()) return end(SpotExit::Malformed);
    }
    // 4. The time of the analysis.
    a.spotTime = QString::asprintf("%02d%02dz", a.utcNow.time().hour(), a.utcNow.time().minute());
    // 5. The spotter ends at a colon from position 9 on, or at the first blank there.
    QString rest = a.spotText;
    if (rest.indexOf(u':', 8) < 0) {
        const qsizetype blank = rest.indexOf(u' ', 8);
        if (blank < 0) return end(SpotExit::Malformed);
        rest.insert(blank, u':');
    }
    // 6., 7. Spotter; a bare final dash marks a skimmer.
    const QString head = Stringfunktionen::Extract(rest, QStringLiteral(":"));
    a.spotterField = head + u':';
    a.spotter = head.mid(6);
    if (a.spotter.trimmed().isEmpty()) return end(SpotExit::Malformed);
    if (!o.packet && a.spotter.endsWith(u'-')) a.spotter += u'#';
    a.isSkimmer = a.spotter.endsWith(QStringLiteral("-#"));
    // 8. Spotter continent.
    // Only the continent filter asks for the spotter's country: with every box checked it passes.
    if (!std::all_of(o.ShowCont.begin(), o.ShowCont.end(), [](bool b) { return b; })) {
        a.spotterCountry = DXCC::GetDXCC(a.spotter, a.utcNow);
        if (!o.ShowCont[size_t(qMin(7, continent(a.spotterCountry)))]) return end(SpotExit::SpotterContinent);
    }
    // 9. - 12. Frequency, band, band filter.
    a.spotterField = Stringfunktionen::FillRight(a.spotterField, 15);
    a.qrgText = Stringfunktionen::Extract(rest, QStringLiteral(" "));
    a.qrg = ClusterText::Val(a.qrgText);
    a.band = DXCC::QRGtoxBand(a.qrg);
    if (a.band < 0 || a.band > 12) a.band = 0;
    a.bandName = DXCC::XtoMband(a.band);
    if (!o.ShowBand[size_t(a.band)]) return end(SpotExit::Band);
    // 13., 14. Mode class by the band plan; "RTTY" and "PSK" beyond position 10 make it digital.
    a.modeClass = qMax(0, DXCC::QRGtoxMode(a.qrg));
    a.modeName = DXCC::xToMode(a.modeClass);
    DigitalWords(a, a.spotText);
    if (!o.ShowMode[size_t(a.modeClass)]) return end(SpotExit::Mode);
    // 15. Call and comment (which keeps the blanks after the call).
    const qsizetype blank = rest.indexOf(u' ');
    a.dxCall = blank < 0 ? rest : rest.left(blank);
    a.comment = blank < 0 ? QString() : rest.mid(blank);
    if (a.dxCall.isEmpty()) return end(SpotExit::Malformed);
    // Skimmer repeats; every spot that gets here is recorded.
    if (env.hiddenList && !SkimmerFilter::ShowSkimmer(*env.hiddenList, true, a.spotText, a.spotter, a.dxCall,
                                                      a.qrg, a.modeName, a.utcNow))
        return end(SpotExit::SkimmerRepeat);
    a.isLoTWUser = env.lotw && env.lotw->contains(a.dxCall);
    if (!a.isLoTWUser && o.LoTWonly) return end(SpotExit::LoTWOnly);
    a.watchedCall = Watched(o.AnnCalls, a.dxCall);
    a.dxCountry = DXCC::GetDXCC(a.dxCall, a.utcNow);
    // The DX Marathon's year queries are asked with the status, in the same read of the log.
    if (!unknownKey(a.dxCountry.DXCC)) {
        a.headingText = QString::number(Calculations::CalcHeading(env.MyLocator, a.dxCountry.Locator)) +
                        QStringLiteral(" deg");
        a.distanceText = QStringLiteral(" (") + a.headingText + u',' +
                         QString::number(Calculations::CalcDist(env.MyLocator, a.dxCountry.Locator)) +
                         a.distanceUnit;
    }
    if (!o.ShowDXCont[size_t(qMin(7, continent(a.dxCountry)))]) return end(SpotExit::DXContinent);
    return true;
}

} // namespace SpotStages

namespace SpotPipeline {

QString DistanceUnit() {
    switch (RecordsSettings::current().DistancesIn) {
    case 0:
        return QStringLiteral("km");
    case 1:
        return QStringLiteral("miles");
    case 2:
        return QStringLiteral("nm");
    default:
        return {};
    }
}

} // namespace SpotPipeline
