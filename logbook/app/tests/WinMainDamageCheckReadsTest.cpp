// The opening of a long log changed since its last clean close: its check for damage reads every
// page of the file, on a thread of its own, and the log is opened only once the verdict is in. The
// window's thread reads no more of it than of the same log as the last close left it; a damaged
// one is told as before and never opened.
#include "logbook/app/tests/LogReadsTestSupport.h"

#include "logbook/app/WinMain.h"

#include "common/platform/Paths.h"
#include "common/platform/SaveFile.h"

#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/db/DBModul_DamageCheck.h"
#include "logbook/db/DBModul_IndexBuilder.h"
#include "logbook/db/DBModul_StatusCache.h"
#include "logbook/media/MediaListIndex.h"
#include "logbook/texts/Localisations.h"
#include "testing/ChildTest.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstdio>
#include <unistd.h>

namespace {

QByteArray checksum(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

using LogReads::bytesReadByThisThread;
using LogReads::execOn;

class WinMainDamageCheckReadsTest : public LogReadsTest {
protected:
    // A log of 40,000 generated QSOs beside the fixture log, with every index of a log made today.
    QString longLog(const QString& name) {
        const QString log = logOf(40000, name);
        EXPECT_FALSE(DBModul::DamageCheck::SmallEnoughToCheckAtOnce(log))
            << "small enough to be checked at once";
        return log;
    }
    // Opens `log`, the verdict awaited; the builds ended and the log let go as a quit lets it go.
    // What the window's thread read meanwhile.
    qint64 openingReads(const QString& log) {
        const qint64 before = bytesReadByThisThread();
        w->LogInit(log);
        EXPECT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000))
            << "the check for damage never ended";
        const qint64 read = bytesReadByThisThread() - before;
        EXPECT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
        EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000))
            << "the index checks never ended";
        DBModul::ClearDBase();
        return read;
    }
};

// The same log opened once as another program left it (its every page to be checked) and once as
// the program's last clean close left it (nothing to check): the window's thread reads about as
// much at either opening. Until the verdict the log opened before stays the open one, and a QSO
// saved meanwhile goes there, never into the log being checked.
TEST_F(WinMainDamageCheckReadsTest, ALogChangedSinceItsCleanCloseIsCheckedOffTheWindowsThread) {
    ASSERT_GE(bytesReadByThisThread(), 0) << "the system keeps no count of a thread's reads";
    makeLog();
    DBModul::PrepareStatusIndex();
    const QString fixture = DBModul::DBase()->file();
    const QString log = longLog(QStringLiteral("Changed"));
    openingReads(log); // closed cleanly once
    execOn(log, "update logbook set note = 'changed elsewhere' where id = 17");
    ASSERT_FALSE(DBModul::UnchangedSinceCleanClose(log));

    w->LogInit(fixture);
    ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), fixture);
    const qint64 before = bytesReadByThisThread();
    w->LogInit(log);
    EXPECT_TRUE(w->LogChecking) << "checked on the window's thread";
    EXPECT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), fixture) << "opened before its verdict";
    // The log open meanwhile stays the one named first: a Save goes there.
    EXPECT_EQ(w->windowTitle().toStdString(),
              (fixture + QStringLiteral(" - Checking %1 for damage...").arg(log)).toStdString());
    ASSERT_TRUE(DBModul::SaveQSOtoLog(dbtest::statusQso(QStringLiteral("DL9XYZ"), "20m", "CW", "W", "W")));
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000)) << "the check never ended";
    const qint64 changedReads = bytesReadByThisThread() - before;
    EXPECT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
    EXPECT_EQ(text(QStringLiteral("select count(*) from logbook where callsign = 'DL9XYZ'")), "0");
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000)) << "the index checks never ended";
    DBModul::ClearDBase();
    ASSERT_TRUE(DBModul::UnchangedSinceCleanClose(log));

    // Straight after its clean close (the settings record the last log closed only).
    const qint64 before2 = bytesReadByThisThread();
    w->LogInit(log);
    EXPECT_FALSE(w->LogChecking);
    const qint64 cleanReads = bytesReadByThisThread() - before2;
    EXPECT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
    RecordProperty("ChangedLogReads", int(changedReads));
    RecordProperty("CleanLogReads", int(cleanReads));
    // The check reads the whole file, some megabytes.
    EXPECT_LT(changedReads - cleanReads, 64 * 1024)
        << "read " << changedReads << " bytes opening the changed log, " << cleanReads << " the clean one ("
        << QFileInfo(log).size() << " bytes long)";
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
}

