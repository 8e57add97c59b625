// The editor on the shipped country data file (about 18,700 full calls and 7,700 prefixes):
// opening fills the four lists at once (under 500 ms), a save runs the seven checks and writes the
// whole file (under 1 s), and a download of 10,000 entries rebuilds the download and upload lists
// (under 200 ms).
#include "cartelle/App.h"
#include "bench/BenchMain.h"
#include "cartelle/CountryLists.h"
#include "common/records/DXCC.h"
#include "cartelle/DxCalls.h"
#include "common/platform/Paths.h"
#include "cartelle/WinMain.h"

#include <QApplication>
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

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, [] { DXCC::SetVariant(DXCC::Variant::Editor); });
}
