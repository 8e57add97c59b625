// What the opening of a log reads on the window's thread: the pages the window shows and a few rows
// of settings, never an amount that grows with the log, so that a cold opening of a long log holds
// the window no longer than a short one's. The index builds that an older log needs read the whole
// table on a thread of their own, and only once the opening's own steps are done.
#include "logbook/app/tests/LogReadsTestSupport.h"

#include "logbook/app/WinMain.h"

#include "logbook/db/DBModul_IndexBuilder.h"
#include "logbook/db/DBModul_StatusCache.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/media/MediaListIndex.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using LogReads::bytesReadByThisThread;
using LogReads::execOn;
using LogReads::hasIndex;

class WinMainOpeningReadsTest : public LogReadsTest {
protected:
    void TearDown() override {
        DBModul::StatusIndex::of(w.get()).stepObserver = nullptr;
        LogReadsTest::TearDown();
    }
    // The bytes the window's thread reads while it opens `log` (the list read as the Log menu's
    // open reads it), opened once before so that it counts as the last clean close left it.
    qint64 openingReads(const QString& log) {
        w->LogInit(log);
        awaitOpening();
        EXPECT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
        DBModul::ClearDBase();
        const qint64 before = bytesReadByThisThread();
        w->LogInit(log);
        const qint64 read = bytesReadByThisThread() - before;
        EXPECT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
        // The builds (none needed) end before the log is let go, so that it stays as it was closed.
        EXPECT_TRUE(WindowDriver::waitTurning(
            [&] { return !buildsRunning(); }, 20000))
            << "the index checks never ended";
        DBModul::ClearDBase();
        return read;
    }
};

// The same opening of a log of 5,000 QSOs and of one of 40,000 (eight times as long, some 10 MB
// more of file): the window's thread reads about as much of either, whatever its steps are (the
// version and damage checks, the settings rows, the list's first screen, the status lines, the
// year list, the missing prefixes).
TEST_F(WinMainOpeningReadsTest, TheWindowsThreadReadsNoMoreOfALongerLog) {
    ASSERT_GE(bytesReadByThisThread(), 0) << "the system keeps no count of a thread's reads";
    makeLog();
    DBModul::PrepareStatusIndex();
    const QString shortLog = logOf(5000), longLog = logOf(40000);
    const qint64 grown = QFileInfo(longLog).size() - QFileInfo(shortLog).size();
    ASSERT_GT(grown, 5 << 20);
    const qint64 shortReads = openingReads(shortLog), longReads = openingReads(longLog);
    RecordProperty("ShortLogReads", int(shortReads));
    RecordProperty("LongLogReads", int(longReads));
    // A step that read a table or an index of the log whole would read megabytes more; a deeper
    // tree costs each look-up a page or two.
    EXPECT_LT(longReads - shortReads, 64 * 1024)
        << "read " << shortReads << " bytes opening the short log, " << longReads << " the long one ("
        << grown << " bytes longer)";
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
}

// At start-up the window is drawn before anything reads the log for an index it lacks: the opening
// leaves the builds to its first paint, and they begin there, off the window's thread.
TEST_F(WinMainOpeningReadsTest, AnOlderLogsIndexBuildBeginsOnlyOnceTheWindowIsDrawn) {
    makeLog();
    const QString log = logOf(3000);
    execOn(log, "DROP INDEX IF EXISTS StatusIdx");
    DBModul::StatusIndex& index = DBModul::StatusIndex::of(w.get());
    // What the build's thread reads is its own: a build left running by a failure outlives the test.
    const auto builtOn = std::make_shared<std::atomic<QThread*>>(nullptr);
    index.stepObserver = [builtOn] { *builtOn = QThread::currentThread(); };
    w->DeferToFirstPaint = true;
    w->LogInit(log, WinMain::ListAfterOpening::LeftToCaller);
    awaitOpening();
    ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
    EXPECT_FALSE(index.building()) << "begun inside the opening";
    EXPECT_EQ(builtOn->load(), nullptr);
    EXPECT_FALSE(hasIndex(log, "StatusIdx"));
    w->RunAfterFirstPaint();
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return hasIndex(log, "StatusIdx") && !index.building(); }, 60000))
        << "no index built after the first paint";
    ASSERT_NE(builtOn->load(), nullptr);
    EXPECT_NE(builtOn->load(), qApp->thread()) << "built on the window's thread";
}

