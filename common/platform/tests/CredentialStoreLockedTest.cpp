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
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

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

void lockLogin() {
    QDBusMessage lock = serviceCall(QStringLiteral("Lock"));
    lock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kLogin)});
    QDBusConnection::sessionBus().call(lock, QDBus::Block, 10000);
}

// The operator's unlock of the login collection, with its password and without a prompt, as
// gnome-keyring offers it to its own tools.
bool unlockLogin(const QByteArray& password) {
    QDBusMessage open = serviceCall(QStringLiteral("OpenSession"));
    open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage opened = QDBusConnection::sessionBus().call(open, QDBus::Block, 10000);
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() < 2) return false;
    const QDBusObjectPath session = opened.arguments().at(1).value<QDBusObjectPath>();
    QDBusArgument secret;
    secret.beginStructure();
    secret << session << QByteArray() << password << QStringLiteral("text/plain");
    secret.endStructure();
    QDBusMessage unlock = QDBusMessage::createMethodCall(
        kSecrets, kRoot, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
        QStringLiteral("UnlockWithMasterPassword"));
    unlock << QVariant::fromValue(QDBusObjectPath(kLogin)) << QVariant::fromValue(secret);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(unlock, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// A call to the keyring and its answer through the event loop: what the keyring announced before
// it answered has reached every receiver by then.
bool roundTrip() {
    QDBusMessage get = QDBusMessage::createMethodCall(kSecrets, kLogin, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    QDBusPendingCallWatcher answer(QDBusConnection::sessionBus().asyncCall(get, 10000));
    bool answered = false;
    QObject::connect(&answer, &QDBusPendingCallWatcher::finished, [&answered] { answered = true; });
    return QTest::qWaitFor([&answered] { return answered; }, 20000);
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
    {
        SCOPED_TRACE("what was not read is read again once the operator unlocks the keyring, once");
        ASSERT_FALSE(CredentialStore::watchingForUnlock()) << "a watch before anything was not read";
        std::optional<CredentialStore::ReadResult> again;
        int runs = 0;
        CredentialStore::afterUnlock(nullptr, [&] {
            ++runs;
            CredentialStore::read(key, nullptr, [&again](const CredentialStore::ReadResult& r) { again = r; });
        });
        QObject gone;
        int runsOfGone = 0;
        auto* context = new QObject(&gone);
        CredentialStore::afterUnlock(context, [&runsOfGone] { ++runsOfGone; });
        delete context;
        EXPECT_TRUE(CredentialStore::watchingForUnlock());
        // A lock again (the collection stays locked) runs nothing.
        lockLogin();
        ASSERT_TRUE(loginLocked());
        ASSERT_TRUE(unlockLogin("talvor-locked")) << "the test's unlock of the keyring";
        ASSERT_FALSE(loginLocked());
        ASSERT_TRUE(QTest::qWaitFor([&] { return again.has_value(); }, 20000)) << "no read again at the unlock";
        EXPECT_EQ(again->status, CredentialStore::Status::Ok) << again->error.toStdString();
        EXPECT_EQ(again->text, "kept-secret");
        EXPECT_EQ(runsOfGone, 0) << "run for a context that is gone";
        EXPECT_FALSE(CredentialStore::watchingForUnlock()) << "the watch outlived the unlock";

        // A wish made now: the lock that comes next is a change of the collection that leaves it
        // locked and runs nothing; the unlock after it runs the wish, once, and not the first again.
        int runsNow = 0;
        CredentialStore::afterUnlock(nullptr, [&runsNow] { ++runsNow; });
        lockLogin();
        ASSERT_TRUE(loginLocked());
        ASSERT_TRUE(roundTrip());
        EXPECT_EQ(runsNow, 0) << "run at the lock";
        EXPECT_TRUE(CredentialStore::watchingForUnlock());
        ASSERT_TRUE(unlockLogin("talvor-locked"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return runsNow > 0; }, 20000)) << "no run at the second unlock";
        ASSERT_TRUE(roundTrip());
        EXPECT_EQ(runsNow, 1);
        EXPECT_FALSE(CredentialStore::watchingForUnlock());
        EXPECT_EQ(runs, 1);
        // Nothing was written back: the item holds what it held.
        EXPECT_EQ(KeyringInHand::Read(key).text, "kept-secret");
        EXPECT_EQ(lockedItems(key), 0);
    }
}

TEST(CredentialStoreLocked, ALockedKeyringsItemIsNotReadNeverAbsentAndNothingIsTakenFromIt) {
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        GTEST_SKIP() << "needs gnome-keyring";
    SlowKeyring::ExpectChildPasses(QStringLiteral("CredentialStoreLocked.ChildWithALockedKeyring"), kChildVar, 200000);
}
