// An older log's password rows go once the keyring has confirmed holding them, on the compaction's
// thread: a log another work holds (as a rebuild's last copy holds it, which cannot give way) keeps
// its rows meanwhile, owed from the keyring's word so that a quit or a kill loses the debt never;
// the window's loop turns, and a save of the window's during the blanking's rebuild gets in
// between.
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/db/DBModul_Migrations.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/db/tests/CompactionHold.h"
#include "logbook/db/tests/DbTestSupport.h"
#include "logbook/db/tests/MigrationTestSupport.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/Paths.h"
#include "testing/KeyringInHand.h"
#include "testing/RunLoop.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace dbtest;
using namespace DBModul::MyInfoPos;

namespace {

const char* const kPasswordRows = "select entry from prefs where entry in ('lotwpassword', 'eqslpassword', "
                                  "'ClublogPassword', 'LoTWSigningPW') and value != '' order by entry";
const char* const kSecrets[] = {"bG90dy1TZWNyZXQhMQ==", "Y2x1YiNsb2c=", "ZXFzbCBww6Rzcw==", "YS12ZXJ5LWxvbmct"};

// The entries the rebuilds owed name for `file`.
QStringList owedFor(const QString& file) {
    QFile f(Paths::preferencesFile(QStringLiteral("YourLogRebuilds.json")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList entries;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
        if (v.toObject().value("file").toString() == file)
            for (const QJsonValue& e : v.toObject().value("entries").toArray())
                entries << e.toString();
    entries.sort();
    return entries;
}

using MyInfoBlanking = CompactionHeldTest;

} // namespace

TEST_F(MyInfoBlanking, RowsGoOffTheWindowsThreadOnceTheKeyringHoldsThemOwedMeanwhileAndASaveGetsIn) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs the session keyring";
    migtest::loadCountries(xdg);
    const QString old = xdg.path("old7.rsd");
    migtest::makeOldLog(7, old);
    {
        // QSOs enough that its rebuild takes more than a few steps.
        SQLite::Database db(QFile::encodeName(old).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 5099) "
                "INSERT INTO logbook(id, callsign, band, mode, qsl, lotwqsl, dxcc, datetime, note) "
                "SELECT i, 'DL' || i || 'AB', '20m', 'CW', 'W', 'W', 'DL', '2006-01-01 00:00:00', 'n' FROM n");
    }
    const QString backup = DBModul::BackupFile(6, 7);
    migtest::makeOldLog(6, backup);
    DBModul::SetDBase(old);
    const QStringList before = migtest::rows(old, kPasswordRows);
    ASSERT_EQ(before.size(), 4);

    // Another work of the compaction's holds the log's write lock and does not give way.
    struct Holding {
        std::atomic<bool> holding{false}, letGo{false};
    };
    const auto h = std::make_shared<Holding>();
    DBModul::Compaction::program().compact(old, DBModul::Compaction::Kind::FreePages, [h](SQLite::Database& db) {
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        db.exec("update prefs set value=value where entry='mycall'");
        h->holding = true;
        for (int ms = 0; ms < 60000 && !h->letGo.load(); ++ms)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        tx.commit();
        return false;
    });
    struct LetGo {
        std::shared_ptr<Holding> h;
        ~LetGo() { h->letGo = true; }
    } letGoAtTheEnd{h};
    ASSERT_TRUE(RunLoop::until([&] { return h->holding.load(); }, 20000)) << "the holding work never began";

    // Owed from the keyring's word on each, while the file is still held.
    const QStringList entries{"ClublogPassword", "LoTWSigningPW", "eqslpassword", "lotwpassword"};
    DBModul::MoveLogPasswordsToStore(old);
    ASSERT_TRUE(RunLoop::until([&] { return owedFor(old) == entries && CredentialStore::writesOut() == 0; }, 40000))
        << "owed: " << owedFor(old).join(' ').toStdString();
    for (const QString& e : entries) {
        const CredentialStore::ReadResult r = KeyringInHand::Read(CredentialStore::logItemName(old, e));
        EXPECT_TRUE(r.status == CredentialStore::Status::Ok && !r.handedOver) << e.toStdString();
    }
    const int ticksHeld = ticks;
    ASSERT_TRUE(RunLoop::until([&] { return ticks >= ticksHeld + 10; }, 20000)) << "the loop stood still";
    // Still in the file (it is held), its backup owed after it.
    EXPECT_EQ(migtest::rows(old, kPasswordRows), before);
    EXPECT_EQ(owedFor(backup), entries);

