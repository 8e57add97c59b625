// The LoTW and eQSL ADIF exports of a log whose 50,000 QSOs all wait: the records written to the
// file whole, then the sent marks in one transaction. Each run starts from all QSOs waiting again.
#include "bench/BenchMain.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/db/DBModul.h"
#include "testing/RecordingNotifier.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int kQsos = 50000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<App> app;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<WinMain> w;
    RecordingNotifier notifier;
    ExternalActions::Recorder actions; // the file is not shown in a file manager

    Fixture() {
        std::vector<QSO> qsos;
        qsos.reserve(kQsos);
        for (int i = 0; i < kQsos; ++i) {
            QSO q;
            q.Callsign = QStringLiteral("DL%1ABC").arg(i % 10);
            q.DateTime = QDateTime(QDate(2010, 1, 1), QTime(0, 0), Qt::UTC)
                             .addSecs(qint64(i) * 300)
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            q.Band = QStringLiteral("20m");
            q.Mode = QStringLiteral("CW");
            q.QRG = QStringLiteral("14025.0");
            q.rstTX = q.rstRX = QStringLiteral("599");
            q.QSL = q.LotWQSL = q.eQSL = QStringLiteral("W");
            q.note = QStringLiteral("generated QSO %1").arg(i);
            qsos.push_back(std::move(q));
        }
        const QString log = *DBModul::CreateDBFile(dir.filePath(QStringLiteral("Big")));
        DBModul::SetDBase(log);
        DBModul::SaveAllQSOsToLog(qsos);
        app = std::make_unique<App>();
        bar = std::make_unique<MenuBar1>();
        w = std::make_unique<WinMain>();
        Notifier::install(&notifier);
        ExternalActions::installRecorder(&actions);
    }
    void allWaiting() {
        DBModul::LogDatabase& db = *DBModul::DBase();
        db.Connect();
        db.SQLExecute(QStringLiteral("update logbook set lotwqsl='W', eqsl='W'"));
        db.Commit();
        db.Close();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_LoTWExportAndMarks(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.allWaiting();
        f.notifier.clear();
        f.notifier.files = {f.dir.filePath(QStringLiteral("LotW_out.adif"))};
        state.ResumeTiming();
        f.w->menu_QSLLotWout_Action();
    }
    if (f.notifier.messages != QStringList{QStringLiteral("%1 QSO(s) written").arg(kQsos)})
        state.SkipWithError("not every QSO written");
}
BENCHMARK(BM_LoTWExportAndMarks)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EqslExportAndMarks(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.allWaiting();
        f.notifier.clear();
        f.notifier.files = {f.dir.filePath(QStringLiteral("eQSL_out.adif"))};
        state.ResumeTiming();
        f.w->menu_QSLeQSLout_Action();
    }
    if (f.notifier.messages != QStringList{QStringLiteral("%1 QSO(s) written").arg(kQsos)})
        state.SkipWithError("not every QSO written");
}
BENCHMARK(BM_EqslExportAndMarks)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, {}, [] {
        Notifier::install(nullptr);
        ExternalActions::installRecorder(nullptr);
        fixture().w.reset();
        fixture().bar.reset();
        fixture().app.reset();
    });
}
