// The spot analysis of one DX spot line after another, as a terminal runs it: parsing, filters, the
// worked and confirmed status from a generated 100,000-QSO log (calls from MASTER.SCP), IOTA, alerts,
// colours and output pieces, the list row and the band-map entry. The budget is 20,000 spots a
// second, also with the DX Marathon marking (four more log queries), and for the packet-radio
// terminal's pass. The list stage is measured on its own.
#include "bench/CoreBenchMain.h"
#include "bench/GeneratedQso.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/cluster/DxSpot.h"
#include "logbook/cluster/RepeatHistory.h"
#include "logbook/cluster/SpotAnalysis.h"
#include "logbook/cluster/SpotBandMap.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Recount.h"

#include <benchmark/benchmark.h>

#include <atomic>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

constexpr int kQsos = 100000;

struct Fixture {
    QTemporaryDir dir;
    QStringList calls;
    std::vector<QString> lines;

    Fixture() {
        RecordsSettings::current().DateFormat = QStringLiteral("DMY");
        DXCC::DXCCInitFrom(QStringLiteral(SPOTS_BENCH_SHARE_DIR "/DXCC.rsd"), QString());
        calls =
            scpCalls([](int i) { return QStringLiteral("DL%1AB%2").arg(i % 10).arg(QChar(u'A' + i % 26)); });
        QRandomGenerator rng(4711);
        const std::vector<QSO> qsos = generatedLog(calls, kQsos, rng);
        const QString log = *DBModul::CreateDBFile(dir.filePath(QStringLiteral("Spots")));
        DBModul::SetDBase(log);
        DBModul::SaveAllQSOsToLog(qsos);
        DBModul::Recount::Run(DBModul::DBase()->file(), false, DXCC::SnapshotTables(), std::atomic<bool>{false});
        // Skimmer and human spots of calls of the log and others, on the bands' CW, digital and
        // phone segments, some with an IOTA reference or a QSL manager.
        static const double kHz[] = {1825.5,  3525.0,  7012.3,  10112.0, 14025.0, 14074.0, 14205.0,
                                     18080.0, 21074.0, 21295.0, 24905.0, 28025.0, 50313.0};
        for (int i = 0; i < 4000; ++i) {
            const QString call = calls[int(rng.bounded(int(calls.size())))];
            const double f = kHz[rng.bounded(13)] + rng.bounded(20) * 0.1;
            const QString qrg = QString::number(f, 'f', 1).rightJustified(9);
            const QString time = QStringLiteral("%1Z").arg(1000 + i % 800, 4, 10, QLatin1Char('0'));
            QString line;
            if (i % 3 != 0) {
                const QString skimmer = calls[int(rng.bounded(200))] + QStringLiteral("-#:");
                line = (QStringLiteral("DX de ") + skimmer).leftJustified(16) + qrg + QStringLiteral("  ") +
                       call.leftJustified(13) +
                       QStringLiteral("CW %1 dB %2 WPM CQ")
                           .arg(rng.bounded(40))
                           .arg(18 + rng.bounded(20))
                           .leftJustified(31) +
                       time;
            } else {
                static const char* remarks[] = {"up 2",       "qsl via EA5XX", "EU-005 QRV", "tnx QSO",
                                                "FT8 -12 dB", "RTTY up 1",     "599 loud"};
                line = (QStringLiteral("DX de ") + calls[int(rng.bounded(int(calls.size())))] + u':')
                           .leftJustified(16) +
                       qrg + QStringLiteral("  ") + call.leftJustified(13) +
                       QString::fromLatin1(remarks[rng.bounded(7)]).leftJustified(31) + time;
            }
            lines.push_back(line + u'\r');
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// What the windows' timers remove as spots age: recorded spots after two hours (every tenth
// minute), band-map entries after 15 minutes (every minute).
void expire(SkimmerFilter::Rows& hidden, std::vector<DxSpot>& map, std::vector<double>& sorts,
            const QDateTime& now, qint64 n) {
    if (n % 600 == 0) SkimmerFilter::RemoveOlderThan(hidden, now, 120);
    const QString limit = SkimmerFilter::SqlTime(now.addSecs(-15 * 60));
    for (size_t i = map.size(); i-- > 0;)
        if (map[i].datetime < limit) {
            map.erase(map.begin() + qsizetype(i));
            sorts.erase(sorts.begin() + qsizetype(i));
        }
}

// The pass and what it hands the windows: the pieces of the DX list window and the main window, the
// list row, the band-map entry (a 15-minute lifetime, as the map's removal timer keeps it).
void BM_CheckForDX(benchmark::State& state) {
    Fixture& f = fixture();
    SpotOptions o;
    o.MarkForDxMarathon = state.range(0) != 0;
    o.NeverWkd = o.NeverCfd = o.BandNotWkd = o.ModeNotWkd = o.BandModeNotWkd = o.IotaNotWkd = true;
    o.AnnounceDxMarathon = o.MarkForDxMarathon;
    SkimmerFilter::Rows hidden;
    const LoTWUsers lotw(f.calls.mid(0, 20000));
    bool grid = false;
    SpotEnvironment env;
    env.SoundMode = 1;
    env.MyLocator = QStringLiteral("JO62QM");
    env.DXGrid = &grid;
    env.lotw = &lotw;
    env.hiddenList = &hidden;
    std::vector<SpotRow> rows;
    std::vector<DxSpot> map;
    std::vector<double> sorts;
    QDateTime now(QDate(2026, 12, 19), QTime(10, 0), QTimeZone::utc());
    qint64 n = 0, shown = 0, pieces = 0;
    for (auto _ : state) {
        // A second between spots, as a busy node sends them.
        now = now.addSecs(1);
        env.localNow = now;
        SpotAnalysis a = SpotPipeline::AnalyseDX(f.lines[size_t(n++ % qint64(f.lines.size()))], o, env);
        pieces += qint64(a.dxWindow.size() + a.mainWindow.size());
        if (a.shown()) {
            ++shown;
            rows.push_back(SpotPipeline::ListRow(a, false));
            if (state.range(1)) SpotBandMap::Enter(map, sorts, a, a.utcNow, a.lineText);
        }
        if (n % 60 == 0) {
            expire(hidden, map, sorts, now, n);
            rows.clear();
        }
        // The log is closed a moment after a burst of lines.
        if (n % 100 == 0) SpotPipeline::EndOfLines();
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["shown"] = double(shown) / double(std::max<qint64>(1, n));
    state.counters["pieces"] = double(pieces) / double(std::max<qint64>(1, n));
}
BENCHMARK(BM_CheckForDX)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"marathon", "bandmap"})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3);

// The packet-radio terminal's pass: its repeat history first, then the pass with the packet
// profile, the row and the band-map entry (no main-window pieces, no grid field).
void BM_PacketCheckForDX(benchmark::State& state) {
    Fixture& f = fixture();
    SpotOptions o;
    o.packet = true;
    o.NeverWkd = o.NeverCfd = o.BandNotWkd = o.ModeNotWkd = o.BandModeNotWkd = o.IotaNotWkd = true;
    SkimmerFilter::Rows hidden;
    const LoTWUsers lotw(f.calls.mid(0, 20000));
    SpotEnvironment env;
    env.SoundMode = 1;
    env.MyLocator = QStringLiteral("JO62QM");
    env.lotw = &lotw;
    env.hiddenList = &hidden;
    RepeatHistory history;
    std::vector<DxSpot> map;
    std::vector<double> sorts;
    QDateTime now(QDate(2026, 12, 19), QTime(10, 0), QTimeZone::utc());
    qint64 n = 0, shown = 0;
    for (auto _ : state) {
        now = now.addSecs(1);
        env.localNow = now;
        const QString& line = f.lines[size_t(n++ % qint64(f.lines.size()))];
        if (history.Seen(line)) continue;
        SpotAnalysis a = SpotPipeline::AnalyseDX(line, o, env);
        if (a.shown()) {
            ++shown;
            benchmark::DoNotOptimize(SpotPipeline::ListRow(a, false));
            SpotBandMap::Enter(map, sorts, a, a.utcNow, a.lineText);
        }
        if (n % 60 == 0) expire(hidden, map, sorts, now, n);
        // The reader closes the log after each slice it read.
        if (n % 100 == 0) SpotPipeline::EndOfLines();
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["shown"] = double(shown) / double(std::max<qint64>(1, n));
}
BENCHMARK(BM_PacketCheckForDX)->Unit(benchmark::kMicrosecond)->MinTime(3);

// The list stage alone: a spot's row into a list of this many rows sorted by age, its older row
// replaced (the list sorted and scrolled after each).
void BM_ListEntry(benchmark::State& state) {
    Fixture& f = fixture();
    SpotList list;
    list.SortedColumn = 7;
    SpotRow row;
    row.cells[2] = QStringLiteral("CW");
    row.cells[7] = QStringLiteral("Now");
    row.cells[9] = QStringLiteral("20m");
    const int size = int(state.range(0));
    for (int i = 0; i < size; ++i) {
        row.cells[3] = f.calls[i % f.calls.size()];
        row.cells[7] = QStringLiteral("%1 min").arg(i % 120);
        list.rows.push_back(row);
    }
    list.Sort();
    row.cells[7] = QStringLiteral("Now");
    int n = 0;
    for (auto _ : state) {
        row.cells[3] = f.calls[n++ % size];
        SpotRows::EnterLive(list, row, false);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListEntry)->Arg(200)->Arg(2000)->ArgName("rows")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
