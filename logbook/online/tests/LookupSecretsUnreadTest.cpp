// The look-up services' secrets when the keyring did not give them (locked, its prompt
// cancelled: here a keyring on a bus of the test's own that refuses): not read is not empty. The
// quit writes nothing back, so it raises no prompt and takes nothing from the keyring; a key the
// run changed is written. The operator is told once, and the keyring's unlock reads them again.
#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "logbook/online/QRZInfo.h"
#include "logbook/online/tests/LookupSecretsInHand.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "logbook/settings/WinConfig_Hooks.h"
#include "testing/KeyringInHand.h"
#include "testing/SlowKeyring.h"
#include "testing/TempXdg.h"
#include "testing/TestSession.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr const char* kChildVar = "TALVOR_LOOKUP_UNREAD_CHILD";
constexpr const char* kUnlockChildVar = "TALVOR_LOOKUP_UNLOCK_CHILD";

// What each item holds in the keyring, and where the look-ups take it from.
struct Secret {
    LookupSecrets::Item item;
    QString* held;
    const char* stored;
};
const Secret kSecrets[] = {{LookupSecrets::Item::QRZPassword, &QRZ::Password, "qrz-pw"},
                           {LookupSecrets::Item::QRZSessionKey, &QRZ::SessionKey, "qrz-key"},
                           {LookupSecrets::Item::HamQTHPassword, &HamQTH::Password, "hamqth-pw"},
                           {LookupSecrets::Item::HamQTHSessionKey, &HamQTH::SessionKey, "hamqth-key"}};

QStringList toldNotRead(const TestSession& s) {
    return s.notifier.notices.filter(QStringLiteral("could not be read from the credential store"));
}

} // namespace

TEST(LookupSecretsUnread, ChildWithARefusingKeyring) {
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "only run as the child of LookupSecretsUnread.AQuit...";
    Resets::all();
    SlowKeyring keyring(0);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    TempXdg xdg;
    keyring.setRefusing(true);
    ASSERT_TRUE(lookupsStartedInHand()) << "the keyring's answers";
    EXPECT_TRUE(QRZ::SessionKey.isEmpty());
    keyring.setRefusing(false);
    keyring.calls.clear();
    {
        SCOPED_TRACE("a quit with the keys as they were read asks the keyring nothing");
        QRZ::QRZDeInit();
        HamQTH::QTHDeInit();
        EXPECT_EQ(CredentialStore::writesOut(), 0);
        QTest::qWait(100);
        EXPECT_TRUE(keyring.calls.isEmpty()) << keyring.calls.join(' ').toStdString();
    }
    {
        SCOPED_TRACE("a key the run changed is written");
        QRZ::SessionKey = QStringLiteral("fresh-key");
        QRZ::QRZDeInit();
        ASSERT_TRUE(QTest::qWaitFor([] { return CredentialStore::writesOut() == 0; }, 40000));
        EXPECT_EQ(keyring.stored.value(LookupSecrets::ItemName(LookupSecrets::Item::QRZSessionKey)), "fresh-key");
        EXPECT_FALSE(keyring.stored.contains(LookupSecrets::ItemName(LookupSecrets::Item::HamQTHSessionKey)));
    }
}

TEST(LookupSecretsUnread, AQuitWritesBackNoKeyTheKeyringDidNotGive) {
    SlowKeyring::ExpectChildPasses(QStringLiteral("LookupSecretsUnread.ChildWithARefusingKeyring"), kChildVar, 120000);
}

