// Cluster lines through both spot analyses against the shipped country data: whatever a node sends,
// the indexes stay in range, a shown spot has its call, its pieces and a full list row, and the
// same line is judged the same way twice. The first byte chooses the options and the sound mode.
#include "FuzzSupport.h"

#include "common/records/DXCC.h"
#include "logbook/cluster/SpotAnalysis.h"

#include <QTimeZone>

#include <cstddef>
#include <cstdint>

namespace {

QString pieces(const SpotAnalysis& a) {
    QString t;
    for (const auto* list : {&a.dxWindow, &a.mainWindow, &a.terminal})
        for (const Piece& p : *list)
            t += p.text + u'|' + p.colour.name();
    for (const Spoken& s : a.speech)
        t += s.call + s.text;
    for (const SoundEvent& e : a.sounds)
        t += e.name + QString::number(e.value);
    return t + a.alertText + a.spotRecord.manager + a.spotRecord.iota;
}

void check(const SpotAnalysis& a, const QString& context) {
    FUZZ_CHECK(a.band >= 0 && a.band <= 12, context);
    FUZZ_CHECK(a.modeClass >= 0 && a.modeClass <= 3, context);
    FUZZ_CHECK(a.spotSoundMode >= 0, context);
    if (!a.spotRecord.manager.isEmpty()) FUZZ_CHECK(a.spotRecord.manager.size() >= 4, context);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    DXCC::DXCCInitFrom(QStringLiteral(TALVOR_FUZZ_SHARE_DIR "/DXCC.rsd"), QString());
    if (!DXCC::DXCCBaseValid()) fuzz::Fail("country data loaded", QStringLiteral(TALVOR_FUZZ_SHARE_DIR));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t flags = data[0];
    const QString line =
        QString::fromLatin1(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)) + QLatin1Char('\r');
    SpotOptions o;
    o.NeverWkd = o.NeverCfd = o.BandNotWkd = o.ModeNotCfd = o.BandModeNotWkd = o.IotaNotWkd =
        (flags & 1) != 0;
    o.FromList = (flags & 2) != 0;
    o.AnnCalls = {QStringLiteral("*"), QStringLiteral("E7*"), QStringLiteral("dl1abc")};
    o.NewOnesOnly = (flags & 4) != 0;
    o.ShowBand[0] = (flags & 8) != 0;
    SkimmerFilter::Rows hidden;
    const LoTWUsers lotw(QStringList{QStringLiteral("DL1ABC")});
    bool grid = (flags & 16) != 0;
    SpotEnvironment env;
    env.localNow = QDateTime(QDate(2026, 12, 19), QTime(10, 48, 30), QTimeZone::utc());
    env.SoundMode = (flags >> 5) & 3;
    env.MyLocator = QStringLiteral("JO62QM");
    env.DXGrid = &grid;
    env.lotw = &lotw;
    env.hiddenList = &hidden;

    const SpotAnalysis a = SpotPipeline::AnalyseDX(line, o, env);
    check(a, QStringLiteral("spot: ") + line);
    if (a.shown()) {
        FUZZ_CHECK(!a.dxCall.isEmpty() && !a.spotter.isEmpty(), line);
        FUZZ_CHECK(!a.dxWindow.empty() && a.dxWindow.back().text.endsWith(u'\n'), line);
        const SpotRow row = SpotPipeline::ListRow(a, false);
        FUZZ_CHECK(row.cells[3] == a.markedCall && row.cells[4].size() <= 30, line);
        hidden.clear();
        FUZZ_CHECK(pieces(SpotPipeline::AnalyseDX(line, o, env)) == pieces(a),
                   QStringLiteral("twice: ") + line);
    }
    for (const bool collecting : {false, true}) {
        const SpotAnalysis r = SpotPipeline::AnalyseShowDX(line, o, env, collecting);
        check(r, QStringLiteral("reply: ") + line);
        FUZZ_CHECK(r.terminal.size() == 6 && r.terminal.back().text.endsWith(u'\n'), line);
        if (r.collect) {
            FUZZ_CHECK(collecting && !r.spotter.isEmpty() && r.spotTime.size() == 5, line);
            FUZZ_CHECK(SpotPipeline::ListRow(r, true).cells[13].size() == 19, line);
        }
    }
    return 0;
}
