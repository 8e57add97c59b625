// A log made before its pages could be given back piece by piece: an attachment's deletion zeroes
// the attachment and leaves the log owing its switch, which is never run while the log is open
// for logging. The log's next opening runs it off the window's thread before the log opens, the
// title saying so and the Saves held as during a check; a quit cuts it with the log intact and the
// switch owed again at the following opening.
#include "logbook/app/tests/LogReadsTestSupport.h"

#include "logbook/app/WinMain.h"

#include "common/platform/Paths.h"
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/db/DBModul_MediaStore.h"
#include "logbook/texts/Localisations.h"
#include "testing/ChildTest.h"
#include "testing/ReadOnlyMount.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

using LogReads::countOf;
using LogReads::execOn;

namespace {

// The switch held inside its rebuild (past its first statements) while `hold` is set, until the
// work is stopped.
std::atomic<bool> hold{false};
std::atomic<int> held{0};
void holdInTheRebuild(const QString&, const std::atomic<bool>& stop, int step) {
    if (step != 50 || !hold.load()) return;
    ++held;
    for (int ms = 0; ms < 30000 && hold.load() && !stop.load(); ++ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

QByteArray pattern(int n) {
    return QStringLiteral("attachment-%1-bytes;").arg(n, 4, 10, QLatin1Char('0')).toLatin1();
}

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kHeld = QStringLiteral(
    "select group_concat(callsign || ' ' || datetime || ' ' || qrg || ' ' || mode, ' | ') from "
    "(select * from logbook where callsign in ('K1ABC', 'K2XYZ') order by rowid)");

} // namespace

class WinMainSwitchOwedTest : public LogReadsTest {
protected:
    QString log;
    const std::vector<qint64> deleted{3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

    void SetUp() override {
        LogReadsTest::SetUp();
        DBModul::Compaction::SetObserver(holdInTheRebuild);
    }
    void TearDown() override {
        hold = false;
        DBModul::Compaction::program().end();
        DBModul::Compaction::SetObserver(nullptr);
        LogReadsTest::TearDown();
    }
    // An older log of 3,000 QSOs and 30 attachments of 256 KB, each its own pattern, opened and its
    // attachments 3 to 12 deleted; closed as a quit closes it, owing its switch.
    void logOwingItsSwitch() {
        makeLog();
        log = logOf(3000, QStringLiteral("Media"));
        {
            SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE, 10000);
            SQLite::Statement q(db, "insert into data(id, callsign, name, type, datetime, data) "
                                    "values(?, 'DL1ABC', 'card.png', 'Picture', '2026-12-19 10:00:00', ?)");
            for (int n = 1; n <= 30; ++n) {
                const QByteArray blob = pattern(n).repeated(256 * 1024 / pattern(n).size());
                q.bind(1, n);
                q.bind(2, blob.constData(), int(blob.size()));
                q.exec();
                q.reset();
            }
            db.exec("PRAGMA auto_vacuum=NONE");
            db.exec("VACUUM");
        }
        DBModul::ClearDBase();
        w->LogInit(log);
        awaitOpening();
        ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000));
        ASSERT_EQ(countOf(log, "PRAGMA auto_vacuum"), 0);
        ASSERT_TRUE(DBModul::DeleteMediaRecords(deleted));
        ASSERT_TRUE(WindowDriver::waitTurning([] { return !DBModul::Compaction::program().running(); }, 60000))
            << "the deletion never ended";
        // The deletion gave nothing back: the log is open for logging.
        EXPECT_EQ(countOf(log, "PRAGMA auto_vacuum"), 0);
        EXPECT_GT(countOf(log, "PRAGMA freelist_count"), 0);
        EXPECT_FALSE(bytesOf(log).contains(pattern(3))) << "a deleted attachment still readable";
        DBModul::ClearDBase();
        ASSERT_TRUE(DBModul::Compaction::SwitchOwed(log));
        sizeBefore = QFileInfo(log).size();
    }
    qint64 sizeBefore = 0;

