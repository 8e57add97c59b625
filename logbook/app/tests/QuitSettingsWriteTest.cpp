// The program's quit writes the settings file once, with the keys of every window that closed in
// it, whether the desktop's signal or Ctrl+Q asks for it; a disk whose syncs take long holds that
// quit for the one save, and for the spot store's own bound when the store is on. The real
// program, logged in to a node of the test's own, with the windows of an earlier run reopened.
#include "common/prefs/plist.h"
#include "logbook/app/tests/LogbookProcess.h"
#include "logbook/cluster/DXSpots_Writer.h"
#include "testing/SqliteLock.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr int kStartMs = LogbookProcess::kStartMs;

// How many times a new file is renamed over `file` in its folder, from construction on. The
// rename's other half (the name it came from) is watched too: the kernel merges an event that
// repeats the one queued before it, and two renames onto the same name would count as one.
class RenameCount {
public:
    explicit RenameCount(const QString& file)
        : name_(QFile::encodeName(QFileInfo(file).fileName()))
        , fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(inotify_add_watch(fd_, QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                                    IN_MOVED_FROM | IN_MOVED_TO),
                  0);
    }
    ~RenameCount() { ::close(fd_); }
    RenameCount(const RenameCount&) = delete;
    RenameCount& operator=(const RenameCount&) = delete;

    int count() {
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && name_ == event->name) ++count_;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        return count_;
    }

private:
    QByteArray name_;
    int fd_;
    int count_ = 0;
};

// What the quit's one write holds of each window that closed in it (absent before the quit): the
// main window's bounds, the two terminals' own, and the log's clean close; and the windows of the
// run remembered as open.
void expectEveryWindowsKeys(const char* when, bool present) {
    SCOPED_TRACE(when);
    plist p(LogbookProcess::prefsFile());
    for (const char* key : {"WinMain", "WinTerminal", "WinTerminal_3", "LogCleanClose"})
        EXPECT_EQ(p.root->Exists(QLatin1String(key)), present) << key;
    if (!present) return;
    for (const QString& key : LogbookProcess::windowsOfTheLastRun())
        EXPECT_TRUE(p.root->GetBoolean(key, false)) << key.toStdString();
}

TEST(QuitSettingsWrite, AQuitWritesTheSettingsFileOnceWithTheKeysOfEveryWindow) {
    if (XDisplay::RunTestThere(400000)) return;
    for (const char* how : {"SIGTERM", "ctrl+q"}) {
        SCOPED_TRACE(how);
        LogbookProcess logbook;
        // From before the start: a start-up that finds its settings as it would write them writes
        // nothing (a write after the log-in would land in the quit, however late the first paint
        // comes on a busy machine), and the quit writes once.
        RenameCount renames(LogbookProcess::prefsFile());
        logbook.start({}, QStringLiteral("xcb"));
        ASSERT_TRUE(logbook.upAndLoggedIn()) << logbook.said().toStdString();
        expectEveryWindowsKeys("before the quit", false);
        if (QByteArray(how) == "SIGTERM") {
            logbook.signal(SIGTERM);
        } else {
            // A window of the program has the keyboard (the shortcut is the whole program's).
            const QByteArray windows = XDisplay::Xdotool(
                {"search", "--sync", "--onlyvisible", "--pid", QString::number(logbook.pid())});
            const QString first = QString::fromLatin1(windows).split(QLatin1Char('\n')).value(0).trimmed();
            ASSERT_FALSE(first.isEmpty()) << logbook.said().toStdString();
            XDisplay::Xdotool({"windowactivate", "--sync", first});
            XDisplay::Xdotool({"key", "ctrl+q"});
        }
        ASSERT_TRUE(logbook.endsWithin(kStartMs)) << "the quit's end; " << logbook.said().toStdString();
        EXPECT_TRUE(logbook.endedCleanly()) << logbook.said().toStdString();
        EXPECT_EQ(renames.count(), 1) << logbook.said().toStdString();
        expectEveryWindowsKeys("after the quit", true);
    }
}

