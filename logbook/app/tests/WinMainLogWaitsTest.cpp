// The window's waits for its log: a save against another program's write lock, the opening of an
// older log that lacks an index, and a QSO saved while the index is built. The window's
// connection counts its waits for another's lock in pauses of 5 ms (LogDatabase::ThreadWaits), the
// unit of its own bound: a busy machine stretches a pause, never shortens it, so a wait of fewer
// than 50 pauses stood the window still no longer than 250 ms on a quiet machine.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

#include "logbook/app/WinMain.h"

#include "logbook/db/DBModul_IndexBuilder.h"
#include "logbook/db/DBModul_StatusCache.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/MediaListIndex.h"
#include "testing/ShortWait.h"
#include "testing/SqliteLock.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using DBModul::LogDatabase;

bool hasIndex(const QString& log, const char* name) {
    SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, 30000);
    SQLite::Statement q(db, "select 1 from sqlite_master where type='index' and name=?");
    q.bind(1, name);
    return q.executeStep();
}

void execOn(const QString& log, const char* sql) {
    SQLite::Database(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE).exec(sql);
}

// Another program writing the log: Debian's sqlite3 inside a transaction begun with BEGIN
// IMMEDIATE, which holds the write lock and lets readers in. Its commands come through a pipe, so
// that any thread may end its transaction.
class OtherWriter {
public:
    explicit OtherWriter(const QString& file)
        : file_(file) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const QByteArray path = QFile::encodeName(file);
        char program[] = "sqlite3";
        char* argv[] = {program, const_cast<char*>(path.constData()), nullptr};
        if (::posix_spawnp(&pid_, program, &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        in_ = fds[1];
        send(".timeout 10000\nBEGIN IMMEDIATE;\n");
    }
    ~OtherWriter() { commit(); }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

    // Until a writer that does not wait is refused, at most 10 s.
    bool waitHolding() const {
        for (int ms = 0; ms < 10000 && pid_ > 0; ms += 5) {
            try {
                SQLite::Database db(QFile::encodeName(file_).toStdString(), SQLite::OPEN_READWRITE);
                db.exec("BEGIN IMMEDIATE");
                db.exec("ROLLBACK");
            } catch (const std::exception&) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Commits and ends the program (at most 10 s, then it is killed).
    void commit() {
        if (in_ < 0) return;
        send("COMMIT;\n.quit\n");
        ::close(in_);
        in_ = -1;
        if (pid_ <= 0) return;
        for (int ms = 0; ms < 10000; ms += 5) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    void send(const char* text) {
        for (std::size_t done = 0, n = std::strlen(text); in_ >= 0 && done < n;) {
            const ssize_t w = ::write(in_, text + done, n - done);
            if (w <= 0) return;
            done += std::size_t(w);
        }
    }

    QString file_;
    pid_t pid_ = -1;
    int in_ = -1;
};

} // namespace

class WinMainLogWaitsTest : public WinMainEntryTest {
protected:
    void SetUp() override {
        WinMainEntryTest::SetUp();
        w->PopupDate->setCurrentIndex(0); // "Post QSO": date and time typed
        w->setMark(QStringLiteral("LogShowprevQSOs"), false);
    }
    void TearDown() override {
        LogDatabase::SetWaitObserver({});
        DBModul::StatusIndex::of(w.get()).stepObserver = nullptr;
        MediaListIndex::of(w.get()).stepObserver = nullptr;
        WinMainEntryTest::TearDown();
    }
    void fillForm(const QString& call) {
        w->EditCall->setText(call);
        fillFormButCall();
        w->EditLocator->clear();
    }
    // Saves the form as the operator does, counting the window's waits for the log.
    LogDatabase::Waits save() {
        LogDatabase::ResetThreadWaits();
        EXPECT_TRUE(WindowDriver(w.get()).click(QStringLiteral("PushSaveQSO")));
        return LogDatabase::ThreadWaits();
    }
    // A log changed since its last clean close is opened once its check for damage, off the
    // window's thread, has found it sound.
    void awaitOpening() {
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000))
            << "the check for damage never ended";
    }
    static qint64 stored(const QString& call) {
        return text(QStringLiteral("select count(*) from logbook where callsign=?"), {call}).toLongLong();
    }
};

// Save QSO while another program holds the log's write lock (Debian's sqlite3 inside BEGIN
// IMMEDIATE): the save waits for it once, within the window connection's bound. Held past that
// bound, the save is refused with a message and the QSO stays in the form; let go during the
// wait, the QSO is stored.
TEST_F(WinMainLogWaitsTest, AHandSaveAgainstAnotherWritersLockWaitsOnce) {
    makeLog();
    const QString log = DBModul::DBase()->file();
    const struct {
        const char* what;
        bool letGo;
    } cases[] = {{"held past the window's wait", false}, {"let go during the wait", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notes->clear();
        fillForm(QStringLiteral("DL1ABC"));
        w->EditNote->setText(QStringLiteral("keep me"));
        OtherWriter other(log);
        ASSERT_TRUE(other.waitHolding()) << "sqlite3 never held the log";
        std::atomic<bool> saved{false};
        // It commits once the window has waited for it a moment, or (held) once the save has ended;
        // at most 10 s.
        std::thread letGo([&] {
            for (int ms = 0; ms < 10000 && !saved; ++ms) {
                if (c.letGo && LogDatabase::SomeoneWaited(50)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            other.commit();
        });
        const LogDatabase::Waits waits = save();
        saved = true;
        letGo.join();
        EXPECT_EQ(waits.begun, 1) << "waits of one save for the other writer's lock";
        EXPECT_LE(waits.longestPauses, LogDatabase::kWindowWaitPauses);
        RecordProperty(c.letGo ? "PausesLetGo" : "PausesHeld", waits.longestPauses);
        if (c.letGo) {
            EXPECT_EQ(stored("DL1ABC"), 1);
            EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
            EXPECT_TRUE(w->EditCall->text().isEmpty()) << "the form of a stored QSO is cleared";
        } else {
            EXPECT_EQ(stored("DL1ABC"), 0);
            EXPECT_TRUE(notes->messages.join(' ').contains("locked"))
                << notes->messages.join(" | ").toStdString();
            EXPECT_EQ(w->EditCall->text(), "DL1ABC");
            EXPECT_EQ(w->EditNote->text(), "keep me");
        }
    }
}

// The first opening of a log made before the status index: the opening leaves the index to a
// thread of its own and the window answers meanwhile; the statuses come from the QSOs until it is
// there (a QSO saved meanwhile is counted), and a save meets no wait of the build's.
TEST_F(WinMainLogWaitsTest, AFirstOpeningWithoutTheStatusIndexBuildsItOffTheWindowsThread) {
    makeLog();
    const QString log = DBModul::DBase()->file();
    logQSO("F1ABC", "20m", "CW");
    logQSO("DL2ABC", "40m", "SSB", "R");
    // Enough QSOs for the build to be asked whether to go on many times.
    execOn(log, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "INSERT INTO logbook(id, callsign, band, mode, qsl, lotwqsl, dxcc, datetime) "
                "SELECT 100 + i, 'F' || i || 'AB', '20m', 'CW', 'W', 'W', 'F', '2024-05-01 12:00:00' FROM n");
    DBModul::PrepareStatusIndex();
    execOn(log, "DROP INDEX StatusIdx");
    DBModul::StatusIndex& index = DBModul::StatusIndex::of(w.get());
    // What the build's thread reads is its own: a build left running by a failure outlives the test.
    struct Seen {
        std::atomic<QThread*> builtOn{nullptr};
        std::atomic<bool> hold{true};
        std::atomic<int> asked{0};
    };
    const auto seen = std::make_shared<Seen>();
    std::atomic<QThread*>& builtOn = seen->builtOn;
    std::atomic<bool>& hold = seen->hold;
    std::atomic<int>& asked = seen->asked;
    // While held, the build stays inside its work until the window waits for the log.
    index.stepObserver = [seen] {
        seen->builtOn = QThread::currentThread();
        ++seen->asked;
        for (int ms = 0; seen->hold && ms < 20000 && !LogDatabase::SomeoneWaited(50); ++ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    TickGapWatch watch(20);
    watch.start();
    LogDatabase::ResetThreadWaits();
    w->LogInit(log);
    const LogDatabase::Waits opening = LogDatabase::ThreadWaits();
    EXPECT_TRUE(index.building()) << "made inside the opening";
    EXPECT_FALSE(hasIndex(log, "StatusIdx"));
    EXPECT_LT(opening.longestPauses, kShortWaitPauses);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return asked.load() > 0; }, 20000)) << "no build";
    const int ticks = watch.ticks();
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return watch.ticks() >= ticks + 3; }, 20000))
        << "the window's loop stood still while the index was built";

