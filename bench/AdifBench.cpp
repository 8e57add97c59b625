// Writing and reading a 100,000-QSO ADIF file, and reading one of 100,000 plain records (ASCII
// texts, no tag inside a value), each read beside a memchr tokenizer of the same file. Before
// timing, one full round trip of each file checks that every QSO comes back equal, and the peak
// memory of a write and of a read is measured against the file's size. Two damaged files, generated into the build folder, show that reading stays linear
// in the file's size: about 100 MB of records without "<eor>" (one record to the end of the file)
// and a record with one field of 200 MB; their time per MB is printed next to the normal file's.
#include "bench/AdifBenchData.h"
#include "common/platform/SaveFile.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/formats/tests/AdifTestCountries.h"
#include "logbook/formats/tests/QsoGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kQsos = 100000;
constexpr int kPool = 2000; // distinct QSOs, written in turn

QTemporaryDir* folder = nullptr;
std::vector<QSO> pool;
std::vector<QSO> plainPool; // the same QSOs with plain texts: ASCII, no tag inside a value
QString filePath;
QString plainPath;
QString noEorPath;
QString singleFieldPath;

constexpr qint64 kNoEorBytes = 100'000'000;
constexpr qint64 kSingleFieldChars = 200'000'000;

void writeFile(const QString& path, std::vector<QSO>& qsos = pool) {
    AdifFileWriter writer(path);
    if (!writer.open()) std::abort();
    writer.writeHeader();
    for (int i = 0; i < kQsos; ++i) {
        // The writer cleans a QSO in place; a pool entry is clean after its first record.
        writer.writeQSO(qsos[std::size_t(i % kPool)]);
    }
    if (!writer.commit()) std::abort();
}

// A QSO as most logs hold them: the generated one with its texts made plain.
QSO plain(QSO q, int i) {
    static const char* names[] = {"Fritz", "John", "Hiroshi", "Maria", "Ed", "Jean-Pierre"};
    static const char* places[] = {"Bonn", "Tokyo", "Madrid nr Toledo", "Perth", "Springfield IL"};
    const auto pick = [i](const QString& text, const char* const* from, int n) {
        return text.isEmpty() ? QString() : QString::fromLatin1(from[i % n]);
    };
    q.Name = pick(q.Name, names, 6);
    q.QTH = pick(q.QTH, places, 5);
    q.note = i % 4 == 0 ? QStringLiteral("tnx fer QSO, 73") : QString();
    q.Manager = q.Manager.isEmpty() ? QString() : QStringLiteral("EA5XX");
    q.County = q.County.isEmpty() ? QString() : QStringLiteral("Bareck, Cty:%1").arg(i % 90);
    if (!q.SatName.isEmpty()) q.SatName = QStringLiteral("QO-100");
    return q;
}