// Every sync of the program waits this long once armed (the preloaded slow disk).
constexpr int kSyncMs = 6000;

// The preloaded slow disk for `logbook`, each sync waiting `syncMs` once the test arms it (creates
// armed()); the synced files are logged in synced().
struct SlowDisk {
    explicit SlowDisk(const LogbookProcess& logbook)
        : armedPath(logbook.xdg().path(QStringLiteral("slow-syncs")))
        , syncedPath(logbook.xdg().path(QStringLiteral("synced"))) {}
    QProcessEnvironment env(int syncMs) const {
        const QString shim =
            QCoreApplication::applicationDirPath() + QStringLiteral("/libtalvor_slowsync.so");
        EXPECT_TRUE(QFileInfo::exists(shim)) << shim.toStdString();
        QProcessEnvironment e;
        e.insert(QStringLiteral("LD_PRELOAD"), shim);
        // The sanitizers' runtime comes after the preloaded library.
        e.insert(QStringLiteral("ASAN_OPTIONS"),
                 qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
        e.insert(QStringLiteral("TALVOR_SLOW_SYNC_MS"), QString::number(syncMs));
        e.insert(QStringLiteral("TALVOR_SLOW_SYNC_ARMED"), armedPath);
        e.insert(QStringLiteral("TALVOR_SLOW_SYNC_LOG"), syncedPath);
        return e;
    }
    void arm() const { QFile(armedPath).open(QIODevice::WriteOnly); }
    QByteArray synced() const {
        QFile log(syncedPath);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
    QString armedPath, syncedPath;
};

// Spots that name a manager keep arriving at `perSecond`: with the store on, each is a save for it.
void pushSpots(LogbookProcess& logbook, int perSecond, int count) {
    logbook.node().setRate(perSecond);
    for (int i = 0; i < count; ++i) {
        const QByteArray call = QByteArray("K1") + char('A' + i % 26) + char('A' + i / 26 % 26);
        logbook.node().push(TelnetNode::spotLine("DL2XYZ", 14025.0 + i % 50, call, "QSL via W1XYZ", "1200Z"));
    }
}

bool firstSpotStored() {
    return WindowDriver::waitUntil([] { return QFileInfo::exists(Paths::dataFile("Cluster.rsd")); },
                                   kStartMs);
}

TEST(QuitSettingsWrite, ADiskWithSlowSyncsHoldsTheQuitForOneSaveAndTheSpotStoresBound) {
    // The bound: one save, the store's give-up when it is on, and two syncs' wait more for the
    // rest of the quit on a busy machine (before, each of six saves waited for its own sync, which
    // is seven syncs and more).
    const struct {
        const char* name;
        bool store;
        int boundMs;
    } cases[] = {
        {"the spot store off", false, 3 * kSyncMs},
        {"the spot store on", true, DXSpots::Writer::kEndMs + 3 * kSyncMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogbookProcess logbook;
        {
            plist p(LogbookProcess::prefsFile());
            p.root->SetBoolean(QStringLiteral("SaveDxSpots"), c.store);
            p.Save();
        }
        const SlowDisk disk(logbook);
        logbook.start(disk.env(kSyncMs));
        ASSERT_TRUE(logbook.upAndLoggedIn()) << logbook.said().toStdString();
        pushSpots(logbook, 20, 2000);
        if (c.store) {
            ASSERT_TRUE(firstSpotStored()) << "the first spot saved; " << logbook.said().toStdString();
        }
        disk.arm();
        QElapsedTimer since;
        since.start();
        logbook.signal(SIGTERM);
        ASSERT_TRUE(logbook.endsWithin(kStartMs + 6 * kSyncMs)) << "the quit's end; " << logbook.said().toStdString();
        const qint64 took = since.elapsed();
        std::printf("%s: ENDED %lld ms after the signal\n", c.name, took);
        EXPECT_TRUE(logbook.endedCleanly()) << logbook.said().toStdString();
        const QByteArray synced = disk.synced();
        EXPECT_EQ(synced.count("TalvorOwn.plist"), 1) << synced.toStdString();
        EXPECT_LT(took, c.boundMs) << synced.toStdString();
        expectEveryWindowsKeys("after the quit", true);
    }
}

// A logout on a slow disk: spots at 100 a second into the store, every sync 4 s, SIGTERM, and the
// session's SIGKILL while the store's end still waits. The settings are on the disk by then, with
// the keys of every window that closed in the quit and the log's clean close, in the quit's one
// write: it comes before the store's bound is waited out, not after its give-up.
TEST(QuitSettingsWrite, TheSettingsAreWrittenBeforeTheQuitWaitsOutTheSpotStore) {
    constexpr int kSlowSyncMs = 4000;
    LogbookProcess logbook;
    {
        plist p(LogbookProcess::prefsFile());
        p.root->SetBoolean(QStringLiteral("SaveDxSpots"), true);
        p.Save();
    }
    const SlowDisk disk(logbook);
    logbook.start(disk.env(kSlowSyncMs));
    ASSERT_TRUE(logbook.upAndLoggedIn()) << logbook.said().toStdString();
    pushSpots(logbook, 100, 6000);
    ASSERT_TRUE(firstSpotStored()) << "the first spot saved; " << logbook.said().toStdString();
    expectEveryWindowsKeys("before the quit", false);
    RenameCount renames(LogbookProcess::prefsFile());
    disk.arm();
    logbook.signal(SIGTERM);
    // The store's end gives up after its bound and says so; the settings land before.
    const QByteArray gaveUp = "not saved at the quit";
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return renames.count() > 0 || !logbook.running(); },
                                        kStartMs + DXSpots::Writer::kEndMs))
        << logbook.said().toStdString();
    EXPECT_TRUE(logbook.running()) << "the quit's end came before the settings were written";
    EXPECT_FALSE(logbook.said().contains(gaveUp))
        << "the store's end gave up first; " << logbook.said().toStdString();
    logbook.signal(SIGKILL);
    EXPECT_TRUE(logbook.endsWithin(kStartMs));
    EXPECT_EQ(renames.count(), 1);
    EXPECT_EQ(disk.synced().count("TalvorOwn.plist"), 1) << disk.synced().toStdString();
    expectEveryWindowsKeys("after the kill", true);
}

} // namespace

