// The Club Log full upload of a log of 100,000 QSOs: every QSO's record prepared into the change
// queue (in chunks of one transaction, in timer turns) and the multipart body of all of them built
// on the upload worker from its own connection. A 100 ms timer ticks meanwhile; its worst lateness
// (less the time the thread waited for a CPU) shows whether the window stays alive.
#include "bench/BenchMain.h"
#include "bench/BigLog.h"
#include "common/records/DXCC.h"
#include "logbook/db/DBModul.h"
#include "logbook/online/Clublog.h"
#include "testing/TickGapWatch.h"

#include <QEventLoop>
#include <QTemporaryDir>

namespace {

constexpr int kQsos = 100000;

void BM_ClublogFullUpload(benchmark::State& state) {
    static const QString log = [] {
        DXCC::DXCCInitFrom(QStringLiteral(CLUBLOG_BENCH_SHARE_DIR "/DXCC.rsd"), QString());
        return bench::generatedLog(kQsos);
    }();
    static QTemporaryDir dir;
    if (log.isEmpty()) {
        state.SkipWithError("the generated log could not be written");
        return;
    }
    qint64 worstLate = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = dir.filePath(QStringLiteral("Log.rsd"));
        QFile::remove(copy);
        QFile::copy(log, copy);
        DBModul::SetDBase(copy);
        Clublog::UserName = QStringLiteral("op@example.org");
        Clublog::Callsign = QStringLiteral("DL1XYZ");
        TickGapWatch watch(100);
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!Clublog::UploadRunning()) loop.quit();
        });
        state.ResumeTiming();

        watch.start();
        poll.start();
        Clublog::FullFileUploadInit();
        if (Clublog::UploadRunning()) loop.exec();
        watch.stop();

        state.PauseTiming();
        worstLate = std::max(worstLate, watch.worstLatenessMs());
        const auto ready = DBModul::QueryOnce(QStringLiteral("select count(*) from aux where clublog='R'"));
        state.counters["ready_rows"] = ready ? double(ready->integer(0, 0)) : -1.0;
        DBModul::ClearDBase();
        state.ResumeTiming();
    }
    state.counters["worst_late_ms"] = double(worstLate);
    state.SetItemsProcessed(state.iterations() * kQsos);
}
BENCHMARK(BM_ClublogFullUpload)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
