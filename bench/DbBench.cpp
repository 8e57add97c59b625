// The log database on generated logs: the bulk save of 100,000 QSOs beside a plain prepared insert of
// the same rows into the same schema and into bare tables, the bulk save into a new log with its
// status index beside the same save without it (100,000 and, BIG=1, a million), the recount of every country and the
// status cache, the cached status read, one save with its status refresh at 10,000, 100,000 and
// (BIG=1) a million QSOs, the edit of a QSO of the largest country at 100,000 and (BIG=1) a million
// (one that adds to its status and one that takes away), the country's status counted for the call
// check of Tab at 100,000 and (BIG=1) a million, and the full log list. Each check prints its limit
// beside its figure.
#include "bench/BigLog.h"
#include "bench/CoreBenchMain.h"
#include "bench/GeneratedQso.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Recount.h"
#include "logbook/db/DBModul_StatusCache.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <atomic>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <deque>
#include <limits>
#include <map>

namespace {

constexpr int kQsos = 100000;

const QString dxccFile = QStringLiteral(DB_BENCH_SHARE_DIR "/DXCC.rsd");

// A list box that keeps its rows, as a window's list would.
class RowsList : public DBModul::ListView {
public:
    std::deque<std::vector<QString>> rows;
    void DeleteAllRows() override { rows.clear(); }
    int InsertRow(int) override {
        rows.emplace_front(33);
        return 0;
    }
    int AddRow() override {
        rows.emplace_back(33);
        return int(rows.size()) - 1;
    }
    void SetCell(int row, int column, const QString& text) override {
        auto& r = rows[std::size_t(row)];
        if (std::size_t(column) < r.size()) r[std::size_t(column)] = text;
    }
    QString Cell(int row, int column) const override { return rows[std::size_t(row)][std::size_t(column)]; }
    int RowCount() const override { return int(rows.size()); }
};

class BenchWindow : public DBModul::MainWindowLink {
public:
    RowsList list;
    QString statistic;
    void SetTitle(const QString&) override {}
    DBModul::ListView* ListLog() override { return &list; }
    void SetStaticStatistic(const QString& t) override { statistic = t; }
    void ShowPrevQSOsMarker(const QString&) override {}
    bool LogShowprevQSOs() const override { return true; }
    void SetDoNotSearch(bool) override {}
    void ResetLogFilters() override {}
    QString FormText(Field) const override { return {}; }
    void SetFormText(Field, const QString&) override {}
};

struct Fixture {
    QTemporaryDir dir;
    std::vector<QSO> qsos;
    QString emptyLog;
    QString fullLog;
    BenchWindow window;

    Fixture() {
        RecordsSettings::current().DateFormat = QStringLiteral("DMY");
        DXCC::DXCCInitFrom(dxccFile, QString());
        const QStringList calls = scpCalls([](int i) { return QStringLiteral("DL%1ABC").arg(i % 10); });
        QRandomGenerator rng(4711);
        qsos = generatedLog(calls, kQsos, rng);
        emptyLog = *DBModul::CreateDBFile(dir.filePath(QStringLiteral("Empty")));
        fullLog = dir.filePath(QStringLiteral("Full.rsd"));
        QFile::copy(emptyLog, fullLog);
        DBModul::SetDBase(fullLog);
        DBModul::SaveAllQSOsToLog(qsos);
        DBModul::Recount::Run(DBModul::DBase()->file(), false, DXCC::SnapshotTables(), std::atomic<bool>{false});
        DBModul::SetMainWindow(&window);
    }

    // A fresh copy of a log, under the given name.
    QString copyOf(const QString& log, const QString& name) {
        const QString f = dir.filePath(name);
        QFile::remove(f);
        QFile::copy(log, f);
        return f;
    }

