// Giving a log's freed pages back off the window's thread: a deleted attachment's bytes are gone
// from the file at once, the file shrinks once the compaction has ended, the window's loop turns
// and its saves are stored meanwhile; a log that cannot give pages back piece by piece owes its
// switch, which a quit cuts with the log intact and the switch owed. An older log's upgrade, whose
// passwords' blanking asks for a rebuild of the file, runs the same way.
#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/db/DBModul_ManagerList.h"
#include "logbook/db/DBModul_MediaStore.h"
#include "logbook/db/DBModul_MigrationRun.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/db/tests/CompactionHold.h"
#include "logbook/db/tests/DbTestSupport.h"
#include "logbook/db/tests/MigrationTestSupport.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/Paths.h"
#include "testing/KeyringInHand.h"
#include "testing/RunLoop.h"
#include "testing/ShortWait.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

using namespace dbtest;

namespace {

qint64 sizeOf(const QString& file) {
    return QFileInfo(file).size();
}

// The pattern that fills attachment `n`: found in the file's bytes while the attachment is there.
QByteArray pattern(int n) {
    return QStringLiteral("attachment-%1-bytes;").arg(n, 4, 10, QLatin1Char('0')).toLatin1();
}

class CompactionTest : public CompactionHeldTest {
protected:
    QString log;

