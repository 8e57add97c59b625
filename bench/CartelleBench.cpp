// The editor on the shipped country data file (about 18,700 full calls and 7,700 prefixes):
// opening fills the four lists at once (under 500 ms), a save runs the seven checks and writes the
// whole file (under 1 s), and a download of 10,000 entries rebuilds the download and upload lists
// (under 200 ms). The ADIF import's count of a file of 700,000 QSOs (about 100 MB) runs while the
// window's loop turns: printed are the longest gap of a 10 ms timer on the loop meanwhile (goal:
// under 100 ms) and how much the process grew during the count (goal: a few pieces of the file,
// not the file).
#include "cartelle/App.h"
#include "bench/BenchMain.h"
#include "cartelle/CountryLists.h"
#include "common/records/DXCC.h"
#include "cartelle/DxCalls.h"
#include "common/platform/Paths.h"
#include "cartelle/WinADIFImport.h"
#include "cartelle/WinMain.h"
#include "testing/TickGapWatch.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kShipped = QStringLiteral(CARTELLE_BENCH_SHARE_DIR "/DXCC.rsd");

void useShippedFile() {
    const QString data = Paths::dataFile(QStringLiteral("DXCC.rsd"));
    QFile::remove(data);
    QFile::copy(kShipped, data);
}

void BM_OpenFillsTheLists(benchmark::State& state) {
    useShippedFile();
    for (auto _ : state) {
        cartelle::App app;
        cartelle::WinMain w(app);
        if (w.ListCalls->rows()->RowCount() < 10000) state.SkipWithError("the shipped file was not read");
        benchmark::DoNotOptimize(w.ListPrefix->rows()->RowCount());
    }
}
BENCHMARK(BM_OpenFillsTheLists)->Unit(benchmark::kMillisecond)->Iterations(5);

// Full-call rows the shipped file holds twice, word for word, are dropped first, so that every
// check runs and the file is written.
void dropRepeatedRows(cartelle::ListModel& calls) {
    QSet<QString> seen;
    for (int r = 0; r < calls.RowCount();) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << calls.Cell(r, c).toUpper();
        const QString key = cells.join(QLatin1Char('|'));
        if (seen.contains(key))
            calls.RemoveRow(r);
        else {
            seen.insert(key);
            ++r;
        }
    }
}

void BM_SaveWithAllChecks(benchmark::State& state) {
    useShippedFile();
    cartelle::App app;
    cartelle::WinMain w(app);
    dropRepeatedRows(*w.ListCalls->rows());
    w.DropAreaPlaceholder(); // as a save does
    cartelle::CountryLists lists = w.Lists();
    for (auto _ : state) {
        const cartelle::SaveCheckResult check = cartelle::RunSaveChecks(lists);
        if (check.failed) {
            state.SkipWithError(qPrintable(check.message));
            break;
        }
        const cartelle::WriteResult written = cartelle::WriteCountryFile(w.DataFilePath(), lists);
        if (!written.ok) {
            state.SkipWithError(qPrintable(written.message));
            break;
        }
        state.PauseTiming();
        QFile::remove(written.backup);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveWithAllChecks)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RebuildExchangeLists(benchmark::State& state) {
    useShippedFile();
    cartelle::App app;
    app.Event_Open();
    cartelle::WinMain w(app);
    // 10,000 downloaded entries: half of them the local full calls, half new ones.
    QString download;
    const cartelle::ListModel& calls = *w.ListCalls->rows();
    for (int i = 0; i < 10000; ++i) {
        const QString call = i % 2 == 0 && i / 2 < calls.RowCount() ? calls.Cell(i / 2, 0) : QStringLiteral("ZZ%1NEW").arg(i);
        const int adif = DXCC::GetAdifNumber(i % 2 == 0 && i / 2 < calls.RowCount() ? calls.Cell(i / 2, 1) : QStringLiteral("DL"));
        download += QStringLiteral("%1,%2,%3,2010-01-01,2030-12-31,DL1ABC,2013-06-14 12:00:00\r\n").arg(i).arg(call).arg(adif);
    }
    cartelle::DxCalls::FillDownloaded(*w.ListCallsDLOrg, download);
    if (w.ListCallsDLOrg->RowCount() != 10000) state.SkipWithError("the download was not taken apart");
    for (auto _ : state) {
        w.InitDlList();
        w.InitUlList();
        benchmark::DoNotOptimize(w.ListCallsDL->rows()->RowCount());
    }
}
BENCHMARK(BM_RebuildExchangeLists)->Unit(benchmark::kMillisecond)->Iterations(10);

// The resident size of this process, in bytes.
qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

void BM_AdifImportCount(benchmark::State& state) {
    constexpr int kQsos = 700000;
    static QTemporaryDir dir;
    static const QString log = [] {
        const QString path = dir.filePath(QStringLiteral("big.adi"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return QString();
        f.write("Generated <adif_ver:5>3.1.0 <eoh>\n");
        QByteArray piece;
        for (int i = 0; i < kQsos; ++i) {
            piece += "<qso_date:8>20130302<time_on:6>120000<call:6>DL1" + QByteArray::number(100 + i % 900) +
                     "<band:3>20m<mode:3>SSB<freq:9>14.200000<rst_sent:2>59<rst_rcvd:2>59<dxcc:3>230<cqz:2>14"
                     "<ituz:2>28<cont:2>EU<eor>\n";
            if (piece.size() > (1 << 20)) {
                f.write(piece);
                piece.clear();
            }
        }
        f.write(piece);
        return path;
    }();
    if (log.isEmpty()) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    useShippedFile();
    cartelle::App app;
    cartelle::WinMain main(app);
    qint64 longestGap = 0, grown = 0;
    for (auto _ : state) {
        auto* w = new cartelle::WinADIFImport(main);
        const qint64 before = residentBytes();
        qint64 most = before;
        TickGapWatch watch(10);
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            most = std::max(most, residentBytes());
            if (!w->counting()) loop.quit();
        });
        watch.start();
        poll.start();
        w->LoadFile(log);
        if (w->counting()) loop.exec();
        watch.stop();
        longestGap = std::max(longestGap, watch.longestGapMs());
        grown = std::max(grown, most - before);
        if (w->StaticCount->text() != QString::number(kQsos) + QStringLiteral(" QSOs to read"))
            state.SkipWithError("the count is wrong");
        delete w;
    }
    state.counters["longest_gap_ms"] = double(longestGap);
    state.counters["grown_mb"] = double(grown) / (1 << 20);
}
BENCHMARK(BM_AdifImportCount)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, [] { DXCC::SetVariant(DXCC::Variant::Editor); });
}
