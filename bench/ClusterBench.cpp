// 10 MB of node text (spots, WWV, announcements, talk, show-DX replies, prompts) through the line
// reader and the routing, in chunks of different sizes. The budget is 0.5 s for the 10 MB at any
// chunk size.
#include "bench/SampleText.h"
#include "logbook/cluster/ClusterReader.h"
#include "logbook/cluster/ClusterText.h"

#include <benchmark/benchmark.h>

namespace {

// Measures how fast a stream cut at arbitrary points is put back into lines and routed. One static
// text is built from repeated sample lines; each iteration feeds it piecewise to a new
// ClusterReader, whose onLine callback passes every line it gets to RouteLine. The callback merely
// counts, and the counts go to DoNotOptimize so the compiler keeps the work.
const QByteArray& nodeText() {
    static const QByteArray text = [] {
        const QByteArray sample[] = {
            "DX de K1TTT-#:   14025.0  JA1XYZ       CW 22 dB 25 WPM CQ                 1231Z\r\n",
            "DX de EA5XX:      7005.0  VP8ABC       up 2, listening 7010               0815Z\r\n",
            "WWV de W0MU <18>:   SFI=150, A=8, K=2, No Storms -> No Storms\r\n",
            "To ALL de G4ABC: contest this weekend, pse QRX\r\n",
            "DL1ABC de G4ABC: hello, are you qrv on 20m?\r\n",
            " 14025.0  JA1XYZ      19-Dec-2026 0712Z  CW                         <K1TTT-#>\r\n",
            "DL1ABC de DB0SDX 19-Dec-2026 0712Z dxspider >\n",
        };
        return RepeatedLines(sample, 10 * 1024 * 1024);
    }();
    return text;
}

void BM_AssembleAndRoute(benchmark::State& state) {
    // Fetched ahead of the loop, so building the text on first use is not timed.
    const QByteArray& text = nodeText();
    const qsizetype chunk = state.range(0);
    for (auto _ : state) {
        ClusterReader reader;
        reader.setMyCall("DL1ABC");
        qint64 shown = 0, showDX = 0, talks = 0;
        reader.onLine = [&](const QByteArray& line) {
            const ClusterText::Route r = ClusterText::RouteLine(line, "DL1ABC");
            (r.showDX ? showDX : shown) += 1;
            // Adds 0 or 1 on top of the count above, so a talk line counts twice.
            talks += !r.talkSender.isEmpty();
        };
        reader.startConnection(false);
        // The last piece may be shorter: 100 bytes in chunks of 7 give 14 full pieces and one of
        // 2. fromRawData copies nothing; the static text outlives the reader.
        for (qsizetype at = 0; at < text.size(); at += chunk)
            reader.feed(QByteArray::fromRawData(text.constData() + at, std::min(chunk, text.size() - at)));
        benchmark::DoNotOptimize(shown);
        benchmark::DoNotOptimize(showDX);
        benchmark::DoNotOptimize(talks);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
// At 1 byte, each "\r\n" is split between two feeds.
BENCHMARK(BM_AssembleAndRoute)
    ->Arg(1)
    ->Arg(7)
    ->Arg(536)
    ->Arg(1460)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
