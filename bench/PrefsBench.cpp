// Loading and saving a 1 MB settings file with our reader and writer, beside libplist's own XML
// reading and writing of the same file.
#include "common/prefs/plist.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <plist/plist.h>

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

void BM_OurLoad(benchmark::State& state) {
    for (auto _ : state) {
        plist p(settingsPath);
        benchmark::DoNotOptimize(p.root->count());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes().size());
}

void BM_LibplistXmlRead(benchmark::State& state) {
    for (auto _ : state) {
        const QByteArray bytes = fileBytes();
        plist_t tree = nullptr;
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &tree);
        benchmark::DoNotOptimize(tree);
        plist_free(tree);
    }
    state.SetBytesProcessed(state.iterations() * fileBytes().size());
}

void BM_OurSave(benchmark::State& state) {
    const QString out = folder->path() + QStringLiteral("/ours.plist");
    QFile::copy(settingsPath, out);
    plist p(out);
    for (auto _ : state)
        p.Save();
    state.SetBytesProcessed(state.iterations() * fileBytes().size());
}

void BM_LibplistXmlWrite(benchmark::State& state) {
    const QByteArray bytes = fileBytes();
    plist_t tree = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &tree);
    const QString out = folder->path() + QStringLiteral("/libplist.plist");
    for (auto _ : state) {
        char* xml = nullptr;
        uint32_t len = 0;
        plist_to_xml(tree, &xml, &len);
        // Written the same way as ours: a temporary file renamed into place.
        QSaveFile f(out);
        f.open(QIODevice::WriteOnly);
        f.write(xml, len);
        f.commit();
        plist_to_xml_free(xml);
    }
    plist_free(tree);
    state.SetBytesProcessed(state.iterations() * fileBytes().size());
}

BENCHMARK(BM_OurLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibplistXmlRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibplistXmlWrite)->Unit(benchmark::kMillisecond);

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
