// The look-up services' session keys when the keyring did not give them (locked, its prompt
// cancelled: here a keyring on a bus of the test's own that refuses): the quit writes nothing
// back, so it raises no prompt and takes nothing from the keyring; a key the run changed is
// written.
#include "logbook/online/HamQTH.h"
#include "logbook/online/QRZ.h"
#include "logbook/online/QRZInfo.h"
#include "logbook/online/tests/LookupSecretsInHand.h"

#include "common/platform/CredentialStore.h"
#include "common/platform/Resets.h"
#include "testing/KeyringInHand.h"
#include "testing/SlowKeyring.h"
#include "testing/TempXdg.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr const char* kChildVar = "TALVOR_LOOKUP_UNREAD_CHILD";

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