    void SetUp() override {
        CompactionHeldTest::SetUp();
        log = makeLog(QStringLiteral("media"));
        // 40 attachments of 256 KB (10 MB), each its own pattern, and some QSOs.
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction t(db);
        SQLite::Statement q(db, "insert into data(id, callsign, name, type, datetime, data) "
                                "values(?, 'DL1ABC', 'card.png', 'Picture', '2026-12-19 10:00:00', ?)");
        for (int n = 1; n <= 40; ++n) {
            const QByteArray blob = pattern(n).repeated(256 * 1024 / pattern(n).size());
            q.bind(1, n);
            q.bind(2, blob.constData(), int(blob.size()));
            q.exec();
            q.reset();
        }
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "INSERT INTO logbook(callsign, band, mode, datetime) "
                "SELECT 'DL' || i || 'AB', '20m', 'CW', '2006-01-01 00:00:00' FROM n");
        t.commit();
    }
    // A version-7 log with `qsos` more QSOs, and the backup its step from version 6 left: the two
    // files an upgrade's rebuilds work through.
    std::pair<QString, QString> oldLogWithABackup(int qsos) {
        migtest::loadCountries(xdg);
        const QString old = xdg.path("old7.rsd");
        migtest::makeOldLog(7, old);
        const QString backup = DBModul::BackupFile(6, 7);
        migtest::makeOldLog(6, backup);
        SQLite::Database db(QFile::encodeName(old).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement add(
            db,
            "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 99 + ?) "
            "INSERT INTO logbook(id, callsign, band, mode, qsl, lotwqsl, dxcc, datetime, note) "
            "SELECT i, 'DL' || i || 'AB', '20m', 'CW', 'W', 'W', 'DL', '2006-01-01 00:00:00', 'n' FROM n");
        add.bind(1, qsos);
        add.exec();
        return {old, backup};
    }
    // Moves `log`'s passwords to the keyring with the compaction held inside its rebuild's first
    // slice, and waits for every row's blanking to be asked for (each once the keyring holds its
    // password): the rebuild under way gave way to each.
    void moveThePasswordsWithTheRebuildHeld(const QString& log) {
        hold = true;
        holdAt = DBModul::Compaction::kSliceStep;
        const int heldBefore = held.load();
        DBModul::MoveLogPasswordsToStore(log);
        ASSERT_TRUE(heldInside(heldBefore))
            << "the rebuild never began: " << notes->messages.join('|').toStdString();
        ASSERT_TRUE(RunLoop::until([] { return CredentialStore::writesOut() == 0; }, 40000))
            << "the keyring's answers";
    }
    bool compactionEnded() {
        return RunLoop::until([] { return !DBModul::Compaction::program().running(); }, 120000);
    }
    // The same with only the compaction's own hand-backs delivered, its end among them: what the
    // deletion's slices hand to the application waits in the window's queue meanwhile.
    static bool compactionEndedWithTheSlicesCarriesWaiting() {
        for (int ms = 0; ms < 120000 && DBModul::Compaction::program().running(); ++ms) {
            QCoreApplication::sendPostedEvents(&DBModul::Compaction::program(), QEvent::MetaCall);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !DBModul::Compaction::program().running();
    }
    // The attachments the log records as owed; "none" without the record.
    QString owedRecord() const {
        return migtest::scalar(log,
                               "select coalesce((select value from prefs where entry='mediadeletionsowed'), "
                               "'none')");
    }
    static std::size_t listedInANewRun(const QString& file) {
        const std::atomic<bool> stop{false};
        return DBModul::MediaRowsOfLog(file, QString(), {}, stop)
            .value_or(std::vector<DBModul::MediaRow>{})
            .size();
    }
    // Waits with the loop turning until the compaction is held inside a statement.
    bool heldInside(int before) {
        return RunLoop::until([before] { return held.load() > before; }, 60000);
    }
};

} // namespace

TEST_F(CompactionTest, ADeletedAttachmentIsGoneAtOnceAndItsPagesGoBackWhileTheWindowSaves) {
    struct Round {
        const char* what;
        std::vector<qint64> ids;
        int autoVacuumBefore;
        const char* call;
    };
    const Round rounds[] = {
        // A log made before: the deletion zeroes the attachments, and the log owes its switch (one
        // rebuild, run here as its next opening runs it), after which it gives pages back piece by
        // piece.
        {"a log that owes its switch", {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 0, "DL1SAVE"},
        {"a log compacted piecewise", {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}, 2, "DL2SAVE"},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(migtest::scalar(log, "PRAGMA auto_vacuum"), QString::number(r.autoVacuumBefore));
        const qint64 before = sizeOf(log);
        // The count of the log's QSOs the window holds (its count line) stays known throughout.
        const qint64 qsos = 3000 + (&r - rounds);
        EXPECT_EQ(DBModul::QSOCount(log, [] { return qint64(3000); }), qsos);
        hold = slow = true;
        // Inside the deletion's first statement, or a slice of the compaction after it (a slice is
        // short).
        holdAt = r.autoVacuumBefore == 0 ? 0 : 2;
        const int heldBefore = held.load();
        const std::size_t listed = DBModul::MediaRows(QString())->size();
        ASSERT_TRUE(DBModul::DeleteMediaRecords(r.ids));
        // At once: the rows gone from the list, the deletion and the compaction under way.
        EXPECT_EQ(DBModul::MediaRows(QString())->size(), listed - r.ids.size());
        EXPECT_FALSE(DBModul::MediaDataAvailable(QStringLiteral("DL1ABC")) && listed == r.ids.size());
        EXPECT_TRUE(DBModul::Compaction::program().running(log));

        // The compaction holds the file, the window's loop turning; a QSO saved meanwhile is stored.
        ASSERT_TRUE(heldInside(heldBefore)) << "the compaction never began";
        const int ticksHeld = ticks;
        ASSERT_TRUE(RunLoop::until([&] { return ticks >= ticksHeld + 10; }, 20000)) << "the loop stood still";
        DBModul::LogDatabase::ResetThreadWaits();
        EXPECT_TRUE(DBModul::SaveQSOtoLog(makeQso(r.call, QStringLiteral("DL"), "20m", "CW")))
            << "the save during the compaction";
        EXPECT_LT(DBModul::LogDatabase::ThreadWaits().longestPauses, DBModul::LogDatabase::kWindowWaitPauses);
        hold = slow = false;

        ASSERT_TRUE(compactionEnded()) << "the compaction never ended";
        const QByteArray bytes = migtest::readAll(log);
        for (qint64 id : r.ids)
            EXPECT_FALSE(bytes.contains(pattern(int(id)))) << "attachment " << id << " still readable";
        EXPECT_EQ(DBModul::Compaction::SwitchOwed(log), r.autoVacuumBefore == 0);
        if (r.autoVacuumBefore == 0) {
            // Not rebuilt while the log is open for logging.
            EXPECT_EQ(migtest::scalar(log, "PRAGMA auto_vacuum"), "0");
            EXPECT_GE(sizeOf(log), before);
            EXPECT_EQ(DBModul::KnownQSOCount(log), qsos + 1) << "the count was lost with the record";
            DBModul::Compaction::program().compact(log, DBModul::Compaction::Kind::Switch);
            ASSERT_TRUE(compactionEnded()) << "the switch never ended";
            EXPECT_FALSE(DBModul::Compaction::SwitchOwed(log)) << "owed after the switch";
        }
        EXPECT_TRUE(bytes.contains(pattern(40))) << "a kept attachment lost";
        EXPECT_EQ(DBModul::MediaRows(QString())->size(), listed - r.ids.size());
        EXPECT_LT(sizeOf(log), before - qint64(r.ids.size()) * 200 * 1024) << "the file kept the freed pages";
        EXPECT_EQ(migtest::scalar(log, "PRAGMA freelist_count"), "0");
        EXPECT_EQ(migtest::scalar(log, "PRAGMA auto_vacuum"), "2");
        EXPECT_EQ(migtest::scalar(log, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(migtest::scalar(log, QStringLiteral("select count(*) from logbook where callsign='%1'")
                                           .arg(QLatin1String(r.call))
                                           .toLatin1()
                                           .constData()),
                  "1");
        EXPECT_EQ(migtest::scalar(log, "select count(*) from logbook"), QString::number(qsos + 1));
        EXPECT_EQ(DBModul::KnownQSOCount(log), qsos + 1) << "the count was lost with the compaction";
        EXPECT_TRUE(migtest::readAll(log).contains(pattern(40).repeated(8))) << "a kept attachment changed";
    }
    EXPECT_EQ(migtest::scalar(log, "select count(*) from data"), "10");
}

// An attachment larger than one slice: it is overwritten a slice at a time, each its own
// transaction; a QSO saved while a slice holds the log is stored within a short wait, the window's
// loop turning, and nothing of the attachment is readable in the file once the deletion has
// ended.
TEST_F(CompactionTest, ALargeAttachmentIsOverwrittenInSlicesThatGiveWayToTheWindowsSave) {
    {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement q(db, "insert into data(id, callsign, name, type, datetime, data) "
                                "values(41, 'DL1ABC', 'clip.mp4', 'Movie', '2026-12-19 10:00:00', ?)");
        const QByteArray blob = pattern(41).repeated(10 * 1024 * 1024 / pattern(41).size());
        q.bind(1, blob.constData(), int(blob.size()));
        q.exec();
    }
    hold = true;
    holdAt = DBModul::Compaction::kSliceStep;
    int heldBefore = held.load();
    ASSERT_TRUE(DBModul::DeleteMediaRecords({41}));
    ASSERT_TRUE(heldInside(heldBefore)) << "no slice of the deletion";
    DBModul::LogDatabase::ResetThreadWaits();
    EXPECT_TRUE(DBModul::SaveQSOtoLog(makeQso(QStringLiteral("DL9BIG"), QStringLiteral("DL"), "20m", "CW")));
    const DBModul::LogDatabase::Waits waits = DBModul::LogDatabase::ThreadWaits();
    EXPECT_GE(waits.begun, 1) << "the save met no slice's lock";
    EXPECT_LT(waits.longestPauses, kShortWaitPauses);
    const int ticksHeld = ticks;
    ASSERT_TRUE(RunLoop::until([&] { return ticks >= ticksHeld + 10; }, 20000)) << "the loop stood still";

    // The log is not rebuilt while it is open for logging: the attachment is zeros in the file,
    // and the log owes its switch.
    hold = false;
    ASSERT_TRUE(compactionEnded()) << "the compaction never ended";
    const QByteArray bytes = migtest::readAll(log);
    EXPECT_FALSE(bytes.contains(pattern(41))) << "the attachment still readable";
    EXPECT_TRUE(bytes.contains(pattern(40).repeated(8))) << "a kept attachment changed";
    EXPECT_TRUE(DBModul::Compaction::SwitchOwed(log));
    EXPECT_EQ(migtest::scalar(log, "PRAGMA auto_vacuum"), "0");
    EXPECT_EQ(migtest::scalar(log, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(migtest::scalar(log, "select count(*) from data"), "40");
    EXPECT_EQ(migtest::scalar(log, "select count(*) from logbook where callsign='DL9BIG'"), "1");
}

// The switch a deletion left owed, cut by the quit inside its rebuild: the log as it was, the switch
// owed still, and ended by the next run of it.
TEST_F(CompactionTest, AQuitCutsTheSwitchAndLeavesTheLogAsItWasAndTheSwitchOwed) {
    ASSERT_TRUE(DBModul::DeleteMediaRecords({1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(compactionEnded()) << "the deletion never ended";
    ASSERT_TRUE(DBModul::Compaction::SwitchOwed(log));
    const qint64 before = sizeOf(log);
    hold = true;
    const int heldBefore = held.load();
    bool ended = false;
    DBModul::Compaction::program().compact(log, DBModul::Compaction::Kind::Switch, {}, [&] { ended = true; });
    ASSERT_TRUE(heldInside(heldBefore));
    // What the quit does: the compaction ends within its bound, its rebuild rolled back.
    DBModul::Compaction::program().end();
    EXPECT_FALSE(DBModul::Compaction::program().running());
    hold = false;
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended) << "a cut switch said it ended";
    EXPECT_EQ(sizeOf(log), before);
    EXPECT_FALSE(QFileInfo::exists(log + "-journal"));
    EXPECT_EQ(migtest::scalar(log, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(migtest::scalar(log, "PRAGMA auto_vacuum"), "0");
    EXPECT_EQ(migtest::scalar(log, "select count(*) from data"), "32");
    EXPECT_TRUE(migtest::readAll(log).contains(pattern(40).repeated(8))) << "a kept attachment changed";
    EXPECT_EQ(migtest::scalar(log, "select count(*) from logbook"), "3000");
    EXPECT_TRUE(DBModul::Compaction::SwitchOwed(log)) << "the cut switch is owed no more";

    DBModul::Compaction::program().compact(log, DBModul::Compaction::Kind::Switch, {}, [&] { ended = true; });
    ASSERT_TRUE(compactionEnded()) << "the switch never ended";
    EXPECT_TRUE(ended);
    EXPECT_FALSE(DBModul::Compaction::SwitchOwed(log));
    EXPECT_EQ(migtest::scalar(log, "PRAGMA auto_vacuum"), "2");
    EXPECT_EQ(migtest::scalar(log, "PRAGMA freelist_count"), "0");
    EXPECT_LT(sizeOf(log), before - 8 * 200 * 1024);
    EXPECT_EQ(migtest::scalar(log, "select count(*) from data"), "32");
}

// An older log with its passwords in its rows and a backup beside it: the rows are blanked in the
// keyring's answers, the log's and the backup's rebuilds are held while the window's loop turns,
// the upgrade step runs meanwhile, and afterwards no file holds a password.
TEST_F(CompactionTest, AnUpgradesCompactionIsHeldWhileTheWindowsLoopTurns) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs the session keyring";
    const auto [old, backup] = oldLogWithABackup(20000);
    ASSERT_NO_FATAL_FAILURE(moveThePasswordsWithTheRebuildHeld(old));
    const int ticksHeld = ticks;
    ASSERT_TRUE(RunLoop::until([&] { return ticks >= ticksHeld + 10; }, 20000)) << "the loop stood still";

    // The step runs while the rebuilds wait; they take the file after it.
    QObject window;
    std::optional<DBModul::MigrationResult> result;
    ASSERT_TRUE(DBModul::MigrationRun::of(&window).start(
        old, 7, [&](const DBModul::MigrationResult& r) { result = r; }));
    ASSERT_TRUE(RunLoop::until([&] { return result.has_value(); }, 120000)) << "the step never ended";
    EXPECT_EQ(result->outcome, DBModul::MigrationResult::Migrated) << result->message.toStdString();
    hold = false;
    ASSERT_TRUE(compactionEnded()) << "the rebuilds never ended";
    EXPECT_EQ(migtest::scalar(old,
                              "select count(*) from prefs where entry in ('lotwpassword', 'eqslpassword', "
                              "'ClublogPassword', 'LoTWSigningPW') and value != ''"),
              "0");
    for (const QString& f : {old, backup, DBModul::BackupFile(7, 8)}) {
        const QByteArray bytes = migtest::readAll(f);
        for (const char* secret : {"bG90dy1TZWNyZXQhMQ==", "Y2x1YiNsb2c=", "ZXFzbCBww6Rzcw=="})
            EXPECT_FALSE(bytes.contains(secret)) << f.toStdString() << ": " << secret;
        EXPECT_EQ(migtest::scalar(f, "PRAGMA integrity_check"), "ok") << f.toStdString();
        EXPECT_EQ(migtest::scalar(f, "select value from prefs where entry='lotwuser'"), "dl1abc")
            << f.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Paths::preferencesFile(QStringLiteral("YourLogRebuilds.json"))))
        << "ended rebuilds stay owed";
    EXPECT_EQ(migtest::scalar(old, "select value from prefs where entry='dbversion'"), "8");
    EXPECT_EQ(migtest::scalar(old, "select count(*) from logbook"), "20005");
    for (const char* e : {"lotwpassword", "eqslpassword", "ClublogPassword", "LoTWSigningPW"})
        KeyringInHand::Remove(CredentialStore::logItemName(old, QString::fromLatin1(e)));
}

// The rebuilds a blanking owes are kept where the next run finds them: a quit that cuts the log's
// rebuild (the backup's blanking still waiting behind it) leaves both owed, the next opening of a
// log finishes them, and once they have ended an opening redoes nothing.
TEST_F(CompactionTest, ARebuildTheQuitCutIsFinishedAtTheNextOpeningAndNotRedoneOnceEnded) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs the session keyring";
    const auto [old, backup] = oldLogWithABackup(5000);
    const QString owed = Paths::preferencesFile(QStringLiteral("YourLogRebuilds.json"));
    const char* secrets[] = {
        "bG90dy1TZWNyZXQhMQ==", "Y2x1YiNsb2c=", "ZXFzbCBww6Rzcw==", "YS12ZXJ5LWxvbmct",
        "lotw-Secret!1",        "club#log",     "eqsl p\xc3\xa4ss", "a-very-long-signing"};
    auto secretsIn = [&](const QString& f) {
        QStringList found;
        const QByteArray bytes = migtest::readAll(f);
        for (const char* s : secrets)
            if (bytes.contains(s)) found << QString::fromUtf8(s);
        return found;
    };

    ASSERT_NO_FATAL_FAILURE(moveThePasswordsWithTheRebuildHeld(old));
    // The quit, with the log's rebuild under way and the backup's blanking waiting behind it.
    DBModul::Compaction::program().end();
    hold = false;
    EXPECT_FALSE(secretsIn(backup).isEmpty()) << "the backup was blanked before the quit";
    ASSERT_TRUE(QFile::exists(owed)) << "nothing kept what the quit cut";
    EXPECT_EQ(secretsIn(owed), QStringList());

    // The next start's opening of a log finishes them off the window's thread.
    const int ticksBefore = ticks;
    DBModul::SetDBase(old);
    ASSERT_TRUE(RunLoop::until([] { return DBModul::Compaction::program().running(); }, 40000))
        << "the rebuilds were not asked for again";
    // The backup's comes after the keyring has answered for its rows, which a log's rebuild in
    // slices may not outlast: the debt's end is the rebuilds' end.
    ASSERT_TRUE(RunLoop::until([&] { return !QFile::exists(owed) && !DBModul::Compaction::program().running(); },
                               120000))
        << "the rebuilds never ended, or an ended one stays owed";
    EXPECT_GT(ticks, ticksBefore);
    for (const QString& f : {old, backup}) {
        EXPECT_EQ(secretsIn(f), QStringList()) << f.toStdString();
        EXPECT_EQ(migtest::scalar(f, "PRAGMA integrity_check"), "ok") << f.toStdString();
        EXPECT_EQ(migtest::scalar(f, "select value from prefs where entry='lotwuser'"), "dl1abc")
            << f.toStdString();
    }
    EXPECT_FALSE(QFile::exists(owed)) << "an ended rebuild stays owed";

    // Ended: a later opening asks for nothing.
    DBModul::ClearDBase();
    DBModul::SetDBase(old);
    EXPECT_FALSE(DBModul::Compaction::program().running());
    RunLoop::until([] { return false; }, 200);
    EXPECT_FALSE(DBModul::Compaction::program().running());
    for (const char* e : {"lotwpassword", "eqslpassword", "ClublogPassword", "LoTWSigningPW"})
        KeyringInHand::Remove(CredentialStore::logItemName(old, QString::fromLatin1(e)));
}

// The QSL-manager list's file after a shorter list replaced a long one: the replaced list's pages go
// back off the window's thread, the window's loop turning and its look-ups answered meanwhile.
TEST_F(CompactionTest, AReplacedManagerListsPagesGoBackWhileTheWindowLooksUp) {
    const QString file = xdg.path("ucsdb.sqlite");
    DBModul::LogDatabase db(file);
    ASSERT_TRUE(db.ConnectCreate());
    for (const int rows : {20000, 100}) {
        db.Begin();
        ASSERT_TRUE(DBModul::RecreateManagerList(db));
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(DBModul::AddManagerListRow(
                db, {QStringLiteral("DL%1AB").arg(i), QStringLiteral("W1MGR"), QStringLiteral("EU-001"),
                     QStringLiteral("2001-01-01"), QStringLiteral("2030-01-01"), 230}));
        ASSERT_TRUE(db.Commit());
    }
    const qint64 before = sizeOf(file);
    hold = slow = true;
    holdAt = 2; // the rebuild of a short list is short
    const int heldBefore = held.load();
    DBModul::CompactManagerList(db);
    db.Close();
    ASSERT_TRUE(heldInside(heldBefore)) << "the compaction never began";
    const int ticksHeld = ticks;
    ASSERT_TRUE(RunLoop::until([&] { return ticks >= ticksHeld + 10; }, 20000)) << "the loop stood still";
    ASSERT_TRUE(db.Connect());
    const auto entry = DBModul::ManagerListEntry(db, QStringLiteral("DL42AB"));
    db.Close();
    ASSERT_TRUE(entry.has_value()) << "the look-up during the compaction";
    ASSERT_EQ(entry->rowCount(), 1);
    EXPECT_EQ(entry->text(0, 0), QStringLiteral("W1MGR"));
    hold = slow = false;
    ASSERT_TRUE(compactionEnded()) << "the compaction never ended";
    EXPECT_LT(sizeOf(file), before / 4) << "the replaced list's pages stayed";
    EXPECT_EQ(migtest::scalar(file, "PRAGMA freelist_count"), "0");
    EXPECT_EQ(migtest::scalar(file, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(migtest::scalar(file, "select count(*) from data"), "100");
}

// A save of the window's that commits after the deletion's slices, before their carries of the
// count have come through the window's loop: the count chains past both, known and right; another
// connection's commit between them leaves it unknown, never wrong, and the log is counted again.
TEST_F(CompactionTest, ASaveBeforeTheDeletionsCarriesKeepsTheCountAndAnotherWriterLeavesItUnknown) {
    struct Round {
        const char* what;
        std::vector<qint64> ids;
        bool anotherWriter;
        const char* call;
    };
    const Round rounds[] = {
        {"the window's save", {1, 2, 3, 4, 5, 6}, false, "DL1SAVE"},
        {"another writer before the save", {7, 8, 9, 10, 11, 12}, true, "DL2SAVE"},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.what);
        const qint64 qsos = DBModul::CountQSOs();
        ASSERT_EQ(DBModul::KnownQSOCount(log), qsos);
        ASSERT_TRUE(DBModul::DeleteMediaRecords(r.ids));
        ASSERT_TRUE(compactionEndedWithTheSlicesCarriesWaiting()) << "the deletion never ended";
        ASSERT_EQ(DBModul::KnownQSOCount(log), -1) << "the slices' carries came before the save";
        if (r.anotherWriter) {
            SQLite::Database other(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
            other.exec("insert into logbook(callsign, band, mode, datetime) "
                       "values('DL9OTH', '20m', 'CW', '2006-01-01 00:00:00')");
        }
        ASSERT_TRUE(DBModul::SaveQSOtoLog(makeQso(r.call, QStringLiteral("DL"), "20m", "CW")));
        QCoreApplication::processEvents();
        const qint64 stored = migtest::scalar(log, "select count(*) from logbook").toLongLong();
        ASSERT_EQ(stored, qsos + 1 + (r.anotherWriter ? 1 : 0));
        EXPECT_EQ(DBModul::KnownQSOCount(log), r.anotherWriter ? -1 : stored);
        EXPECT_EQ(DBModul::CountQSOs(), stored);
    }
    EXPECT_EQ(migtest::scalar(log, "select count(*) from data"), "28");
}

// A deletion the quit cut after its first slice: the log records what it still owes, its rows stay
// out of the next run's lists, and the next opening deletes them off the window's thread, the
// record gone at the end.
TEST_F(CompactionTest, ADeletionTheQuitCutIsFinishedAtTheNextOpeningItsRowsUnlistedMeanwhile) {
    std::vector<qint64> ids;
    for (qint64 id = 1; id <= 24; ++id)
        ids.push_back(id);
    hold = true;
    holdAt = DBModul::Compaction::kSliceStep;
    const int heldBefore = held.load();
    ASSERT_TRUE(DBModul::DeleteMediaRecords(ids));
    EXPECT_EQ(owedRecord(), "1-24") << "not recorded as it was asked";
    ASSERT_TRUE(heldInside(heldBefore)) << "no slice of the deletion";
    // The window's save: the slice under way commits what it deleted and gives way.
    EXPECT_TRUE(DBModul::SaveQSOtoLog(makeQso(QStringLiteral("DL1SAVE"), QStringLiteral("DL"), "20m", "CW")));
    ASSERT_TRUE(heldInside(heldBefore + 1)) << "no second slice";
    // The quit, inside the second slice.
    DBModul::Compaction::program().end();
    hold = false;
    const QString first = migtest::scalar(log, "select min(id) from data");
    ASSERT_GT(first.toInt(), 1) << "the first slice deleted nothing";
    ASSERT_LE(first.toInt(), 24) << "the quit cut nothing";
    EXPECT_EQ(owedRecord(), first + "-24") << "the record is not what the slices left";

    // The next run knows nothing of this one's deletion: the log's record keeps the rows out.
    EXPECT_EQ(listedInANewRun(log), 16u);
    DBModul::ClearDBase();
    DBModul::SetDBase(log);
    EXPECT_TRUE(DBModul::Compaction::program().running(log)) << "the deletion was not asked for again";
    EXPECT_EQ(listedInANewRun(log), 16u);
    ASSERT_TRUE(compactionEnded()) << "the resumed deletion never ended";
    EXPECT_EQ(migtest::scalar(log, "select count(*) from data"), "16");
    EXPECT_EQ(owedRecord(), "none");
    const QByteArray bytes = migtest::readAll(log);
    std::vector<qint64> readable;
    for (qint64 id : ids)
        if (bytes.contains(pattern(int(id)))) readable.push_back(id);
    EXPECT_EQ(readable, std::vector<qint64>()) << "attachments still readable";
    EXPECT_TRUE(bytes.contains(pattern(40).repeated(8))) << "a kept attachment changed";
    EXPECT_EQ(listedInANewRun(log), 16u);
    EXPECT_EQ(notes->messages, QStringList());
    EXPECT_EQ(migtest::scalar(log, "PRAGMA integrity_check"), "ok");
}

// A record of attachments owed that names none of the log's (gone already, or no list of ids at
// all) hides nothing that stays, deletes nothing else and is dropped at the opening, without a
// word.
TEST_F(CompactionTest, ARecordOfDeletionsOwedThatNamesNothingHereIsDroppedWithoutAWord) {
    for (const char* record : {"41-45,99", "7x,8", "1-99999999", "-3", "", "5,,6"}) {
        SCOPED_TRACE(record);
        {
            SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
            db.exec("delete from prefs where entry='mediadeletionsowed'");
            SQLite::Statement ins(db, "insert into prefs(entry, value) values('mediadeletionsowed', ?)");
            ins.bind(1, record);
            ins.exec();
        }
        EXPECT_EQ(listedInANewRun(log), 40u);
        DBModul::ClearDBase();
        DBModul::SetDBase(log);
        ASSERT_TRUE(compactionEnded());
        EXPECT_EQ(owedRecord(), "none");
        EXPECT_EQ(migtest::scalar(log, "select count(*) from data"), "40");
        EXPECT_EQ(listedInANewRun(log), 40u);
    }
    EXPECT_EQ(notes->messages, QStringList());
}

// A deletion the log refuses (here a trigger's abort, as a full disk refuses one) is told once, in
// the log's words, and stays owed: its rows are not listed, and the next opening of the log, which
// can take it then, deletes them.
TEST_F(CompactionTest, ADeletionTheLogRefusesIsToldOnceAndFinishedAtTheNextOpeningThatCan) {
    {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("create trigger refuse before delete on data begin select raise(abort, 'no room left'); end");
    }
    int told = 0;
    bool deleted = true;
    ASSERT_TRUE(DBModul::DeleteMediaRecords({3, 4, 5}, [&](bool all) {
        ++told;
        deleted = all;
    }));
    ASSERT_TRUE(RunLoop::until([&] { return told > 0 && !DBModul::Compaction::program().running(); }, 60000))
        << "the refused deletion never ended";
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(deleted);
    ASSERT_EQ(notes->messages.size(), 1) << notes->messages.join('|').toStdString();
    EXPECT_TRUE(notes->messages[0].contains("no room left")) << notes->messages[0].toStdString();
    EXPECT_TRUE(notes->messages[0].contains("tried again")) << notes->messages[0].toStdString();
    EXPECT_EQ(migtest::scalar(log, "select count(*) from data"), "40");
    EXPECT_EQ(owedRecord(), "3-5");
    EXPECT_EQ(listedInANewRun(log), 37u);

    {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("drop trigger refuse");
    }
    DBModul::ClearDBase();
    DBModul::SetDBase(log);
    ASSERT_TRUE(compactionEnded()) << "the owed deletion never ended";
    EXPECT_EQ(migtest::scalar(log, "select count(*) from data where id between 3 and 5"), "0");
    EXPECT_EQ(owedRecord(), "none");
    EXPECT_EQ(notes->messages.size(), 1);
}