// Runs xdotool with `arguments` (bounded); a window gone meanwhile is no failure.
QByteArray xdotoolQuietly(const QStringList& arguments) {
    QProcess x;
    x.start(QStringLiteral("xdotool"), arguments);
    if (!x.waitForFinished(20000)) return {};
    return x.readAllStandardOutput();
}

// The windows of the program `pid` named as the program, its boxes and notices (its main window is
// named by its log), as the X server has them now; empty when there is none.
QString windowsNamedAsTheProgram(qint64 pid) {
    return QString::fromLatin1(
               xdotoolQuietly({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "^Talvor$"}))
        .trimmed();
}

// A quit whose spot store gives up (another program holds the store past the end's bound, as a
// stalled disk holds its writes): the operator is told where they look. Ctrl+Q shows the box before
// the program ends (the program waits for its OK, and nothing is left for the next start); a
// signal's quit, which nobody may be there to answer, shows none and leaves it for the next start.
TEST(QuitSettingsWrite, AQuitThatGivesUpOnTheSpotStoreTellsTheOperator) {
    if (XDisplay::RunTestThere(400000)) return;
    for (const char* how : {"ctrl+q", "SIGTERM"}) {
        SCOPED_TRACE(how);
        const bool signalled = QByteArray(how) == "SIGTERM";
        LogbookProcess logbook;
        {
            plist p(LogbookProcess::prefsFile());
            p.root->SetBoolean(QStringLiteral("SaveDxSpots"), true);
            p.Save();
        }
        // In the data folder of this logbook's own.
        const QString marker = Paths::dataFile(QStringLiteral("SpotsNotSaved.txt"));
        logbook.start({}, QStringLiteral("xcb"));
        ASSERT_TRUE(logbook.upAndLoggedIn()) << logbook.said().toStdString();
        pushSpots(logbook, 20, 2000);
        ASSERT_TRUE(firstSpotStored()) << "the first spot saved; " << logbook.said().toStdString();
        SqliteLock lock(Paths::dataFile(QStringLiteral("Cluster.rsd")));
        ASSERT_TRUE(lock.waitLocked()) << "the other program's lock";
        // Spots come meanwhile, 20 a second, and wait for the lock.
        WindowDriver::waitUntil([] { return false; }, 2000);
        const QString pid = QString::number(logbook.pid());
        if (signalled) {
            logbook.signal(SIGTERM);
        } else {
            const QByteArray windows = XDisplay::Xdotool({"search", "--sync", "--onlyvisible", "--pid", pid});
            const QString first = QString::fromLatin1(windows).split(QLatin1Char('\n')).value(0).trimmed();
            ASSERT_FALSE(first.isEmpty()) << logbook.said().toStdString();
            XDisplay::Xdotool({"windowactivate", "--sync", first});
            XDisplay::Xdotool({"key", "ctrl+q"});
            // The box, once the store's bound has passed: the program's one window named as it.
            QString box;
            ASSERT_TRUE(WindowDriver::waitUntil(
                [&] {
                    box = windowsNamedAsTheProgram(logbook.pid());
                    return !box.isEmpty() || !logbook.running();
                },
                kStartMs + DXSpots::Writer::kEndMs))
                << logbook.said().toStdString();
            ASSERT_FALSE(box.isEmpty()) << "the program ended without a box; " << logbook.said().toStdString();
            EXPECT_TRUE(logbook.running()) << "the box waits for its OK";
            // The operator's OK: Return in the box, again while a busy machine has not yet handed
            // it the keyboard (the box closes by itself only after 30 s).
            const QString boxId = box.split(QLatin1Char('\n')).value(0);
            WindowDriver::waitUntil(
                [&] {
                    if (!logbook.running()) return true;
                    xdotoolQuietly({"windowactivate", "--sync", boxId});
                    xdotoolQuietly({"key", "Return"});
                    return WindowDriver::waitUntil([&] { return !logbook.running(); }, 2000);
                },
                15000);
        }
        ASSERT_TRUE(logbook.endsWithin(kStartMs + DXSpots::Writer::kEndMs))
            << "the quit's end; " << logbook.said().toStdString();
        EXPECT_TRUE(logbook.endedCleanly()) << logbook.said().toStdString();
        EXPECT_TRUE(logbook.said().contains("spot(s) not saved at the quit")) << logbook.said().toStdString();
        EXPECT_EQ(QFileInfo::exists(marker), signalled)
            << "what the next start is left to tell; " << logbook.said().toStdString();
        if (!signalled) continue;
        // The next start shows it in a notice beside its window, and leaves nothing to show again.
        lock.release();
        logbook.start({}, QStringLiteral("xcb"));
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return !QFileInfo::exists(marker) || !logbook.running(); },
                                            kStartMs))
            << "the next start's reading; " << logbook.said().toStdString();
        // The main window is named by its log by then: what is named as the program is the notice.
        EXPECT_TRUE(WindowDriver::waitUntil(
            [&] { return !windowsNamedAsTheProgram(logbook.pid()).isEmpty() || !logbook.running(); }, kStartMs))
            << "the notice; " << logbook.said().toStdString();
        EXPECT_FALSE(QFileInfo::exists(marker));
        logbook.signal(SIGTERM);
        ASSERT_TRUE(logbook.endsWithin(kStartMs)) << "the next run's end; " << logbook.said().toStdString();
    }
}
