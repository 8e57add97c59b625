// Loading and saving a 1 MB settings file with our reader and writer, beside libplist's own XML
// reading and writing of the same file; and loading settings files nested deeper and deeper, which
// must stay linear in the depth (files deeper than the readers take are refused).
#include "common/prefs/plist.h"

#include "testing/BplistBuilder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <chrono>

namespace {

QTemporaryDir* folder = nullptr;
QString settingsPath;

// A settings file of about 1 MB with every kind of value: window records, list records, colours,
// nested node lists, dates, data and texts with entities.
void makeSettingsFile() {
    settingsPath = folder->path() + QStringLiteral("/TalvorOwn.plist");
    plist p(settingsPath);
    plistDict& r = *p.root;
    for (int n = 0; QFile(settingsPath).size() < 1024 * 1024; ++n) {
        for (int i = 0; i < 100; ++i) {
            const QString k = QStringLiteral("Win%1_%2").arg(n).arg(i);
            r.SetWindow(k, plistWindow{QStringLiteral("Window %1").arg(i), i, i * 2, 640 + i, 480 + i});
            r.SetColor(k + QStringLiteral("Color"), QColor(i, 255 - i, i / 2));
            r.SetString(k + QStringLiteral("Note"), QStringLiteral("R&D <test> note number %1").arg(i));
            r.SetDouble(k + QStringLiteral("Freq"), 14.0255 + i / 1000.0);
            r.SetBoolean(k + QStringLiteral("On"), i % 2 == 0);
            r.SetDate(k + QStringLiteral("When"),
                      QDateTime(QDate(2010, 3, 1), QTime(15, 7), Qt::UTC).addDays(i));
            r.SetData(k + QStringLiteral("Blob"), QString::fromLatin1(QByteArray(24, char(i)).toBase64()));
        }
        const QString list = QStringLiteral("Cluster%1").arg(n);
        r.AddArray(list);
        const plistNode a = r.child(list);
        for (int i = 0; i < 50; ++i) {
            a->AppendDict();
            const plistNode c = a->index(i);
            c->SetString(QStringLiteral("Name"), QStringLiteral("Node %1").arg(i));
            c->SetString(QStringLiteral("Address"), QStringLiteral("dx%1.example.net").arg(i));
            c->SetInteger(QStringLiteral("Port"), 7300 + i);
        }
        p.Save();
    }
}

QByteArray fileBytes() {
    QFile f(settingsPath);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// libplist's tree of the settings file.
plist_t libplistTree() {
    const QByteArray bytes = fileBytes();
    plist_t tree = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &tree);
    return tree;
}

// Writes a file whole, as our saves do: a temporary file renamed into place.
void writeWhole(const QString& path, const char* bytes, qint64 size) {
    QSaveFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes, size);
    f.commit();
}

// Writes libplist's tree to `path` in either flavour.
void writeLibplist(plist_t tree, const QString& path, bool binary) {
    char* out = nullptr;
    uint32_t len = 0;
    if (binary)
        plist_to_bin(tree, &out, &len);
    else
        plist_to_xml(tree, &out, &len);
    writeWhole(path, out, len);
    binary ? plist_to_bin_free(out) : plist_to_xml_free(out);
}

// Runs `ours` and `theirs` alternately, each first on every other iteration, so neither gains
// from running after the other (warm caches, a heap the other grew); reports each one's time.
template <class Ours, class Theirs> void alternate(benchmark::State& state, Ours ours, Theirs theirs) {
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, theirsTime{};
    bool oursFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool runOurs = (turn == 0) == oursFirst;
            const auto t0 = Clock::now();
            if (runOurs)
                ours();
            else
                theirs();
            (runOurs ? oursTime : theirsTime) += Clock::now() - t0;
        }
        oursFirst = !oursFirst;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(oursTime).count() / n;
    state.counters["libplist_ms"] = std::chrono::duration<double, std::milli>(theirsTime).count() / n;
    state.SetBytesProcessed(state.iterations() * 2 * fileBytes().size());
}

void BM_LoadOursAndLibplistXml(benchmark::State& state) {
    alternate(
        state,
        [] {
            plist p(settingsPath);
            benchmark::DoNotOptimize(p.root->count());
        },
        [] {
            plist_t tree = libplistTree();
            benchmark::DoNotOptimize(tree);
            plist_free(tree);
        });
}

void BM_SaveOursAndLibplistXml(benchmark::State& state) {
    const QString ours = folder->path() + QStringLiteral("/ours.plist");
    QFile::copy(settingsPath, ours);
    plist p(ours);
    plist_t tree = libplistTree();
    const QString theirs = folder->path() + QStringLiteral("/libplist.plist");
    alternate(
        state, [&p] { p.Save(); }, [&] { writeLibplist(tree, theirs, false); });
    plist_free(tree);
}

// The 1 MB file in the binary flavour (converted by libplist).
QString binaryPath() {
    const QString path = folder->path() + QStringLiteral("/TalvorOwnBinary.plist");
    if (QFile::exists(path)) return path;
    plist_t tree = libplistTree();
    writeLibplist(tree, path, true);
    plist_free(tree);
    return path;
}

// Our binary load also writes the XML work copy beside the file; libplist's only builds its tree.
void BM_BinaryLoadOursAndLibplist(benchmark::State& state) {
    const QString path = binaryPath();
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    const qint64 size = in.size();
    alternate(
        state,
        [&] {
            plist p(path);
            benchmark::DoNotOptimize(p.root->count());
        },
        [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll();
            plist_t tree = nullptr;
            plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &tree);
            benchmark::DoNotOptimize(tree);
            plist_free(tree);
        });
    state.SetBytesProcessed(state.iterations() * 2 * size);
}

// Settings files whose one key holds arrays nested `depth` deep, in either flavour.
QString nestedFile(bool binary, int depth) {
    const QString path = folder->path() + QStringLiteral("/nested-%1-%2.plist").arg(binary).arg(depth);
    if (QFile::exists(path)) return path;
    QByteArray bytes;
    if (binary) {
        bytes = BplistBuilder::nested(depth);
    } else {
        bytes =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>k</key>\n";
        for (int i = 0; i < depth; ++i)
            bytes += "\t<array>\n";
        for (int i = depth - 1; i >= 0; --i)
            bytes += "\t</array>\n";
        bytes += "</dict>\n</plist>\n";
    }
    writeWhole(path, bytes.constData(), bytes.size());
    return path;
}

void nestedLoad(benchmark::State& state, bool binary) {
    const int depth = int(state.range(0));
    const QString path = nestedFile(binary, depth);
    bool refused = false;
    for (auto _ : state) {
        plist p(path);
        refused = p.error;
        benchmark::DoNotOptimize(p.root->count());
    }
    state.counters["refused"] = refused ? 1 : 0;
}

void BM_NestedBinaryLoad(benchmark::State& state) {
    nestedLoad(state, true);
}

void BM_NestedXmlLoad(benchmark::State& state) {
    nestedLoad(state, false);
}

BENCHMARK(BM_LoadOursAndLibplistXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOursAndLibplistXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryLoadOursAndLibplist)->Unit(benchmark::kMillisecond);
// Up to 400 levels the files load; deeper ones are refused, in a time that grows with the file's
// size only (reading it), never with what the nesting would build.
void depths(benchmark::internal::Benchmark* b) {
    for (const int depth : {100, 200, 400, 1000, 10000, 100000})
        b->Arg(depth);
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_NestedBinaryLoad)->Apply(depths);
BENCHMARK(BM_NestedXmlLoad)->Apply(depths);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    folder = &dir;
    makeSettingsFile();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
