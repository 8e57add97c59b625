// A node entry as an older settings file wrote it, its password in the fifth field: the terminal
// logs in with that password while the keyring holds none for the node or does not answer at all,
// and with the keyring's when it holds one.
#include "logbook/cluster/tests/ClusterWindowTest.h"

#include "common/platform/CredentialStore.h"
#include "testing/KeyringInHand.h"
#include "logbook/cluster/Cluster.h"
#include "logbook/cluster/WinTerminal.h"
#include "testing/ChildTest.h"
#include "testing/WindowDriver.h"

#include <QCoreApplication>

namespace {

constexpr const char* kChildVar = "TALVOR_TERMINAL_OLDER_ENTRY_CHILD";

class OlderEntry : public ClusterWindowTest {
protected:
    QString key() const { return Cluster::CredentialKey(QStringLiteral("127.0.0.1"), node.port(), "K1XYZ-2"); }

    // A terminal opened on the node's older entry (fifth field "s3cret"), the node asking for
    // `asked`: what the node got on that connection once the start-up command came.
    QList<QByteArray> logIn(const QByteArray& asked) {
        node.setPassword(asked);
        settings(true, "K1XYZ-2", "s3cret");
        const qsizetype before = node.receivedLines().size();
        WinTerminal* t = open();
        EXPECT_NE(t, nullptr);
        const bool started = WindowDriver::waitUntil(
            [&] { return node.receivedLines().mid(before).contains("sh/dx/50"); }, 10000);
        QList<QByteArray> lines = node.receivedLines().mid(before);
        if (!started) lines << "<no start-up command>";
        delete t;
        return lines;
    }
};

// The child of WithoutAKeyringTheFifthFieldIsThePassword: no session bus, so no keyring answers.
TEST_F(OlderEntry, ChildWithoutAKeyring) {
    if (qEnvironmentVariableIsEmpty(kChildVar))
        GTEST_SKIP() << "only run as the child of WithoutAKeyringTheFifthFieldIsThePassword";
    ASSERT_EQ(KeyringInHand::Read(key()).status, CredentialStore::Status::Failed) << "a keyring answered";
    EXPECT_EQ(logIn("s3cret"), (QList<QByteArray>{"K1XYZ-2", "s3cret", "sh/dx/50"}));
}

TEST(TerminalOlderEntry, WithoutAKeyringTheFifthFieldIsThePassword) {
    ChildTest child(QStringLiteral("OlderEntry.ChildWithoutAKeyring"));
    child.set(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    child.set(QLatin1String(kChildVar), QStringLiteral("1"));
    ASSERT_TRUE(child.run(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.said();
    EXPECT_TRUE(child.passed()) << child.said();
}

// With a keyring: none for the node leaves the fifth field in use; one it holds wins over it.
TEST_F(OlderEntry, TheKeyringsPasswordWinsOverTheFifthField) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the session keyring (testing/run-tests.sh)";
    const struct {
        const char* name;
        QByteArray inKeyring; // empty: no item
        QByteArray used;
    } rows[] = {
        {"the keyring holds none", {}, "s3cret"},
        {"the keyring holds one", "k3yring", "k3yring"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.inKeyring.isEmpty())
            ASSERT_TRUE(KeyringInHand::Remove(key()));
        else
            ASSERT_TRUE(KeyringInHand::Write(key(), QString::fromLatin1(row.inKeyring)));
        EXPECT_EQ(logIn(row.used), (QList<QByteArray>{"K1XYZ-2", row.used, "sh/dx/50"}));
    }
    KeyringInHand::Remove(key());
}

} // namespace
