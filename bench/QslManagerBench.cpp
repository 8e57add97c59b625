// The QSL-manager feed of 30,000 entries imported whole (must stay under 3 s), and the look-up of a
// call in the imported database (must stay under 2 ms).
#include "bench/BenchMain.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/DXCC.h"
#include "logbook/online/UCSDB.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <benchmark/benchmark.h>

#include <QFile>

namespace {

constexpr int kEntries = 30000;

QString call(int i) {
    return QStringLiteral("W%1X%2").arg(i % 10).arg(i, 5, 10, QLatin1Char('0'));
}

// The feed as its publisher writes it; every tenth call is listed for another country than its
// prefix gives, so it needs a full call.
QString feed(const QString& effective) {
    QString out = QStringLiteral("<?xml version=\"1.0\"?>\n<scl><Info>Effective ") + effective +
                  QStringLiteral(" 00:00</Info>\n<UniqueCalls001>\n");
    for (int i = 0; i < kEntries; ++i)
        out += QStringLiteral("<item call=\"%1\" manager=\"K%2MGR via bureau\" adif=\"%3\" iota=\"NA-%4\" "
                              "end=\"2026-12-31\" start=\"2024-01-01\"></item>\n")
                   .arg(call(i))
                   .arg(i % 7)
                   .arg(i % 10 == 0 ? 110 : 291)
                   .arg(i % 200);
    return out + QStringLiteral("</UniqueCalls001></scl>\n");
}

void countries() {
    const QString file = Paths::dataFile(QStringLiteral("DXCC.rsd"));
    QFile::remove(file);
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("create table dxcc(dxcc text, cntry text, cnt text, itu integer, zone integer, adif integer, locator text)");
    db.exec("create table prefix(prefix text, DXCC text, fromdate text, todate text)");
    db.exec("create table fullcalls(prefix text, dxcc text, fromdate text, todate text, privat boolean)");
    db.exec("insert into dxcc values('K','United States','NA',8,5,291,'EM79'),('KH6','Hawaii','Oc',61,31,110,'BL11')");
    db.exec("insert into prefix values('K','K','1900-01-01','2099-12-31'),('W','K','1900-01-01','2099-12-31'),"
            "('KH6','KH6','1900-01-01','2099-12-31')");
}

void BM_FeedImport(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        countries();
        DXCC::DXCCInitFrom(Paths::dataFile(QStringLiteral("DXCC.rsd")), QString());
        const QString text = feed(QStringLiteral("2024-05-%1").arg(++run, 2, 10, QLatin1Char('0')));
        state.ResumeTiming();
        UCSDB::DataArrived(text);
    }
}
BENCHMARK(BM_FeedImport)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Query(benchmark::State& state) {
    UCSDB::today = QStringLiteral("2025-06-01");
    int i = 0;
    for (auto _ : state) {
        QSO q;
        q.Callsign = call((i * 7919) % kEntries);
        ++i;
        benchmark::DoNotOptimize(UCSDB::Query(q));
    }
}
BENCHMARK(BM_Query)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
