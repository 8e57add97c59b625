// An older log's upgrade step off the window's thread (MigrationRun): a large log's step runs while
// the window's loop turns, its progress and messages reach the window's thread, and a quit during
// the step ends it within the run's bound with the log as it was before the step.
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/db/DBModul_MigrationRun.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/tests/MigrationTestSupport.h"

#include "common/platform/CredentialStore.h"
#include "testing/RunLoop.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace migtest;

namespace {

// The progress window as the step drives it: what it was asked, and on which thread.
class RecordingProgress final : public DBModul::MigrationProgress {
public:
    QStringList calls;
    bool offTheWindowsThread = false;
    void Show(const QString& label, int maximum) override { note("show " + label + ' ' + QString::number(maximum)); }
    void SetValue(int) override { note("value"); }
    void Close() override { note("close"); }

private:
    void note(const QString& what) {
        if (QThread::currentThread() != qApp->thread()) offTheWindowsThread = true;
        if (what != "value" || calls.isEmpty() || calls.last() != "value") calls << what;
    }
};

struct MigrationRunTest : ::testing::Test {
    TempXdg xdg;
    ScopedRecordingNotifier rec;
    RecordingProgress progress;
    QString file;
    // What the window's loop has done: turns of a timer of its own.
    std::atomic<int> ticks{0};
    QTimer ticker;

