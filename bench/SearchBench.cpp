// The log search window on a generated log of 1,000,000 QSOs: "All QSOs" until the result list shows
// its first rows, the window's longest wait while the rest comes in (and the memory it then holds)
// and sorted by call, the "Call is" search against a bare sqlite3_step loop and the sqlite3 shell running the same statement, every row read whole as
// a reference, each DXCC kind, and a send-again command written for 10,000 rows.
#include "bench/BenchMain.h"
#include "bench/GeneratedQso.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Search.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/search/SearchLists.h"
#include "logbook/search/WinSearch.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace {

constexpr int kQsos = 1000000;

// The resident memory of the process in bytes.
double residentBytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 : 0;
}

struct Fixture {
    QTemporaryDir dir;
    Fixture() {
        RecordsSettings::current().DateFormat = QStringLiteral("DMY");
        DXCC::DXCCInitFrom(QStringLiteral(SEARCH_BENCH_SHARE_DIR "/DXCC.rsd"), QString());
        QRandomGenerator rng(4711);
        const auto log = DBModul::CreateDBFile(dir.filePath(QStringLiteral("Million")));
        if (!log) return;
        std::vector<QSO> qsos;
        qsos.reserve(100000);
        for (int i = 0; i < kQsos; ++i) {
            QSO q;
            const int entry = 2 + int(rng.bounded(DXCC::dxcount() - 1));
            q.dxcc = std::make_shared<Country>(DXCC::DXEntry(entry));
            q.Callsign = q.dxcc->DXCC + QString::number(i % 10) + QStringLiteral("ABC");
            fillGeneratedQso(q, rng, i, QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC), 500);
            qsos.push_back(std::move(q));
            if (qsos.size() == 100000) {
                DBModul::SaveAllQSOsToLog(qsos);
                qsos.clear();
            }
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// From the search's start to the result list painted with its first rows, as the window searches
// (its own pass over the ids within its time, the rest read off its thread); then, until the rest
// has come in and the list is whole, the longest wait of the window's event loop (a timer due every
// millisecond, the list repainted at each turn), and the memory the whole result holds. Limits:
// 100 ms for the first rows, 100 ms for the longest wait.
void BM_AllQSOsFirstRowsShown(benchmark::State& state) {
    fixture();
    double growth = 0, rows = 0, firstMs = 0, longestWaitMs = 0, wholeMs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<ResultListView>();
        view->resize(930, 346);
        view->show();
        QApplication::processEvents();
        const double before = residentBytes();
        state.ResumeTiming();
        t.start();
        auto found = DBModul::StartSearch(DBModul::QSOSearchStatement({}), WinSearch::FirstRowsMs());
        if (!found) {
            state.SkipWithError("search failed");
            break;
        }
        view->model()->setResult(std::move(*found));
        view->repaint();
        benchmark::DoNotOptimize(view->model()->data(view->model()->index(0, 3), Qt::DisplayRole));
        firstMs = std::max(firstMs, double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        // The rest, while the window's event loop turns.
        QElapsedTimer turn;
        turn.start();
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestWaitMs = std::max(longestWaitMs, double(turn.nsecsElapsed()) / 1e6);
            view->viewport()->repaint();
            turn.start();
        });
        tick.start();
        while (view->model()->fetching() && t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        tick.stop();
        longestWaitMs = std::max(longestWaitMs, double(turn.nsecsElapsed()) / 1e6);
        wholeMs = std::max(wholeMs, double(t.nsecsElapsed()) / 1e6);
        growth = residentBytes() - before;
        rows = view->model()->rowCount();
        if (!view->model()->readsById()) state.SkipWithError("the result was read whole");
        if (view->model()->fetching()) state.SkipWithError("the rest of the ids never came in");
        view.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["memory_growth_MB"] = growth / 1e6;
    state.counters["first_rows_ms"] = firstMs;
    state.counters["first_rows_x_limit"] = firstMs / 100;
    state.counters["longest_wait_ms"] = longestWaitMs;
    state.counters["longest_wait_x_limit"] = longestWaitMs / 100;
    state.counters["whole_ms"] = wholeMs;
}
BENCHMARK(BM_AllQSOsFirstRowsShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// A heading click on "Callsign" with every QSO listed: the whole result's column read and its ids
// ordered, as the rows would be.
void BM_AllQSOsSortedByCall(benchmark::State& state) {
    fixture();
    SearchResultModel model;
    auto found = DBModul::RunSearch(DBModul::QSOSearchStatement({}));
    if (!found) {
        state.SkipWithError("search failed");
        return;
    }
    model.setResult(std::move(*found));
    int k = 0;
    for (auto _ : state) {
        model.sort(3, k++ % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
        benchmark::DoNotOptimize(model.cell(0, 3));
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_AllQSOsSortedByCall)->Unit(benchmark::kMillisecond)->Iterations(2);

// The "Call is" search as the window runs it, against the same statement in a bare sqlite3_step
// loop that reads every cell of every row on a connection of its own (without SQLite's mutex, as
// the log's own connection), and in the sqlite3 shell
// (its own timer, the statement repeated, output to /dev/null). Medians.
void BM_CallIs(benchmark::State& state) {
    fixture();
    DBModul::QSOSearch search;
    search.criterion = 0;
    search.text = QStringLiteral("DL1ABC");
    const DBModul::Statement st = DBModul::QSOSearchStatement(search);
    const QString file = DBModul::DBase()->file();
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(h, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    const QByteArray sql = st.sql.toUtf8();
    std::vector<QByteArray> values;
    for (const QVariant& v : st.values)
        values.push_back(v.toString().toUtf8());
    const auto stepLoop = [&] {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &q, nullptr);
        for (std::size_t k = 0; k < values.size(); ++k)
            sqlite3_bind_text(q, int(k) + 1, values[k].constData(), int(values[k].size()), SQLITE_STATIC);
        std::size_t bytes = 0, n = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(q); ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(q, c));
                bytes += std::size_t(sqlite3_column_bytes(q, c));
            }
            ++n;
        }
        sqlite3_finalize(q);
        benchmark::DoNotOptimize(bytes);
        return n;
    };
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> ours, bare;
    std::size_t rows = 0;
    // Each iteration runs both twice, which of them first changing, and keeps each one's faster run.
    for (auto _ : state) {
        double search = 1e9, loop = 1e9;
        for (int k = 0; k < 2; ++k) {
            std::optional<DBModul::SearchResult> found;
            const auto runSearch = [&] {
                const auto t0 = Clock::now();
                found = DBModul::RunSearch(st);
                search = std::min(search, ms(Clock::now() - t0));
            };
            const auto runLoop = [&] {
                const auto t0 = Clock::now();
                rows = stepLoop();
                loop = std::min(loop, ms(Clock::now() - t0));
            };
            if (k == 0) {
                runSearch();
                runLoop();
            } else {
                runLoop();
                runSearch();
            }
            if (!found || found->byId || found->rows.size() != rows) state.SkipWithError("not the same rows");
            state.PauseTiming();
            found.reset();
            state.ResumeTiming();
        }
        ours.push_back(search);
        bare.push_back(loop);
    }
    sqlite3_close(h);
    // The shell: the statement with its values written in, 200 times, each run timed by the shell.
    QString literal = st.sql;
    for (const QVariant& v : st.values)
        literal.replace(literal.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
    QString script = QStringLiteral(".timer on\n.output /dev/null\n");
    for (int k = 0; k < 200; ++k)
        script += literal + QStringLiteral(";\n");
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), file});
    shell.write(script.toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(120000);
    std::vector<double> shellRuns;
    static const QRegularExpression runTime(QStringLiteral("Run Time: real ([0-9.]+)"));
    const QString timings = QString::fromUtf8(shell.readAllStandardOutput() + shell.readAllStandardError());
    for (auto it = runTime.globalMatch(timings); it.hasNext();)
        shellRuns.push_back(it.next().captured(1).toDouble() * 1000.0);
    const auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // The shell times to the millisecond: its mean over the runs.
    double shellMean = 0;
    for (double t : shellRuns)
        shellMean += t / double(shellRuns.size());
    state.counters["rows"] = double(rows);
    state.counters["search_ms"] = median(ours);
    state.counters["step_loop_ms"] = median(bare);
    state.counters["vs_step_loop"] = median(bare) > 0 ? median(ours) / median(bare) : 0;
    state.counters["shell_ms"] = shellMean;
    state.counters["vs_shell"] = shellMean > 0 ? median(ours) / shellMean : 0;
}
BENCHMARK(BM_CallIs)->Unit(benchmark::kMillisecond)->Iterations(50);

// Today's reference: every row read whole into the model.
void BM_AllQSOsListed(benchmark::State& state) {
    fixture();
    double growth = 0, rows = 0;
    for (auto _ : state) {
        auto model = std::make_unique<SearchResultModel>();
        const double before = residentBytes();
        auto found = DBModul::SearchRows(DBModul::QSOSearchStatement({}));
        if (!found) {
            state.SkipWithError("search failed");
            break;
        }
        model->setRows(std::move(*found));
        growth = residentBytes() - before;
        rows = model->rowCount();
    }
    state.counters["rows"] = rows;
    state.counters["memory_growth_MB"] = growth / 1e6;
}
BENCHMARK(BM_AllQSOsListed)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DXCCKind(benchmark::State& state) {
    fixture();
    const auto kind = DBModul::DXCCKind(state.range(0));
    int found = 0;
    for (auto _ : state)
        found = int(DBModul::RunDXCCSearch(kind, DBModul::QSLKind::Either, {}).keys.size());
    state.counters["countries"] = found;
}
BENCHMARK(BM_DXCCKind)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SendAgain10000(benchmark::State& state) {
    fixture();
    std::vector<DBModul::SendAgainChange> changes;
    for (int id = 1; id <= 10000; ++id)
        changes.push_back({id * 37, id % 2 ? QStringLiteral("W") : QStringLiteral("R")});
    for (auto _ : state)
        if (!DBModul::SendAgain(DBModul::SendAgainKind::Paper, changes)) state.SkipWithError("send-again failed");
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SendAgain10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
