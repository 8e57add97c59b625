// The opening of a long log changed since its last clean close: its check for damage reads every
// page of the file, on a thread of its own, and the log is opened only once the verdict is in. The
// window's thread reads no more of it than of the same log as the last close left it; a damaged
// one is told as before and never opened.
#include "logbook/app/tests/LogReadsTestSupport.h"

#include "logbook/app/WinMain.h"

#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/db/DBModul_DamageCheck.h"
#include "logbook/db/DBModul_IndexBuilder.h"
#include "logbook/db/DBModul_StatusCache.h"
#include "logbook/media/MediaListIndex.h"
#include "logbook/texts/Localisations.h"
#include "testing/WindowDriver.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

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
        EXPECT_FALSE(DBModul::DamageCheck::SmallEnoughToCheckAtOnce(log)) << "small enough to be checked at once";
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
// it, and the operator types a QSO and saves it while the check runs. Nothing is lost and no
// message says there is no log: the QSO goes into the log once its check has found it sound.
TEST_F(WinMainDamageCheckReadsTest, AQSOSavedWhileTheOnlyLogIsCheckedGoesIntoItOnceItIsOpen) {
    makeLog();
    DBModul::PrepareStatusIndex();
    const QString log = longLog(QStringLiteral("Crashed"));
    openingReads(log); // closed cleanly once, then let go
    execOn(log, "update logbook set note = 'written before the crash' where id = 17");
    ASSERT_FALSE(DBModul::UnchangedSinceCleanClose(log));
    ASSERT_EQ(DBModul::DBase(), nullptr);
    showForTyping();
    fillFormButCall();

    w->LogInit(log);
    ASSERT_TRUE(w->LogChecking) << "checked on the window's thread";
    // Typed and clicked before the loop turns again, so before the verdict can arrive.
    WindowDriver driver(w.get());
    ASSERT_TRUE(driver.type(QStringLiteral("EditCall"), QStringLiteral("DL1CRA")));
    ASSERT_TRUE(driver.click(QStringLiteral("PushSaveQSO")));
    EXPECT_EQ(w->EditCall->text(), QStringLiteral("DL1CRA")) << "the form was emptied before the log was open";
    EXPECT_TRUE(w->LogChecking);

    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !w->LogChecking; }, 60000)) << "the check never ended";
    ASSERT_TRUE(WindowDriver::waitTurning(
        [&] { return text(QStringLiteral("select count(*) from logbook where callsign = 'DL1CRA'")) == "1"; }, 10000))
        << "the QSO saved during the check was not stored once the log was open";
    EXPECT_EQ(DBModul::DBase() ? DBModul::DBase()->file() : QString(), log);
    EXPECT_TRUE(w->EditCall->text().isEmpty());
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return !buildsRunning(); }, 20000)) << "the index checks never ended";
    DBModul::ClearDBase();
}
