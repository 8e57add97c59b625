// An older log's password rows go once the keyring has confirmed holding them, on the compaction's
// thread: a log another work holds (as a rebuild's last copy holds it, which cannot give way) keeps
// its rows meanwhile, owed from the keyring's word so that a quit or a kill loses the debt never;
// the window's loop turns, and a save of the window's during the blanking's rebuild gets in
// between.
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/db/DBModul_Migrations.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/tests/CompactionHold.h"
#include "logbook/db/tests/DbTestSupport.h"
#include "logbook/db/tests/MigrationTestSupport.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/Paths.h"
#include "testing/KeyringInHand.h"
#include "testing/RunLoop.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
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