// A long log damaged in the middle after its clean close: once its check has ended the operator is
// told what the check found, exactly as an opening that checks on the window's thread tells it,
// the log is not opened and nothing of it is changed.
TEST_F(WinMainDamageCheckReadsTest, ADamagedLongLogIsToldOnceTheCheckHasEnded) {
    makeLog();
    DBModul::PrepareStatusIndex();
    const QString log = longLog(QStringLiteral("Damaged"));
    openingReads(log);
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((f.size() / 2 / 4096) * 4096 + 200));
        f.write(QByteArray(300, '\xA5'));
    }
    const QString found = DBModul::DamageReport(log);
    ASSERT_FALSE(found.isEmpty()) << "the damage went unnoticed";
    const QByteArray sum = checksum(log);
    notes->clear();

    w->LogInit(log);
    EXPECT_TRUE(notes->messages.isEmpty()) << "told before the check ended";
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000)) << "the check never ended";
    EXPECT_EQ(notes->messages,
              QStringList{Localisations::T_Logfileisdamaged() + QLatin1Char('\n') + log + QLatin1Char('\n') + found});
    EXPECT_EQ(DBModul::DBase(), nullptr);
    EXPECT_EQ(w->windowTitle(), Localisations::Title_Nologfile());
    EXPECT_EQ(checksum(log), sum);
}

