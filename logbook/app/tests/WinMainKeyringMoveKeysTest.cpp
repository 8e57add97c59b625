// The keys while the log's opening moves the passwords an older version left in its rows into the
// keyring, and the keyring keeps its write back at its prompt: on a real X display with openbox
// (a Secret Service stand-in on a bus of the test's own), the call typed meanwhile goes into the
// call field and Return stores it; the rows leave the log only once the keyring holds them.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "common/platform/CredentialStore.h"
#include "common/ui/KeyringWait.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "testing/SlowKeyring.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QProcess>

namespace {
constexpr const char* kChildVar = "TALVOR_KEYRING_MOVE_KEYS_CHILD";
}

TEST_F(WinMainEntryTest, ACallTypedWhileTheKeyringHoldsTheMoveOfTheLogsPasswordsIsStored) {
    if (!qEnvironmentVariableIsSet(kChildVar)) {
        SlowKeyring::ExpectChildPasses(
            QStringLiteral("WinMainEntryTest.ACallTypedWhileTheKeyringHoldsTheMoveOfTheLogsPasswordsIsStored"), kChildVar, 240000);
        return;
    }
    if (XDisplay::RunTestThere()) return;
    SlowKeyring keyring(0);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    KeyringWait wait;
    makeLog();
    const QString log = DBModul::DBase()->file();
    const QString lotw =
        CredentialStore::logItemName(log, DBModul::MyInfoEntries()[DBModul::MyInfoPos::LotWPassword]);
    DBModul::ClearDBase();
    {
        // The row an older version kept: the password in Base64.
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("delete from prefs where entry='lotwpassword'");
        db.exec("insert into prefs(entry, value) values('lotwpassword', 'bG90dy1TZWNyZXQhMQ==')"); // "lotw-Secret!1"
    }
    const auto row = [&] { return text(QStringLiteral("select value from prefs where entry='lotwpassword'")); };
    showForTyping();

    // The reads answer ("not found"); the move's write waits at the keyring's prompt.
    keyring.holdPrompts();
    w->DeferToFirstPaint = true;
    w->LogInit(log);
    ASSERT_TRUE(readyForACall()) << "the main window active";
    w->RunAfterFirstPaint();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return keyring.promptsWaiting() > 0; }, 20000))
        << "the move's write reached the keyring's prompt";
    QProcess typing;
    typing.start(QStringLiteral("xdotool"),
                 QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")}
                     << QStringLiteral("d l 6 k r a Return").split(u' '));
    ASSERT_TRUE(typing.waitForStarted(10000)) << "xdotool did not start";
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return typing.state() == QProcess::NotRunning; }, 20000))
        << "xdotool typed";
    XDisplay::Sync();
    EXPECT_TRUE(WindowDriver::waitUntil(
        [&] { return text("select count(*) from logbook where callsign='DL6KRA'") == QLatin1String("1"); }, 5000))
        << "the call typed during the held write was not stored; the call field holds \""
        << w->EditCall->text().toStdString() << '"';
    // Typed and stored while the keyring still held the write: the row is still the log's.
    EXPECT_GT(keyring.promptsWaiting(), 0);
    EXPECT_EQ(row(), "bG90dy1TZWNyZXQhMQ==") << "the row left before the keyring held its password";
    EXPECT_EQ(w->LotWPassWord, "lotw-Secret!1");

    keyring.releasePrompts();
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return CredentialStore::writesOut() == 0 && row().isEmpty(); }, 20000))
        << "the row once the keyring held the password: \"" << row().toStdString() << '"';
    EXPECT_EQ(keyring.stored.value(lotw), "lotw-Secret!1");
}
