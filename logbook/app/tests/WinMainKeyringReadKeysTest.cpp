// The keys while the keyring reads the log's passwords, as it does after the start's first paint:
// on a real X display with openbox and a keyring that keeps its answers back (a Secret Service
// stand-in on a bus of the test's own), the call typed meanwhile goes into the call field and
// Return stores it; the passwords come to the window once the keyring answers.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "common/platform/CredentialStore.h"
#include "common/ui/KeyringWait.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "testing/SlowKeyring.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QProcess>

namespace {
constexpr const char* kChildVar = "TALVOR_KEYRING_READ_KEYS_CHILD";
}

TEST_F(WinMainEntryTest, ACallTypedWhileTheKeyringReadsTheLogsPasswordsIsStored) {
    if (!qEnvironmentVariableIsSet(kChildVar)) {
        SlowKeyring::ExpectChildPasses(
            QStringLiteral("WinMainEntryTest.ACallTypedWhileTheKeyringReadsTheLogsPasswordsIsStored"), kChildVar, 240000);
        return;
    }
    if (XDisplay::RunTestThere()) return;
    SlowKeyring keyring(0);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    // As the program has it for its life.
    KeyringWait wait;
    makeLog();
    const QString log = DBModul::DBase()->file();
    const QString lotw =
        CredentialStore::logItemName(log, DBModul::MyInfoEntries()[DBModul::MyInfoPos::LotWPassword]);
    showForTyping();

    // The log opens again as at the start, its passwords read after the first paint from a keyring
    // that keeps its answers back until the test lets them go.
    keyring.holdSearches();
    w->DeferToFirstPaint = true;
    w->LogInit(log);
    ASSERT_TRUE(readyForACall()) << "the main window active";
    // The operator types a moment after the first paint, whatever the program does then.
    QProcess typing;
    typing.start(QStringLiteral("xdotool"),
                 QStringList{QStringLiteral("sleep"), QStringLiteral("0.5"), QStringLiteral("key"), QStringLiteral("--delay"),
                             QStringLiteral("20")}
                     << QStringLiteral("d l 6 k r a Return").split(u' '));
    ASSERT_TRUE(typing.waitForStarted(10000)) << "xdotool did not start";
    w->RunAfterFirstPaint();
    // The store's client asks for one item at a time.
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return keyring.searchesWaiting() > 0; }, 10000))
        << "the keyring was asked for the log's passwords";
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return typing.state() == QProcess::NotRunning; }, 20000))
        << "xdotool typed";
    XDisplay::Sync();
    EXPECT_TRUE(WindowDriver::waitUntil(
        [&] { return text("select count(*) from logbook where callsign='DL6KRA'") == QLatin1String("1"); }, 5000))
        << "the call typed during the read was not stored; the call field holds \""
        << w->EditCall->text().toStdString() << '"';
    // Typed and stored while the keyring still kept its answers back.
    EXPECT_GT(keyring.searchesWaiting(), 0);
    EXPECT_TRUE(w->LogPasswordsPending());

    keyring.releaseSearches();
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return !w->LogPasswordsPending(); }, 10000))
        << "the keyring's answers reached the window";
    // The log's own items were asked for (the stand-in holds none: each answer is "not found").
    EXPECT_TRUE(keyring.asked.contains(lotw)) << keyring.asked.join(u' ').toStdString();
    EXPECT_EQ(w->LotWPassWord, QString());
}
