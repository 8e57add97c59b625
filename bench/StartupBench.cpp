// The logbook's start-up to a usable main window: the program's own start (settings, country data,
// the log named in the settings opened in "Show all QSOs", the window shown and its list painted),
// each run a program of its own, on an empty log, 100,000 QSOs and (BIG=1) a million, each after a
// start that closed the log as the program's quit does. The million's limits: at most 1 s, at most
// twice the empty log's time, at most 300 MB of peak memory. Every size beside an empty Qt window
// launched in the same run, from launch to first paint: at most three times its time (and, for
// reference, beside an empty window of the bench's own program, which links all of the logbook, and
// beside the main window's visible controls made of plain Qt widgets, the toolkit's own time for
// such a window, itself shown against the empty window). The main thread's CPU time to the first
// paint is held against the plain window's of the same iteration: at most 1.15 times it.
#include "bench/BigLog.h"
#include "bench/FirstPaint.h"
#include "common/platform/Paths.h"
#include "common/platform/SingleInstance.h"
#include "common/prefs/plist.h"
#include "common/records/RecordsSettings.h"
#include "common/ui/FontConfigWarmUp.h"
#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

QString self;
std::map<int, double> startMs;

// Counts the paints of a widget, to tell that the first paint drew it.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The child: one start of the program on the log its settings name, as the program's main starts
// it, then its time, its peak memory, the rows of its list (-1 when the first paint did not draw
// the list) and its main thread's CPU time.
int startOnce(int argc, char** argv) {
    QElapsedTimer t;
    t.start();
    FontConfigWarmUp fonts;
    QApplication qapp(argc, argv);
    // The program's own check that it runs once, as its main makes it.
    SingleInstance instance(QStringLiteral("Talvor"));
    if (instance.claim({}) == SingleInstance::Outcome::Forwarded) return 1;
    App app;
    app.Event_Open();
    WinMain* w = app.OpenMainWindow();
    if (!w) return 1;
    PaintCount listPaints;
    w->ListLog->viewport()->installEventFilter(&listPaints);
    bench::atFirstPaint(w, t, 60000, [&t, w, &listPaints] {
        const double ms = double(t.nsecsElapsed()) / 1e6;
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        // The list's visible rows are drawn by that paint; a start that left them for later would
        // not count as painted.
        const int rows = listPaints.paints > 0 ? w->ListLog->rowCountShown() : -1;
        std::printf("%f %ld %d %f\n", ms, u.ru_maxrss, rows, bench::threadCpuMs());
        std::fflush(stdout);
        // The log closed as the program's quit closes it, so the next start finds it as a user's
        // next start does.
        DBModul::ClearDBase();
        std::_Exit(0);
    });
    return 1;
}

// The child of the bench's own program showing only an empty window: the same linking and static
// start as the logbook's start, so the two differ by what the logbook does until its first paint.
int emptyWindowOnce(int argc, char** argv) {
    QElapsedTimer t;
    t.start();
    QApplication qapp(argc, argv);
    QWidget w;
    w.resize(1024, 768);
    w.show();
    return bench::reportFirstPaint(&w, t);
}

