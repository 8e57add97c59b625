// The spot lists' row operations at the sizes a busy contest weekend reaches: one live spot into a
// list of 20,000 rows sorted by a column (budget 0.5 ms), the age refresh of 20,000 rows (budget
// 20 ms), and the spot history of a call under the pointer over 200,000 recorded spots (budget 1 ms).
#include "logbook/cluster/SpotRows.h"
#include "logbook/cluster/SpotTextView.h"

#include <benchmark/benchmark.h>

#include <QTimeZone>

namespace {

const QDateTime kNow(QDate(2026, 12, 19), QTime(12, 0), QTimeZone::utc());

SpotRow row(int i) {
    SpotRow r;
    r.cells[0] = QStringLiteral("DL%1ABC").arg(i % 10);
    r.cells[1] = QString::number(14000.0 + (i % 3000) * 0.1, 'f', 1);
    r.cells[2] = QStringLiteral("CW");
    r.cells[3] = QStringLiteral("K%1X%2").arg(i % 10).arg(i);
    r.cells[7] = QStringLiteral("%1 min").arg(i % 60);
    r.cells[9] = QStringLiteral("20m");
    r.cells[13] = kNow.addSecs(-(i % 7000)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return r;
}

SpotList list(int rows, int sortColumn) {
    SpotList l;
    for (int i = 0; i < rows; ++i)
        l.rows.push_back(row(i));
    l.SortedColumn = sortColumn;
    l.ColumnSortDirection = 1;
    l.Sort();
    return l;
}

void BM_EnterLive(benchmark::State& state) {
    SpotList l = list(20000, int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        // A repeat of a listed spot: its old row leaves, the new one enters and the list settles.
        SpotRow r = row(i++ % 20000);
        r.cells[7] = QStringLiteral("Now");
        SpotRows::EnterLive(l, r, false);
    }
    state.counters["rows"] = l.ListCount();
}
BENCHMARK(BM_EnterLive)->Arg(1)->Arg(3)->Arg(7)->ArgName("column")->Unit(benchmark::kMicrosecond);

void BM_AgeRefresh(benchmark::State& state) {
    SpotList l = list(20000, -1);
    for (auto _ : state)
        SpotRows::RecalcTimes(l, kNow);
    state.counters["rows"] = l.ListCount();
}
BENCHMARK(BM_AgeRefresh)->Unit(benchmark::kMillisecond);

void BM_History(benchmark::State& state) {
    // Recorded as the terminal records every spot: two hours of spots, 5,000 calls, 40 spots each.
    SkimmerFilter::Rows rows;
    for (int i = 0; i < 200000; ++i)
        SkimmerFilter::ShowSkimmer(rows, true, QStringLiteral("DX de X: 14025.0 spot %1").arg(i),
                                   QStringLiteral("DL%1ABC").arg(i % 10),
                                   QStringLiteral("K%1X%2").arg(i % 10).arg(i % 5000), 14025.0,
                                   QStringLiteral("CW"), kNow.addMSecs(-qint64(200000 - i) * 36));
    int i = 0;
    for (auto _ : state) {
        const int n = i++;
        benchmark::DoNotOptimize(
            SpotTextView::History(rows, QStringLiteral("K%1X%2").arg(n % 10).arg(n % 5000)));
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_History)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
