// The award windows' fills on a log of 1,000,000 QSOs: zones, islands, 5,000 prefixes, 3,000
// counties, the states, 1,000 DOKs, the regions and 6,000 grid squares; and, run once each for
// comparison, the same marks asked one "limit 1" select per cell.
#include "bench/BenchMain.h"
#include "common/platform/Paths.h"
#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/tests/AwardsFixture.h"
#include "logbook/search/WinDOK.h"
#include "logbook/search/WinGrid.h"
#include "logbook/search/WinIota.h"
#include "logbook/search/WinPrefixes.h"
#include "logbook/search/WinRegions.h"
#include "logbook/search/WinStates.h"
#include "logbook/search/WinZones.h"
#include "testing/RecordingNotifier.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// The moduli in the fixture's insert depend on this count. At one million, each of the 5,000
// prefixes gets 200 QSOs, each of the 1,000 DOKs 125 and each of the 3,000 counties 41 or 42; far
// fewer QSOs would leave some keys out of the log.
constexpr int kQsos = 1000000;

// The fixture's reference tables, grown to an award's size: 1,200 islands, 2,500 RDA districts,
// 300 SP-PA districts.
void writeReferences(const QString& path) {
    // Starting without a file keeps rows of an earlier one from mixing with the inserts below.
    QFile::remove(path);
    awards::writeIotaFile(path);
    // Opened without OPEN_CREATE, so the file must exist by now; the inserts likewise need its
    // tables islands, ua_departments and sppa.
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
    // i % 7 picks the continent and i / 7 the number, so no reference repeats: i = 10 gives "EU"
    // and 1, that is "EU-001".
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < 1199) insert into islands "
            "select 0, substr('AFANASEUNAOCSA', 1 + 2 * (i % 7), 2) || printf('-%03d', i / 7), 'Island ' || i, "
            "i % 11 = 0, i % 13 = 0, i % 17 = 0 from n");
    // The last two digits of i come first, the hundreds after them, which keeps the keys distinct:
    // i = 1234 gives "MA-3412". Thirty districts share an area.
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < 2499) insert into "
            "ua_departments select 'Area ' || (i / 30), printf('MA-%02d', i % 100) || (i / 100), 'District ' || i "
            "from n");
    db.exec("with recursive n(i) as (select 0 union all select i + 1 from n where i < 299) insert into sppa "
            "select 'Voivodeship ' || (i / 20), printf('P%03d', i), 'Name ' || i from n");
}

// Members are built in the order declared and destroyed in reverse: the notifier stands before the
// menu bar and the App are made and goes after them, and the folder with the log is removed last.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<ScopedRecordingNotifier> notes = std::make_unique<ScopedRecordingNotifier>();
    std::unique_ptr<MenuBar1> bar = std::make_unique<MenuBar1>();
    std::unique_ptr<App> app = std::make_unique<App>();
    QString file;

    // The order matters: the data folder must exist before files are put into it, the country file
    // must be there before DXCCInitFrom reads it, and the log is filled before DBModul is pointed
    // at it.
    Fixture() {
        app->SetDefaultColours();
        QDir().mkpath(Paths::dataFolder());
        QFile::copy(QStringLiteral(AWARDS_BENCH_SHARE_DIR "/DXCC.rsd"), Paths::dataFile("DXCC.rsd"));
        writeReferences(Paths::dataFile("IOTA.rsd"));
        DXCC::DXCCInitFrom(Paths::dataFile("DXCC.rsd"), QString());
        const auto log = DBModul::CreateDBFile(dir.path() + "/Bench");
        if (!log) qFatal("no log");
        file = *log;
        // The rows go in over a connection of its own. i % 8 picks the country: 0 to 3 are K, DL,
        // F and I, the other four UA, so half the log is UA. The dxcc, dxccadif, state and county
        // cases must agree on these remainders. Example: i = 24 is a K QSO on 70cm in CW, with
        // county "County 3", prefix "P24" and CQ zone 25.
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction t(db);
        // Every fourth QSO with the USA, every eighth with Germany, France and Italy in turn.
        db.exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(kQsos) +
                ") insert into logbook(id, callsign, band, mode, qsl, lotwqsl, eqsl, dxcc, dxccadif, cq, itu, state,"
                " county, iota, prefix, locator, satname, datetime)"
                " select i, 'CALL' || i,"
                " case i % 13 when 0 then '160m' when 1 then '80m' when 2 then '40m' when 3 then '30m'"
                " when 4 then '20m' when 5 then '17m' when 6 then '15m' when 7 then '12m' when 8 then '10m'"
                " when 9 then '6m' when 10 then '2m' when 11 then '70cm' else '60m' end,"
                " case i % 6 when 0 then 'CW' when 1 then 'SSB' when 2 then 'FT8' when 3 then 'RTTY'"
                " when 4 then 'FM' else 'AM' end,"
                " case i % 4 when 0 then 'R' when 1 then 'X' else 'W' end,"
                " case i % 3 when 0 then 'X' else 'W' end, case i % 5 when 0 then 'R' else 'W' end,"
                " case i % 8 when 0 then 'K' when 1 then 'DL' when 2 then 'F' when 3 then 'I' else 'UA' end,"
                " case i % 8 when 0 then 291 when 1 then 230 when 2 then 227 when 3 then 248 else 54 end,"
                " 1 + i % 40, 1 + i % 75,"
                " case i % 8 when 0 then substr('MANYMDTXAKHICAWA', 1 + 2 * (i % 8), 2)"
                "   when 1 then 'D' || ((i / 8) % 1000) when 2 then printf('%02d', 1 + i % 95)"
                "   when 3 then substr('MIRMCANATOBA', 1 + 2 * (i % 6), 2) else 'MA-01' end,"
                " case i % 8 when 0 then 'County ' || ((i / 8) % 3000) else '' end,"
                " case i % 10 when 0 then printf('EU-%03d', i % 300) else '' end,"
                " 'P' || (i % 5000),"
                " char(65 + i % 18) || char(65 + (i / 18) % 18) || printf('%02d', (i / 7) % 19),"
                " case i % 50 when 0 then 'SO50' else '' end,"
                " '2020-01-01 00:00:00' from n");
        // Another connection sees the rows only once they are committed, so this comes before
        // SetDBase.
        t.commit();
        DBModul::SetDBase(file);
        // What was noted during the setup is dropped, so the benchmarks start with an empty
        // record.
        notes->notifier.clear();
    }
};