// The program's start after a crash: the log it opens was not closed cleanly, no log is open before
// it, and the operator types and saves two QSOs while the check runs. The window says that it
// checks the log and names it, never that a log of no QSOs is open; each Save takes the form as
// it stands at its press and empties it for the next QSO. Once the check has found the log sound
// both are stored as typed, in order; a damaged log is not opened and gives them back: each one
// told with the damage, and kept for the next log opened, which stores them.
TEST_F(WinMainDamageCheckReadsTest, QSOsSavedWhileTheOnlyLogIsCheckedAreEachStoredAsTyped) {
    makeLog();
    DBModul::PrepareStatusIndex();
    const QString fixture = DBModul::DBase()->file();
    const struct {
        const char* what;
        bool damaged;
        QString log;
    } cases[] = {{"sound", false, longLog(QStringLiteral("Sound"))},
                 {"damaged", true, longLog(QStringLiteral("Damaged"))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notes->clear();
        const QString& log = c.log;
        openingReads(log); // closed cleanly once, then let go
        execOn(log, "update logbook set note = 'written before the crash' where id = 17");
        if (c.damaged) {
            QFile f(log);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek((f.size() / 2 / 4096) * 4096 + 200));
            f.write(QByteArray(300, '\xA5'));
        }
        const QString damage = c.damaged ? DBModul::DamageReport(log) : QString();
        ASSERT_EQ(damage.isEmpty(), !c.damaged);
        ASSERT_FALSE(DBModul::UnchangedSinceCleanClose(log));
        ASSERT_EQ(DBModul::DBase(), nullptr);
        showForTyping();

        w->LogInit(log);
        ASSERT_TRUE(w->LogChecking) << "checked on the window's thread";
        EXPECT_EQ(w->windowTitle().toStdString(),
                  QStringLiteral("Checking %1 for damage...").arg(log).toStdString());
        EXPECT_EQ(w->StaticStatistic->text().toStdString(), "Checking the log for damage...");
        // Typed and clicked before the loop turns again, so before the verdict can arrive.
        ASSERT_NO_FATAL_FAILURE(saveTwoQSOsAtTheForm(true));
        ASSERT_TRUE(w->LogChecking) << "the check ended before the second Save";
        EXPECT_EQ(w->StaticStatistic->text().toStdString(), "Checking the log for damage...");

        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000))
            << "the check never ended";
        if (c.damaged) {
            EXPECT_EQ(DBModul::DBase(), nullptr);
            EXPECT_EQ(w->windowTitle(), Localisations::Title_Nologfile());
            ASSERT_EQ(notes->messages.size(), 1) << notes->messages.join(" | ").toStdString();
            const QString told = notes->messages.first();
            EXPECT_TRUE(told.startsWith(Localisations::T_Logfileisdamaged() + QLatin1Char('\n') + log +
                                        QLatin1Char('\n') + damage))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("\n2024-06-01 12:00 K1ABC 14025.0 CW 599 599 100\n"
                                                     "2024-06-01 12:00 K2XYZ 14025.0 CW 599 599 100")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("they are kept, and go into the next log opened")))
                << told.toStdString();
            EXPECT_TRUE(w->EditCall->text().isEmpty());
            EXPECT_TRUE(QFile::exists(Paths::preferencesFile(QStringLiteral("HeldQSOs.json"))));
            // Log > Open Log of another log: they go there, in order, and out of the file.
            notes->clear();
            notes->files.push_back(fixture);
            ASSERT_TRUE(w->menu_LogOpenLog_Action());
            ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000));
            ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), fixture);
            EXPECT_EQ(text(QStringLiteral("select group_concat(callsign || ' ' || datetime, ' | ') from "
                                          "(select * from logbook where callsign in ('K1ABC', 'K2XYZ') "
                                          "order by rowid)")),
                      QStringLiteral("K1ABC 2024-06-01 12:00:00 | K2XYZ 2024-06-01 12:00:00"));
            EXPECT_TRUE(w->HeldSaves.isEmpty());
            EXPECT_FALSE(QFile::exists(Paths::preferencesFile(QStringLiteral("HeldQSOs.json"))));
            EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
            EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000));
            DBModul::ClearDBase();
            continue;
        }
        EXPECT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
        EXPECT_EQ(
            text(QStringLiteral(
                "select group_concat(callsign || ' ' || datetime || ' ' || qrg || ' ' || mode, "
                "' | ') from (select * from logbook where callsign like '%K1ABC%' or "
                "callsign like '%K2XYZ%' order by rowid)")),
            QStringLiteral("K1ABC 2024-06-01 12:00:00 14025.0 CW | K2XYZ 2024-06-01 12:00:00 14025.0 CW"));
        EXPECT_EQ(w->windowTitle(), log);
        EXPECT_TRUE(w->StaticStatistic->text().startsWith(
            QString::number(LogReads::countOf(log, "select count(*) from logbook")) +
            QStringLiteral(" QSOs in log")))
            << w->StaticStatistic->text().toStdString();
        EXPECT_TRUE(w->EditCall->text().isEmpty());
        EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
        EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000))
            << "the index checks never ended";
        DBModul::ClearDBase();
    }
}