    // Opens the log (as the start does, or as Log > Open Log does once the file is chosen) with the
    // switch held inside its rebuild, and saves two QSOs through the form meanwhile, the window's
    // loop turning.
    enum class Opening { AtTheStart, ByTheMenu };
    void openAndSaveDuringTheSwitch(Opening opening) {
        showForTyping();
        notes->clear();
        hold = true;
        const int before = held.load();
        if (opening == Opening::ByTheMenu)
            EXPECT_FALSE(w->OpenLogFile(log)) << "open before the switch ended";
        else
            w->LogInit(log);
        ASSERT_TRUE(w->LogChecking) << "switched on the window's thread";
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return held.load() > before; }, 60000))
            << "the switch never began";
        EXPECT_EQ(w->windowTitle().toStdString(),
                  QStringLiteral("Giving the deleted attachments' space back in %1...").arg(log).toStdString());
        EXPECT_EQ(w->StaticStatistic->text().toStdString(), "Giving the deleted attachments' space back...");
        ASSERT_NO_FATAL_FAILURE(saveTwoQSOsAtTheForm(true));
        ASSERT_TRUE(w->LogChecking) << "the switch ended before the Saves";
        ASSERT_EQ(w->HeldSaves.size(), 2);
        EXPECT_EQ(DBModul::DBase(), nullptr) << "the log opened before the switch ended";
    }
    // The switch has ended, the log opened: its pages given back, every kept attachment there.
    void expectSwitched() {
        EXPECT_EQ(countOf(log, "PRAGMA auto_vacuum"), 2);
        EXPECT_EQ(countOf(log, "PRAGMA freelist_count"), 0);
        EXPECT_LT(QFileInfo(log).size(), sizeBefore - qint64(deleted.size()) * 200 * 1024);
        EXPECT_FALSE(DBModul::Compaction::SwitchOwed(log));
        expectIntact();
    }
    void expectIntact() {
        {
            SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, 10000);
            EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
        }
        EXPECT_EQ(countOf(log, "select count(*) from data"), 20);
        const QByteArray bytes = bytesOf(log);
        for (int n : {1, 2, 13, 30})
            EXPECT_TRUE(bytes.contains(pattern(n).repeated(8))) << "attachment " << n << " changed";
        EXPECT_FALSE(bytes.contains(pattern(3)));
    }
};

// The switch runs at the opening, the Saves meanwhile held and stored in order once the log opens.
TEST_F(WinMainSwitchOwedTest, TheNextOpeningRunsTheSwitchWithTheSavesHeldAndStoredOnceTheLogOpens) {
    ASSERT_NO_FATAL_FAILURE(logOwingItsSwitch());
    ASSERT_NO_FATAL_FAILURE(openAndSaveDuringTheSwitch(Opening::ByTheMenu));
    hold = false;
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000)) << "the switch never ended";
    ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
    EXPECT_EQ(text(kHeld),
              QStringLiteral("K1ABC 2024-06-01 12:00:00 14025.0 CW | K2XYZ 2024-06-01 12:00:00 14025.0 CW"));
    EXPECT_TRUE(w->HeldSaves.isEmpty());
    EXPECT_EQ(w->windowTitle(), log);
    EXPECT_TRUE(w->StaticStatistic->text().startsWith(QStringLiteral("3002 QSOs in log")))
        << w->StaticStatistic->text().toStdString();
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
    expectSwitched();
    EXPECT_EQ(countOf(log, "select count(*) from logbook"), 3002);
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000));

    // The opening after that has nothing to switch: the log opens at once.
    DBModul::ClearDBase();
    w->LogInit(log);
    EXPECT_FALSE(w->LogChecking);
    EXPECT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000));
    DBModul::ClearDBase();
}