    // The file let go: the rows go, and the rebuild after them gives way to the window's save.
    const int heldBefore = held.load();
    holdAt = DBModul::Compaction::kSliceStep;
    hold = true;
    h->letGo = true;
    ASSERT_TRUE(RunLoop::until([&] { return held.load() > heldBefore; }, 60000)) << "the log's rebuild never began";
    // The window's own connection (a test's reader would only wait for it).
    QStringList values = *DBModul::ReadMyInfo(DBModul::MyInfoPart::WithoutPasswords);
    values[MyCall] = QStringLiteral("DL9SAVE");
    DBModul::SaveMyInfo(values, {LotWPassword, EQSLPassword, ClublogPassword, LoTWSigningPW});
    // The rebuild gave way to them and begins again after them.
    ASSERT_TRUE(RunLoop::until([&] { return held.load() > heldBefore + 1; }, 60000))
        << "the rebuild never began again after the save";
    hold = false;
    EXPECT_EQ(migtest::scalar(old, "select value from prefs where entry='mycall'"), "DL9SAVE");
    EXPECT_TRUE(migtest::rows(old, kPasswordRows).isEmpty());
    ASSERT_TRUE(RunLoop::until([] { return !DBModul::Compaction::program().running(); }, 120000))
        << "the rebuilds never ended";
    for (const QString& f : {old, backup}) {
        const QByteArray bytes = migtest::readAll(f);
        for (const char* secret : kSecrets)
            EXPECT_FALSE(bytes.contains(secret)) << f.toStdString() << ": " << secret;
        EXPECT_EQ(migtest::scalar(f, "PRAGMA integrity_check"), "ok") << f.toStdString();
    }
    EXPECT_EQ(migtest::scalar(old, "select value from prefs where entry='mycall'"), "DL9SAVE");
    EXPECT_FALSE(QFile::exists(Paths::preferencesFile(QStringLiteral("YourLogRebuilds.json"))))
        << "ended rebuilds stay owed";
    for (const char* e : {"lotwpassword", "eqslpassword", "ClublogPassword", "LoTWSigningPW"})
        KeyringInHand::Remove(CredentialStore::logItemName(old, QLatin1String(e)));
}

