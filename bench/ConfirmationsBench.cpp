// A LoTW report of 100,000 confirmations with their QSO details read by the confirmation window
// into a log of 100,000 QSOs: reading, the minute match, the writes, the new-ones check, the
// recount and the list, in the window's slices on the event loop. A 100 ms timer ticks meanwhile;
// its worst lateness (less the time the thread waited for a CPU) shows whether the window stays
// alive.
#include "bench/BenchMain.h"
#include "bench/BigLog.h"
#include "common/records/DXCC.h"
#include "logbook/db/DBModul.h"
#include "logbook/online/confirmations/WinLotWin.h"
#include "logbook/online/confirmations/WineQSLin.h"
#include "testing/TickGapWatch.h"

#include <QEventLoop>
#include <QTemporaryDir>

#include <functional>

namespace {

constexpr int kQsos = 100000;

QString field(const char* name, const QString& v) {
    return QStringLiteral("<%1:%2>%3").arg(QLatin1String(name)).arg(v.size()).arg(v);
}

struct Fixture {
    QTemporaryDir dir;
    QString log, page;

    Fixture() {
        DXCC::DXCCInitFrom(QStringLiteral(CONFIRMATIONS_BENCH_SHARE_DIR "/DXCC.rsd"), QString());
        log = bench::generatedLog(kQsos);
        // Every QSO of the log confirmed, as the service lists it: the band in capitals, date and
        // time apart, the entity by number, zones, continent, locator.
        const std::vector<QSO> qsos = bench::generatedQsos(0, kQsos);
        page = QStringLiteral("ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n"
                              "<APP_LoTW_LASTQSL:19>2014-03-01 10:00:00\n") +
               field("APP_LoTW_NUMREC", QString::number(kQsos)) + QStringLiteral("\n<eoh>\n");
        page.reserve(kQsos * 260);
        for (int i = 0; i < kQsos; ++i) {
            const QSO& q = qsos[std::size_t(i)];
            const QString d = q.DateTime.left(10).remove(u'-'), t = q.DateTime.mid(11).remove(u':');
            const Country& c = *q.dxcc;
            page += field("CALL", q.Callsign) + field("BAND", q.Band.toUpper()) + field("MODE", q.Mode) +
                    field("QSO_DATE", d) + field("TIME_ON", t) + field("QSL_RCVD", QStringLiteral("Y")) +
                    field("DXCC", QString::number(c.ADIF)) + field("CQZ", QString::number(c.Zone)) +
                    field("ITUZ", QString::number(c.ITU)) + field("CONT", c.Cnt.toUpper()) +
                    field("GRIDSQUARE", i % 3 ? QStringLiteral("JO%1AB").arg(i % 90, 2, 10, QLatin1Char('0'))
                                              : QString()) +
                    QStringLiteral("<eor>\n");
        }
        page += QStringLiteral("<APP_LoTW_EOF>\n");
    }
};

// Times one import per iteration into a fresh copy of the fixture's log: `setUp` readies a new
// window before it shows, `start` begins the import and the clock runs until the window's import
// has finished; `items` confirmations per import.
// The counters: the timer's worst lateness and the rows the list shows.
template <class W>
void timeImports(benchmark::State& state, const Fixture& f, const std::function<void(W*)>& setUp,
                 const std::function<void(W*)>& start, int items) {
    qint64 worstLate = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString copy = f.dir.filePath(QStringLiteral("Log.rsd"));
        QFile::remove(copy);
        QFile::copy(f.log, copy);
        DBModul::SetDBase(copy);
        auto* w = new W;
        setUp(w);
        w->show();
        TickGapWatch watch(100);
        QEventLoop loop;
        QObject::connect(w, &ConfirmationFrame::importFinished, &loop, &QEventLoop::quit);
        state.ResumeTiming();

        watch.start();
        start(w);
        if (w->importing()) loop.exec();
        watch.stop();

        state.PauseTiming();
        worstLate = std::max(worstLate, watch.worstLatenessMs());
        rows = w->ListQSO->topLevelItemCount();
        delete w;
        DBModul::ClearDBase();
        state.ResumeTiming();
    }
    state.counters["worst_late_ms"] = double(worstLate);
    state.counters["rows"] = double(rows);
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_LotwReportImport(benchmark::State& state) {
    static Fixture f;
    if (f.log.isEmpty()) {
        state.SkipWithError("the generated log could not be written");
        return;
    }
    timeImports<WinLotWin>(
        state, f, [](WinLotWin* w) { w->QsoDetails = [] { return true; }; },
        [](WinLotWin* w) { w->TakePage(f.page, true); }, kQsos);
}
BENCHMARK(BM_LotwReportImport)->Unit(benchmark::kMillisecond)->Iterations(2);

// An eQSL inbox of 10,000 cards, every tenth QSO of the log's first 100,000, read from a file by
// the inbox window into the same log.
void BM_EqslInboxImport(benchmark::State& state) {
    static Fixture f;
    static const QString file = [] {
        const std::vector<QSO> qsos = bench::generatedQsos(0, kQsos);
        QByteArray t = "eQSL.cc inbox\r\n<PROGRAMID:21>eQSL.cc DownloadInBox\r\n<EOH>\r\n";
        for (int i = 0; i < kQsos; i += 10) {
            const QSO& q = qsos[std::size_t(i)];
            const QString d = q.DateTime.left(10).remove(u'-'), tm = q.DateTime.mid(11, 5).remove(u':');
            t += (field("CALL", q.Callsign) + field("QSO_DATE", d) + field("TIME_ON", tm) +
                  field("BAND", q.Band.toUpper()) + field("MODE", q.Mode) + QStringLiteral("<EOR>\r\n"))
                     .toUtf8();
        }
        const QString path = f.dir.filePath(QStringLiteral("inbox.adi"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(t);
        return path;
    }();
    timeImports<WineQSLin>(
        state, f, [](WineQSLin*) {}, [](WineQSLin* w) { w->ReadFile(file); }, kQsos / 10);
}
BENCHMARK(BM_EqslInboxImport)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