// A quit during the switch: the log as it was (every QSO and kept attachment readable), the Saves
// kept, and the switch run again at the next opening, which stores them.
TEST_F(WinMainSwitchOwedTest, AQuitDuringTheSwitchLeavesTheLogIntactAndTheSwitchOwed) {
    ASSERT_NO_FATAL_FAILURE(logOwingItsSwitch());
    const QString kept = Paths::preferencesFile(QStringLiteral("HeldQSOs.json"));
    ASSERT_FALSE(QFile::exists(kept));
    ASSERT_NO_FATAL_FAILURE(openAndSaveDuringTheSwitch(Opening::AtTheStart));
    // The quit's first step, then the end of its loop, which ends the switch.
    w->KeepHeldSaves();
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    hold = false;
    EXPECT_FALSE(DBModul::Compaction::program().running());
    EXPECT_TRUE(QFile::exists(kept)) << "the QSOs saved were lost at the quit";
    EXPECT_EQ(DBModul::DBase(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(log + QStringLiteral("-journal")));
    EXPECT_EQ(countOf(log, "PRAGMA auto_vacuum"), 0);
    EXPECT_EQ(countOf(log, "select count(*) from logbook"), 3000);
    EXPECT_EQ(countOf(log, "select count(*) from logbook where callsign in ('K1ABC', 'K2XYZ')"), 0);
    EXPECT_EQ(QFileInfo(log).size(), sizeBefore);
    EXPECT_TRUE(DBModul::Compaction::SwitchOwed(log)) << "the cut switch is owed no more";
    expectIntact();

    // The next start's opening of the log.
    w->LogChecking = false;
    w->HeldSaves.clear();
    notes->clear();
    // As the start opens it: the list left to the start's next step, which has run by the time
    // the switch ends.
    w->LogInit(log, WinMain::ListAfterOpening::LeftToCaller);
    EXPECT_TRUE(w->LogChecking) << "the switch was not run again";
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000)) << "the switch never ended";
    ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
    EXPECT_EQ(text(kHeld),
              QStringLiteral("K1ABC 2024-06-01 12:00:00 14025.0 CW | K2XYZ 2024-06-01 12:00:00 14025.0 CW"));
    EXPECT_FALSE(QFile::exists(kept));
    expectSwitched();
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000));
    DBModul::ClearDBase();
}

constexpr const char* kReadOnlyVar = "TALVOR_SWITCH_GIVEN_UP_CHILD";

// The child, in a mount namespace of its own: the log owing its switch, its folder then mounted
// read-only where it is (a disk that takes no write, as a full one takes no rewrite's copy).
TEST_F(WinMainSwitchOwedTest, ChildASwitchGivenUp) {
    if (qEnvironmentVariableIsEmpty(kReadOnlyVar)) GTEST_SKIP() << "only run as the child of ASwitchGivenUp...";
    ASSERT_NO_FATAL_FAILURE(logOwingItsSwitch());
    if (!MountReadOnlyHere(QFileInfo(log).absolutePath()))
        GTEST_SKIP() << "no read-only mount could be made: " << qt_error_string(errno).toStdString();
    notes->clear();
    w->LogInit(log);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000))
        << "the switch given up kept the log from opening";
    EXPECT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
    const QString told = Localisations::Msg_Spacenotgivenback_().arg(log, QString()).section(QLatin1Char('('), 0, 0);
    EXPECT_EQ(notes->messages.filter(told).size(), 1) << notes->messages.join(" | ").toStdString();
    EXPECT_TRUE(DBModul::Compaction::SwitchOwed(log)) << "the switch given up is owed no more";
    EXPECT_EQ(QFileInfo(log).size(), sizeBefore);
    expectIntact();
    DBModul::ClearDBase();
}

// A switch the disk refuses is told, and the log opens as it was, its switch owed to a later
// opening.
TEST_F(WinMainSwitchOwedTest, ASwitchGivenUpIsToldAndTheLogOpensAsItWas) {
    ChildTest child(QStringLiteral("WinMainSwitchOwedTest.ChildASwitchGivenUp"));
    child.set(kReadOnlyVar, QStringLiteral("1"));
    ASSERT_TRUE(child.run(180000));
    if (child.out.contains("no read-only mount could be made")) GTEST_SKIP() << child.out.toStdString();
    EXPECT_TRUE(child.passed()) << child.out.toStdString() << child.err.toStdString();
}