namespace {

// Older passwords the log's LoTW row held before its last one, written from the longest (pages of
// its own) to the shortest: each shorter row overwrites only the end of the longer one's place, so
// that a piece of each one's Base64 stays in the file's free space.
QByteArray olderPassword(int i) {
    const QByteArray text = QStringLiteral("older-lotw-pass-%1;").arg(i).toLatin1();
    constexpr int kRepeats[] = {3, 6, 12, 400};
    return text.repeated(kRepeats[i]).toBase64();
}
constexpr int kOlderPasswords = 4;

// Pieces of the older passwords' Base64 and of the last ones, each found in one piece of the file
// where a copy of it lies.
QList<QByteArray> passwordPieces() {
    QList<QByteArray> pieces;
    for (int i = 0; i < kOlderPasswords; ++i) {
        const QByteArray b64 = olderPassword(i);
        for (qsizetype at = 0; at < b64.size(); at += 1024)
            pieces << b64.mid(at, 32);
    }
    for (const char* secret : kSecrets)
        pieces << QByteArray(secret);
    return pieces;
}

// The pieces found in `file`, and those of `among` (all when empty).
std::string piecesIn(const QString& file, const QList<QByteArray>& among = passwordPieces()) {
    const QByteArray bytes = migtest::readAll(file);
    QByteArrayList found;
    for (const QByteArray& p : among)
        if (bytes.contains(p)) found << p;
    return found.join(' ').toStdString();
}

// What the rebuild's slices and the window's waits did, in their order: 'S' a slice of the rebuild
// written (the file held), 'W' a pause of the window's wait for the file.
std::mutex eventsHeld;
std::string events;
void event(char what) {
    const std::lock_guard<std::mutex> hold(eventsHeld);
    events += what;
}
// The slice (counted from 1) at which the rebuild is held until the window waits or the work stops.
std::atomic<int> holdAtSlice{0};
std::atomic<int> slicesSeen{0};
void recordSlices(const QString&, const std::atomic<bool>& stop, int step) {
    if (step != DBModul::Compaction::kSliceStep) return;
    event('S');
    if (++slicesSeen != holdAtSlice.load()) return;
    ++held;
    for (int ms = 0; ms < 30000 && !stop.load() && !DBModul::Compaction::GivesWay(); ++ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class SlicedRebuild : public CompactionHeldTest {
protected:
    QString old;
    qint64 sizeBefore = 0;

    void SetUp() override {
        CompactionHeldTest::SetUp();
        DBModul::Compaction::SetObserver(recordSlices);
        DBModul::LogDatabase::SetWaitObserver([](int) { event('W'); });
        events.clear();
        holdAtSlice = 0;
        slicesSeen = 0;
    }
    void TearDown() override {
        DBModul::LogDatabase::SetWaitObserver({});
        CompactionHeldTest::TearDown();
        forgetTheItems();
    }
    void forgetTheItems() {
        for (const char* e : {"lotwpassword", "eqslpassword", "ClublogPassword", "LoTWSigningPW"})
            KeyringInHand::Remove(CredentialStore::logItemName(old, QLatin1String(e)));
    }
    // An older log of 5000 QSOs (its pages given back piece by piece when `autoVacuum` is 2) whose
    // LoTW row held the older passwords before its last one, written by a SQLite that leaves what it
    // frees as it was: their copies lie in the free space of the row's page and in free pages, beside
    // 20 MB of other free pages, so that its rebuild takes many slices.
    void makeTheLog(const QString& name, int autoVacuum) {
        migtest::loadCountries(xdg);
        old = xdg.path(name);
        migtest::makeOldLog(7, old);
        SQLite::Database db(QFile::encodeName(old).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA secure_delete=0");
        if (autoVacuum != 0) db.exec("PRAGMA auto_vacuum=" + std::to_string(autoVacuum) + "; VACUUM");
        db.exec("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 5099) "
                "INSERT INTO logbook(id, callsign, band, mode, qsl, lotwqsl, dxcc, datetime, note) "
                "SELECT i, 'DL' || i || 'AB', '20m', 'CW', 'W', 'W', 'DL', '2006-01-01 00:00:00', 'n' FROM n");
        // Free pages first, so that the older copies' own freed pages are among them.
        db.exec("create table other(b); insert into other values(zeroblob(20 * 1024 * 1024)); drop table other");
        const std::string last = db.execAndGet("select value from prefs where entry='lotwpassword'").getString();
        SQLite::Statement set(db, "update prefs set value=? where entry='lotwpassword'");
        for (int i = kOlderPasswords - 1; i >= 0; --i) {
            set.bind(1, olderPassword(i).toStdString());
            set.exec();
            set.reset();
        }
        set.bind(1, last);
        set.exec();
        sizeBefore = QFileInfo(old).size();
    }
    // Moves the log's passwords to the keyring, and waits until the keyring has confirmed each and
    // its row's blanking is owed.
    void moveThePasswords() {
        DBModul::MoveLogPasswordsToStore(old);
        ASSERT_TRUE(RunLoop::until([&] { return owedFor(old).size() == 4 && CredentialStore::writesOut() == 0; },
                                   40000))
            << "the keyring's answers: " << owedFor(old).join(' ').toStdString();
    }
    bool rebuildEnded() {
        return RunLoop::until([] { return !DBModul::Compaction::program().running(); }, 120000);
    }
    QString leftTables() {
        return migtest::scalar(old, "select count(*) from sqlite_master where name='rebuildzeros'");
    }
    // The log after its rebuild: nothing of a password in it, its QSOs and other settings as they were.
    void expectRebuilt() {
        EXPECT_EQ(piecesIn(old), "");
        EXPECT_TRUE(migtest::rows(old, kPasswordRows).isEmpty());
        EXPECT_EQ(migtest::scalar(old, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(migtest::scalar(old, "select count(*) from logbook"), "5005");
        EXPECT_EQ(migtest::scalar(old, "select value from prefs where entry='lotwuser'"), "dl1abc");
        EXPECT_EQ(leftTables(), "0") << "the rebuild's rows of zeros stayed";
        EXPECT_TRUE(owedFor(old).isEmpty()) << "an ended rebuild stays owed";
    }
};

} // namespace

// The rebuild of a log in slices leaves nothing of its passwords' older copies, in the free space
// of the settings' pages or in free pages; a log whose pages go back piece by piece gives them back,
// one that cannot keeps its size (its free pages zeros).
TEST_F(SlicedRebuild, LeavesNoCopyOfAPasswordAndTheQSOsIntact) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs the session keyring";
    struct Case {
        const char* name;
        int autoVacuum;
    };
    for (const Case& c : {Case{"whole.rsd", 0}, Case{"piecewise.rsd", 2}}) {
        SCOPED_TRACE(c.name);
        makeTheLog(QString::fromLatin1(c.name), c.autoVacuum);
        ASSERT_EQ(piecesIn(old), QByteArrayList(passwordPieces()).join(' ').toStdString())
            << "the older copies are not in the file";
        slicesSeen = 0;
        ASSERT_NO_FATAL_FAILURE(moveThePasswords());
        ASSERT_TRUE(rebuildEnded()) << "the rebuild never ended";
        expectRebuilt();
        EXPECT_GE(slicesSeen.load(), 10) << "the rebuild was not made of slices";
        if (c.autoVacuum == 0) {
            EXPECT_LE(QFileInfo(old).size(), sizeBefore + 8 * 4096);
        } else {
            EXPECT_EQ(migtest::scalar(old, "PRAGMA freelist_count"), "0");
            EXPECT_LT(QFileInfo(old).size(), sizeBefore - 18 * 1024 * 1024);
        }
        forgetTheItems();
    }
}

// A save of the window's that comes while a slice of the rebuild holds the log waits for that slice
// only: no other slice is written while it waits, the window's loop turns meanwhile, and the rebuild
// goes on after it.
TEST_F(SlicedRebuild, AWindowsSaveWaitsForOneSliceAtMost) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs the session keyring";
    makeTheLog(QStringLiteral("open.rsd"), 0);
    DBModul::SetDBase(old);
    holdAtSlice = 4;
    const int heldBefore = held.load();
    ASSERT_NO_FATAL_FAILURE(moveThePasswords());
    ASSERT_TRUE(RunLoop::until([&] { return held.load() > heldBefore; }, 60000)) << "no fourth slice";
    const int ticksHeld = ticks;
    ASSERT_TRUE(RunLoop::until([&] { return ticks >= ticksHeld + 10; }, 20000)) << "the loop stood still";

    QStringList values = *DBModul::ReadMyInfo(DBModul::MyInfoPart::WithoutPasswords);
    values[MyCall] = QStringLiteral("DL9SAVE");
    DBModul::LogDatabase::ResetThreadWaits();
    event('[');
    DBModul::SaveMyInfo(values, {LotWPassword, EQSLPassword, ClublogPassword, LoTWSigningPW});
    event(']');
    const DBModul::LogDatabase::Waits waits = DBModul::LogDatabase::ThreadWaits();
    EXPECT_EQ(migtest::scalar(old, "select value from prefs where entry='mycall'"), "DL9SAVE");
    ASSERT_TRUE(rebuildEnded()) << "the rebuild never ended";

    std::string seen;
    {
        const std::lock_guard<std::mutex> hold(eventsHeld);
        seen = events;
    }
    const std::size_t begun = seen.find('['), ended = seen.find(']');
    ASSERT_NE(ended, std::string::npos);
    const std::string during = seen.substr(begun, ended - begun);
    EXPECT_GE(waits.begun, 1) << "the save met no slice: " << seen;
    EXPECT_LT(waits.longestPauses, DBModul::LogDatabase::kWindowWaitPauses);
    EXPECT_EQ(std::count(seen.begin(), seen.begin() + std::ptrdiff_t(begun), 'S'), 4) << seen;
    EXPECT_LE(std::count(during.begin(), during.end(), 'S'), 1) << "slices written while the save waited: " << seen;
    EXPECT_GE(std::count(seen.begin() + std::ptrdiff_t(ended), seen.end(), 'S'), 6) << "the rebuild after the save: " << seen;
    expectRebuilt();
    EXPECT_EQ(migtest::scalar(old, "select value from prefs where entry='mycall'"), "DL9SAVE");
}

// A quit between two slices leaves the log sound, the rebuild owed and its rows of zeros in the file;
// the next opening of the log finishes it, and the rows go.
TEST_F(SlicedRebuild, AQuitMidwayLeavesItOwedAndTheNextRunFinishesIt) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs the session keyring";
    makeTheLog(QStringLiteral("cut.rsd"), 0);
    holdAtSlice = 4;
    const int heldBefore = held.load();
    ASSERT_NO_FATAL_FAILURE(moveThePasswords());
    ASSERT_TRUE(RunLoop::until([&] { return held.load() > heldBefore; }, 60000)) << "no fourth slice";
    DBModul::Compaction::program().end();
    QCoreApplication::processEvents();
    EXPECT_FALSE(owedFor(old).isEmpty()) << "the cut rebuild is owed no more";
    EXPECT_EQ(leftTables(), "1") << "not cut midway";
    EXPECT_EQ(migtest::scalar(old, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(migtest::scalar(old, "select count(*) from logbook"), "5005");

    holdAtSlice = 0;
    DBModul::SetDBase(old);
    ASSERT_TRUE(RunLoop::until([] { return DBModul::Compaction::program().running(); }, 40000))
        << "the rebuild was not asked for again";
    ASSERT_TRUE(rebuildEnded()) << "the rebuild never ended";
    expectRebuilt();
}
