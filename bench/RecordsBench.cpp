// Speed of what runs often or on a large scale: the resolution of every cluster spot and typed
// call, loading the country tables at start and on reload, and the sun elevation once per pixel
// of the world map's night shading.
#include "bench/CoreBenchMain.h"
#include "common/platform/Notifier.h"
#include "common/records/Calculations.h"
#include "common/records/DXCC.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <unordered_map>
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

// The reference: a plain hash map from upper-case prefix (and full call) to entity, of the rows
// valid today, looked up longest prefix first over views of the upper-case call. Its time per call
// is what the resolution is compared with.
double plainNsPerCall = 0;

struct PlainResolver {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view v) const noexcept { return std::hash<std::string_view>{}(v); }
    };
    std::unordered_map<std::string, qint32, Hash, std::equal_to<>> prefixes, fullCalls;
    std::size_t longest = 0;

    PlainResolver() {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        auto adifOf = [](const QString& key) { return DXCC::GetAdifNumber(key); };
        for (qint32 i = 1; i <= DXCC::prefixcount(); ++i) {
            const Prefixtype& p = DXCC::Prefix(i);
            if (p.fromdate <= today && p.todate >= today && !p.DXCC.isEmpty()) {
                prefixes.try_emplace(p.Pre.toUpper().toStdString(), adifOf(p.DXCC));
                longest = std::max(longest, std::size_t(p.Pre.size()));
            }
        }
        for (qint32 i = 1; i <= DXCC::FullCallCount(); ++i) {
            const Prefixtype& p = DXCC::FullCall(i);
            if (p.fromdate <= today && p.todate >= today) fullCalls.try_emplace(p.Pre.toUpper().toStdString(), adifOf(p.DXCC));
        }
    }
    qint32 resolve(const QString& call) const {
        char buf[64];
        const std::size_t n = std::min<std::size_t>(std::size_t(call.size()), sizeof buf);
        for (std::size_t i = 0; i < n; ++i) {
            const char16_t c = call[qsizetype(i)].unicode();
            buf[i] = char(c >= u'a' && c <= u'z' ? c - 32 : c);
        }
        const std::string_view u(buf, n);
        if (auto it = fullCalls.find(u); it != fullCalls.end()) return it->second;
        std::string_view s = u.substr(0, u.find('/'));
        for (std::size_t k = std::min(s.size(), longest); k >= 1; --k)
            if (auto it = prefixes.find(s.substr(0, k)); it != prefixes.end()) return it->second;
        return 0;
    }
};

void BM_PlainPrefixLookup_MasterScp(benchmark::State& state) {
    DXCC::DXCCInitFrom(dxccFile, iotaFile);
    const std::vector<QString> calls = masterCalls();
    if (calls.empty() || !DXCC::DXCCBaseValid()) {
        state.SkipWithError("no MASTER.SCP or country data");
        return;
    }
    const PlainResolver plain;
    qint64 sum = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        for (const QString& c : calls)
            sum += plain.resolve(c);
        benchmark::DoNotOptimize(sum);
    }
    plainNsPerCall = double(t.nsecsElapsed()) / (double(state.iterations()) * double(calls.size()));
    // How many calls the plain look-up gives the entity the resolution gives.
    const QDate today = QDate::currentDate();
    qint64 same = 0;
    for (const QString& c : calls)
        same += plain.resolve(c) == DXCC::GetDXCC(c, today).ADIF;
    state.counters["same_entities"] = double(same) / double(calls.size());
    state.counters["ns_per_call"] = plainNsPerCall;
}
BENCHMARK(BM_PlainPrefixLookup_MasterScp)->Unit(benchmark::kMillisecond);

// All calls of the super-check list, one resolution each by `entity` (its ADIF number); the time
// is reported per call, with its ratio to the plain look-up's.
template <class Entity> void resolveAll(benchmark::State& state, Entity&& entity) {
    DXCC::DXCCInitFrom(dxccFile, iotaFile);
    const std::vector<QString> calls = masterCalls();
    if (calls.empty() || !DXCC::DXCCBaseValid()) {
        state.SkipWithError("no MASTER.SCP or country data");
        return;
    }
    const QDate today = QDate::currentDate();
    qint64 sum = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        for (const QString& c : calls)
            sum += entity(c, today);
        benchmark::DoNotOptimize(sum);
    }
    const double ns = double(t.nsecsElapsed()) / (double(state.iterations()) * double(calls.size()));
    state.counters["ns_per_call"] = ns;
    if (plainNsPerCall > 0) state.counters["x_plain"] = ns / plainNsPerCall;
    state.SetItemsProcessed(state.iterations() * qint64(calls.size()));
    state.counters["per_call"] = benchmark::Counter(double(state.iterations()) * double(calls.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                    benchmark::Counter::kIs1000);
    state.counters["calls"] = double(calls.size());
}

// As the spot and entry paths resolve calls: the entity's row, no copy of it. Its ratio to the
// plain look-up has a limit.
void BM_ResolveCall_MasterScp(benchmark::State& state) {
    resolveAll(state, [](const QString& c, QDate d) { return DXCC::ResolveCall(c, d).adif(); });
    state.counters["limit_x_plain"] = 1.2;
}
BENCHMARK(BM_ResolveCall_MasterScp)->Unit(benchmark::kMillisecond);

// The same with the whole record copied out per call, as GetDXCC hands it to a QSO.
void BM_GetDXCC_MasterScp(benchmark::State& state) {
    resolveAll(state, [](const QString& c, QDate d) { return DXCC::GetDXCC(c, d).ADIF; });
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
    return runCoreBenchmarks(argc, argv);
}
