// Writing and reading a 100,000-QSO ADIF file. Before timing, one full round trip checks that every
// QSO comes back equal, and the peak memory of a write and of a read is measured against the
// file's size.
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/formats/tests/AdifTestCountries.h"
#include "logbook/formats/tests/QsoGenerator.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kQsos = 100000;
constexpr int kPool = 2000; // distinct QSOs, written in turn

QTemporaryDir* folder = nullptr;
std::vector<QSO> pool;
QString filePath;

std::vector<GeneratedCountry> countries() {
    std::vector<GeneratedCountry> out;
    for (const TestCountry& c : kTestCountries)
        out.push_back({c.key, c.cnt, c.adif});
    return out;
}

void writeFile(const QString& path) {
    AdifFileWriter writer(path);
    if (!writer.open()) std::abort();
    writer.writeHeader();
    for (int i = 0; i < kQsos; ++i) {
        // The writer cleans a QSO in place; a pool entry is clean after its first record.
        writer.writeQSO(pool[std::size_t(i % kPool)]);
    }
    if (!writer.commit()) std::abort();
}

// Reads the file; with `check`, compares every QSO with the one written and returns the number of
// differences.
int readFile(const QString& path, bool check, int* count) {
    AdifFileReader reader(path);
    if (!reader.open()) std::abort();
    QSO q;
    int n = 0, differences = 0;
    while (reader.next(q)) {
        if (check) {
            const QSO& w = pool[std::size_t(n % kPool)];
            const bool same =
                q.id == 0 && w.DateTime == q.DateTime && w.Callsign == q.Callsign && w.Band == q.Band &&
                w.rstRX == q.rstRX && w.rstTX == q.rstTX && w.QRG == q.QRG && w.Mode == q.Mode &&
                w.note == q.note && w.Manager == q.Manager && w.QSL == q.QSL && w.LotWQSL == q.LotWQSL &&
                w.State == q.State && w.QSLInDate == q.QSLInDate && w.QSLOutDate == q.QSLOutDate &&
                w.County == q.County && w.Locator == q.Locator && w.eQSL == q.eQSL && w.Iota == q.Iota &&
                w.SatMode == q.SatMode && w.SatName == q.SatName && w.SatRxBand == q.SatRxBand &&
                w.Power == q.Power && w.Name == q.Name && w.QTH == q.QTH && w.Prefix == q.Prefix &&
                *w.dxcc == *q.dxcc;
            if (!same) ++differences;
        }
        benchmark::DoNotOptimize(q.Callsign.size());
        ++n;
    }
    *count = n;
    return differences;
}

// The process's peak resident size is reset, so what an operation adds shows on its own.
long kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

template <typename Op> long peakGrowthKiB(Op op) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = kib("VmRSS:");
    op();
    return kib("VmHWM:") - before;
}

void BM_WriteAdif(benchmark::State& state) {
    const QString path = folder->filePath("write.adi");
    for (auto _ : state)
        writeFile(path);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["qsos"] = kQsos;
}

void BM_ReadAdif(benchmark::State& state) {
    int n = 0;
    for (auto _ : state)
        readFile(filePath, false, &n);
    state.SetBytesProcessed(state.iterations() * QFileInfo(filePath).size());
    state.counters["qsos"] = n;
}

BENCHMARK(BM_WriteAdif)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadAdif)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    folder = &dir;

    // The shipped mode table, a small country list and thresholds as an operator sets them.
    QFile modes(QStringLiteral(TALVOR_SOURCE_DIR "/data/Modes&Submodes.txt"));
    if (!modes.open(QIODevice::ReadOnly)) return 1;
    for (const QByteArray& line : modes.readAll().split('\n'))
        if (!line.isEmpty()) ADIF::subModes.append(QString::fromUtf8(line));
    ADIF::power = {1000, 100, 5, 1};
    TestCountryList list;
    const auto cs = countries();
    QsoGenerator gen(42, cs.data(), int(cs.size()), true);
    for (int i = 0; i < kPool; ++i)
        pool.push_back(gen.next());

    filePath = dir.filePath("log.adi");
    const long writeKiB = peakGrowthKiB([] { writeFile(filePath); });
    const qint64 size = QFileInfo(filePath).size();
    int count = 0;
    const long readKiB = peakGrowthKiB([&count] { readFile(filePath, false, &count); });
    int n = 0;
    const int differences = readFile(filePath, true, &n);
    std::printf("file: %d QSOs, %.1f MB; round trip: %d read back, %d differ\n", kQsos, size / 1e6, n,
                differences);
    std::printf("peak memory growth: write %.1f MB (%.2f x file), read %.1f MB (%.2f x file)\n",
                writeKiB / 1024.0, writeKiB * 1024.0 / double(size), readKiB / 1024.0,
                readKiB * 1024.0 / double(size));
    if (differences != 0 || n != kQsos) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
