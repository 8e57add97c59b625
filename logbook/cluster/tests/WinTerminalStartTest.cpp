// The terminal the program reopens at its start: it connects by itself once it can, however late
// the keyring answers the reads of its nodes' passwords.
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/KeyringWait.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/Cluster.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/texts/Localisations.h"
#include "testing/KeyringInHand.h"
#include "testing/SlowKeyring.h"
#include "testing/TelnetNode.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr const char* kChildVar = "TALVOR_TERMINAL_START_CHILD";

// The settings and the log of a run that quit with the terminal open and auto-connect on, `node`
// its one node.
void aRunThatQuitWithTheTerminalOpen(TestSession& s, const TelnetNode& node) {
    ASSERT_TRUE(DBModul::CreateDBFile(s.xdg.path(QStringLiteral("Log"))).has_value());
    const QString logFile = DBModul::DBase()->file();
    DBModul::ClearDBase();
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    p.root->SetString("LogName", logFile);
    p.root->SetBoolean("WinTerminalIsOpen", true);
    p.root->SetBoolean("AutoConnect", true);
    p.root->child("Cluster")->SetString("0", QStringLiteral("Test#127.0.0.1#%1#DL1ABC#").arg(node.port()));
    p.root->SetInteger("ClusterIndex", 1);
    p.Save();
}

// The program as it starts for the operator; its windows go with it.
struct Started {
    KeyringWait keyringWait;
    MenuBar1 bar;
    App app;
    QMainWindow* w = nullptr;
    explicit Started(TestSession& s) {
        app.quitProgram = [] {};
        app.linkPaths = {s.xdg.path("router"), s.xdg.path("mavrette"), s.xdg.path("cartelle")};
        bar.setApplicationTarget(&app);
    }
    bool open() {
        app.Event_Open();
        w = MainWindowKit::Widget(app.OpenMainWindow());
        return w != nullptr;
    }
    ~Started() {
        for (WinTerminal* o : WinTerminal::Open())
            delete o;
        app.AdoptMainWindow(nullptr);
        if (w) w->removeEventFilter(&app);
        delete w;
    }
};

// The child, on a bus of its own whose keyring answers every search 1.5 s late: the program starts
// as it does for the operator, with a terminal open at the last quit and auto-connect on.
TEST(TerminalAtStart, ChildALateKeyring) {
    if (qEnvironmentVariableIsEmpty(kChildVar)) GTEST_SKIP() << "only run as the child of TheReopened...";
    SlowKeyring keyring(0);
    keyring.setSearchDelay(1500);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    TestSession s;
    DBModul::Reset();
    TelnetNode node;
    ASSERT_NO_FATAL_FAILURE(aRunThatQuitWithTheTerminalOpen(s, node));
    {
        Started program(s);
        // The terminal is up and answering while its node's password is still on its way.
        bool shownWhileWaiting = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (WinTerminal* t : WinTerminal::Open())
                if (t->isVisible() && !t->PasswordsRead()) shownWhileWaiting = true;
        });
        look.start(20);
        ASSERT_TRUE(program.open());
        EXPECT_TRUE(node.waitForLogin(20000)) << "the node saw no log-in";
        EXPECT_TRUE(shownWhileWaiting);
        WinTerminal* t = WinTerminal::Default();
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return t->TCP->state() == QAbstractSocket::ConnectedState; }))
            << t->windowTitle().toStdString();
        EXPECT_EQ(node.connectionsAccepted(), 1);
    }
    Resets::all();
    DBModul::Reset();
}

TEST(TerminalAtStart, TheReopenedTerminalConnectsByItselfWhenTheKeyringAnswersLate) {
    SlowKeyring::ExpectChildPasses(QStringLiteral("TerminalAtStart.ChildALateKeyring"), kChildVar, 90000);
}

constexpr const char* kRefusedChildVar = "TALVOR_TERMINAL_REFUSED_CHILD";

// How the keyring comes to give the password after it refused: at the operator's next connect,
// or at its unlock, which the program hears of on the bus and reads the password at, once, before
// any connect; the keyring may be locked again by the next connect then.
enum class GivenAt { NextConnect, Unlock };

