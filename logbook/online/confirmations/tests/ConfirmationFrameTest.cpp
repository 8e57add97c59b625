// What the confirmation windows share, seen with a main window in front of a real log: the
// open-log check, stored bounds and check box, the Window menu, the download at opening, the
// close steps, the country status in the main window, and the cluster terminal's held-back lines.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "common/platform/NetworkStatus.h"
#include "common/ui/OutputArea.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/online/confirmations/WinLotWin.h"
#include "logbook/online/confirmations/WinQSLIn.h"
#include "testing/TelnetNode.h"
#include "testing/TestCa.h"
#include "testing/WindowDriver.h"

#include <QTcpSocket>

namespace {

// Tests that need a menu choice point `front` at a window first; the menu bar asks for it through
// the provider set in SetUp, so bar->choose() acts on whichever window the test last put there.
class Frame : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        app->WinMainIsOpen = true;
        // The lambda reads the member when it is called, so assigning `front` is enough to change
        // windows and no new provider is needed.
        bar->setFrontWindowProvider([this] { return front; });
    }
    // Both windows are closed before the base class takes the session down, so that none outlives
    // the log and settings it works with, even when a failed ASSERT left a test early.
    void TearDown() override {
        WinLotWin::CloseInstance();
        WinQSLIn::CloseInstance();
        OnlineTest::TearDown();
    }
    // Not owned, and not reset when the window goes: point it at the new window before the next
    // menu choice.
    QWidget* front = nullptr;
};

TEST_F(Frame, WithoutALogOnlyTheMessageAndNothingStored) {
    for (const char* name : {"WinLotWin", "WinQSLIn"}) {
        SCOPED_TRACE(name);
        // Cleared per window, so the comparison below proves exactly one message for this name and
        // not a leftover of the one before.
        s.notifier.messages.clear();
        Windows::Show(QLatin1String(name));
        EXPECT_EQ(s.notifier.messages, QStringList{"There is no open Log file!"});
        ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinLotWin::instance() && !WinQSLIn::instance(); }));
    }
    // Read from disk after both refusals. An absent key would also pass if it were misspelt; for
    // "WinQSLin" the next test bears out the spelling by finding it after a close.
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    EXPECT_FALSE(p.root->Exists(QStringLiteral("LoTWIn")));
    EXPECT_FALSE(p.root->Exists(QStringLiteral("WinQSLin")));
    EXPECT_TRUE(asked.filter("Clublog").isEmpty());
}

TEST_F(Frame, BoundsAndCheckBoxComeBackAndTheWindowMenuActs) {
    openLog({{"DL1AB"}});
    WinLotWin* lw = WinLotWin::Show();
    ASSERT_NE(lw, nullptr);
    lw->setGeometry(130, 140, 520, 410);
    lw->CheckAuto->setChecked(true);
    front = lw;
    ASSERT_TRUE(bar->choose(QStringLiteral("WindowResetPosition")));
    const QRect placed = lw->geometry();
    // Only the size is compared: the reset may move the window, but must not undo the 520 by 410
    // set above.
    EXPECT_EQ(placed.size(), QSize(520, 410));
    // Hide closes the LoTW window; its bounds and check box are stored.
    ASSERT_TRUE(bar->choose(QStringLiteral("WindowsHide")));
    // From here the old pointer is dead; it is assigned again by the next Show() before it is
    // used.
    ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinLotWin::instance(); }));
    lw = WinLotWin::Show();
    EXPECT_EQ(lw->size(), QSize(520, 410));
    EXPECT_TRUE(lw->CheckAuto->isChecked());

    WinQSLIn* qw = WinQSLIn::Show();
    front = qw;
    ASSERT_TRUE(bar->choose(QStringLiteral("WindowsHide")));
    // The paper QSL window only hides: it stays with its contents.
    EXPECT_EQ(WinQSLIn::instance(), qw);
    EXPECT_FALSE(qw->isVisible());
    // Text typed into the hidden window and found again after Show(), together with the same
    // pointer, shows that the window was kept and not built anew.
    qw->EditCall->setText("DL1AB");
    EXPECT_EQ(WinQSLIn::Show(), qw);
    EXPECT_EQ(qw->EditCall->text(), "DL1AB");
    ASSERT_TRUE(bar->choose(QStringLiteral("WindowsClose")));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinQSLIn::instance(); }));
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    EXPECT_TRUE(p.root->Exists(QStringLiteral("WinQSLin")));
}

