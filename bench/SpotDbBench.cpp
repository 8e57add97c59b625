// The spot database in the data folder of a private session: 100,000 saves (one batch per event-loop
// turn of 1 or 20 spots; budget 2,000 a second), the manager and IOTA hints of one call on a store
// of 1,000,000 spots (budget 5 ms), the saved-spots window's simple view of 100,000 spots (budget
// 1 s), the deletion of 10,000 selected rows of its all view (budget 1 s) and the merge of another
// store into the own one (20,000 spots into 20,000: budget 2 s, linear in the spots).
#include "bench/BenchMain.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/DXSpots_Writer.h"
#include "logbook/cluster/WinSpots.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QElapsedTimer>

namespace {

QString callOf(int i) {
    return QStringLiteral("%1%2%3").arg(QChar(u'A' + i % 26)).arg(i % 10).arg(i / 260 + 1000);
}

// A store of `spots` spots of `calls` calls (some with two managers or two references), all within
// the last week of 2026-12-19.
void buildStore(const QString& path, int spots, int calls) {
    QFile::remove(path);
    DXSpots::CreateDxDB();
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction t(db);
    SQLite::Statement q(db,
                        "INSERT INTO dxspot(dxcall, manager, iota, datetime, spot) VALUES(?, ?, ?, ?, ?)");
    for (int i = 0; i < spots; ++i) {
        const int c = i % calls;
        q.bind(1, callOf(c).toStdString());
        q.bind(2, (i % 3 == 0 ? QString() : QStringLiteral("M%1").arg(c % 1000 + (i % 7 == 0 ? 1 : 0)))
                      .toStdString());
        q.bind(3,
               (i % 2 == 0 ? QStringLiteral("EU-%1").arg(c % 500 + (i % 11 == 0 ? 1 : 0), 3, 10, QChar(u'0'))
                           : QString())
                   .toStdString());
        q.bind(4, QStringLiteral("2026-12-%1 %2:%3:00")
                      .arg(13 + i % 6)
                      .arg(i % 24, 2, 10, QChar(u'0'))
                      .arg(i % 60, 2, 10, QChar(u'0'))
                      .toStdString());
        q.bind(5, QStringLiteral("DX de SPOTTER: 14025.0 %1 qsl via manager").arg(callOf(c)).toStdString());
        q.exec();
        q.reset();
    }
    t.commit();
}

void BM_SaveDX(benchmark::State& state) {
    const QString path = DXSpots::StorePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    DXSpots::SaveSpots = true;
    // The store's writer, as the application object owns it.
    DXSpots::Writer writer;
    const int batch = int(state.range(0));
    int i = 0;
    for (auto _ : state) {
        for (int b = 0; b < batch; ++b, ++i) {
            DXSpots::DxSpotRecord r{callOf(i % 5000), QStringLiteral("M%1").arg(i % 300),
                                    QStringLiteral("EU-005"), QStringLiteral("2026-12-19 10:00:00"),
                                    QStringLiteral("DX de X: 14000.0 %1 via M").arg(callOf(i % 5000))};
            DXSpots::SaveDX(r);
        }
        // The end of the event-loop turn.
        DXSpots::Flush();
    }
    DXSpots::SaveSpots = false;
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_SaveDX)->Arg(1)->Arg(20)->Iterations(100000 / 20)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_Hints(benchmark::State& state) {
    buildStore(DXSpots::StorePath(), 1000000, 50000);
    int i = 0;
    for (auto _ : state) {
        const QString call = callOf(i++ * 37 % 50000);
        benchmark::DoNotOptimize(DXSpots::SearchForQSLInfoInSpots(call));
        benchmark::DoNotOptimize(DXSpots::SearchForIotaInfoInSpots(call));
    }
}
BENCHMARK(BM_Hints)->Unit(benchmark::kMillisecond);

void BM_SimpleView(benchmark::State& state) {
    buildStore(DXSpots::StorePath(), 100000, 30000);
    WinSpots& w = WinSpots::Get();
    w.PopTime->setCurrentIndex(0);
    for (auto _ : state)
        w.ShowSimple();
    state.counters["rows"] = w.ListSpots->model()->rowCount();
    w.close();
    QApplication::processEvents();
}
BENCHMARK(BM_SimpleView)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DeleteSelected(benchmark::State& state) {
    const QString path = DXSpots::StorePath();
    const QString copy = path + QStringLiteral(".bench");
    buildStore(path, 100000, 30000);
    QFile::remove(copy);
    QFile::copy(path, copy);
    WinSpots& w = WinSpots::Get();
    w.PopTime->setCurrentIndex(0);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(copy, path);
        w.ShowAll({});
        QItemSelection sel;
        for (int r = 0; r < 100000; r += 10)
            sel.select(w.ListSpots->model()->index(r, 0), w.ListSpots->model()->index(r, 6));
        w.ListSpots->selectionModel()->select(sel, QItemSelectionModel::Select);
        state.ResumeTiming();
        w.BevelDelete_Action();
    }
    state.counters["left"] = w.ListSpots->model()->rowCount();
    w.close();
    QApplication::processEvents();
    QFile::remove(copy);
}
BENCHMARK(BM_DeleteSelected)->Unit(benchmark::kMillisecond)->Iterations(3);

// `spots` spots into a store of as many: half of them repeat a stored one (by line, or by values
// for rows without a line), half are new.
void BM_MergeSpots(benchmark::State& state) {
    const int spots = int(state.range(0));
    const QString path = DXSpots::StorePath();
    const QString own = path + QStringLiteral(".own");
    const QString other = path + QStringLiteral(".other");
    buildStore(path, spots, spots / 4);
    QFile::remove(own);
    QFile::remove(other);
    QFile::copy(path, own);
    QFile::copy(path, other);
    {
        SQLite::Database db(QFile::encodeName(other).toStdString(), SQLite::OPEN_READWRITE);
        // Every other spot changed to one the own store lacks; every tenth with no received line.
        db.exec("UPDATE dxspot SET spot = 'DX de OTHER: 7001.0 ' || dxcall || ' ' || rowid WHERE rowid % 2 = 0");
        db.exec("UPDATE dxspot SET spot = NULL WHERE rowid % 10 = 1");
        db.exec("UPDATE dxspot SET datetime = datetime || 'x' WHERE rowid % 20 = 1");
    }
    {
        SQLite::Database db(QFile::encodeName(own).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE dxspot SET spot = NULL WHERE rowid % 10 = 1");
    }
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        QFile::copy(own, path);
        state.ResumeTiming();
        DXSpots::ImportDxSpots(other);
        QElapsedTimer waited;
        waited.start();
        while (DXSpots::ImportRunning() && waited.elapsed() < 600000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (DXSpots::ImportRunning()) state.SkipWithError("import hung");
    }
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
    state.counters["added"] = db.execAndGet("SELECT count() FROM dxspot").getInt() - spots;
    state.SetItemsProcessed(state.iterations() * spots);
    QFile::remove(own);
    QFile::remove(other);
}
BENCHMARK(BM_MergeSpots)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