// Reads the file; with `check`, compares every QSO with the one written and returns the number of
// differences.
int readFile(const QString& path, bool check, int* count, const std::vector<QSO>& written = pool) {
    AdifFileReader reader(path);
    if (!reader.open()) std::abort();
    QSO q;
    int n = 0, differences = 0;
    while (reader.next(q)) {
        if (check) {
            const QSO& w = written[std::size_t(n % kPool)];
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

// Writes text to a file in pieces of about 1 MB.
class PieceWriter {
public:
    explicit PieceWriter(const QString& path)
        : file_(path) {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    }
    ~PieceWriter() {
        flush();
        file_.close();
    }
    void write(const QString& text) {
        pending_ += text.toUtf8();
        if (pending_.size() >= (1 << 20)) flush();
    }
    qint64 size() const { return file_.size() + pending_.size(); }

private:
    void flush() {
        if (file_.write(pending_) != pending_.size()) std::abort();
        pending_.clear();
    }
    QFile file_;
    QByteArray pending_;
};

// The records of the normal file with their "<eor>" left out: the whole file is one record.
void writeNoEorFile(const QString& path) {
    PieceWriter out(path);
    out.write(ADIF::MakeADIFHead());
    for (std::size_t i = 0; out.size() < kNoEorBytes; ++i) {
        QString record = ADIF::MakeADIFQSO(pool[i % kPool]);
        record.truncate(record.lastIndexOf(QLatin1String("<eor>")));
        out.write(record);
    }
}

// One record whose comment declares 200 million characters: text with tags and letters outside
// ASCII in it, then the record's "<eor>".
void writeSingleFieldFile(const QString& path) {
    PieceWriter out(path);
    out.write(ADIF::MakeADIFHead());
    out.write(QStringLiteral("<qso_date:8>20240305 <time_on:4>1407 <call:5>DL1AB <mode:2>CW <band:3>20m "));
    out.write(QStringLiteral("<comment:%1>").arg(kSingleFieldChars));
    const QString line = QString::fromUtf8("J\u00f6rg <call:5>XX1XX <eor> line of a long comment\r\n");
    QString piece;
    while (piece.size() < (1 << 20))
        piece += line;
    qint64 left = kSingleFieldChars; // the line holds no surrogate pair: characters are UTF-16 units
    while (left > 0) {
        const qsizetype n = qsizetype(std::min<qint64>(left, piece.size()));
        out.write(piece.left(n));
        left -= n;
    }
    out.write(QStringLiteral(" <name:5>Fritz <eor>\r\n"));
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

// The reference of the write: the same file's bytes, each record made once beforehand, copied
// with memcpy into a buffer that goes to the file as the writer's does (the same kind of file,
// the same commit). Milliseconds per write.
double memcpyWriteMs = 0;

void BM_MemcpyWriter(benchmark::State& state) {
    const QByteArray head = ADIF::MakeADIFHead().toUtf8();
    std::vector<QByteArray> records;
    for (QSO q : pool)
        records.push_back(ADIF::MakeADIFQSO(q).toUtf8());
    const QString path = folder->filePath("memcpy.adi");
    constexpr std::size_t kBuffer = 1 << 20;
    std::vector<char> buffer(kBuffer + 4096);
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) std::abort();
        std::size_t used = 0;
        const auto put = [&](const QByteArray& bytes) {
            if (used + std::size_t(bytes.size()) > kBuffer) {
                file.write(buffer.data(), qint64(used));
                used = 0;
            }
            std::memcpy(buffer.data() + used, bytes.constData(), std::size_t(bytes.size()));
            used += std::size_t(bytes.size());
        };
        put(head);
        for (int i = 0; i < kQsos; ++i)
            put(records[std::size_t(i % kPool)]);
        file.write(buffer.data(), qint64(used));
        if (!SaveFile::commitWhole(file)) std::abort();
    }
    memcpyWriteMs = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
    if (QFileInfo(path).size() != QFileInfo(filePath).size()) state.SkipWithError("not the writer's file");
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void BM_WriteAdif(benchmark::State& state) {
    const QString path = folder->filePath("write.adi");
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        writeFile(path);
    const double ms = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["qsos"] = kQsos;
    if (memcpyWriteMs > 0) state.counters["x_memcpy"] = ms / memcpyWriteMs;
    state.counters["limit_x_memcpy"] = 2;
}

// The reference of the read: the same file read whole and cut into its fields with memchr (name,
// length, value), records counted at "<eor>", nothing converted. Milliseconds per read.
double tokenizerMs = 0;
double readMs = 0; // the reader's milliseconds per read of the same file

qint64 tokenize(const QByteArray& bytes) {
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    qint64 records = 0, fields = 0;
    while ((p = static_cast<const char*>(std::memchr(p, '<', std::size_t(end - p))))) {
        const char* name = ++p;
        const char* close = static_cast<const char*>(std::memchr(p, '>', std::size_t(end - p)));
        if (!close) break;
        const char* colon = static_cast<const char*>(std::memchr(name, ':', std::size_t(close - name)));
        if (!colon) {
            if (close - name == 3 && (name[0] | 0x20) == 'e' && (name[1] | 0x20) == 'o' &&
                (name[2] | 0x20) == 'r')
                ++records;
            p = close + 1;
            continue;
        }
        std::size_t length = 0;
        for (const char* d = colon + 1; d < close && *d >= '0' && *d <= '9'; ++d)
            length = length * 10 + std::size_t(*d - '0');
        ++fields;
        p = std::min(end, close + 1 + length);
    }
    return records * 1000 + fields;
}

double tokenizeMs(benchmark::State& state, const QString& path) {
    QElapsedTimer t;
    t.start();
    qint64 sum = 0;
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        sum += tokenize(f.readAll());
    }
    benchmark::DoNotOptimize(sum);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    return double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
}

double readMsOf(benchmark::State& state, const QString& path, double tokenizer, double limit) {
    int n = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        readFile(path, false, &n);
    const double ms = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["qsos"] = n;
    // Limit: the tokenizer's time on the same file, times `limit`.
    if (tokenizer > 0) state.counters["x_tokenizer"] = ms / tokenizer;
    state.counters["limit_x_tokenizer"] = limit;
    return ms;
}

void BM_MemchrTokenizer(benchmark::State& state) {
    tokenizerMs = tokenizeMs(state, filePath);
}

void BM_ReadAdif(benchmark::State& state) {
    readMs = readMsOf(state, filePath, tokenizerMs, 3);
}

// The same on the file of plain records, the tokenizer and the read run one after the other.
double plainTokenizerMs = 0, plainReadMs = 0;
constexpr double kPlainLimit = 1.5;

void BM_MemchrTokenizerPlain(benchmark::State& state) {
    plainTokenizerMs = tokenizeMs(state, plainPath);
}

void BM_ReadAdifPlain(benchmark::State& state) {
    plainReadMs = readMsOf(state, plainPath, plainTokenizerMs, kPlainLimit);
}

void readDamaged(benchmark::State& state, const QString& path) {
    int n = 0;
    for (auto _ : state)
        readFile(path, false, &n);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["qsos"] = n;
}

void BM_ReadAdifWithoutEor(benchmark::State& state) {
    readDamaged(state, noEorPath);
}

void BM_ReadAdifSingleField(benchmark::State& state) {
    readDamaged(state, singleFieldPath);
}

BENCHMARK(BM_MemcpyWriter)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_WriteAdif)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_MemchrTokenizer)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadAdif)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_MemchrTokenizerPlain)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadAdifPlain)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadAdifWithoutEor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadAdifSingleField)->Unit(benchmark::kMillisecond)->MinTime(2);

