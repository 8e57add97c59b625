// A quit signal where the logbook used to wait or to forget: the real program, on a bus of its own
// whose keyring keeps it waiting, refuses it or answers, with a terminal (numbers 1 and 3, connecting
// by itself) and a band map remembered from the last run and a node password still in the settings.
// Whenever the signal comes (early in the start, during the credential store's box, during its
// keyring call) the program ends within the quit's bound, and the settings file still remembers the
// windows of the last run.
#include "common/platform/CredentialStore.h"
#include "common/prefs/plist.h"
#include "logbook/db/DBModul.h"
#include "testing/SlowKeyring.h"
#include "testing/TelnetNode.h"
#include "testing/TempXdg.h"
#include "testing/WindowDriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

constexpr const char* kChildVar = "TALVOR_SIGNALLED_QUIT_CHILD";
// Start-up of a program built with the sanitizers takes a few seconds.
constexpr int kStartMs = 60000;
const QString kSearch = QStringLiteral("org.freedesktop.Secret.Service.SearchItems");

// One logbook in a process of its own, with settings of an earlier run: a station log, the
// terminals 1 and 3 open with auto-connect on, one band map open, and the node's password still in
// the settings' fifth field (the start moves it into the keyring).
class Logbook {
public:
    Logbook() {
        EXPECT_TRUE(DBModul::CreateDBFile(xdg_.path(QStringLiteral("Station"))).has_value());
        const QString station = DBModul::DBase() ? DBModul::DBase()->file() : QString();
        DBModul::ClearDBase();
        plist p(prefsFile());
        p.root->SetString(QStringLiteral("LogName"), station);
        for (const char* key :
             {"WinTerminalIsOpen", "WinTerminalIsOpen_3", "WinAddBandmapIsOpen_1", "AutoConnect"})
            p.root->SetBoolean(QLatin1String(key), true);
        p.root->child(QStringLiteral("Cluster"))
            ->SetString(QStringLiteral("0"),
                        QStringLiteral("Test#127.0.0.1#%1#DL1ABC#s3cret").arg(node_.port()));
        p.root->SetInteger(QStringLiteral("ClusterIndex"), 1);
        p.Save();
    }
    ~Logbook() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(10000);
    }

    void start() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("talvor.platform.info=true"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setStandardOutputFile(QProcess::nullDevice());
        QObject::connect(&process_, &QProcess::readyReadStandardError, &process_,
                         [this] { said_ += process_.readAllStandardError(); });
        process_.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Talvor"));
        ASSERT_TRUE(process_.waitForStarted(kStartMs));
    }
    bool running() const { return process_.state() == QProcess::Running; }
    void signal(int number) { ASSERT_EQ(::kill(pid_t(process_.processId()), number), 0); }
    bool endsWithin(int ms) {
        return WindowDriver::waitUntil([this] { return !running(); }, ms);
    }
    // Ended by its quit with exit code 0; `early`: or by the signal itself, when it came before the
    // program took the signals (nothing was open then).
    bool endedCleanly(bool early = false) const {
        if (said_.contains("AddressSanitizer")) return false;
        if (process_.exitStatus() == QProcess::NormalExit) return process_.exitCode() == 0;
        return early && !said_.contains("received: quitting");
    }
    const QByteArray& said() const { return said_; }

    // The windows of the last run, as the settings file remembers them now.
    QStringList rememberedWindows() const {
        plist p(prefsFile());
        QStringList open;
        for (const char* key : {"WinTerminalIsOpen", "WinTerminalIsOpen_3", "WinAddBandmapIsOpen_1"})
            if (p.root->GetBoolean(QLatin1String(key), false)) open << QLatin1String(key);
        return open;
    }
    static QStringList windowsOfTheLastRun() {
        return {"WinTerminalIsOpen", "WinTerminalIsOpen_3", "WinAddBandmapIsOpen_1"};
    }

private:
    static QString prefsFile() { return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")); }

    TempXdg xdg_;
    QTemporaryDir runtime_;
    TelnetNode node_;
    QProcess process_;
    QByteArray said_;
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
    EXPECT_TRUE(logbook.said().contains("did not answer before the program quit"))
        << logbook.said().toStdString();
    EXPECT_EQ(logbook.rememberedWindows(), Logbook::windowsOfTheLastRun());
}

TEST(SignalledQuit, ASignalDuringAKeyringCallThatNeverAnswersEndsTheProgramWithinTheQuitsBound) {
    const SlowKeyring::Child child = SlowKeyring::RunOnOwnBus(
        QStringLiteral("SignalledQuit.ChildAKeyringThatNeverAnswers"), kChildVar, 200000);
    if (!child.available) GTEST_SKIP() << "needs dbus-run-session";
    EXPECT_TRUE(child.clean()) << child.said();
    EXPECT_TRUE(child.out.contains(QLatin1String("[  PASSED  ] 1 test"))) << child.said();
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
    const SlowKeyring::Child child =
        SlowKeyring::RunOnOwnBus(QStringLiteral("SignalledQuit.ChildSignalsAtStartUp"), kChildVar, 250000);
    if (!child.available) GTEST_SKIP() << "needs dbus-run-session";
    EXPECT_TRUE(child.clean()) << child.said();
    EXPECT_TRUE(child.out.contains(QLatin1String("[  PASSED  ] 1 test"))) << child.said();
}

} // namespace
