// A quit signal while the logbook waits or has windows to remember: the real program, on a bus of
// its own whose keyring keeps it waiting, refuses it or answers, with a terminal (numbers 1 and 3,
// connecting by itself) and a band map remembered from the last run and a node password still in
// the settings.
// Whenever the signal comes (early in the start, during the credential store's box, during its
// keyring call) the program ends within the quit's bound, and the settings file still remembers the
// windows of the last run.
#include "common/platform/CredentialStore.h"
#include "logbook/app/tests/LogbookProcess.h"
#include "testing/SlowKeyring.h"
#include "testing/WindowDriver.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <QFile>

#include <memory>

namespace {

constexpr const char* kChildVar = "TALVOR_SIGNALLED_QUIT_CHILD";
constexpr int kStartMs = LogbookProcess::kStartMs;
const QString kSearch = QStringLiteral("org.freedesktop.Secret.Service.SearchItems");

// The node's password still in the settings' fifth field: the start moves it into the keyring.
class Logbook : public LogbookProcess {
public:
    Logbook()
        : LogbookProcess(QStringLiteral("s3cret")) {}
};

// The child, on a bus of its own: the keyring never answers the start's read of the node's
// password; SIGTERM while the call waits.
TEST(SignalledQuit, ChildAKeyringThatNeverAnswers) {
    if (qEnvironmentVariableIsEmpty(kChildVar))
        GTEST_SKIP() << "only run as the child of ASignalDuringAKeyring...";
    SlowKeyring keyring(0);
    keyring.setSearchDelay(10 * 60 * 1000);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    Logbook logbook;
    logbook.start();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return keyring.calls.contains(kSearch) || !logbook.running(); },
                                        kStartMs))
        << "the start's read of the node's password; " << logbook.said().toStdString();
    ASSERT_TRUE(logbook.running()) << logbook.said().toStdString();
    QElapsedTimer since;
    since.start();
    logbook.signal(SIGTERM);
    ASSERT_TRUE(logbook.endsWithin(kStartMs)) << "the quit's end; " << logbook.said().toStdString();
    const qint64 took = since.elapsed();
    std::printf("ENDED %lld ms after the signal\n", took);
    EXPECT_TRUE(logbook.endedCleanly()) << logbook.said().toStdString();
    // The call was given up for the quit, not waited out: the keyring's own wait is twice this.
    EXPECT_LT(took, CredentialStore::kTimeoutMs / 2);
    // The read is not waited for: the node's password, which the store never took, stays in the
    // settings file.
    QFile prefs(Logbook::prefsFile());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("s3cret")) << "the node's password is lost";
    EXPECT_EQ(logbook.rememberedWindows(), Logbook::windowsOfTheLastRun());
}

TEST(SignalledQuit, ASignalDuringAKeyringCallThatNeverAnswersEndsTheProgramWithinTheQuitsBound) {
    SlowKeyring::ExpectChildPasses(
        QStringLiteral("SignalledQuit.ChildAKeyringThatNeverAnswers"), kChildVar, 200000);
}

// The child: a signal early in the start (the claim, the settings, the log, the windows being
// reopened, depending on the machine), during the box that says the keyring refused the node's
// password, and during a keyring call that never answers.
TEST(SignalledQuit, ChildSignalsAtStartUp) {
    if (qEnvironmentVariableIsEmpty(kChildVar))
        GTEST_SKIP() << "only run as the child of ASignalAtStartUp...";
    SlowKeyring keyring(0);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    enum class When { AfterMs, DuringTheBox, DuringTheWait };
    const struct {
        const char* name;
        When when;
        int ms;
    } cases[] = {
        {"during the keyring call", When::DuringTheWait, 0},
        {"during the keyring's box", When::DuringTheBox, 0},
        {"100 ms after the start", When::AfterMs, 100},
        {"400 ms after the start", When::AfterMs, 400},
        {"1500 ms after the start", When::AfterMs, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keyring.setSearchDelay(c.when == When::DuringTheWait ? 10 * 60 * 1000 : 0);
        keyring.setRefusing(c.when == When::DuringTheBox);
        keyring.calls.clear();
        Logbook logbook;
        logbook.start();
        if (c.when == When::AfterMs) {
            QTest::qWait(c.ms);
        } else {
            ASSERT_TRUE(WindowDriver::waitUntil(
                [&] { return !keyring.calls.isEmpty() || !logbook.running(); }, kStartMs))
                << "the start's keyring call; " << logbook.said().toStdString();
            // The box comes once the refusal is in; a signal just before it has the same end.
            if (c.when == When::DuringTheBox) QTest::qWait(300);
        }
        ASSERT_TRUE(logbook.running()) << logbook.said().toStdString();
        logbook.signal(SIGTERM);
        ASSERT_TRUE(logbook.endsWithin(kStartMs)) << "the quit's end; " << logbook.said().toStdString();
        EXPECT_TRUE(logbook.endedCleanly(c.when == When::AfterMs)) << logbook.said().toStdString();
        EXPECT_EQ(logbook.rememberedWindows(), Logbook::windowsOfTheLastRun())
            << logbook.said().toStdString();
    }
}

TEST(SignalledQuit, ASignalAtStartUpLeavesTheWindowsOfTheLastRunRemembered) {
    SlowKeyring::ExpectChildPasses(QStringLiteral("SignalledQuit.ChildSignalsAtStartUp"), kChildVar, 250000);
}

} // namespace
