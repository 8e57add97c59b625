#include "common/platform/CredentialStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The real Secret Service answers only inside a session bus with an unlocked keyring
// (testing/run-tests.sh provides both); outside it the tests have nothing to talk to.
bool haveSessionBus() {
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// What `secret-tool` (libsecret's own program) finds under the item: the store as any other
// client sees it.
QString secretToolLookup(const QString& key) {
    QProcess p;
    p.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"),
                                            CredentialStore::service(), QStringLiteral("user"), key});
    if (!p.waitForFinished(20000)) return QStringLiteral("<timeout>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString uniqueKey(const QString& entry) {
    return CredentialStore::logItemName(
        QStringLiteral("/tmp/credtest-%1.rsd").arg(QUuid::createUuid().toString(QUuid::Id128)), entry);
}

} // namespace

TEST(CredentialStore, ItemNamesKeepLogFilesAndEntriesApart) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.rsd");
    const QString b = dir.filePath("sub/../b.rsd");
    EXPECT_NE(CredentialStore::logItemName(a, "lotwpassword"),
              CredentialStore::logItemName(b, "lotwpassword"));
    EXPECT_NE(CredentialStore::logItemName(a, "lotwpassword"),
              CredentialStore::logItemName(a, "eqslpassword"));
    // One file reached by two spellings of its path is one item.
    EXPECT_EQ(CredentialStore::logItemName(b, "x"), "x|" + dir.filePath("b.rsd"));
    EXPECT_TRUE(CredentialStore::logItemName(a, "lotwpassword").startsWith("lotwpassword|/"));
}

TEST(CredentialStore, WriteReadReplaceRemoveAgainstTheRealKeyring) {
    if (!haveSessionBus()) GTEST_SKIP() << "no session bus (run through testing/run-tests.sh)";
    const QString key = uniqueKey("lotwpassword");

    EXPECT_EQ(CredentialStore::read(key).status, CredentialStore::Status::NotFound);

    QString error;
    ASSERT_TRUE(CredentialStore::write(key, QStringLiteral("s3cr\u00e9t"), &error)) << error.toStdString();
    auto r = CredentialStore::read(key);
    EXPECT_EQ(r.status, CredentialStore::Status::Ok);
    EXPECT_EQ(r.text, QStringLiteral("s3cr\u00e9t"));
    if (!QStandardPaths::findExecutable("secret-tool").isEmpty()) {
        EXPECT_EQ(secretToolLookup(key), QStringLiteral("s3cr\u00e9t"));
    }

    // Replacing keeps one item; an empty secret is a secret, not a missing one.
    ASSERT_TRUE(CredentialStore::write(key, QString(), &error)) << error.toStdString();
    r = CredentialStore::read(key);
    EXPECT_EQ(r.status, CredentialStore::Status::Ok);
    EXPECT_TRUE(r.text.isEmpty());

    EXPECT_TRUE(CredentialStore::remove(key));
    EXPECT_EQ(CredentialStore::read(key).status, CredentialStore::Status::NotFound);
    EXPECT_TRUE(CredentialStore::remove(key)); // already gone
}

TEST(CredentialStore, NoSessionBusFailsAtOnceAndSaysSo) {
    // A child without a bus: the store must refuse quickly, with a message, and not hang.
    if (qEnvironmentVariableIsSet("CREDSTORE_CHILD")) {
        QString error;
        const bool ok = CredentialStore::write(uniqueKey("x"), "y", &error);
        const auto r = CredentialStore::read(uniqueKey("x"));
        std::printf("RESULT %d %d %s\n", ok ? 1 : 0, int(r.status), error.isEmpty() ? "noerror" : "error");
        return;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    env.insert("CREDSTORE_CHILD", "1");
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=CredentialStore.NoSessionBusFailsAtOnceAndSaysSo"});
    ASSERT_TRUE(p.waitForFinished(40000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains("RESULT 0 2 error")) << out.toStdString();
}
