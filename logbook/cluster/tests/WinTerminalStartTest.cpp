// The terminal the program reopens at its start: it connects by itself once it can, however late
// the keyring answers the reads of its nodes' passwords.
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/KeyringWait.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/LogDatabase.h"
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
    ASSERT_TRUE(DBModul::CreateDBFile(s.xdg.path(QStringLiteral("Log"))).has_value());
    const QString logFile = DBModul::DBase()->file();
    DBModul::ClearDBase();
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetString("LogName", logFile);
        p.root->SetBoolean("WinTerminalIsOpen", true);
        p.root->SetBoolean("AutoConnect", true);
        p.root->child("Cluster")->SetString("0", QStringLiteral("Test#127.0.0.1#%1#DL1ABC#").arg(node.port()));
        p.root->SetInteger("ClusterIndex", 1);
        p.Save();
    }
    {
        KeyringWait keyringWait;
        MenuBar1 bar;
        App app;
        app.quitProgram = [] {};
        app.linkPaths = {s.xdg.path("router"), s.xdg.path("mavrette"), s.xdg.path("cartelle")};
        bar.setApplicationTarget(&app);
        // The terminal is up and answering while its node's password is still on its way.
        bool shownWhileWaiting = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (WinTerminal* t : WinTerminal::Open())
                if (t->isVisible() && !t->PasswordsRead()) shownWhileWaiting = true;
        });
        look.start(20);
        app.Event_Open();
        QMainWindow* w = MainWindowKit::Widget(app.OpenMainWindow());
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(node.waitForLogin(20000)) << "the node saw no log-in";
        EXPECT_TRUE(shownWhileWaiting);
        WinTerminal* t = WinTerminal::Default();
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return t->TCP->state() == QAbstractSocket::ConnectedState; }))
            << t->windowTitle().toStdString();
        EXPECT_EQ(node.connectionsAccepted(), 1);
        for (WinTerminal* o : WinTerminal::Open())
            delete o;
        app.AdoptMainWindow(nullptr);
        w->removeEventFilter(&app);
        delete w;
    }
    Resets::all();
    DBModul::Reset();
}

TEST(TerminalAtStart, TheReopenedTerminalConnectsByItselfWhenTheKeyringAnswersLate) {
    SlowKeyring::ExpectChildPasses(QStringLiteral("TerminalAtStart.ChildALateKeyring"), kChildVar, 90000);
}

} // namespace
