// The search result's exports: 1,000,000 rows of the result list to a CSV, a fixed-width and an
// ADIF file, and 100,000 rows of a generated log to a new log file (rows taken, written in one
// transaction with their Club Log states, country cache built).
#include "bench/BenchMain.h"
#include "bench/GeneratedQso.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Export.h"
#include "logbook/db/DBModul_Search.h"
#include "logbook/search/SearchExport.h"
#include "logbook/search/SearchLists.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// Listed rows without a window: nothing selected, the event loop run as the window runs it.
class VectorRows final : public SearchExport::Rows {
public:
    explicit VectorRows(const DBModul::ResultRows& rows)
        : rows_(rows) {}
    int RowCount() const override { return int(rows_.size()); }
    QString Cell(int row, int column) const override { return rows_[std::size_t(row)].cell(column); }
    SearchExport::RowRanges SelectedRows() const override { return {}; }

private:
    const DBModul::ResultRows& rows_;
};

DBModul::ResultRow generatedRow(QRandomGenerator& rng, int i) {
    QSO q;
    q.Callsign = QStringLiteral("DL%1ABC").arg(i % 10);
    fillGeneratedQso(q, rng, i, QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC), 500);
    const QString dt = q.DateTime;
    return DBModul::ResultRow(QStringList{QString::number(i + 1),
                                          dt.left(10),
                                          dt.mid(11, 5).remove(':'),
                                          q.Callsign,
                                          q.Band,
                                          q.QRG,
                                          q.Mode,
                                          q.rstTX,
                                          q.rstRX,
                                          q.QSL,
                                          q.LotWQSL,
                                          q.eQSL,
                                          QStringLiteral("DL"),
                                          QStringLiteral("14"),
                                          QStringLiteral("28"),
                                          QStringLiteral("Eu"),
                                          QString(),
                                          q.note,
                                          QStringLiteral("JO31"),
                                          QString(),
                                          QString(),
                                          QString(),
                                          dt,
                                          QString(),
                                          QString(),
                                          QString(),
                                          QString(),
                                          QStringLiteral("100"),
                                          QStringLiteral("230"),
                                          q.Name,
                                          q.QTH,
                                          QStringLiteral("DL1"),
                                          QString()});
}

struct Listed {
    QTemporaryDir dir;
    DBModul::ResultRows rows;
    Listed() {
        RecordsSettings::current().DateFormat = QStringLiteral("DMY");
        QRandomGenerator rng(4711);
        rows.reserve(1000000);
        for (int i = 0; i < 1000000; ++i)
            rows.push_back(generatedRow(rng, i));
    }
};

Listed& listed() {
    static Listed l;
    return l;
}

SearchExport::Choice everyColumn() {
    SearchExport::Choice c;
    c.fill(true);
    return c;
}

void BM_MillionRowsToCSV(benchmark::State& state) {
    VectorRows rows(listed().rows);
    for (auto _ : state)
        if (!SearchExport::WriteCSV(listed().dir.filePath("all.csv"), rows, everyColumn(),
                                    SearchResultModel::headings(), nullptr))
            state.SkipWithError("not written");
    state.SetItemsProcessed(state.iterations() * qint64(listed().rows.size()));
}
BENCHMARK(BM_MillionRowsToCSV)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MillionRowsToFixedWidth(benchmark::State& state) {
    VectorRows rows(listed().rows);
    for (auto _ : state)
        if (!SearchExport::WriteFixedWidth(listed().dir.filePath("all.txt"), rows, everyColumn(), {},
                                           nullptr))
            state.SkipWithError("not written");
    state.SetItemsProcessed(state.iterations() * qint64(listed().rows.size()));
}
BENCHMARK(BM_MillionRowsToFixedWidth)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MillionRowsToADIF(benchmark::State& state) {
    VectorRows rows(listed().rows);
    QSO q;
    q.dxcc = std::make_shared<Country>();
    for (auto _ : state)
        if (!SearchExport::WriteADIF(listed().dir.filePath("all.adif"), rows, q, nullptr))
            state.SkipWithError("not written");
    state.SetItemsProcessed(state.iterations() * qint64(listed().rows.size()));
}
BENCHMARK(BM_MillionRowsToADIF)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HundredThousandRowsToNewLog(benchmark::State& state) {
    QTemporaryDir dir;
    DXCC::DXCCInitFrom(QStringLiteral(SEARCH_BENCH_SHARE_DIR "/DXCC.rsd"), QString());
    QRandomGenerator rng(4711);
    if (!DBModul::CreateDBFile(dir.filePath(QStringLiteral("Log")))) {
        state.SkipWithError("no log");
        return;
    }
    std::vector<QSO> qsos;
    for (int i = 0; i < 100000; ++i) {
        QSO q;
        q.dxcc = std::make_shared<Country>(DXCC::DXEntry(2 + int(rng.bounded(DXCC::dxcount() - 1))));
        q.Callsign = q.dxcc->DXCC + QStringLiteral("1ABC");
        fillGeneratedQso(q, rng, i, QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC), 500);
        qsos.push_back(std::move(q));
    }
    DBModul::SaveAllQSOsToLog(qsos);
    auto found = DBModul::SearchRows(DBModul::QSOSearchStatement({}));
    if (!found) {
        state.SkipWithError("search failed");
        return;
    }
    int n = 0;
    qint64 written = 0;
    double writeMs = 0, cacheMs = 0;
    for (auto _ : state) {
        const auto file = DBModul::CreateNewDBFile(dir.filePath(QStringLiteral("Export%1").arg(n++)));
        if (!file) {
            state.SkipWithError("no export file");
            break;
        }
        VectorRows rows(*found);
        QSO q;
        q.dxcc = std::make_shared<Country>();
        QElapsedTimer t;
        t.start();
        written = SearchExport::WriteLogFile(*file, rows, q).value_or(-1);
        writeMs = double(t.restart());
        DBModul::MakeNewDx(*file);
        cacheMs = double(t.elapsed());
    }
    state.counters["written"] = double(written);
    state.counters["rows_ms"] = writeMs;
    state.counters["cache_ms"] = cacheMs;
}
BENCHMARK(BM_HundredThousandRowsToNewLog)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
