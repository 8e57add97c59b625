// The log search window on a generated log of 1,000,000 QSOs: "All QSOs" read into the result list
// (with the memory the list takes), each DXCC kind, and a send-again command written for 10,000 rows.
#include "bench/BenchMain.h"
#include "bench/GeneratedQso.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Search.h"
#include "logbook/search/SearchLists.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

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