// A log whose status index was built during its last session (after the opening had counted its
// QSOs for the count line): the next opening reads no more than any later one, as the build changed
// no QSO and the count the close recorded holds.
TEST_F(WinMainOpeningReadsTest, TheOpeningAfterAnIndexBuildCountsNoQsos) {
    ASSERT_GE(bytesReadByThisThread(), 0) << "the system keeps no count of a thread's reads";
    makeLog();
    const QString log = logOf(40000);
    execOn(log, "DROP INDEX IF EXISTS StatusIdx");
    DBModul::StatusIndex& index = DBModul::StatusIndex::of(w.get());
    // The build waits until the opening has read its list, as a build of a long log ends long
    // after. What the build's thread reads is its own: a build left running outlives the test.
    const auto opened = std::make_shared<std::atomic<bool>>(false);
    // Held, it gives way whenever the window waits for the log (and tries again a moment later).
    index.stepObserver = [opened] {
        for (int ms = 0; ms < 20000 && !*opened && !DBModul::LogDatabase::SomeoneWaited(50); ++ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    w->LogInit(log);
    awaitOpening();
    *opened = true;
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return hasIndex(log, "StatusIdx") && !index.building(); }, 60000))
        << "the index was never built";
    index.stepObserver = nullptr;
    // The build hands its result (the count carried to the file as it left it) to the window's
    // loop as it ends: a call queued now runs after it.
    bool turned = false;
    QMetaObject::invokeMethod(w.get(), [&] { turned = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return turned; }, 10000)) << "the window's loop stood still";
    DBModul::ClearDBase();
    const qint64 before = bytesReadByThisThread();
    w->LogInit(log);
    const qint64 next = bytesReadByThisThread() - before;
    DBModul::ClearDBase();
    const qint64 later = openingReads(log);
    EXPECT_LT(next - later, 64 * 1024) << "read " << next << " bytes at the opening after the build, " << later
                                       << " at a later one";
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
}

// A log written before the Club Log queue had its index of sent deletions (one row per QSO in the
// queue): the window's thread reads no more of it at its opening than of one that has the index,
// and the index and the deletions put back to be sent are there once the first paint's build ends.
TEST_F(WinMainOpeningReadsTest, TheQueuesIndexOfSentDeletionsIsBuiltOffTheWindowsThread) {
    ASSERT_GE(bytesReadByThisThread(), 0) << "the system keeps no count of a thread's reads";
    makeLog();
    DBModul::PrepareStatusIndex();
    const QString indexed = logOf(40000), older = logOf(40000, QStringLiteral("Older"));
    execOn(indexed, "CREATE INDEX IF NOT EXISTS AuxDeletionSentIdx ON aux(clublog) WHERE clublog = 'DS'");
    execOn(older, "DROP INDEX IF EXISTS AuxDeletionSentIdx");
    for (const QString& log : {indexed, older}) execOn(log, "update aux set clublog = 'DS' where id = 7");
    // Each opened twice, the second time as the first one's close left it, the builds held for the
    // first paint: what either opening reads counts.
    w->DeferToFirstPaint = true;
    const auto reads = [&](const QString& log) {
        const qint64 before = bytesReadByThisThread();
        w->LogInit(log);
        awaitOpening();
        DBModul::ClearDBase();
        w->LogInit(log);
        const qint64 read = bytesReadByThisThread() - before;
        EXPECT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
        return read;
    };
    const qint64 withIndex = reads(indexed);
    DBModul::ClearDBase();
    const qint64 without = reads(older);
    RecordProperty("WithIndexReads", int(withIndex));
    RecordProperty("WithoutIndexReads", int(without));
    // The queue of 40,000 rows is some 400 KB.
    ASSERT_EQ(SQLite::Database(QFile::encodeName(older).toStdString(), SQLite::OPEN_READONLY, 10000)
                  .execAndGet("select count(*) from aux")
                  .getInt(),
              40000);
    EXPECT_LT(without - withIndex, 64 * 1024) << "read " << withIndex << " bytes opening the log with the index, "
                                              << without << " the one without";
    EXPECT_FALSE(hasIndex(older, "AuxDeletionSentIdx")) << "made inside the opening";
    w->RunAfterFirstPaint();
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return hasIndex(older, "AuxDeletionSentIdx") && !buildsRunning(); },
                                          60000))
        << "no index built after the first paint";
    DBModul::ClearDBase();
    for (const QString& log : {indexed, older}) {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, 10000);
        EXPECT_EQ(db.execAndGet("select clublog from aux where id = 7").getString(), "D") << log.toStdString();
    }
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
}
