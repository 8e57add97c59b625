// Framing of mixed transceiver replies (Kenwood and K3 text with text-buffer replies, CI-V with
// stray bytes, FT-817 answers with poll echoes), cut into pieces of 1 to 64 bytes as serial reads
// deliver them. The budget is 50 ms for 1 MB, and the time grows linearly with the size.
#include "logbook/rig/ReplyFramer.h"

#include <benchmark/benchmark.h>

namespace {

struct Stream {
    int rigType;
    QByteArray sample;
};

const Stream kStreams[] = {
    {21, "FA00014070000;IF00014070000     +000000000200000;MD3;"},
    {14, "TB005ab;de;IF00014070000     +000000000200000;KY0;KS025;"},
    {2, QByteArray::fromHex("fefee058000050021400fd12fefee05803fdfefee0580401fd")},
    {7, QByteArray::fromHex("000000000301407000010000000003")},
};

QByteArray replies(int stream, qsizetype size) {
    QByteArray t;
    t.reserve(size + 64);
    while (t.size() < size)
        t += kStreams[stream].sample;
    return t;
}

void BM_FrameMixedReplies(benchmark::State& state) {
    const qsizetype size = state.range(0);
    QByteArray text[4];
    for (int s = 0; s < 4; ++s)
        text[s] = replies(s, size / 4);
    for (auto _ : state) {
        qint64 handed = 0;
        for (int s = 0; s < 4; ++s) {
            ReplyFramer f(ReplyFramer::Stream::Port1);
            const QByteArray& t = text[s];
            qsizetype piece = 1;
            for (qsizetype at = 0; at < t.size(); at += piece, piece = piece % 64 + 7)
                f.feed(QByteArray::fromRawData(t.constData() + at, std::min(piece, t.size() - at)),
                       kStreams[s].rigType,
                       [&](ReplyFramer::Decoder, const QByteArray& r) { handed += r.size(); });
        }
        benchmark::DoNotOptimize(handed);
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.SetComplexityN(size);
}

} // namespace

BENCHMARK(BM_FrameMixedReplies)
    ->RangeMultiplier(4)
    ->Range(1 << 18, 1 << 22)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_MAIN();
