// Ten thousand spot lines from a node on 127.0.0.1 at a thousand lines a second through the whole
// terminal: the reader, the spot analysis with the country data and a log, the DX window's lists
// and text view, the main window's spot pane and the band map. The budget: the event loop never
// blocked more than 50 ms, every line shown (none skipped).
// Beside it, the first spots of a session, live (0) or the reply to the start-up command (1): the
// DX spot window and the band map do not exist yet when the first spot line comes, so its arrival
// opens them. Printed: the event loop's longest wait from the first spot on until both windows are
// open, painted and hold every spot, and wait_ratio beside the goal of 100 ms. Then the same first
// spots with the spot store on, each naming a QSL manager so that each is saved, on a disk whose
// every sync takes 0 or 100 ms (a slow SD card, a busy disk), also with the saved-spots window open
// (second argument 1), which reads the store after every write: the wait until the store, too, has
// written every spot (goal: below 150 ms at 100 ms a sync), and the spots stored.
#include "bench/BenchMain.h"
#include "bench/ClusterBenchSession.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/records/DXCC.h"
#include "common/ui/OutputArea.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/cluster/WinSpots.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/SpotStore_Sync.h"
#include "testing/RunLoop.h"
#include "testing/TelnetNode.h"
#include "testing/TickGapWatch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <chrono>
#include <thread>

namespace {

QByteArray spot(int i, const QByteArray& comment = "CW 22 dB 25 WPM") {
    // A skimmer network's traffic: a thousand stations, each spotted again and again.
    static const char* prefixes[] = {"JA1", "DL", "K1", "VK2", "ZS6", "PY2", "EA5", "UA3", "VE3", "LU1"};
    const int station = i % 997;
    const QByteArray call = prefixes[station % 10] + QByteArray(1, char('A' + (station / 10) % 26)) +
                            QByteArray(1, char('A' + (station / 260) % 26)) + QByteArray(1, char('A' + station % 7));
    return TelnetNode::spotLine("K1TTT-#", 7000.0 + double((station * 37) % 7000), call,
                                comment + " #" + QByteArray::number(i), "1231Z");
}

void BM_TenThousandSpotsAtAThousandASecond(benchmark::State& state) {
    for (auto _ : state) {
        ClusterBenchSession session(QStringLiteral(PIPELINE_BENCH_SHARE_DIR "/DXCC.rsd"));
        TelnetNode& node = session.node;
        WinTerminal* t = session.open();
        if (!t) {
            state.SkipWithError("the terminal did not log in");
            return;
        }
        constexpr int kSpots = 10000;
        int shown = 0;
        QObject::connect(t->EditIn->document(), &QTextDocument::blockCountChanged, t, [&] { ++shown; });
        TickGapWatch watch(10);
        watch.start();
        node.setRate(1000);
        for (int i = 0; i < kSpots; ++i)
            node.push(spot(i));
        node.push("end of the spots");
        const bool done = QTest::qWaitFor(
            [&] {
                const QTextBlock last = t->EditIn->document()->lastBlock().previous();
                return last.text() == QLatin1String("end of the spots");
            },
            60000);
        watch.stop();
        const QString all = t->EditIn->toPlainText();
        state.counters["longest_gap_ms"] = double(watch.worstLatenessMs() + 10);
        state.counters["skipped_notes"] = double(all.count(QStringLiteral(" line(s) skipped")));
        state.counters["done"] = done ? 1 : 0;
    }
}
BENCHMARK(BM_TenThousandSpotsAtAThousandASecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstSpotsOpenTheWindows(benchmark::State& state) {
    constexpr int kSpots = 50;
    const bool reply = state.range(0) == 1;
    for (auto _ : state) {
        WinAnnDx::reset();
        WinBandMap::reset();
        ClusterBenchSession session(QStringLiteral(PIPELINE_BENCH_SHARE_DIR "/DXCC.rsd"));
        TelnetNode& node = session.node;
        WinTerminal* t = session.open(false);
        if (!t || WinAnnDx::Exists() || WinBandMap::Exists()) {
            state.SkipWithError(t ? "a spot window was open before the first spot"
                                  : "the terminal did not log in");
            return;
        }
        // A node's pace after the log-in: the first spots a few milliseconds apart, live ones or the
        // reply to the start-up command, which the terminal is collecting now.
        node.setRate(200);
        MeasureFirstSpots(state, kSpots, [&] {
            for (int i = 0; i < kSpots; ++i)
                node.push(reply ? TelnetNode::showDxLine(7000.0 + 3 * i, "DL" + QByteArray::number(i) + "ABC",
                                                         "01-Jun-2024", "1130Z", "CW", "K1TTT-#")
                                : spot(i));
            return true;
        });
    }
    WinAnnDx::reset();
}
BENCHMARK(BM_FirstSpotsOpenTheWindows)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FirstSpotsWithASlowDisk(benchmark::State& state) {
    constexpr int kSpots = 50;
    const int syncMs = int(state.range(0));
    const bool savedSpotsShown = state.range(1) == 1;
    for (auto _ : state) {
        WinAnnDx::reset();
        WinBandMap::reset();
        ClusterBenchSession session(QStringLiteral(PIPELINE_BENCH_SHARE_DIR "/DXCC.rsd"));
        DXSpots::SaveSpots = true;
        // The data folder as the program's start leaves it (its first use copies the seed files
        // in), without a store: the first spot creates it.
        QFile::remove(DXSpots::StorePath());
        if (syncMs > 0)
            SpotStoreSync::SetHook([syncMs] { std::this_thread::sleep_for(std::chrono::milliseconds(syncMs)); });
        TelnetNode& node = session.node;
        WinTerminal* t = session.open(false);
        if (!t || WinAnnDx::Exists() || WinBandMap::Exists()) {
            SpotStoreSync::SetHook({});
            state.SkipWithError(t ? "a spot window was open before the first spot"
                                  : "the terminal did not log in");
            return;
        }
        // The saved-spots window open: it reads the store again after every write.
        if (savedSpotsShown) {
            WinSpots::Get().show();
            RunLoop::until([] { return false; }, 100);
        }
        node.setRate(200);
        MeasureFirstSpots(
            state, kSpots,
            [&] {
                for (int i = 0; i < kSpots; ++i)
                    node.push(spot(i, "CW qsl via DL1ZZZ"));
                return true;
            },
            [] { return DXSpots::Unwritten() == 0; });
        SpotStoreSync::SetHook({});
        state.counters["stored"] = double(DXSpots::Spots().size());
        DXSpots::SaveSpots = false;
        if (savedSpotsShown) WinSpots::Get().close();
    }
    WinAnnDx::reset();
}
BENCHMARK(BM_FirstSpotsWithASlowDisk)
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