std::unique_ptr<Fixture> theFixture;
// Builds the log on first use and shares it among all benchmarks here. Callers ask for it before
// their timing loop, so that the building is not measured.
Fixture& fixture() {
    if (!theFixture) theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

// Until the fill under way (off the window's thread) has written its marks, at most ten minutes.
bool filled(AwardWindow* w) {
    const QDeadlineTimer deadline(600000);
    // The events must be processed here for the fill to finish. The call returns at once when none
    // are pending, so the loop spins, and the main thread's CPU time, which the library reports by
    // default, stays close to the elapsed time.
    while (w->isFilling() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asks the window again instead of the deadline: a fill that ends just as the time runs out
    // still counts.
    return !w->isFilling();
}

// One fill of a window, as a pop-up change runs it, to its marks in the list.
template <class W> void BM_Fill(benchmark::State& state) {
    fixture();
    // A fill started by opening the window is waited for here, outside the timing.
    W* w = AwardWindow::Show<W>();
    if (!w || !filled(w)) {
        state.SkipWithError("the window did not open");
        return;
    }
    for (auto _ : state) {
        w->FillList();
        if (!filled(w)) state.SkipWithError("the fill did not end");
    }
    state.counters["rows"] = w->ListCQ->rowCount();
    // The library may call this function several times with growing iteration counts; closing
    // gives each call, and the next window type, a fresh start.
    AwardWindow::CloseInstance<W>();
}
BENCHMARK(BM_Fill<WinCQ>)->Name("Fill/WinCQ")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill<WinITU>)->Name("Fill/WinITU")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill<WinIota>)->Name("Fill/WinIota")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill<WinPrefixes>)->Name("Fill/WinPrefixes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill<WinCounties>)->Name("Fill/WinCounties")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill<WinStates>)->Name("Fill/WinStates")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill<WinDOK>)->Name("Fill/WinDOK")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill<WinF_Depts>)->Name("Fill/WinF_Depts")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill<WinI_Provs>)->Name("Fill/WinI_Provs")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill<WinUA_Depts>)->Name("Fill/WinUA_Depts")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill<WinSPPA>)->Name("Fill/WinSPPA")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill<WinGrid>)->Name("Fill/WinGrid")->Unit(benchmark::kMillisecond);

// The marks one select per cell: the 400 zone cells, the 500 state cells, the prefix cells.
void BM_PerCellZones(benchmark::State& state) {
    // Made before the loop, so only the selects are timed.
    awards::PerCell ref(fixture().file);
    for (auto _ : state)
        for (int z = 1; z <= 40; ++z)
            benchmark::DoNotOptimize(ref.zoneCells("cq", z, 0, 0));
}
// One pass only: without a fixed count the library would repeat this slow reference until its
// minimum time is reached.
BENCHMARK(BM_PerCellZones)->Name("PerCell/WinCQ")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PerCellStates(benchmark::State& state) {
    awards::PerCell ref(fixture().file);
    // Fifty codes, at ten cells each the 500 state cells.
    static const char* const codes[] = {"CT", "ME", "MA", "NH", "RI", "VT", "NJ", "NY", "DE", "MD", "PA", "AL", "FL",
                                        "GA", "KY", "NC", "SC", "TN", "VA", "AR", "LA", "MS", "NM", "OK", "TX", "CA",
                                        "AZ", "ID", "MT", "NV", "OR", "UT", "WA", "WY", "MI", "OH", "WV", "IL", "IN",
                                        "WI", "CO", "IA", "KS", "MN", "MO", "NE", "ND", "SD", "HI", "AK"};
    for (auto _ : state)
        for (const char* c : codes)
            benchmark::DoNotOptimize(ref.stateCells(QLatin1String(c), 0, 0));
}
BENCHMARK(BM_PerCellStates)->Name("PerCell/WinStates")->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PerCellPrefixes(benchmark::State& state) {
    awards::PerCell ref(fixture().file);
    // Unlike the zones and states, the keys are not listed here: a single call takes the column's
    // name and covers its prefixes.
    for (auto _ : state)
        benchmark::DoNotOptimize(ref.keyRows("prefix", 0, 0));
}
BENCHMARK(BM_PerCellPrefixes)->Name("PerCell/WinPrefixes")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // The fixture is released through this callback; left to static destruction, its window
    // objects and temporary folder would last until after main returns.
    return runWidgetBenchmarks(argc, argv, {}, [] { theFixture.reset(); });
}