// The keyring is locked and its unlock cancelled, so it refuses every read; the terminal reopened
// at the start logs in to a node on 127.0.0.1 that asks for its password.
void aCancelledUnlock(GivenAt at) {
    SlowKeyring keyring(0);
    keyring.setRefusing(true);
    ASSERT_TRUE(keyring.start()) << "the bus name is taken";
    TestSession s;
    DBModul::Reset();
    TelnetNode node;
    node.setPassword("node-pw");
    ASSERT_NO_FATAL_FAILURE(aRunThatQuitWithTheTerminalOpen(s, node));
    {
        Started program(s);
        ASSERT_TRUE(program.open());
        ASSERT_TRUE(node.waitForReceived("DL1ABC", 30000)) << "the node got no call";
        // The start-up command follows the log-in by a few seconds; a password prompt left
        // unanswered never gets it, however long the node waits there.
        EXPECT_FALSE(WindowDriver::waitUntil([&] { return node.received().contains("sh/dx"); }, 15000))
            << "the node's password prompt got the start-up command: " << node.received().constData();
        EXPECT_EQ(node.receivedLines(), QList<QByteArray>{"DL1ABC"});
        const QStringList told = s.notifier.notices.filter(QStringLiteral("could not be read from the credential store"));
        ASSERT_EQ(told.size(), 1) << s.notifier.messages.join('|').toStdString();
        EXPECT_TRUE(told[0].startsWith(Localisations::Msg_Nodepasswordnotread_().section(QStringLiteral("%1"), 0, 0)))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QLatin1String("Test"))) << told[0].toStdString();

        // The keyring unlocked meanwhile: the password is read again, and the node's prompt gets
        // it at the operator's next connect; nothing is told again, nothing written back.
        keyring.setRefusing(false);
        ASSERT_TRUE(KeyringInHand::Write(Cluster::CredentialKey(QStringLiteral("127.0.0.1"), node.port(),
                                                                QStringLiteral("DL1ABC")),
                                         QStringLiteral("node-pw")));
        const qsizetype writes = keyring.calls.filter(QStringLiteral("CreateItem")).size();
        if (at == GivenAt::Unlock) {
            const qsizetype secrets = keyring.calls.filter(QStringLiteral("GetSecret")).size();
            keyring.announceUnlock();
            // The keyring answers a call as it comes: once it has been asked for the secret, the
            // answer is on its way, and a lock after it changes nothing of that read.
            ASSERT_TRUE(WindowDriver::waitUntil(
                [&] { return keyring.calls.filter(QStringLiteral("GetSecret")).size() > secrets; }, 30000))
                << "no read at the unlock";
            keyring.setRefusing(true);
        }
        WinTerminal* t = WinTerminal::Default();
        ASSERT_NE(t, nullptr);
        WindowDriver terminal(t);
        ASSERT_TRUE(terminal.click(QStringLiteral("PushConnect"))) << "the disconnect";
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return terminal.text(QStringLiteral("PushConnect")) == "Connect"; }));
        ASSERT_TRUE(terminal.click(QStringLiteral("PushConnect"))) << "the connect";
        EXPECT_TRUE(node.waitForReceived("node-pw", 30000)) << node.received().constData();
        EXPECT_EQ(s.notifier.notices.filter(QStringLiteral("could not be read from the credential store")).size(), 1);
        EXPECT_EQ(keyring.calls.filter(QStringLiteral("CreateItem")).size(), writes) << "the program wrote to the keyring";
    }
    Resets::all();
    DBModul::Reset();
}

TEST(TerminalAtStart, ChildACancelledUnlock) {
    if (qEnvironmentVariableIsEmpty(kRefusedChildVar)) GTEST_SKIP() << "only run as the child of ANodeAsking...";
    for (const GivenAt at : {GivenAt::NextConnect, GivenAt::Unlock}) {
        SCOPED_TRACE(at == GivenAt::NextConnect ? "given at the next connect" : "given at the unlock");
        aCancelledUnlock(at);
    }
}

// A node asks for its password while the keyring refuses to give it: its prompt gets nothing, never
// the start-up command, and the operator is told why.
TEST(TerminalAtStart, ANodeAskingForAPasswordTheKeyringRefusedGetsNothingAndTheOperatorIsTold) {
    SlowKeyring::ExpectChildPasses(QStringLiteral("TerminalAtStart.ChildACancelledUnlock"), kRefusedChildVar, 120000);
}

} // namespace
