// Speed of what runs often or on a large scale: the resolution of every cluster spot and typed
// call, loading the country tables at start and on reload, and the sun elevation once per pixel
// of the world map's night shading.
#include "common/platform/Notifier.h"
#include "common/records/Calculations.h"
#include "common/records/DXCC.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const QString dxccFile = QStringLiteral(RECORDS_SHARE_DIR "/DXCC.rsd");
const QString iotaFile = QStringLiteral(RECORDS_SHARE_DIR "/IOTA.rsd");

std::vector<QString> masterCalls() {
    std::vector<QString> calls;
    QFile f(QStringLiteral("/usr/share/hamradio-files/MASTER.SCP"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return calls;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString c = in.readLine().trimmed();
        if (!c.isEmpty() && !c.startsWith(QLatin1Char('#'))) calls.push_back(c);
    }
    return calls;
}

// All calls of the super-check list, one resolution each; the time is reported per call.
void BM_GetDXCC_MasterScp(benchmark::State& state) {
    DXCC::DXCCInitFrom(dxccFile, iotaFile);
    const std::vector<QString> calls = masterCalls();
    if (calls.empty() || !DXCC::DXCCBaseValid()) {
        state.SkipWithError("no MASTER.SCP or country data");
        return;
    }
    const QDate today = QDate::currentDate();
    qint64 sum = 0;
    for (auto _ : state) {
        for (const QString& c : calls)
            sum += DXCC::GetDXCC(c, today).ADIF;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * qint64(calls.size()));
    state.counters["per_call"] = benchmark::Counter(double(state.iterations()) * double(calls.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                    benchmark::Counter::kIs1000);
    state.counters["calls"] = double(calls.size());
}
BENCHMARK(BM_GetDXCC_MasterScp)->Unit(benchmark::kMillisecond);

void BM_DXCCInit(benchmark::State& state) {
    for (auto _ : state)
        DXCC::DXCCInitFrom(dxccFile, iotaFile);
    state.counters["prefixes"] = DXCC::prefixcount();
    state.counters["fullcalls"] = DXCC::FullCallCount();
    state.counters["countries"] = DXCC::dxcount();
}
BENCHMARK(BM_DXCCInit)->Unit(benchmark::kMillisecond);

// One shading pass over the full-size world map, 3272 pixels wide (one full turn) and 2488
// high, column by column as the map window walks it.
void BM_CalcHoehe_FullMap(benchmark::State& state) {
    constexpr int width = 3272, height = 2488;
    Calculations::SetMapScale(1);
    std::vector<double> lon(width), lat(height);
    for (int x = 0; x < width; ++x)
        lon[std::size_t(x)] = Calculations::MercatorToCoord(x, 0).long_;
    for (int y = 0; y < height; ++y)
        lat[std::size_t(y)] = Calculations::MercatorToCoord(0, y).lat;
    const QDateTime moment(QDate(2024, 6, 21), QTime(12, 0), Qt::UTC);
    for (auto _ : state) {
        qint64 night = 0;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                night += Calculations::CalcHoehe(moment, lon[std::size_t(x)], lat[std::size_t(y)]) < 0;
        benchmark::DoNotOptimize(night);
    }
    state.counters["pixels"] = double(width) * height;
    Calculations::ResetMapScale();
}
BENCHMARK(BM_CalcHoehe_FullMap)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