// The first case meets all three conditions and expects one request; each further case drops one
// of them and expects none. The button follows the account alone: without network or check box it
// stays enabled, with an empty password it does not.
TEST_F(Frame, DownloadAtOpeningOnlyWithNetworkAccountAndCheckBox) {
    LocalHttpServer lotw(LocalHttpServer::Scheme::Https);
    FakeServices lotwServices(lotw);
    TestCa::TrustedByDefault trust;
    lotwServices.setLotwAccount("op", "pw", "<PROGRAMID:4>LoTW<eoh>\n<APP_LoTW_EOF>\n");
    openLog({{"DL1AB"}});
    struct Case {
        bool network, checkBox;
        const char* password;
        int requests;
        bool buttonEnabled;
    } cases[] = {
        {true, true, "pw", 1, true},
        {false, true, "pw", 0, true},
        {true, false, "pw", 0, true},
        {true, true, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.network << c.checkBox << c.password);
        lotw.clearRequests();
        // Written before Show(), so that the check box and the address are in place when the
        // window opens and decides on its download.
        writePrefs([&](plistDict& d) {
            d.SetCheckbox(QStringLiteral("CheckAuto"), c.checkBox);
            d.SetString(QStringLiteral("LoTWReportURL"),
                        lotw.url("/lotwuser/lotwreport.adi").replace("http://", "https://"));
        });
        online->LotWUser = "op";
        online->LotWPassWord = QLatin1String(c.password);
        const bool up = c.network;
        // The lambda holds its own copy of the flag, so it stays valid after this pass of the loop
        // has ended.
        MainWindowKit::SetNetworkAvailable(*main, [up] { return up; });
        WinLotWin* lw = WinLotWin::Show();
        // In the first case the download may already run and have turned the button off, so a busy
        // client counts as enabled.
        EXPECT_EQ(lw->PushReadARRL->isEnabled() || lw->client().busy(), c.buttonEnabled);
        if (c.requests)
            EXPECT_TRUE(lotw.waitForRequests(c.requests));
        else
            QTest::qWait(50); // a request that should not come has nothing to wait for
        EXPECT_EQ(lotw.requests().size(), c.requests);
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !lw->client().busy() && !lw->importing(); }));
        lw->close();
        ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinLotWin::instance(); }));
    }
}

TEST_F(Frame, CloseClearsTheFormAfterASelectionAndHandsChangesToClubLog) {
    openLog({{"DL1AB"}});
    // This flag is shared by the whole program and outlives the fixture, hence the reset to false
    // further down.
    Clublog::RealTime = true;
    for (const bool select : {false, true}) {
        SCOPED_TRACE(select);
        asked.clear();
        control<QLineEdit>("EditCall")->setText("K1ABC");
        control<QLineEdit>("EditName")->setText("Joe");
        WinLotWin* lw = WinLotWin::Show();
        lw->TakePage("<PROGRAMID:4>LoTW<eoh>\n<CALL:5>DL1AB<BAND:3>20M<MODE:2>CW<QSO_DATE:8>20240501"
                     "<TIME_ON:4>1200<QSL_RCVD:1>Y<eor>\n<APP_LoTW_EOF>\n",
                     true);
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return !lw->importing(); }));
        if (select) {
            // Selecting the row loads its QSO into the main form, over the typed K1ABC. That is
            // what makes the close clear the form; in the round without a selection the operator's
            // own text, K1ABC and Joe, must survive.
            lw->ListQSO->setCurrentItem(lw->ListQSO->topLevelItem(0));
            EXPECT_EQ(control<QLineEdit>("EditCall")->text(), "DL1AB");
        }
        lw->close();
        ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinLotWin::instance(); }));
        EXPECT_EQ(control<QLineEdit>("EditCall")->text(), select ? "" : "K1ABC");
        EXPECT_EQ(control<QLineEdit>("EditName")->text(), select ? "" : "Joe");
        // The modification upload runs at every close, also without an import.
        EXPECT_EQ(asked.filter("Clublog.ModifyInit").size(), 1);
    }
    Clublog::RealTime = false;
    asked.clear();
    WinLotWin::Show()->close();
    ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinLotWin::instance(); }));
    // The upload the last close started may still be answered now, on a busy machine: what this
    // close must not do is hand the changes over.
    EXPECT_TRUE(asked.filter("Clublog.ModifyInit").isEmpty()) << asked.join(u'\n').toStdString();
}