    fillForm(QStringLiteral("DL1ABC"));
    const LogDatabase::Waits saving = save();
    EXPECT_EQ(stored("DL1ABC"), 1);
    EXPECT_LT(saving.longestPauses, kShortWaitPauses);
    EXPECT_EQ(DBModul::GetDXCCInfo("DL"), dbtest::countedStatus(log, "DL"));
    EXPECT_EQ(DBModul::GetDXCCInfoString("DL"), dbtest::countedStatus(log, "DL"));

    hold = false;
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !index.building(); }, 60000))
        << "the build never ended";
    watch.stop();
    RecordProperty("LongestGapMs", int(watch.longestGapMs()));
    EXPECT_TRUE(hasIndex(log, "StatusIdx"));
    ASSERT_NE(builtOn.load(), nullptr);
    EXPECT_NE(builtOn.load(), qApp->thread()) << "built on the window's thread";
    EXPECT_EQ(DBModul::GetDXCCInfoString("DL"), dbtest::countedStatus(log, "DL"));
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
}

// An older log's attachment list index, whose pages outgrow the build's page cache, built while
// the window reads the log all the while, another program reads it at the build's commit, and a
// QSO is saved at once: no read or save of the window's waits for the build's work (the build gives
// way at its next step whenever the window waits, so it takes a step or two at most during any one
// wait of the window's, however slow the machine), none is refused ("database is locked"), and the
// index is made once the other reader has gone. How long a wait lasts in time (the build's commit
// writing its pages on a busy disk) is the bench's to measure.
TEST_F(WinMainLogWaitsTest, AnOldLogsListIndexBuildKeepsTheWindowFromWaiting) {
    makeLog();
    const QString log = DBModul::DBase()->file();
    DBModul::PrepareStatusIndex();
    {
        // About 3 MB of index: more than a connection's page cache holds by default.
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction t(db);
        SQLite::Statement q(db, "insert into data(callsign, name, type, datetime, data) values(?, ?, 'Text', "
                                "'2024-06-01 12:00:00', 'clip')");
        for (int i = 0; i < 3000; ++i) {
            q.bind(1, QStringLiteral("K%1X").arg(i).toStdString());
            q.bind(2, QStringLiteral("%1 %2").arg(i).arg(QString(1000, QLatin1Char('n'))).toStdString());
            q.exec();
            q.reset();
        }
        t.commit();
        db.exec("DROP INDEX DataListIdx");
    }
    MediaListIndex& index = MediaListIndex::of(w.get());
    // Each step of the build takes a while, as on a cold disk under a log of gigabytes. What the
    // build's thread reads is its own: a build left running by a failure outlives the test.
    const auto asked = std::make_shared<std::atomic<int>>(0);
    index.stepObserver = [asked] {
        ++*asked;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    // The build's steps during each wait of the window's, counted as the wait goes on.
    int stepsAtWaitStart = 0, longestWaitSteps = 0;
    LogDatabase::SetWaitObserver([&, asked](int pauses) {
        if (pauses == 0) stepsAtWaitStart = asked->load();
        else longestWaitSteps = std::max(longestWaitSteps, asked->load() - stepsAtWaitStart);
    });
    LogDatabase::Waits longest;
    const auto keep = [&](const LogDatabase::Waits& seen) {
        longest.begun += seen.begun;
        longest.longestPauses = std::max(longest.longestPauses, seen.longestPauses);
    };
    TickGapWatch watch(20);
    watch.start();
    LogDatabase::ResetThreadWaits();
    w->LogInit(log);
    awaitOpening();
    keep(LogDatabase::ThreadWaits());
    EXPECT_TRUE(index.building()) << "made inside the opening";

    SCOPED_TRACE("a QSO saved at once");
    fillForm(QStringLiteral("DL1ABC"));
    keep(save());
    EXPECT_EQ(stored("DL1ABC"), 1);

    SCOPED_TRACE("the window reads while another program reads at the build's commit");
    // The window reads the list every few turns of its loop, as its windows do.
    bool allListed = true;
    QTimer reads;
    reads.setInterval(30);
    QObject::connect(&reads, &QTimer::timeout, [&] {
        LogDatabase::ResetThreadWaits();
        allListed = DBModul::MediaRows(QString()).has_value() && allListed;
        keep(LogDatabase::ThreadWaits());
    });
    reads.start();
    // The read-ahead alone asks a hundred times: the build is far from its end.
    ASSERT_TRUE(index.building()) << "built before the other program came";
    {
        SqliteLock reader(log, SqliteLock::Kind::Read);
        ASSERT_TRUE(reader.waitLocked());
        // Long enough for the build to reach its commit and try it again (a wait, no assertion).
        const int until = asked->load() + 400;
        WindowDriver::waitTurning([&] { return asked->load() >= until; }, 6000);
    }
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return !index.building(); }, 60000))
        << "the build never ended";
    reads.stop();
    watch.stop();
    EXPECT_TRUE(allListed) << "a read of the window's was refused";
    LogDatabase::SetWaitObserver({});
    RecordProperty("LongestWaitPauses", longest.longestPauses);
    RecordProperty("LongestWaitBuildSteps", longestWaitSteps);
    RecordProperty("LongestGapMs", int(watch.longestGapMs()));
    EXPECT_LE(longestWaitSteps, 3) << "the build went on while the window waited";
    EXPECT_LT(longest.longestPauses, LogDatabase::kWindowWaitPauses);
    EXPECT_GT(watch.ticks(), 0);
    EXPECT_TRUE(hasIndex(log, "DataListIdx"));
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
}
