#include "logbook/cluster/Cluster.h"

#include "common/platform/CredentialStore.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "testing/KeyringInHand.h"
#include "testing/TestSession.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

TEST(ClusterNode, StoredElements) {
    struct Case {
        const char* element;
        const char* name;
        const char* address;
        int port;
        const char* login;
        const char* password;
    };
    const Case cases[] = {
        // The fifth piece of an older entry is the password until the store's takes its place.
        {"Node#dx.example.org#7300#op#pw", "Node", "dx.example.org", 7300, "op", "pw"},
        {"Node#dx.example.org#7300", "Node", "dx.example.org", 7300, "", ""},
        {"Node#dx.example.org", "Node", "dx.example.org", 0, "", ""},
        {"Node#host#telnet#op", "Node", "host", 0, "op", ""},
        {"Node#host#8000x#op", "Node", "host", 8000, "op", ""},
        {"", "", "", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const Cluster n = Cluster::FromStored(QString::fromUtf8(c.element));
        EXPECT_EQ(n.name, c.name);
        EXPECT_EQ(n.address, c.address);
        EXPECT_EQ(n.port, c.port);
        EXPECT_EQ(n.LogInName, c.login);
        EXPECT_EQ(n.Password, c.password);
    }
    EXPECT_EQ(Cluster::FromStored("Node#host#7300#op#pw").Stored(), "Node#host#7300#op#");
}

TEST(ClusterNode, KeysTellNodesApartButNotByName) {
    Cluster a = Cluster::FromStored("A#dx.example.org#7300#op");
    Cluster b = Cluster::FromStored("B#DX.example.org#7300#op");
    EXPECT_EQ(a.CredentialKey(), b.CredentialKey());
    EXPECT_NE(a.CredentialKey(), Cluster::FromStored("A#dx.example.org#7301#op").CredentialKey());
    EXPECT_NE(a.CredentialKey(), Cluster::FromStored("A#dx.example.org#7300#op2").CredentialKey());
    EXPECT_FALSE(a.CredentialKey().contains(u'|'));
}

TEST(ClusterNode, NodeListFromSettings) {
    TestSession s;
    plist prefs(s.xdg.path(QStringLiteral("TalvorOwn.plist")));
    Cluster::NodeList(*prefs.root); // creates the default node's keys
    EXPECT_EQ(Cluster::NodeList(*prefs.root).size(), 1u) << "no \"Cluster\" array: the built-in node alone";
    const plistNode list = prefs.root->child(QStringLiteral("Cluster"));
    list->SetString("0", "One#one.example#7300#op#old");
    list->SetString("1", "Two#two.example#8000");
    const std::vector<Cluster> nodes = Cluster::NodeList(*prefs.root);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].port, 8000);
    EXPECT_EQ(nodes[0].name, "Local node");
    EXPECT_EQ(nodes[1].name, "One");
    // The old fifth field, while the store holds no password for the node.
    EXPECT_EQ(nodes[1].Password, "old");
    EXPECT_EQ(nodes[2].address, "two.example");
}

TEST(ClusterNode, PasswordFromTheCredentialStore) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus (run through testing/run-tests.sh)";
    Cluster c = Cluster::FromStored(
        QStringLiteral("N#%1.example#7300#op#old").arg(QUuid::createUuid().toString(QUuid::Id128)));
    ASSERT_TRUE(KeyringInHand::Write(c.CredentialKey(), QStringLiteral("from-store")));
    // The store's password wins over an older entry's fifth field (read as the program reads it,
    // with the keyring's answer in hand).
    Cluster read = Cluster::FromStored(c.Stored() + "old");
    ASSERT_TRUE(InHandOf({read.CredentialKey()}, [&] { read.LoadPassword(); })) << "the keyring's answer";
    EXPECT_EQ(read.Password, "from-store");
    ASSERT_TRUE(KeyringInHand::Remove(c.CredentialKey()));
    EXPECT_EQ(KeyringInHand::Read(c.CredentialKey()).status, CredentialStore::Status::NotFound);
    Cluster older = Cluster::FromStored(c.Stored() + "old");
    ASSERT_TRUE(InHandOf({older.CredentialKey()}, [&] { older.LoadPassword(); })) << "the keyring's answer";
    EXPECT_EQ(older.Password, "old");
}

} // namespace
