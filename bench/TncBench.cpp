// The packet-radio terminal's reading: 10 MB of what a TNC's monitor sends (frame headers, spots,
// bulletins, announcements, link reports, CR LF and LF-only line ends) through the line reader in
// chunks of 1 to 65,536 bytes, with the Latin-1 text that would be shown; the budget is 0.5 s for
// the 10 MB at any chunk size. Then one 536-byte read shown in a Monitor area already holding its
// newest 10,000 characters; the budget is 5 ms.
// Then the first spots the TNC passes on, in one read (0) or one line a read (1), the DX spot
// window and the band map not built yet: printed are the event loop's longest wait from the first
// spot on until both windows are open and hold every spot (their first paint included), and
// wait_ratio beside the goal of 100 ms.
#include "bench/BenchMain.h"
#include "bench/ClusterBenchSession.h"
#include "bench/SampleText.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/TncReader.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/cluster/WinTNC.h"
#include "testing/FakeTnc.h"
#include "testing/TelnetNode.h"

#include <benchmark/benchmark.h>

namespace {

const QByteArray& monitorText() {
    static const QByteArray text = [] {
        const QByteArray sample[] = {
            "fm DB0XYZ to DL1ABC ctl I12+ pid F0\r",
            "DX de K1TTT-#:   14025.0  JA1XYZ       CW 22 dB 25 WPM CQ             1231Z\r\n",
            "DX de EA5XX:      7005.0  VP8ABC       up 2, listening 7010           0815Z\r",
            "WWV de W0MU <18>:   SFI=150, A=8, K=2, No Storms -> No Storms\r\n",
            "To ALL de G4ABC: contest this weekend, pse QRX \xe9\x80\r",
            "cmd:Link state is: CONNECTED to DB0XYZ\r\n",
            "fm DL1ABC to DB0XYZ ctl RR3v\n",
        };
        return RepeatedLines(sample, 10 * 1024 * 1024);
    }();
    return text;
}

void BM_TncReader(benchmark::State& state) {
    const QByteArray& text = monitorText();
    const qsizetype chunk = state.range(0);
    for (auto _ : state) {
        TncReader reader;
        qint64 lines = 0, links = 0;
        QByteArray shown;
        shown.reserve(text.size());
        reader.onLine = [&](const QByteArray&) { ++lines; };
        reader.onLink = [&](TncReader::Link, const QString&) { ++links; };
        for (qsizetype at = 0; at < text.size(); at += chunk)
            reader.feed(QByteArray::fromRawData(text.constData() + at, std::min(chunk, text.size() - at)), shown);
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(links);
        benchmark::DoNotOptimize(shown);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_TncReader)->Arg(1)->Arg(7)->Arg(536)->Arg(1460)->Arg(65536)->Unit(benchmark::kMillisecond);

void BM_MonitorRead536(benchmark::State& state) {
    OutputArea area;
    area.setCharacterCap(WinTNC::kMonitorCharacters);
    area.resize(608, 264);
    area.show();
    const QByteArray& text = monitorText();
    area.append(TncReader::Shown(text.left(20000)));
    qsizetype at = 20000;
    for (auto _ : state) {
        TncReader reader;
        const QString shown = TncReader::Shown(reader.feed(text.mid(at, 536)));
        at = (at + 536) % (text.size() - 536);
        area.append(shown);
        // Laid out and painted as the window shows it.
        area.viewport()->repaint();
    }
    state.counters["characters"] = double(area.document()->characterCount());
}
BENCHMARK(BM_MonitorRead536)->Unit(benchmark::kMicrosecond);

void BM_FirstTncSpotsOpenTheWindows(benchmark::State& state) {
    constexpr int kSpots = 50;
    const bool lineByLine = state.range(0) == 1;
    for (auto _ : state) {
        WinAnnDx::reset();
        WinBandMap::reset();
        ClusterBenchSession session(QStringLiteral(TNC_BENCH_SHARE_DIR "/DXCC.rsd"));
        FakeTnc tnc;
        WinTNC* t = session.openTnc(tnc.slavePath());
        if (!t || !tnc.waitForItems(5) || WinAnnDx::Exists() || WinBandMap::Exists()) {
            state.SkipWithError(t ? "a spot window was open before the first spot"
                                  : "the TNC terminal did not open");
            return;
        }
        QByteArray all;
        QList<int> ends;
        for (int i = 0; i < kSpots; ++i) {
            all += TelnetNode::spotLine("OH2BH", 7000.0 + 3 * i, "DL" + QByteArray::number(i) + "ABC", "CW",
                                        "1130Z") +
                   '\r';
            ends << int(all.size());
        }
        MeasureFirstSpots(state, kSpots,
                          [&] { return lineByLine ? tnc.sendSplit(all, ends) : tnc.send(all); });
    }
    WinAnnDx::reset();
}
BENCHMARK(BM_FirstTncSpotsOpenTheWindows)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