TEST_F(Frame, PaperQslSearchShowsTheCountryInTheMainWindowAndCloseHandsBack) {
    openLog({{"DL1AB", "W", "W", "X"}});
    // The country key is taken from the log itself, so the test does not depend on a number
    // written here.
    const QString key = DBModul::QueryOnce(QStringLiteral("select dxcc from logbook"))->text(0, 0);
    WinQSLIn* qw = WinQSLIn::Show();
    // Stale text is put in first: the empty label below then proves that the search cleared it.
    control<FormLabel>("StaticDXCCInfo2")->setText("old");
    qw->EditCall->setText("DL1AB");
    qw->EditCall_LostFocus();
    EXPECT_EQ(control<FormLabel>("StaticDXCCInfo1")->text(), key);
    EXPECT_EQ(control<FormLabel>("StaticStatDXCC")->text(), DBModul::GetDXCCInfoString(key));
    EXPECT_EQ(control<FormLabel>("StaticDXCCInfo2")->text(), "");
    EXPECT_EQ(control<FormLabel>("StaticModeInfo")->text().size(), 3);
    // A call not in the log leaves the labels as they were.
    control<FormLabel>("StaticDXCCInfo1")->setText("kept");
    qw->EditCall->setText("K9ZZZ");
    qw->EditCall_LostFocus();
    EXPECT_EQ(control<FormLabel>("StaticDXCCInfo1")->text(), "kept");
    // The count covers both searches, so the call that was found made no sound and the missing one
    // beeped once.
    EXPECT_EQ(s.notifier.beeps, 1);

    Clublog::RealTime = true;
    qw->close();
    ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinQSLIn::instance(); }));
    // The active field has to move back to the main form, because the window's own fields are gone
    // after the close.
    EXPECT_EQ(app->ActiveField, control<QLineEdit>("EditCall"));
    EXPECT_EQ(asked.filter("Clublog.ModifyInit").size(), 1);
    Clublog::RealTime = false;
}

TEST_F(Frame, ATerminalReadsWhatItHeldBackWhenTheImportEnds) {
    TelnetNode node;
    ASSERT_TRUE(node.isListening());
    openLog({{"DL1AB"}});
    WinTerminal* t = WinTerminal::OpenNew();
    ASSERT_NE(t, nullptr);
    t->TCP->connectToHost(QStringLiteral("127.0.0.1"), node.port());
    // The prompt proves that text from the node reaches the terminal before the import starts;
    // otherwise a line missing later could just mean no connection.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().contains("login:"); }));
    WinLotWin* lw = WinLotWin::Show();
    // One row a slice and no time budget spread the forty records over many turns of the loop,
    // which leaves the node time to send its line during the import.
    lw->SliceRows = 1;
    lw->SliceBudgetMs = 0;
    QString page = "<PROGRAMID:4>LoTW<eoh>\n";
    for (int i = 0; i < 40; ++i)
        page += "<CALL:5>DL1AB<BAND:3>20M<MODE:2>CW<QSO_DATE:8>20240501<TIME_ON:4>1200<QSL_RCVD:1>Y<eor>\n";
    lw->TakePage(page + "<APP_LoTW_EOF>\n", true);
    ASSERT_TRUE(lw->importing());
    node.sendRaw("held back line\r\n");
    // Unread bytes in the socket mean that the line has arrived and was left there. The second
    // condition ends the wait if the import was quicker.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->TCP->bytesAvailable() > 0 || !lw->importing(); }, 60000));
    if (lw->importing()) {
        EXPECT_FALSE(t->EditIn->toPlainText().contains("held back line"));
    }
    // Forty one-row slices, each a turn of the event loop: a loaded machine takes its time.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !lw->importing(); }, 60000));
    // Checked without a further wait: once importing() is false, the terminal must already have
    // read what it left in the socket.
    EXPECT_TRUE(t->EditIn->toPlainText().contains("held back line"));
    t->close();
}

} // namespace