// A log another program wrote while the last run had it open: its clean close knew no count of its
// QSOs. The opening counts them on a thread of its own, the window saying so meanwhile, and the
// window's thread reads no more of it than at the next opening, whose count is known.
TEST_F(WinMainDamageCheckReadsTest, ALogWhoseCountIsNotKnownIsCountedOffTheWindowsThread) {
    ASSERT_GE(bytesReadByThisThread(), 0) << "the system keeps no count of a thread's reads";
    makeLog();
    DBModul::PrepareStatusIndex();
    const QString log = longLog(QStringLiteral("Uncounted"));
    openingReads(log); // closed cleanly once, its count known
    w->LogInit(log);
    ASSERT_FALSE(w->LogChecking);
    ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
    execOn(log, "insert into logbook(id, callsign, band, mode, dxcc, datetime) values (50001, 'W1AW', '20m', "
                "'CW', 'K', '2024-06-01 12:00:00')");
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000))
        << "the index checks never ended";
    DBModul::ClearDBase();
    ASSERT_TRUE(DBModul::UnchangedSinceCleanClose(log));
    ASSERT_LT(DBModul::KnownQSOCount(log), 0) << "the count of another program's write is known";

    const qint64 before = bytesReadByThisThread();
    w->LogInit(log);
    EXPECT_TRUE(w->LogChecking) << "counted on the window's thread";
    EXPECT_EQ(w->windowTitle().toStdString(),
              QStringLiteral("Counting the QSOs of %1...").arg(log).toStdString());
    EXPECT_EQ(w->StaticStatistic->text().toStdString(), "Counting the log's QSOs...");
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000)) << "the count never ended";
    const qint64 unknownReads = bytesReadByThisThread() - before;
    EXPECT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
    const qint64 qsos = LogReads::countOf(log, "select count(*) from logbook");
    EXPECT_TRUE(w->StaticStatistic->text().startsWith(QString::number(qsos) + QStringLiteral(" QSOs in log")))
        << w->StaticStatistic->text().toStdString();
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000)) << "the index checks never ended";
    DBModul::ClearDBase();
    ASSERT_EQ(DBModul::KnownQSOCount(log), qsos);

    const qint64 knownReads = openingReads(log);
    RecordProperty("UnknownCountReads", int(unknownReads));
    RecordProperty("KnownCountReads", int(knownReads));
    EXPECT_LT(unknownReads - knownReads, 64 * 1024)
        << "read " << unknownReads << " bytes opening the log of unknown count, " << knownReads
        << " the known one";
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
}