    // A fresh copy of the empty log, made the program's log.
    QString freshLog(const QString& name) {
        const QString f = dir.filePath(name);
        QFile::remove(f);
        QFile::copy(emptyLog, f);
        return f;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The bulk save's references, measured in the same run before it: milliseconds per run.
double triggerInsertMs = 0, bareInsertMs = 0;

// The same rows with a plain prepared insert in one transaction, as the log file's columns take
// them, into `db`.
void plainInsert(SQLite::Database& db, const std::vector<QSO>& qsos) {
    SQLite::Transaction tr(db);
    SQLite::Statement ins(
        db, "insert into logbook(date, time, callsign, band, qrg, mode, rsttx, rstrx, qsl, "
            "lotwqsl, eqsl, dxcc, cq, itu, cnt, state, note, locator, manager, qslindate, "
            "qsloutdate, datetime, iota, satname, satmode, satrxband, power, dxccadif, name, qth, "
            "prefix, county) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const QSO& q : qsos) {
        const QString d = q.DateTime;
        const QString texts[] = {d.mid(8, 2) + '-' + d.mid(5, 2) + '-' + d.left(4),
                                 d.mid(11, 2) + d.mid(14, 2),
                                 q.Callsign,
                                 q.Band,
                                 q.QRG,
                                 q.Mode,
                                 q.rstTX,
                                 q.rstRX,
                                 q.QSL,
                                 q.LotWQSL,
                                 q.eQSL,
                                 q.dxcc->DXCC};
        int i = 1;
        for (const QString& t : texts)
            ins.bind(i++, t.toStdString());
        ins.bind(i++, q.dxcc->Zone);
        ins.bind(i++, q.dxcc->ITU);
        for (const QString* t : std::initializer_list<const QString*>{
                 &q.dxcc->Cnt, &q.State, &q.note, &q.Locator, &q.Manager, &q.QSLInDate, &q.QSLOutDate,
                 &q.DateTime, &q.Iota, &q.SatName, &q.SatMode, &q.SatRxBand, &q.Power})
            ins.bind(i++, t->toStdString());
        ins.bind(i++, q.dxcc->ADIF);
        for (const QString* t : {&q.Name, &q.QTH, &q.Prefix, &q.County})
            ins.bind(i++, t->toStdString());
        ins.exec();
        ins.reset();
    }
    tr.commit();
}

// The first reference: the same schema with its indexes and its insert trigger.
void BM_PlainPreparedInsert(benchmark::State& state) {
    Fixture& f = fixture();
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString file = f.freshLog(QStringLiteral("Plain.rsd"));
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        plainInsert(db, f.qsos);
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    triggerInsertMs = ms / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kQsos);
}
BENCHMARK(BM_PlainPreparedInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

// The second reference: the same tables without trigger and indexes.
void BM_BareTableInsert(benchmark::State& state) {
    Fixture& f = fixture();
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString file = f.dir.filePath(QStringLiteral("Bare.rsd"));
        QFile::remove(file);
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        for (const QString& sql : DBModul::SchemaStatements())
            if (!sql.startsWith(QLatin1String("CREATE INDEX"))) db.exec(sql.toStdString());
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        plainInsert(db, f.qsos);
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    bareInsertMs = ms / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kQsos);
}
BENCHMARK(BM_BareTableInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BulkSave(benchmark::State& state) {
    Fixture& f = fixture();
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DBModul::SetDBase(f.freshLog(QStringLiteral("Bulk.rsd")));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (!DBModul::SaveAllQSOsToLog(f.qsos)) state.SkipWithError("bulk save failed");
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    ms /= double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kQsos);
    // Limits: at most half the plain insert with the trigger, at most 2.5 times the bare insert.
    if (triggerInsertMs > 0) state.counters["x_trigger_insert"] = ms / triggerInsertMs;
    state.counters["limit_x_trigger"] = 0.5;
    if (bareInsertMs > 0) state.counters["x_bare_insert"] = ms / bareInsertMs;
    state.counters["limit_x_bare"] = 2.5;
    DBModul::SetDBase(f.fullLog);
}
BENCHMARK(BM_BulkSave)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bulk save into a new log as the program has opened it, with its status index, beside the
// same save into a new log without that index, in the same run: the fixture's 100,000 QSOs and
// (BIG=1) a million generated ones, each in one save as an import makes it. Limit: 1.1 times the
// save without the index. The two saves take turns, and the ratio is of the fastest of each: on a
// shared machine a single save's time moves by a quarter with the disk's and the other work's
// moods, far more than the index adds.
void BM_BulkSaveIntoNewLogWithStatusIndex(benchmark::State& state) {
    Fixture& f = fixture();
    const int n = int(state.range(0));
    if (n > kQsos && !bench::bigRuns()) {
        state.SkipWithError("BIG=1 runs the million-QSO case");
        return;
    }
    const std::vector<QSO> million = n > kQsos ? bench::generatedQsos(0, n) : std::vector<QSO>();
    const std::vector<QSO>& qsos = n > kQsos ? million : f.qsos;
    double withMs = 0, withoutMs = 0;
    double fastestWith = std::numeric_limits<double>::max(), fastestWithout = fastestWith;
    QElapsedTimer t;
    for (auto _ : state) {
        for (const bool indexed : {false, true}) {
            state.PauseTiming();
            DBModul::SetDBase(f.freshLog(QStringLiteral("NewLog.rsd")));
            if (indexed) DBModul::PrepareStatusIndex();
            state.ResumeTiming();
            t.start();
            if (!DBModul::SaveAllQSOsToLog(qsos)) state.SkipWithError("bulk save failed");
            const double ms = double(t.nsecsElapsed()) / 1e6;
            (indexed ? withMs : withoutMs) += ms;
            double& fastest = indexed ? fastestWith : fastestWithout;
            fastest = std::min(fastest, ms);
        }
    }
    const double runs = double(state.iterations());
    state.SetItemsProcessed(state.iterations() * 2 * int64_t(qsos.size()));
    state.counters["qsos"] = double(qsos.size());
    state.counters["with_index_ms"] = withMs / runs;
    state.counters["without_index_ms"] = withoutMs / runs;
    if (withoutMs > 0) state.counters["mean_x_without_index"] = withMs / withoutMs;
    if (runs > 0) state.counters["x_without_index"] = fastestWith / fastestWithout;
    state.counters["limit_x"] = 1.1;
    DBModul::SetDBase(f.fullLog);
}
BENCHMARK(BM_BulkSaveIntoNewLogWithStatusIndex)->Arg(kQsos)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_BulkSaveIntoNewLogWithStatusIndex)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same bulk save into a log that already holds the fixture's 100,000 QSOs, as an import saves.
void BM_BulkSaveIntoFullLog(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        DBModul::SetDBase(f.copyOf(f.fullLog, QStringLiteral("Into.rsd")));
        state.ResumeTiming();
        if (!DBModul::SaveAllQSOsToLog(f.qsos)) state.SkipWithError("bulk save failed");
    }
    state.SetItemsProcessed(state.iterations() * kQsos);
    DBModul::SetDBase(f.fullLog);
}
BENCHMARK(BM_BulkSaveIntoFullLog)->Unit(benchmark::kMillisecond)->Iterations(3);