// A private home for the child: the settings naming `log` in "Show all QSOs", the country data.
struct Home {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    explicit Home(const QString& log) {
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        env.insert("HOME", dir.path());
        // The platform the bench is given (xcb under xvfb-run, for a real X server's round
        // trips), offscreen when none.
        if (!env.contains("QT_QPA_PLATFORM")) env.insert("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
        QDir().mkpath(QFileInfo(Paths::dataFile("DXCC.rsd")).absolutePath());
        QFile::copy(QStringLiteral(STARTUP_BENCH_SHARE_DIR "/DXCC.rsd"), Paths::dataFile("DXCC.rsd"));
        const QString copy = dir.filePath("Log.rsd");
        QFile::copy(log, copy);
        QDir().mkpath(QFileInfo(Paths::preferencesFile("TalvorOwn.plist")).absolutePath());
        plist p(Paths::preferencesFile("TalvorOwn.plist"));
        p.root->SetString("LogName", copy);
        p.root->SetInteger("Logmode", 0);
        p.Save();
    }
};

QString logOf(int n) {
    if (n > 0) return bench::generatedLog(n);
    static QTemporaryDir dir;
    const QString f = dir.filePath("Empty.rsd");
    if (!QFile::exists(f)) DBModul::CreateDBFile(dir.filePath("Empty"));
    return f;
}

void BM_StartUp(benchmark::State& state) {
    const int n = int(state.range(0));
    if (n >= 1000000 && !bench::bigRuns()) {
        state.SkipWithError("BIG=1 runs the million-QSO case");
        return;
    }
    const QString log = logOf(n);
    if (log.isEmpty()) {
        state.SkipWithError("no log");
        return;
    }
    Home home(log);
    // Each start timed from the parent as well, from the program's launch to its printed first
    // paint, so its linking and static start count too.
    double wallMs = 0;
    auto launch = [&home, &wallMs](const QString& program, const QStringList& args) {
        QElapsedTimer wall;
        wall.start();
        QProcess p;
        p.setProcessEnvironment(home.env);
        p.start(program, args);
        while (p.state() != QProcess::NotRunning && !p.canReadLine() && wall.elapsed() < 120000)
            p.waitForReadyRead(100);
        wallMs = double(wall.nsecsElapsed()) / 1e6;
        p.waitForFinished(120000);
        return p.readAllStandardOutput().trimmed().split(' ');
    };
    auto start = [&launch] { return launch(self, {"--startup"}); };
    // The session before, unmeasured: the log as a user's earlier session left it.
    start();
    double total = 0, peakKb = 0, totalWall = 0, emptyWall = 0, linkedEmptyWall = 0, plainWall = 0;
    // The main thread's CPU time to the first paint, of the start and of the plain window launched
    // right before it, and the largest ratio of the two within one iteration.
    double cpu = 0, plainCpu = 0, worstCpuRatio = 0;
    int rows = -1;
    for (auto _ : state) {
        // The empty Qt window in the same run, right before the start it is compared with.
        state.PauseTiming();
        if (launch(QStringLiteral(STARTUP_EMPTY_WINDOW), {}).size() != 3) {
            state.SkipWithError("the empty window did not show");
            return;
        }
        emptyWall += wallMs;
        if (launch(self, {"--empty-window"}).size() != 3) {
            state.SkipWithError("the bench's own empty window did not show");
            return;
        }
        linkedEmptyWall += wallMs;
        const QList<QByteArray> plain = launch(QStringLiteral(STARTUP_PLAIN_WINDOW), {});
        if (plain.size() != 3) {
            state.SkipWithError("the plain window did not show");
            return;
        }
        plainWall += wallMs;
        const double plainCpuMs = plain[2].toDouble();
        plainCpu += plainCpuMs;
        state.ResumeTiming();
        const QList<QByteArray> out = start();
        if (out.size() != 4) {
            state.SkipWithError("the start did not finish");
            return;
        }
        if (out[2].toInt() < 0) {
            state.SkipWithError("the first paint did not draw the list");
            return;
        }
        totalWall += wallMs;
        const double ms = out[0].toDouble();
        state.SetIterationTime(ms / 1000);
        total += ms;
        peakKb = std::max(peakKb, out[1].toDouble());
        rows = out[2].toInt();
        cpu += out[3].toDouble();
        if (plainCpuMs > 0) worstCpuRatio = std::max(worstCpuRatio, out[3].toDouble() / plainCpuMs);
    }
    const double ms = total / double(state.iterations());
    startMs[n] = ms;
    state.counters["rows"] = rows;
    state.counters["wall_ms"] = totalWall / double(state.iterations());
    state.counters["empty_window_ms"] = emptyWall / double(state.iterations());
    state.counters["x_empty_window"] = totalWall / emptyWall;
    state.counters["limit_x_empty_window"] = 3;
    state.counters["x_linked_empty_window"] = totalWall / linkedEmptyWall;
    state.counters["plain_window_ms"] = plainWall / double(state.iterations());
    state.counters["plain_window_x_empty_window"] = plainWall / emptyWall;
    state.counters["x_plain_window"] = totalWall / plainWall;
    state.counters["peak_MB"] = peakKb / 1024;
    state.counters["cpu_ms"] = cpu / double(state.iterations());
    state.counters["plain_window_cpu_ms"] = plainCpu / double(state.iterations());
    state.counters["x_plain_window_cpu"] = cpu / plainCpu;
    state.counters["x_plain_window_cpu_worst"] = worstCpuRatio;
    state.counters["limit_x_plain_window_cpu"] = 1.15;
    if (n >= 1000000) {
        state.counters["limit_ms"] = 1000;
        state.counters["limit_peak_MB"] = 300;
        if (startMs.count(0)) state.counters["x_empty"] = ms / startMs[0];
        state.counters["limit_x_empty"] = 2;
    }
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && QByteArray(argv[1]) == "--startup") return startOnce(argc, argv);
    if (argc >= 2 && QByteArray(argv[1]) == "--empty-window") return emptyWindowOnce(argc, argv);
    QCoreApplication app(argc, argv);
    self = QCoreApplication::applicationFilePath();
    RecordsSettings::current().DateFormat = QStringLiteral("DMY");
    DXCC::DXCCInitFrom(QStringLiteral(STARTUP_BENCH_SHARE_DIR "/DXCC.rsd"), QString());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