    void SetUp() override {
        loadCountries(xdg);
        DBModul::SetMigrationProgress(&progress);
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [this] { ++ticks; });
        ticker.start();
        // A version-6 log of 30,000 QSOs more than its fixture: every one gets its prefix in the
        // step, a tenth of them their county from the note.
        file = xdg.path("large6.rsd");
        makeOldLog(6, file);
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 30099) "
                "INSERT INTO logbook(id, callsign, band, mode, qsl, lotwqsl, dxcc, datetime, note) "
                "SELECT i, 'DL' || i || 'AB', '20m', 'CW', 'W', 'W', 'DL', '2006-01-01 00:00:00', "
                "CASE WHEN i % 10 = 0 THEN 'county: Kings' ELSE 'note ' || i END FROM n");
        DBModul::MoveLogPasswordsToStore(file);
        // The move goes on in the keyring's answers: the file is as the step finds it once its rows
        // are blank (or the refusal is told).
        ASSERT_TRUE(RunLoop::until(
            [&] {
                // The file is read once the rebuild that the blanking asked for is over.
                return !rec->messages.isEmpty() ||
                       (!DBModul::Compaction::program().running() && CredentialStore::writesOut() == 0 &&
                        scalar(file, "select count(*) from prefs where entry in ('lotwpassword', 'eqslpassword', "
                                    "'ClublogPassword', 'LoTWSigningPW') and value != ''") == "0");
            },
            40000))
            << "the move of the log's passwords";
    }
    void TearDown() override {
        ticker.stop();
        DBModul::SetMigrationTestHook({});
        DBModul::SetMigrationProgress(nullptr);
        DBModul::Reset();
        DXCC::Reset();
    }
    // Waits on the step's thread, at most 20 s, for the window's loop to turn `n` times more.
    bool windowTurns(int n) {
        const int until = ticks + n;
        for (int ms = 0; ms < 20000; ++ms) {
            if (ticks >= until) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

} // namespace

TEST_F(MigrationRunTest, ALargeOldLogsStepRunsWhileTheWindowsLoopTurns) {
    QObject window;
    std::atomic<QThread*> stepThread{nullptr};
    std::atomic<bool> turnedDuringStep{false};
    DBModul::SetMigrationTestHook([&](const char* point) {
        if (std::string(point) != "rows") return;
        stepThread = QThread::currentThread();
        turnedDuringStep = windowTurns(3);
    });
    std::optional<DBModul::MigrationResult> result;
    QStringList shownBefore;
    ASSERT_TRUE(DBModul::MigrationRun::of(&window).start(file, 6, [&](const DBModul::MigrationResult& r) {
        result = r;
        shownBefore = rec->messages;
    }));
    EXPECT_TRUE(DBModul::MigrationRun::of(&window).running());
    EXPECT_FALSE(DBModul::MigrationRun::of(&window).start(file, 6, {})) << "a second step at once";
    ASSERT_TRUE(RunLoop::until([&] { return result.has_value(); }, 120000)) << "the step never ended";

    EXPECT_NE(stepThread.load(), nullptr);
    EXPECT_NE(stepThread.load(), qApp->thread()) << "the step ran on the window's thread";
    EXPECT_TRUE(turnedDuringStep.load()) << "the window's loop stood still during the step";
    EXPECT_EQ(result->outcome, DBModul::MigrationResult::Migrated);
    EXPECT_EQ(result->toVersion, 8);
    EXPECT_EQ(scalar(file, "select value from prefs where entry='dbversion'"), "8");
    EXPECT_EQ(scalar(file, "select count(*) from logbook where prefix is null or prefix=''"), "0");
    EXPECT_EQ(scalar(file, "select count(*) from logbook where county='Kings'"), "3001");
    // The progress window, on the window's thread only, shown for each fill and closed after it.
    EXPECT_FALSE(progress.offTheWindowsThread);
    EXPECT_EQ(progress.calls, (QStringList{"show Calculating 30005 prefixes .... 30005", "value", "close",
                                           "show Extracting 3002 counties .... 3002", "value", "close"}));
    // The step's messages, shown before its result is taken (the unknown country key of the fixture
    // is none of 6 to 8's: none here).
    EXPECT_EQ(shownBefore, rec->messages);
}

TEST_F(MigrationRunTest, AQuitDuringTheStepEndsItWithinItsBoundAndTheLogAsItWas) {
    const QByteArray original = readAll(file);
    const QStringList before = rows(file, "select * from logbook order by rowid");
    for (const char* at : {"backup", "rows", "commit"}) {
        SCOPED_TRACE(at);
        QObject window;
        std::atomic<int> reached{0};
        std::atomic<bool> heardStop{false};
        DBModul::SetMigrationTestHook([&, at](const char* point) {
            if (std::string(point) != at || reached++) return;
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
            for (int ms = 0; ms < 10000 && !DBModul::detail::StopAskedOfThisStep(); ms += 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            heardStop = DBModul::detail::StopAskedOfThisStep();
        });
        bool delivered = false;
        ASSERT_TRUE(DBModul::MigrationRun::of(&window).start(file, 6, [&](const DBModul::MigrationResult&) {
            delivered = true;
        }));
        // A step that never reaches its point ends the loop all the same.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, qApp, &QCoreApplication::quit);
        giveUp.start(60000);
        QCoreApplication::exec();
        DBModul::SetMigrationTestHook({});
        EXPECT_EQ(reached.load(), 1);
        EXPECT_TRUE(heardStop.load());
        // The loop's end waited for the step at most its bound, and it had ended by then.
        EXPECT_FALSE(DBModul::MigrationRun::of(&window).running()) << "the step outlived the quit's bound";
        EXPECT_FALSE(delivered) << "nothing is handed back after the quit";
        EXPECT_FALSE(QFile::exists(file + "-journal"));
        SQLite::Database other(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
        EXPECT_NO_THROW(other.exec("BEGIN IMMEDIATE; ROLLBACK;")) << "a transaction was left open";
        EXPECT_EQ(readAll(file), original);
        EXPECT_EQ(rows(file, "select * from logbook order by rowid"), before);
        // The backup made before the step stays, whole, once it was made.
        if (std::string(at) != "backup" || QFile::exists(DBModul::BackupFile(6, 8))) {
            EXPECT_EQ(readAll(DBModul::BackupFile(6, 8)), original);
        }
        EXPECT_TRUE(rec->messages.isEmpty()) << rec->messages.join(" | ").toStdString();
    }
    // The next opening carries on from there.
    const DBModul::MigrationResult r = DBModul::MigrateOneStep(file);
    EXPECT_EQ(r.outcome, DBModul::MigrationResult::Migrated);
    EXPECT_EQ(scalar(file, "select value from prefs where entry='dbversion'"), "8");
}
