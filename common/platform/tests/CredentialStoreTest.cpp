#include "common/platform/CredentialStore.h"
#include "common/platform/KeyringModule.h"
#include "testing/ChildTest.h"
#include "testing/KeyringInHand.h"
#include "testing/LogCatcher.h"
#include "testing/SlowKeyring.h"
#include "testing/TickGapWatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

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

    EXPECT_EQ(KeyringInHand::Read(key).status, CredentialStore::Status::NotFound);

    QString error;
    ASSERT_TRUE(KeyringInHand::Write(key, QStringLiteral("s3cr\u00e9t"), &error)) << error.toStdString();
    auto r = KeyringInHand::Read(key);
    EXPECT_EQ(r.status, CredentialStore::Status::Ok);
    EXPECT_EQ(r.text, QStringLiteral("s3cr\u00e9t"));
    if (!QStandardPaths::findExecutable("secret-tool").isEmpty()) {
        EXPECT_EQ(secretToolLookup(key), QStringLiteral("s3cr\u00e9t"));
    }

    // Replacing keeps one item.
    ASSERT_TRUE(KeyringInHand::Write(key, QStringLiteral("other"), &error)) << error.toStdString();
    EXPECT_EQ(KeyringInHand::Read(key).text, QStringLiteral("other"));

    EXPECT_TRUE(KeyringInHand::Remove(key));
    EXPECT_EQ(KeyringInHand::Read(key).status, CredentialStore::Status::NotFound);
    EXPECT_TRUE(KeyringInHand::Remove(key)); // already gone
}

TEST(CredentialStore, NoSessionBusFailsAtOnceAndSaysSo) {
    // A child without a bus: the store must refuse quickly, with a message, and not hang.
    if (qEnvironmentVariableIsSet("CREDSTORE_CHILD")) {
        QString error;
        const bool ok = KeyringInHand::Write(uniqueKey("x"), "y", &error);
        const auto r = KeyringInHand::Read(uniqueKey("x"));
        std::printf("RESULT %d %d %s\n", ok ? 1 : 0, int(r.status), error.isEmpty() ? "noerror" : "error");
        return;
    }
    ChildTest child(QStringLiteral("CredentialStore.NoSessionBusFailsAtOnceAndSaysSo"));
    child.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    child.set("CREDSTORE_CHILD", "1");
    ASSERT_TRUE(child.run(40000));
    const QString out = QString::fromUtf8(child.out);
    EXPECT_TRUE(out.contains("RESULT 0 2 error")) << out.toStdString();
}

namespace {
constexpr const char* kSlowChildVar = "TALVOR_SLOW_KEYRING_CHILD";
}

// The child, on a bus of its own with the slow keyring as its only Secret Service: a write whose
// prompt is answered after 40 s, as a real one is when the operator is away.
TEST(CredentialStoreSlow, ChildWithASlowKeyring) {
    if (qEnvironmentVariableIsEmpty(kSlowChildVar)) GTEST_SKIP() << "only run as the child of ALateKeyringAnswer...";
    SlowKeyring keyring(40000);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    int notes = 0, open = 0;
    CredentialStore::setWaitNote([&](bool waiting) {
        if (waiting) ++notes;
        open += waiting ? 1 : -1;
    });
    // The event loop keeps turning while the call waits: a window would keep painting.
    TickGapWatch ticks(100);
    ticks.start();
    QElapsedTimer t;
    t.start();
    QString error;
    const bool written = KeyringInHand::Write(QStringLiteral("late|/tmp/late.rsd"), QStringLiteral("late-secret"), &error);
    const qint64 waited = t.elapsed();
    ticks.stop();
    std::printf("WRITTEN %d WAITED %lld ERROR %s\n", written ? 1 : 0, waited, error.toUtf8().constData());
    std::printf("NOTES %d OPEN %d TICKS %d GAP %lld\n", notes, open, ticks.ticks(), ticks.longestGapMs());
    std::fflush(stdout);
    // The prompt completes later; the job is still there to take its answer.
    const bool late = QTest::qWaitFor([] { return CredentialStore::lateAnswers() > 0; }, 30000);
    std::printf("LATE %d STORED %s\n", late ? 1 : 0, keyring.stored.value(QStringLiteral("late|/tmp/late.rsd")).constData());
    std::printf("CALLS %s\n", keyring.calls.join(QLatin1Char(' ')).toUtf8().constData());
    std::fflush(stdout);
    // The rest of the program goes on with the store: a read is answered at once.
    const CredentialStore::ReadResult r = KeyringInHand::Read(QStringLiteral("other|/tmp/late.rsd"));
    std::printf("READ %d\n", int(r.status));
    std::fflush(stdout);
}

// A keyring that answers its prompt long after the call gave up: the call reports it was not kept
// (the caller tells the user), the window's loop keeps turning with a note up, and the late answer
// reaches a job that is still alive (no freed memory; the sanitizers watch) and is dropped.
TEST(CredentialStoreSlow, ALateKeyringAnswerIsTakenSafelyAndTheLoopKeepsTurning) {
    const SlowKeyring::Child child =
        SlowKeyring::RunOnOwnBus(QStringLiteral("CredentialStoreSlow.ChildWithASlowKeyring"), kSlowChildVar, 150000);
    if (!child.available) GTEST_SKIP() << "needs dbus-run-session";
    EXPECT_TRUE(child.clean()) << child.said();
    const QString& out = child.out;
    EXPECT_TRUE(out.contains(QLatin1String("WRITTEN 0 "))) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("did not answer in time"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("NOTES 1 OPEN 0 "))) << out.toStdString();
    // Every tick came while the call waited (the watch ran only around it): a loop held for the
    // whole wait shows none. The longest gap is printed above, for the log, not judged.
    const QRegularExpressionMatch ticked = QRegularExpression(QStringLiteral("TICKS (\\d+)")).match(out);
    ASSERT_TRUE(ticked.hasMatch()) << out.toStdString();
    EXPECT_GE(ticked.captured(1).toInt(), 10) << "the loop stood still while the call waited";
    // The prompt was really shown over the bus and completed after the wait.
    EXPECT_TRUE(out.contains(QLatin1String("org.freedesktop.Secret.Prompt.Prompt"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("LATE 1 STORED late-secret"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("READ 1"))) << out.toStdString(); // not found, answered
}

// Without its module the store is not reached: every call fails at once, says which file is
// missing, and the program tells it once in its log.
TEST(CredentialStore, WithoutTheKeyringModuleEveryCallFailsAtOnceSayingWhy) {
    QTemporaryDir empty;
    Keyring::setFolderForTests(empty.path());
    auto log = std::make_unique<LogCatcher>();
    const auto r = KeyringInHand::Read(uniqueKey("lotwpassword"));
    QString error;
    const bool written = KeyringInHand::Write(uniqueKey("lotwpassword"), "x", &error);
    const QStringList warnings = log->warnings().filter("the credential store cannot be reached");
    log.reset();
    Keyring::setFolderForTests(QString());
    EXPECT_EQ(r.status, CredentialStore::Status::Failed);
    EXPECT_TRUE(r.error.endsWith("/libtalvor_keyring.so is missing")) << r.error.toStdString();
    EXPECT_FALSE(written);
    EXPECT_EQ(error, r.error);
    EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
}
