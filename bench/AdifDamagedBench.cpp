// Reading a damaged ADIF file whose one record has no "<eor>" of its own while its values hold
// "<eor>" as text, 600,000 and 1,200,000 values of `<comment:15>Jorg <eor> line` (16.8 and 33.6
// MB; the reader rejects it as one record), each beside a well-formed log of the same size
// (generated QSOs). The reader's threads guess
// where a piece of the file starts at its first "<eor>": here every such guess lies inside a value.
// Each row reads the file whole, with the records' texts as the import asks for them and without;
// x_wellformed is the damaged read's time over the well-formed read's at the same size (limit 3:
// the read stays linear in the file's bytes).
#include "bench/AdifBenchData.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kPool = 2000;
constexpr qint64 kSmallValues = 600'000;
constexpr qint64 kLargeValues = 1'200'000;

QTemporaryDir* folder = nullptr;
std::vector<QSO> pool;

QString damagedPath(qint64 values) {
    return folder->filePath(QStringLiteral("eor-in-values-%1.adi").arg(values));
}
QString wellFormedPath(qint64 values) {
    return folder->filePath(QStringLiteral("well-formed-%1.adi").arg(values));
}

void writeBytes(QFile& file, QByteArray& pending, bool last) {
    if (pending.size() < (1 << 20) && !last) return;
    if (file.write(pending) != pending.size()) std::abort();
    pending.clear();
}

// A header, a call, date and time, and then `values` comments that hold "<eor>" as text, one
// blank after each, and no mark of the record's end.
qint64 writeDamaged(const QString& path, qint64 values) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    QByteArray pending = "<adif_ver:5>3.1.4 <eoh>\n<call:5>DL1AB <qso_date:8>20240305 <time_on:4>1407 ";
    for (qint64 k = 0; k < values; ++k) {
        pending += "<comment:15>Jorg <eor> line ";
        writeBytes(file, pending, false);
    }
    writeBytes(file, pending, true);
    return file.size();
}

// Records of the generated QSOs, as the logbook writes them, up to `bytes`.
void writeWellFormed(const QString& path, qint64 bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    QByteArray pending = ADIF::MakeADIFHead().toUtf8();
    qint64 written = 0;
    for (std::size_t i = 0; written + pending.size() < bytes; ++i) {
        pending += ADIF::MakeADIFQSO(pool[i % kPool]).toUtf8();
        if (pending.size() >= (1 << 20)) {
            written += pending.size();
            writeBytes(file, pending, true);
        }
    }
    writeBytes(file, pending, true);
}

struct Read {
    int records = 0;
    qint64 units = 0;
};

Read readFile(const QString& path, bool withText) {
    AdifFileReader reader(path);
    if (!reader.open()) std::abort();
    QSO q;
    QString text;
    Read r;
    while (reader.next(q, withText ? &text : nullptr)) {
        ++r.records;
        r.units += text.size();
    }
    if (!reader.errorString().isEmpty()) std::abort();
    return r;
}

// Milliseconds per read of each file, by path and with or without the texts.
std::map<std::pair<QString, bool>, double> timed;

void readRow(benchmark::State& state, const QString& path, const QString& compareWith) {
    const bool withText = state.range(1) != 0;
    Read r;
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        r = readFile(path, withText);
    const double ms = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
    timed[{path, withText}] = ms;
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["records"] = r.records;
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
    if (!compareWith.isEmpty()) {
        const auto well = timed.find({compareWith, withText});
        if (well != timed.end() && well->second > 0) state.counters["x_wellformed"] = ms / well->second;
        state.counters["limit_x_wellformed"] = 3;
    }
}

void BM_ReadWellFormed(benchmark::State& state) {
    readRow(state, wellFormedPath(state.range(0)), QString());
}

void BM_ReadEorInValues(benchmark::State& state) {
    readRow(state, damagedPath(state.range(0)), wellFormedPath(state.range(0)));
}

// Arguments: the damaged file's values (the well-formed file has its size), and the texts read.
void sizes(benchmark::internal::Benchmark* b) {
    for (const qint64 values : {kSmallValues, kLargeValues})
        for (const int withText : {0, 1})
            b->Args({values, withText});
}

BENCHMARK(BM_ReadWellFormed)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(1)->UseRealTime();
BENCHMARK(BM_ReadEorInValues)->Apply(sizes)->Unit(benchmark::kMillisecond)->MinTime(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    folder = &dir;
    if (!loadAdifBenchTables()) return 1;
    TestCountryList list;
    pool = generatedBenchQsos(kPool);

    for (const qint64 values : {kSmallValues, kLargeValues}) {
        const qint64 size = writeDamaged(damagedPath(values), values);
        writeWellFormed(wellFormedPath(values), size);
        // The damaged file is one record (not closed) whatever the reader's threads guess.
        const Read r = readFile(damagedPath(values), false);
        std::printf("%lld values: damaged %.1f MB (%d record), well-formed %.1f MB\n",
                    static_cast<long long>(values), size / 1e6, r.records,
                    QFileInfo(wellFormedPath(values)).size() / 1e6);
        if (r.records != 1) return 1;
    }
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