// The recount of a whole log: of the fixture's 100,000 QSOs, and (BIG=1) of a million, whose
// limit is 4 s.
void BM_RecountAll(benchmark::State& state) {
    Fixture& f = fixture();
    const int n = int(state.range(0));
    if (n != kQsos) {
        if (!bench::bigRuns()) {
            state.SkipWithError("BIG=1 runs the million-QSO case");
            return;
        }
        DBModul::SetDBase(f.copyOf(bench::generatedLog(n), QStringLiteral("Recount.rsd")));
    }
    for (auto _ : state)
        DBModul::Recount::Run(DBModul::DBase()->file(), false, DXCC::SnapshotTables(), std::atomic<bool>{false});
    state.SetItemsProcessed(state.iterations() * n);
    if (n != kQsos) state.counters["limit_s"] = 4;
    DBModul::SetDBase(f.fullLog);
}
BENCHMARK(BM_RecountAll)->Arg(kQsos)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RenewDX(benchmark::State& state) {
    fixture();
    for (auto _ : state)
        DBModul::RenewDX();
}
BENCHMARK(BM_RenewDX)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GetDXCCInfo(benchmark::State& state) {
    Fixture& f = fixture();
    std::size_t i = 0;
    for (auto _ : state) {
        const QString s = DBModul::GetDXCCInfo(f.qsos[i++ % f.qsos.size()].dxcc->DXCC);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_GetDXCCInfo)->Unit(benchmark::kMicrosecond);

// One QSO from the form on a log of 10,000, 100,000 and (BIG=1) a million QSOs: the save with
// the refresh of its country's status. Limits: 5 ms at a million, and at a million at most twice
// the time at 10,000.
std::map<int, double> saveMs;

void BM_SaveWithStatus(benchmark::State& state) {
    Fixture& f = fixture();
    const int n = int(state.range(0));
    if (n > kQsos && !bench::bigRuns()) {
        state.SkipWithError("BIG=1 runs the million-QSO case");
        return;
    }
    DBModul::SetDBase(n == kQsos ? f.copyOf(f.fullLog, QStringLiteral("Save.rsd"))
                                 : f.copyOf(bench::generatedLog(n), QStringLiteral("Save.rsd")));
    DBModul::SaveQSOtoLog(f.qsos.front()); // the page cache warm, as in a running program
    // The QSOs of the largest countries, which cost the most to count.
    std::vector<const QSO*> largest;
    for (const QSO& q : f.qsos)
        if (q.dxcc->ADIF == 291 || q.dxcc->ADIF == 230) largest.push_back(&q);
    std::size_t i = 0;
    QElapsedTimer t;
    double ms = 0;
    for (auto _ : state) {
        const QSO& q = *largest[(i++ * 7919) % largest.size()];
        t.start();
        if (!DBModul::SaveQSOtoLog(q)) state.SkipWithError("save failed");
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    saveMs[n] = ms / double(state.iterations());
    state.counters["qsos"] = double(n);
    if (n == 1000000) {
        state.counters["limit_ms"] = 5;
        if (saveMs.count(10000)) state.counters["x_10k"] = saveMs[n] / saveMs[10000];
        state.counters["limit_x_10k"] = 2;
    }
    DBModul::SetDBase(f.fullLog);
}
BENCHMARK(BM_SaveWithStatus)
    ->Arg(10000)
    ->Arg(kQsos)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// The largest country of a log: its key, its number of QSOs and the ids of its QSOs among the
// first 100,000, so both sizes of a bench work on the same ones.
struct Largest {
    QString key;
    int count = 0;
    std::vector<qint64> ids;
};

Largest largestCountryOf(const QString& log) {
    Largest l;
    SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement top(db, "select dxcc, count(*) from logbook group by dxcc order by 2 desc limit 1");
    if (top.executeStep()) {
        l.key = QString::fromStdString(top.getColumn(0).getString());
        l.count = top.getColumn(1).getInt();
    }
    SQLite::Statement q(db, "select id from logbook where dxcc=? and id<=100000 order by id");
    q.bind(1, l.key.toStdString());
    while (q.executeStep())
        l.ids.push_back(q.getColumn(0).getInt64());
    return l;
}

// The edit of one QSO of the log's largest country from the form (a paper confirmation and a note
// added) with the update of its country's status, on the generated log of 100,000 and (BIG=1) a
// million QSOs. Limits: 5 ms at a million, and there at most twice the time at 100,000.
std::map<int, double> editMs;

void BM_EditWithStatus(benchmark::State& state) {
    Fixture& f = fixture();
    const int n = int(state.range(0));
    if (n > kQsos && !bench::bigRuns()) {
        state.SkipWithError("BIG=1 runs the million-QSO case");
        return;
    }
    const QString log = f.copyOf(bench::generatedLog(n), QStringLiteral("Edit.rsd"));
    const Largest largest = largestCountryOf(log);
    const std::vector<qint64>& ids = largest.ids;
    const int count = largest.count;
    if (ids.empty()) {
        state.SkipWithError("no QSOs of the largest country");
        return;
    }
    DBModul::SetDBase(log);
    std::size_t i = 0;
    QElapsedTimer t;
    double ms = 0;
    for (auto _ : state) {
        const qint64 id = ids[(i++ * 7919) % ids.size()];
        QSO q = bench::generatedQsos(int(id - 1), 1).front();
        q.QSL = QStringLiteral("X");
        q.note = QStringLiteral("edited");
        t.start();
        if (!DBModul::UpdateQSOinLog(id, q)) state.SkipWithError("edit failed");
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    editMs[n] = ms / double(state.iterations());
    state.counters["qsos"] = double(n);
    state.counters["country_qsos"] = double(count);
    state.counters["edit_ms"] = editMs[n];
    if (n == 1000000) {
        state.counters["limit_ms"] = 5;
        if (editMs.count(kQsos)) state.counters["x_100k"] = editMs[n] / editMs[kQsos];
        state.counters["limit_x_100k"] = 2;
    }
    DBModul::SetDBase(f.fullLog);
}
BENCHMARK(BM_EditWithStatus)->Arg(kQsos)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(100);

// Edits that take something from the largest country's status, on the generated log of 100,000
// and (BIG=1) a million QSOs opened as the program opens a log (with its status index): each QSO
// first gets both confirmations (not timed), then loses them and moves to another band, which
// empties or weakens the cells it left. Limit: 5 ms at a million, flat.
std::map<int, double> takeAwayMs;

void BM_EditTakingAway(benchmark::State& state) {
    Fixture& f = fixture();
    const int n = int(state.range(0));
    if (n > kQsos && !bench::bigRuns()) {
        state.SkipWithError("BIG=1 runs the million-QSO case");
        return;
    }
    const QString log = f.copyOf(bench::generatedLog(n), QStringLiteral("TakeAway.rsd"));
    const std::vector<qint64> ids = largestCountryOf(log).ids;
    if (ids.empty()) {
        state.SkipWithError("no QSOs of the largest country");
        return;
    }
    DBModul::SetDBase(log);
    DBModul::PrepareStatusIndex();
    static const char* const otherBand[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    std::size_t i = 0;
    QElapsedTimer t;
    double ms = 0;
    for (auto _ : state) {
        const std::size_t k = i++;
        const qint64 id = ids[(k * 7919) % ids.size()];
        QSO q = bench::generatedQsos(int(id - 1), 1).front();
        state.PauseTiming();
        q.QSL = QStringLiteral("X");
        q.LotWQSL = QStringLiteral("X");
        if (!DBModul::UpdateQSOinLog(id, q)) state.SkipWithError("edit failed");
        state.ResumeTiming();
        q.QSL.clear();
        q.LotWQSL.clear();
        q.Band = QString::fromLatin1(otherBand[k % std::size(otherBand)]);
        t.start();
        if (!DBModul::UpdateQSOinLog(id, q)) state.SkipWithError("edit failed");
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    takeAwayMs[n] = ms / double(state.iterations());
    state.counters["qsos"] = double(n);
    state.counters["edit_ms"] = takeAwayMs[n];
    if (n == 1000000) {
        state.counters["limit_ms"] = 5;
        if (takeAwayMs.count(kQsos)) state.counters["x_100k"] = takeAwayMs[n] / takeAwayMs[kQsos];
    }
    DBModul::SetDBase(f.fullLog);
}
BENCHMARK(BM_EditTakingAway)->Arg(kQsos)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(100);

// The call check of Tab and the date change: the status of the log's largest country counted from
// the log (as the form shows it), on the generated log of 100,000 and (BIG=1) a million QSOs
// opened as the program opens a log. Limit: 2 ms at both sizes, in every run of the bench (the
// mean of the run against it; the slowest single check beside it, which a loaded machine stretches).
std::map<int, double> tabMs;

void BM_CountryStatusOnTab(benchmark::State& state) {
    Fixture& f = fixture();
    const int n = int(state.range(0));
    if (n > kQsos && !bench::bigRuns()) {
        state.SkipWithError("BIG=1 runs the million-QSO case");
        return;
    }
    const QString log = f.copyOf(bench::generatedLog(n), QStringLiteral("Tab.rsd"));
    const Largest l = largestCountryOf(log);
    const QString& largest = l.key;
    const int count = l.count;
    DBModul::SetDBase(log);
    DBModul::PrepareStatusIndex();
    if (DBModul::GetDXCCInfoString(largest) != DBModul::GetDXCCInfo(largest))
        state.SkipWithError("the count differs from the cache");
    QElapsedTimer t;
    double ms = 0, slowest = 0;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(DBModul::GetDXCCInfoString(largest));
        const double one = double(t.nsecsElapsed()) / 1e6;
        ms += one;
        slowest = std::max(slowest, one);
    }
    tabMs[n] = ms / double(state.iterations());
    state.counters["qsos"] = double(n);
    state.counters["country_qsos"] = double(count);
    state.counters["tab_ms"] = tabMs[n];
    state.counters["slowest_ms"] = slowest;
    state.counters["limit_ms"] = 2;
    state.counters["x_limit"] = tabMs[n] / 2;
    if (n == 1000000 && tabMs.count(kQsos)) state.counters["x_100k"] = tabMs[n] / tabMs[kQsos];
    DBModul::SetDBase(f.fullLog);
}
BENCHMARK(BM_CountryStatusOnTab)->Arg(kQsos)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_FillFullLogList(benchmark::State& state) {
    Fixture& f = fixture();
    DBModul::SetLogListQuery({QStringLiteral("select * from logbook order by datetime desc"), {}});
    for (auto _ : state)
        DBModul::LogQuery();
    state.counters["rows"] = double(f.window.list.RowCount());
    state.SetItemsProcessed(state.iterations() * f.window.list.RowCount());
    DBModul::SetLogListQuery({});
}
BENCHMARK(BM_FillFullLogList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
