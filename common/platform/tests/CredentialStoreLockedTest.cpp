// A keyring whose login collection is locked and whose unlock prompt is cancelled (here it cannot
// be shown: there is no display) answers a read as if it held nothing. Debian's gnome-keyring on a
// bus of the test's own: what it holds is "not read", never "not there", and neither a write nor a
// removal takes anything from it.
#include "common/platform/CredentialStore.h"
#include "testing/KeyringInHand.h"
#include "testing/SlowKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr const char* kChildVar = "TALVOR_LOCKED_KEYRING_CHILD";
const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kRoot = QStringLiteral("/org/freedesktop/secrets");
const QString kLogin = QStringLiteral("/org/freedesktop/secrets/collection/login");

QDBusMessage serviceCall(const QString& method) {
    return QDBusMessage::createMethodCall(kSecrets, kRoot, QStringLiteral("org.freedesktop.Secret.Service"), method);
}

// How many items under `key` the keyring holds locked.
int lockedItems(const QString& key) {
    QDBusMessage search = serviceCall(QStringLiteral("SearchItems"));
    search << QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("user"), key},
                                                         {QStringLiteral("server"), CredentialStore::service()}});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(search, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return -1;
    QList<QDBusObjectPath> locked;
    reply.arguments().at(1).value<QDBusArgument>() >> locked;
    return int(locked.size());
}

bool loginLocked() {
    QDBusMessage get = QDBusMessage::createMethodCall(kSecrets, kLogin, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusReply<QDBusVariant> reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 10000);
    return reply.isValid() && reply.value().variant().toBool();
}

} // namespace

TEST(CredentialStoreLocked, ChildWithALockedKeyring) {
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "only run as the child of CredentialStoreLocked.ALocked...";
    qDBusRegisterMetaType<QMap<QString, QString>>();
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    // A keyring of its own: its own home and runtime folder, no display for its prompts.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("run")));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                    QFileDevice::ExeOwner);
    QProcess daemon;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    daemon.setProcessEnvironment(env);
    daemon.start(QStringLiteral("gnome-keyring-daemon"), {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    ASSERT_TRUE(daemon.waitForStarted(10000));
    daemon.write("talvor-locked");
    daemon.closeWriteChannel();
    ASSERT_TRUE(daemon.waitForFinished(20000)) << "the keyring daemon did not start";
    ASSERT_TRUE(QTest::qWaitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kSecrets).value(); }, 20000));

    const QString key = QStringLiteral("lotwpassword|/tmp/locked.rsd");
    QString error;
    ASSERT_TRUE(KeyringInHand::Write(key, QStringLiteral("kept-secret"), &error)) << error.toStdString();
    QDBusMessage lock = serviceCall(QStringLiteral("Lock"));
    lock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kLogin)});
    QDBusConnection::sessionBus().call(lock, QDBus::Block, 10000);
    ASSERT_TRUE(loginLocked()) << "the keyring did not lock";
    ASSERT_EQ(lockedItems(key), 1);

    {
        SCOPED_TRACE("a read of what the locked keyring holds is not read, and says why");
        const CredentialStore::ReadResult r = KeyringInHand::Read(key);
        EXPECT_EQ(r.status, CredentialStore::Status::Failed);
        EXPECT_TRUE(r.error.contains(QLatin1String("keyring is locked"))) << r.error.toStdString();
        EXPECT_TRUE(r.text.isEmpty());
    }
    {
        SCOPED_TRACE("a read of what it does not hold is not found");
        EXPECT_EQ(KeyringInHand::Read(QStringLiteral("eqslpassword|/tmp/locked.rsd")).status,
                  CredentialStore::Status::NotFound);
    }
    {
        SCOPED_TRACE("a write and a removal take nothing from it");
        EXPECT_FALSE(KeyringInHand::Write(key, QStringLiteral("other"), &error));
        EXPECT_FALSE(KeyringInHand::Remove(key, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(lockedItems(key), 1) << "the locked item went";
    }
}

TEST(CredentialStoreLocked, ALockedKeyringsItemIsNotReadNeverAbsentAndNothingIsTakenFromIt) {
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        GTEST_SKIP() << "needs gnome-keyring";
    SlowKeyring::ExpectChildPasses(QStringLiteral("CredentialStoreLocked.ChildWithALockedKeyring"), kChildVar, 200000);
}