// A quit (the program's event loop ends) while a log of unknown count is counted, held after the
// first slice of the count: the quit stops the count there, its owner's end finds it ended, and no
// count reaches the window.
TEST_F(WinMainDamageCheckReadsTest, AQuitDuringTheCountEndsIt) {
    makeLog();
    const QString log = longLog(QStringLiteral("Counted"));
    const qint64 qsos = LogReads::countOf(log, "select count(*) from logbook");
    static std::atomic<int> slices;
    static std::atomic<qint64> firstCount;
    static std::atomic<bool> heardStop;
    slices = 0;
    firstCount = 0;
    heardStop = false;
    DBModul::DamageCheck::SetCountObserver([](qint64 counted, const std::function<bool()>& wanted) {
        if (slices++) return;
        firstCount = counted;
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        for (int ms = 0; ms < 10000 && wanted(); ms += 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        heardStop = !wanted();
    });
    QObject owner;
    bool counted = false;
    ASSERT_TRUE(DBModul::DamageCheck::of(&owner).start(log, DBModul::DamageCheck::Reading::QSOsOnly,
                                                       [&](const QString&) { counted = true; }));
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_FALSE(DBModul::DamageCheck::of(&owner).running());
    DBModul::DamageCheck::SetCountObserver(nullptr);
    EXPECT_TRUE(heardStop.load());
    EXPECT_LT(firstCount.load(), qsos) << "the count is one read of the whole table, which no quit cuts";
    EXPECT_EQ(slices.load(), 1) << "the count read on after the quit";
    QCoreApplication::processEvents();
    EXPECT_FALSE(counted);
}

// The program quits while the only log is checked after a crash, two QSOs saved meanwhile (the
// check held at its count until the quit stops it): the quit keeps them in a file, nothing of
// them in the log; the next opening of the log stores them as typed, in order, tells the operator
// so, and takes them out of the file. A quit with none held leaves no file behind.
TEST_F(WinMainDamageCheckReadsTest, QSOsHeldAtAQuitAreStoredAtTheLogsNextOpening) {
    makeLog();
    DBModul::PrepareStatusIndex();
    const QString log = longLog(QStringLiteral("Quit"));
    openingReads(log);
    execOn(log, "update logbook set note = 'written before the crash' where id = 17");
    ASSERT_EQ(DBModul::DBase(), nullptr);
    const QString kept = Paths::preferencesFile(QStringLiteral("HeldQSOs.json"));
    ASSERT_FALSE(QFile::exists(kept));
    const QString held = QStringLiteral(
        "select group_concat(callsign || ' ' || datetime || ' ' || qrg || ' ' || mode, ' | ') from "
        "(select * from logbook where callsign in ('K1ABC', 'K2XYZ') order by rowid)");
    // No verdict before the quit: the check, once it has read the pages, waits at its count.
    DBModul::DamageCheck::SetCountObserver([](qint64, const std::function<bool()>& wanted) {
        for (int ms = 0; ms < 20000 && wanted(); ms += 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    showForTyping();
    notes->clear();
    w->LogInit(log);
    ASSERT_TRUE(w->LogChecking) << "checked on the window's thread";
    ASSERT_NO_FATAL_FAILURE(saveTwoQSOsAtTheForm(false));
    ASSERT_EQ(w->HeldSaves.size(), 2);
    // The quit's first step, then the end of its loop, which ends the check.
    w->KeepHeldSaves();
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    DBModul::DamageCheck::SetCountObserver(nullptr);
    EXPECT_TRUE(QFile::exists(kept)) << "the QSOs saved were lost at the quit";
    EXPECT_EQ(DBModul::DBase(), nullptr);
    EXPECT_EQ(LogReads::countOf(log, "select count(*) from logbook where callsign in ('K1ABC', 'K2XYZ')"), 0);

    // The next start's opening of the log.
    w->LogChecking = false;
    w->HeldSaves.clear();
    w->LogInit(log);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000)) << "the check never ended";
    ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
    EXPECT_EQ(text(held),
              QStringLiteral("K1ABC 2024-06-01 12:00:00 14025.0 CW | K2XYZ 2024-06-01 12:00:00 14025.0 CW"));
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_EQ(notes->messages.join(" | ").toStdString(),
              QStringLiteral("The QSOs saved before the last quit are now stored in %1:\n"
                             "2024-06-01 12:00 K1ABC 14025.0 CW 599 599 100\n"
                             "2024-06-01 12:00 K2XYZ 14025.0 CW 599 599 100")
                  .arg(log)
                  .toStdString());
    // A quit with nothing held.
    w->KeepHeldSaves();
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000))
        << "the index checks never ended";
    DBModul::ClearDBase();
}

// QSOs a quit kept that the log opened now cannot take (they are for another log, or the file
// cannot be read): the opening stores none of them, leaves the file as it is and tells the
// operator where they are.
TEST_F(WinMainDamageCheckReadsTest, KeptQSOsTheOpenedLogCannotTakeStayWhereTheyAreAndAreTold) {
    makeLog();
    const QString fixture = DBModul::DBase()->file();
    DBModul::ClearDBase();
    const QString kept = Paths::preferencesFile(QStringLiteral("HeldQSOs.json"));
    const struct {
        const char* what;
        QByteArray content;
        QString told;
    } cases[] = {
        {"for another log",
         QByteArray(
             R"([{"log": "/elsewhere/other.rsd", "callsign": "K1ABC", "datetime": "2024-06-01 12:00:00"}])"),
         QStringLiteral(
             "QSOs saved before the last quit for another log are kept in %1 until that log is opened.")
             .arg(kept)},
        {"unreadable", QByteArray("[{\"log\": "),
         QStringLiteral(
             "The QSOs saved before the last quit cannot be read (unterminated object); they are kept in %1.")
             .arg(kept)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->KeptSavesTold = false;
        ASSERT_EQ(SaveFile::writeWhole(kept, c.content), 0);
        notes->clear();
        w->LogInit(fixture);
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000));
        ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), fixture);
        EXPECT_EQ(notes->messages.join(" | ").toStdString(), c.told.toStdString());
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.content);
        EXPECT_EQ(text(QStringLiteral("select count(*) from logbook where callsign = 'K1ABC'")), "0");
        EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000));
        DBModul::ClearDBase();
    }
}