// The best of three reads, in milliseconds per MB of the file.
double msPerMB(const QString& path) {
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        int n = 0;
        readFile(path, false, &n);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best / (double(QFileInfo(path).size()) / 1e6);
}

// Reads a damaged file once: how many QSOs, the first one, and the peak memory growth in MB.
QSO readOnce(const QString& path, int* count, double* peakMB) {
    QSO first;
    *peakMB = peakGrowthKiB([&] {
                  AdifFileReader reader(path);
                  if (!reader.open()) std::abort();
                  QSO q;
                  *count = 0;
                  while (reader.next(q))
                      if ((*count)++ == 0) first = q;
              }) /
              1024.0;
    return first;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    folder = &dir;

    // The shipped mode table, a small country list and thresholds as an operator sets them.
    if (!loadAdifBenchTables()) return 1;
    TestCountryList list;
    pool = generatedBenchQsos(kPool);
    for (int i = 0; i < kPool; ++i)
        plainPool.push_back(plain(pool[std::size_t(i)], i));

    filePath = dir.filePath("log.adi");
    // Diagnosis (a profiler on the read alone): ADIF_BENCH_READ=<file> writes the file there once
    // (of plain records with ADIF_BENCH_PLAIN=1) and then only reads it, ten times.
    if (const QString only = qEnvironmentVariable("ADIF_BENCH_READ"); !only.isEmpty()) {
        if (!QFileInfo::exists(only)) writeFile(only, qEnvironmentVariableIsSet("ADIF_BENCH_PLAIN") ? plainPool : pool);
        int n = 0;
        for (int round = 0; round < 10; ++round)
            readFile(only, false, &n);
        std::printf("read %d QSOs ten times\n", n);
        return 0;
    }
    // The same for the write: ADIF_BENCH_WRITE=<file> only writes the file there, ten times.
    if (const QString only = qEnvironmentVariable("ADIF_BENCH_WRITE"); !only.isEmpty()) {
        for (int round = 0; round < 10; ++round)
            writeFile(only);
        std::printf("wrote %d QSOs ten times\n", kQsos);
        return 0;
    }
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
    plainPath = dir.filePath("plain.adi");
    writeFile(plainPath, plainPool);
    const int plainDifferences = readFile(plainPath, true, &n, plainPool);
    std::printf("plain records: %.1f MB; round trip: %d read back, %d differ\n", QFileInfo(plainPath).size() / 1e6,
                n, plainDifferences);
    if (plainDifferences != 0 || n != kQsos) return 1;

    // The damaged files, in the build folder beside the benchmark programs.
    const QString data = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data");
    if (!QDir().mkpath(data)) return 1;
    noEorPath = data + QStringLiteral("/no-eor.adi");
    singleFieldPath = data + QStringLiteral("/single-field.adi");
    writeNoEorFile(noEorPath);
    writeSingleFieldFile(singleFieldPath);
    int noEorCount = 0, singleCount = 0;
    double noEorMB = 0, singleMB = 0;
    const QSO merged = readOnce(noEorPath, &noEorCount, &noEorMB);
    const QSO single = readOnce(singleFieldPath, &singleCount, &singleMB);
    std::printf("without <eor>: %.1f MB, %d record (first call %s), peak memory growth %.1f MB\n",
                QFileInfo(noEorPath).size() / 1e6, noEorCount, qPrintable(merged.Callsign), noEorMB);
    std::printf("single field: %.1f MB, %d record, comment of %lld characters, peak memory growth %.1f MB\n",
                QFileInfo(singleFieldPath).size() / 1e6, singleCount,
                static_cast<long long>(single.note.size()), singleMB);
    if (noEorCount != 1 || merged.Callsign != pool[0].Callsign || singleCount != 1 ||
        single.note.size() != kSingleFieldChars || single.Name != QLatin1String("Fritz"))
        return 1;
    const double normal = msPerMB(filePath);
    const double noEor = msPerMB(noEorPath);
    const double singleField = msPerMB(singleFieldPath);
    std::printf("read time per MB (best of 3): normal %.2f ms, without <eor> %.2f ms (%.2f x), single field "
                "%.2f ms (%.2f x)\n",
                normal, noEor, noEor / normal, singleField, singleField / normal);
    std::fflush(stdout);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (readMs > 0 && tokenizerMs > 0)
        std::printf(
            "ADIF read of the %d-QSO file: %.1f ms, %.2f x the memchr tokenizer's %.1f ms (limit 3 x)\n",
            kQsos, readMs, readMs / tokenizerMs, tokenizerMs);
    if (plainReadMs > 0 && plainTokenizerMs > 0)
        std::printf("ADIF read of %d plain records: %.1f ms, %.2f x the memchr tokenizer's %.1f ms (limit %.1f x)\n",
                    kQsos, plainReadMs, plainReadMs / plainTokenizerMs, plainTokenizerMs, kPlainLimit);
    return 0;
}
