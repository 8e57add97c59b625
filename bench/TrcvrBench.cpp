// Decoding of transceiver replies: a mix of every family's replies (Kenwood and FT-2000 text,
// Elecraft IF, CI-V frequency, mode and data-mode frames, Yaesu status records and 5-byte
// answers, Orion lines, SdrDx messages) framed from read-sized pieces and decoded, as a busy
// station's two transceivers deliver them. The floor is 20,000 replies a second on one core; the
// counter "replies/s" is the figure to report.
#include "logbook/rig/ReplyFramer.h"
#include "logbook/rig/TrxDecode.h"

#include <benchmark/benchmark.h>

namespace {

struct Stream {
    int rigType;
    QByteArray sample;
};

QByteArray ifReply() {
    QByteArray r = "IF00014070000" + QByteArray(23, '0') + ';';
    r[29] = '6';
    r[34] = '2';
    return r;
}

const Stream& stream(int s) {
    static const Stream streams[] = {
        {21, "FA00014070000;IF00014070000     +000000000200000;MD3;"},
        {12, "IF00107074000+000000C00000;FA14250000;MD0B;"},
        {14, ifReply()},
        {2, QByteArray::fromHex("fefee058000050021400fdfefee05804030100fdfefee0581a0601fd")},
        {7, QByteArray::fromHex("014234560101423456880140700002")},
        {5, QByteArray::fromHex("00015AAE00000005") + QByteArray(8, '\0')},
        {15, "@AF14070000\r@RMM1\r"},
    };
    return streams[s];
}
constexpr int kStreams = 7;

void BM_DecodeReplies(benchmark::State& state) {
    QByteArray text[kStreams];
    for (int s = 0; s < kStreams; ++s)
        while (text[s].size() < 4096)
            text[s] += stream(s).sample;
    qint64 decoded = 0;
    for (auto _ : state) {
        for (int s = 0; s < kStreams; ++s) {
            ReplyFramer f(ReplyFramer::Stream::Port1);
            const TRCVR::DecodeContext ctx{1, stream(s).rigType, true, 1, 1, 1, 2};
            const QByteArray& t = text[s];
            qsizetype piece = 1;
            for (qsizetype at = 0; at < t.size(); at += piece, piece = piece % 64 + 7)
                f.feed(QByteArray::fromRawData(t.constData() + at, std::min(piece, t.size() - at)), ctx.rigType,
                       [&](ReplyFramer::Decoder, const QByteArray& r) {
                           const TRCVR::TrxReading reading = TRCVR::DecodeReply(ctx, r);
                           benchmark::DoNotOptimize(reading.QrgKHz);
                           ++decoded;
                       });
        }
    }
    state.counters["replies/s"] = benchmark::Counter(double(decoded), benchmark::Counter::kIsRate);
}

void BM_SetFrequencyCommands(benchmark::State& state) {
    qint64 built = 0;
    for (auto _ : state) {
        for (int type = 1; type <= 26; ++type) {
            benchmark::DoNotOptimize(TRCVR::FrequencyCommand(type, 1, 14025.5 + type));
            ++built;
        }
    }
    state.counters["commands/s"] = benchmark::Counter(double(built), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_DecodeReplies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetFrequencyCommands)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
