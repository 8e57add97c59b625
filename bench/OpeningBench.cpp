// A cold opening of a long log, as the start-up opens it: the window's hold from the opening's
// start to its end (the version and damage checks, the settings rows, the status lines, the first
// screen of the list read by the start-up's next step), on a generated log of 100,000 QSOs and
// (BIG=1) a million, each opening with the log's pages out of the page cache (written back, then
// dropped for that file alone, as a log not read since the machine started). Two cases: the log
// with its status index, and the first opening of a log without it (the index then built after the
// first paint, off the window's thread; its build is not timed). Limit: 100 ms either way.
#include "bench/BenchMain.h"
#include "bench/BigLog.h"
#include "common/records/DXCC.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_IndexBuilder.h"
#include "logbook/db/DBModul_StatusCache.h"
#include "logbook/media/MediaListIndex.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

struct Fixture {
    std::unique_ptr<App> app;
    std::unique_ptr<MenuBar1> bar;
    std::unique_ptr<WinMain> w;
    Fixture() {
        RecordsSettings::current().DateFormat = QStringLiteral("DMY");
        DXCC::DXCCInitFrom(QStringLiteral(OPENING_BENCH_SHARE_DIR "/DXCC.rsd"), QString());
        app = std::make_unique<App>();
        bar = std::make_unique<MenuBar1>();
        w = std::make_unique<WinMain>();
        w->DateFormat = QStringLiteral("DMY");
        w->resize(1024, 600);
        w->show();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The file's pages written back and dropped from the page cache.
bool evict(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}

// Turns the event loop until a log changed since its last clean close has been checked for damage
// (off the window's thread) and opened, at most 10 minutes.
void awaitOpening(WinMain& w) {
    QElapsedTimer t;
    t.start();
    while (w.LogChecking && t.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Turns the event loop until the window's index builds have ended, at most 10 minutes.
void awaitBuilds(WinMain& w) {
    QElapsedTimer t;
    t.start();
    while ((DBModul::StatusIndex::of(&w).building() || MediaListIndex::of(&w).building() ||
            DBModul::DeletionQueueIndex::of(&w).building()) &&
           t.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void BM_ColdOpening(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool withIndex = state.range(1) == 1;
    if (n >= 1000000 && !bench::bigRuns()) {
        state.SkipWithError("BIG=1 runs the million-QSO case");
        return;
    }
    Fixture& f = fixture();
    const QString generated = bench::generatedLog(n);
    if (generated.isEmpty()) {
        state.SkipWithError("no log");
        return;
    }
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("Log.rsd"));
    QFile::copy(generated, log);
    QFile::setPermissions(log, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Opened twice before, as a log the program has opened before: what a first opening of a copy
    // adds to it once (the queue's index of sent deletions) is there.
    for (int i = 0; i < 2; ++i) {
        f.w->LogInit(log, WinMain::ListAfterOpening::LeftToCaller);
        awaitOpening(*f.w);
        f.w->PopLog_Change();
        awaitBuilds(*f.w);
        DBModul::ClearDBase();
    }
    double worstMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DBModul::ClearDBase();
        {
            SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
            db.exec(withIndex ? "CREATE INDEX IF NOT EXISTS StatusIdx ON logbook(dxcc, band, mode, qsl, lotwqsl)"
                              : "DROP INDEX IF EXISTS StatusIdx");
        }
        // Opened and closed once as it is now, as the last session left it (a log changed since its
        // last clean close has its every page read first), the builds left for a first paint that
        // never comes.
        f.w->DeferToFirstPaint = true;
        f.w->LogInit(log, WinMain::ListAfterOpening::LeftToCaller);
        awaitOpening(*f.w);
        f.w->PopLog_Change();
        DBModul::ClearDBase();
        f.w->DeferToFirstPaint = false;
        if (!evict(log)) {
            state.SkipWithError("the log's pages could not be dropped");
            return;
        }
        f.w->DeferToFirstPaint = true;
        QElapsedTimer t;
        t.start();
        state.ResumeTiming();
        f.w->LogInit(log, WinMain::ListAfterOpening::LeftToCaller);
        f.w->PopLog_Change(); // the start-up's next step: the list read in its view
        state.PauseTiming();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        worstMs = std::max(worstMs, ms);
        // Each opening's hold, so that a peak can be told from a first opening's cost.
        std::fprintf(stderr, "opening of %d QSOs, index %d: %.1f ms\n", n, int(withIndex), ms);
        if (!DBModul::DBase()) {
            state.SkipWithError("the log did not open");
            return;
        }
        f.w->RunAfterFirstPaint();
        awaitBuilds(*f.w);
        state.ResumeTiming();
    }
    DBModul::ClearDBase();
    state.counters["worst_ms"] = worstMs;
    state.counters["limit_ms"] = 100;
}
BENCHMARK(BM_ColdOpening)
    ->ArgsProduct({{100000, 1000000}, {1, 0}})
    ->ArgNames({"qsos", "index"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, {}, [] {
        fixture().w.reset();
        fixture().bar.reset();
        fixture().app.reset();
    });
}