namespace {

constexpr const char* kHeldLogVar = "TALVOR_HELD_LOG";
constexpr const char* kHeldConfigVar = "TALVOR_HELD_CONFIG";

} // namespace

// The child of QSOsHeldWhenTheProgramIsKilledAreStoredAtTheNextOpening: the parent's settings
// folder and log, the check held at its count for good, two QSOs saved meanwhile; then it waits
// to be killed.
TEST_F(WinMainDamageCheckReadsTest, ChildHoldsTwoQSOsUntilKilled) {
    const QString log = qEnvironmentVariable(kHeldLogVar);
    if (log.isEmpty())
        GTEST_SKIP() << "only run as the child of QSOsHeldWhenTheProgramIsKilledAreStoredAtTheNextOpening";
    ::alarm(180); // never outlives a parent that failed to kill it
    qputenv("XDG_CONFIG_HOME", qgetenv(kHeldConfigVar));
    Paths::reset();
    DBModul::DamageCheck::SetCountObserver([](qint64, const std::function<bool()>& wanted) {
        while (wanted())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    showForTyping();
    w->LogInit(log);
    ASSERT_TRUE(w->LogChecking) << "checked on the window's thread";
    ASSERT_NO_FATAL_FAILURE(saveTwoQSOsAtTheForm(false));
    ASSERT_EQ(w->HeldSaves.size(), 2);
    std::printf("held\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// The program killed while the only log is checked after a crash, two QSOs saved meanwhile: each
// Save kept its QSO on the disk, so the next opening of the log stores both, in order, and takes
// them out of the file.
TEST_F(WinMainDamageCheckReadsTest, QSOsHeldWhenTheProgramIsKilledAreStoredAtTheNextOpening) {
    if (!qEnvironmentVariableIsEmpty(kHeldLogVar)) GTEST_SKIP() << "the child's run";
    makeLog();
    DBModul::PrepareStatusIndex();
    const QString log = longLog(QStringLiteral("Killed"));
    openingReads(log);
    execOn(log, "update logbook set note = 'written before the crash' where id = 17");
    const QString kept = Paths::preferencesFile(QStringLiteral("HeldQSOs.json"));
    ChildTest child(QStringLiteral("WinMainDamageCheckReadsTest.ChildHoldsTwoQSOsUntilKilled"));
    child.set(QString::fromLatin1(kHeldLogVar), log)
        .set(QString::fromLatin1(kHeldConfigVar), qEnvironmentVariable("XDG_CONFIG_HOME"));
    ASSERT_TRUE(child.start());
    ASSERT_TRUE(child.says("held", 120000, "the two Saves")) << child.said();
    ASSERT_TRUE(child.kill());
    ASSERT_TRUE(QFile::exists(kept)) << "the QSOs saved were only in memory";
    EXPECT_EQ(QFile::permissions(kept), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(LogReads::countOf(log, "select count(*) from logbook where callsign in ('K1ABC', 'K2XYZ')"), 0);

    notes->clear();
    w->LogInit(log);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000)) << "the check never ended";
    ASSERT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
    EXPECT_EQ(text(QStringLiteral(
                  "select group_concat(callsign || ' ' || datetime || ' ' || qrg || ' ' || mode, ' | ') "
                  "from (select * from logbook where callsign in ('K1ABC', 'K2XYZ') order by rowid)")),
              QStringLiteral("K1ABC 2024-06-01 12:00:00 14025.0 CW | K2XYZ 2024-06-01 12:00:00 14025.0 CW"));
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_EQ(notes->messages.size(), 1) << notes->messages.join(" | ").toStdString();
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000));
    DBModul::ClearDBase();
}
