// The DXCC statistics window on a log of 1,000,000 QSOs whose status cache holds 340 countries:
// opening it (its count included) and a recount after a change of the rule.
#include "bench/BenchMain.h"
#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/db/DBModul.h"
#include "logbook/search/WinDXCCList.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kQsos = 1000000;
constexpr int kCountries = 340;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<App> app;
    int cached = 0;

    Fixture() {
        DXCC::DXCCInitFrom(QStringLiteral(DXCCLIST_BENCH_SHARE_DIR "/DXCC.rsd"), QString());
        bar = std::make_unique<MenuBar1>();
        app = std::make_unique<App>();
        const auto log = DBModul::CreateDBFile(dir.path() + "/Bench");
        if (!log) qFatal("no log");
        {
            // The QSOs go in as one statement: 340 countries, 11 bands, 6 modes, mixed QSL states.
            SQLite::Database db(QFile::encodeName(*log).toStdString(), SQLite::OPEN_READWRITE);
            db.exec("create temp table keys(n integer primary key, k varchar)");
            SQLite::Statement ins(db, "insert into keys values(?, ?)");
            for (int i = 0; i < kCountries; ++i) {
                ins.bind(1, i);
                ins.bind(2, DXCC::DXEntry(i + 2).DXCC.toStdString());
                ins.exec();
                ins.reset();
            }
            SQLite::Transaction t(db);
            db.exec(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                std::to_string(kQsos) +
                ") insert into logbook(id, callsign, band, mode, qsl, lotwqsl, eqsl, dxcc, datetime)"
                " select i, 'CALL' || i,"
                " case i % 11 when 0 then '160m' when 1 then '80m' when 2 then '40m' when 3 then '30m'"
                " when 4 then '20m' when 5 then '17m' when 6 then '15m' when 7 then '12m' when 8 then '10m'"
                " when 9 then '6m' else '2m' end,"
                " case i % 6 when 0 then 'CW' when 1 then 'SSB' when 2 then 'FT8' when 3 then 'RTTY'"
                " when 4 then 'FM' else 'PSK31' end,"
                " case i % 4 when 0 then 'R' when 1 then 'X' else 'W' end,"
                " case i % 3 when 0 then 'X' else 'W' end, 'W',"
                " (select k from keys where n = (i * 7) % " +
                std::to_string(kCountries) + "), '2020-01-01 00:00:00' from n");
            t.commit();
        }
        DBModul::SetDBase(*log);
        DBModul::RenewDX();
        SQLite::Database db(QFile::encodeName(*log).toStdString(), SQLite::OPEN_READONLY);
        cached = db.execAndGet("select count(*) from dxlist").getInt();
    }
};

std::unique_ptr<Fixture> theFixture;
Fixture& fixture() {
    if (!theFixture) theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

// The window created and shown: its opening counts every country under "Either".
void BM_OpenWithCount(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.cached != kCountries) state.SkipWithError("the cache does not hold 340 countries");
    for (auto _ : state) {
        WinDXCCList* w = WinDXCCList::Show();
        QCoreApplication::processEvents();
        if (w->Staticwkd(0)->text() != QString::number(kCountries))
            state.SkipWithError("not every country counted");
        state.PauseTiming();
        WinDXCCList::CloseInstance();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWithCount)->Unit(benchmark::kMillisecond);

// Another rule chosen: the list and every count rebuilt.
void BM_RecountOnRuleChange(benchmark::State& state) {
    fixture();
    WinDXCCList* w = WinDXCCList::Show();
    int rule = 0;
    for (auto _ : state) {
        w->PopQSL->setCurrentIndex(rule);
        rule = (rule + 1) % 3;
    }
    WinDXCCList::CloseInstance();
}
BENCHMARK(BM_RecountOnRuleChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, {}, [] { theFixture.reset(); });
}