// The keyring holds all four secrets but is locked, its unlock cancelled: the start's read gets
// none of them, the settings window's read again neither, and then the operator unlocks it.
TEST(LookupSecretsUnread, ChildAStartWithACancelledUnlock) {
    if (qEnvironmentVariableIsEmpty(kUnlockChildVar))
        GTEST_SKIP() << "only run as the child of LookupSecretsUnread.AStart...";
    SlowKeyring keyring(0);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    TestSession s;
    for (const Secret& secret : kSecrets)
        ASSERT_TRUE(KeyringInHand::Write(LookupSecrets::ItemName(secret.item), QLatin1String(secret.stored)));
    const QMap<QString, QByteArray> held = keyring.stored;
    {
        plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        prefs.root->SetString("QRZUser", QStringLiteral("DL1ABC"));
        prefs.root->SetString("QTHUser", QStringLiteral("DL1ABC"));
        prefs.Save();
    }
    keyring.setRefusing(true);
    bool started = false;
    LookupSecrets::ReadThenInit({LookupSecrets::Service::QRZ, LookupSecrets::Service::HamQTH}, nullptr,
                                [&started] { started = true; });
    ASSERT_TRUE(QTest::qWaitFor([&started] { return started; }, 40000)) << "the keyring's answers";
    for (const Secret& secret : kSecrets) {
        EXPECT_TRUE(secret.held->isEmpty()) << secret.stored;
        EXPECT_TRUE(LookupSecrets::Unread(secret.item)) << secret.stored;
    }
    EXPECT_EQ(QRZ::UserName, "DL1ABC");
    ASSERT_EQ(toldNotRead(s).size(), 1) << s.notifier.messages.join('|').toStdString();
    EXPECT_TRUE(toldNotRead(s)[0].contains(QLatin1String("QRZ, HamQTH"))) << toldNotRead(s)[0].toStdString();
    EXPECT_TRUE(CredentialStore::watchingForUnlock()) << "nothing waits for the keyring's unlock";

    {
        SCOPED_TRACE("the settings window's read again, refused again, tells nothing more");
        WinConfigHooks::program().QRZInit();
        WinConfigHooks::program().QTHInit();
        // The keyring's answers come in the order they were asked for: the hooks' first.
        ASSERT_TRUE(InHandOf(lookupSecretNames(), [] {}));
        EXPECT_EQ(toldNotRead(s).size(), 1) << s.notifier.messages.join('|').toStdString();
        EXPECT_TRUE(LookupSecrets::Unread(LookupSecrets::Item::QRZPassword));
    }
    {
        SCOPED_TRACE("a quit meanwhile writes nothing back");
        keyring.calls.clear();
        QRZ::QRZDeInit();
        HamQTH::QTHDeInit();
        EXPECT_EQ(CredentialStore::writesOut(), 0);
        EXPECT_TRUE(keyring.calls.isEmpty()) << keyring.calls.join(' ').toStdString();
        EXPECT_EQ(keyring.stored, held);
    }

    // A log-in meanwhile got a session key of the run's own; then the operator unlocks the keyring.
    QRZ::SessionKey = QStringLiteral("run-key");
    keyring.setRefusing(false);
    keyring.calls.clear();
    keyring.announceUnlock();
    ASSERT_TRUE(QTest::qWaitFor([] { return !HamQTH::SessionKey.isEmpty(); }, 40000)) << "nothing read at the unlock";
    EXPECT_EQ(QRZ::Password, "qrz-pw");
    EXPECT_EQ(QRZ::SessionKey, "run-key") << "the run's own key was overwritten";
    EXPECT_EQ(HamQTH::Password, "hamqth-pw");
    EXPECT_EQ(HamQTH::SessionKey, "hamqth-key");
    for (const Secret& secret : kSecrets)
        EXPECT_FALSE(LookupSecrets::Unread(secret.item)) << secret.stored;
    EXPECT_EQ(toldNotRead(s).size(), 1) << s.notifier.messages.join('|').toStdString();
    EXPECT_FALSE(CredentialStore::watchingForUnlock()) << "the watch outlived the unlock";
    EXPECT_TRUE(keyring.calls.filter("CreateItem").isEmpty() && keyring.calls.filter(".Delete").isEmpty())
        << keyring.calls.join(' ').toStdString();
    {
        SCOPED_TRACE("the quit then writes the run's key, and only that");
        keyring.calls.clear();
        QRZ::QRZDeInit();
        HamQTH::QTHDeInit();
        ASSERT_TRUE(QTest::qWaitFor([] { return CredentialStore::writesOut() == 0; }, 40000));
        EXPECT_EQ(keyring.stored.value(LookupSecrets::ItemName(LookupSecrets::Item::QRZSessionKey)), "run-key");
        EXPECT_EQ(keyring.stored.value(LookupSecrets::ItemName(LookupSecrets::Item::HamQTHSessionKey)), "hamqth-key");
        EXPECT_EQ(keyring.calls.filter("CreateItem").size(), 1) << keyring.calls.join(' ').toStdString();
    }
}

TEST(LookupSecretsUnread, AStartWithACancelledUnlockIsToldOnceAndReadAgainAtTheUnlock) {
    SlowKeyring::ExpectChildPasses(QStringLiteral("LookupSecretsUnread.ChildAStartWithACancelledUnlock"), kUnlockChildVar,
                                   150000);
}
