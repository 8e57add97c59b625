// The contest runner drawer on a real log file, keying through a keyer router on a local socket:
// the Return-key cycle, saving through the main window, the function keys and its settings.
#include "logbook/operating/WinCWrunner.h"

#include "common/platform/LocalLink.h"
#include "common/ui/FormControls.h"
#include "logbook/app/MainWindow.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/operating/WinCW.h"
#include "logbook/app/tests/kit/EntryFormFixture.h"
#include "logbook/rig/WinMain_RigPorts.h"
#include "testing/LocalPeer.h"
#include "testing/WindowDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QToolButton>

namespace {

// Drives the drawer through keystrokes, buttons and menu actions, and reads the outcome from the
// socket peer, the log's table and the widgets. SetUp builds log, preferences, listening peer,
// main window and link in that order and opens the drawer last, so a test starts connected and
// without a call. What the peer collected is consumed when read, so an expectation covers only the
// traffic since the previous look. The runner pointer holds until the keyer window closes;
// openRunner() has to renew it after that.
class WinCWrunnerTest : public EntryFormFixture {
protected:
    std::unique_ptr<LocalPeer> router;
    WinCWrunner* runner = nullptr;

    void SetUp() override {
        EntryFormFixture::SetUp();
        makeLog();
        writePrefs([&](plistDict& d) {
            d.SetString("LogName", DBModul::DBase()->file());
            d.SetInteger("Autodate", 0);
        });
        // The peer must be listening before the main window's link tries to connect.
        router = std::make_unique<LocalPeer>(xdg.path("router"));
        ASSERT_TRUE(router->isListening());
        MainWindowKit::RunOpening(*w);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        app->AdoptMainWindow(MainWindowKit::Whole(w.get()));
        control<QComboBox>("PopupDate")->setCurrentIndex(0);
        AdifSettings::current().MyCall = "DL0XX";
        LocalLink* link = control<LocalLink>("IPCRouter");
        // The opening may already have connected the link. Both ends are then waited for, because
        // each learns of the connection separately.
        if (!link->isConnected()) link->connectToPeer();
        ASSERT_TRUE(router->isConnected() || router->waitForConnection());
        ASSERT_TRUE(QTest::qWaitFor([&] { return link->isConnected(); }, 5000));
        QTest::qWait(300);
        // 3 selects the router; with 0, no interface, no CW text would reach the peer.
        MainWindow::Get<WinMain_RigPorts>()->CW_Interface = 3;
        openRunner();
    }
    void TearDown() override {
        // The keyer window goes first, while the main window and the peer it works with still
        // exist; the base class comes last, reversing SetUp.
        WinCW::reset();
        router.reset();
        app->AdoptMainWindow(nullptr);
        EntryFormFixture::TearDown();
    }
    void openRunner() {
        WinCW& cw = WinCW::Open();
        // The click toggles, so the triangle must be folded on entry: with the drawer already open
        // this would close it and the assertion below would fail.
        cw.DisclosureTriangle1->click();
        runner = WinCWrunner::IfOpen();
        ASSERT_TRUE(runner);
        router->clearReceived();
    }
    // The CW texts the router got since the last look, without their command.
    QStringList sent() {
        QByteArray bytes = router->received();
        // This drops an incomplete last frame too, so sentAfter() waits for whole messages before
        // it calls here.
        router->clearReceived();
        QStringList texts;
        // Each entry keeps its command in front, as in "SendCW,TU DL0XX".
        for (const QByteArray& m : LocalLink::takeMessages(bytes))
            texts << QString::fromLatin1(m);
        return texts;
    }
    QStringList sentAfter(int count) {
        (void)QTest::qWaitFor(
            [&] {
                // Parsing a copy leaves the peer's bytes in place for the next poll and for
                // sent(). On a timeout the shorter list is returned, and the caller's comparison
                // reports it.
                QByteArray bytes = router->received();
                return LocalLink::takeMessages(bytes).size() >= count;
            },
            3000);
        return sent();
    }
    bool returnKey() {
        WindowDriver d(runner);
        return d.key("TextCall", Qt::Key_Return);
    }
    qint64 logged(const QString& call) {
        const auto rs = DBModul::Query("select count(*) from logbook where callsign=?", {call});
        if (DBModul::DBase()) DBModul::DBase()->Close();
        // -1 keeps a failed query from passing as a count of 0, which the refused save expects.
        return rs && !rs->empty() ? rs->integer(0, 0) : -1;
    }
    // Which quick button is shown pressed, 0 none.
    int pressed() const {
        // Button n is down in ESMmode n, so the tests compare the two numbers directly.
        for (int n = 1; n <= 3; ++n)
            if (runner->BevelQuick(n)->isDown()) return n;
        return 0;
    }
};

} // namespace

TEST_F(WinCWrunnerTest, ReturnSendsCqExchangeThenThanksAndSavesTheQso) {
    fillFormButCall();
    // The field keeps its placeholders; they are filled in on sending, here with MyCall, DL0XX.
    EXPECT_EQ(runner->TextJoker(1)->text(), "CQ CQ %MYCALL %MYCALL");
    EXPECT_EQ(runner->ESMmode, 1);
    EXPECT_EQ(pressed(), 1);
    EXPECT_FALSE(runner->PushLogQSO->isEnabled());
    ASSERT_TRUE(returnKey());
    // Without a call the mode stays 1, so Return repeats the CQ as often as it is pressed.
    ASSERT_TRUE(returnKey());
    EXPECT_EQ(sentAfter(2), (QStringList{"SendCW,CQ CQ DL0XX DL0XX", "SendCW,CQ CQ DL0XX DL0XX"}));
    EXPECT_EQ(runner->ESMmode, 1);

    WindowDriver d(runner);
    ASSERT_TRUE(d.type("TextCall", "dl1abc"));
    EXPECT_EQ(control<QLineEdit>("EditCall")->text(), "DL1ABC");
    EXPECT_EQ(runner->ESMmode, 2);
    EXPECT_EQ(pressed(), 2);
    EXPECT_TRUE(runner->PushLogQSO->isEnabled());
    ASSERT_TRUE(returnKey());
    EXPECT_EQ(sentAfter(1), QStringList{"SendCW,DL1ABC 5NN"});
    EXPECT_EQ(runner->ESMmode, 3);
    EXPECT_EQ(pressed(), 3);
    ASSERT_TRUE(returnKey());
    EXPECT_EQ(sentAfter(1), QStringList{"SendCW,TU DL0XX"});
    EXPECT_EQ(logged("DL1ABC"), 1);
    // Saving empties the main form's call; both mirrored fields follow, which brings the cycle
    // back to mode 1.
    EXPECT_TRUE(control<QLineEdit>("EditCall")->text().isEmpty());
    EXPECT_TRUE(runner->TextCall->text().isEmpty());
    EXPECT_TRUE(WinCW::IfOpen()->TextCall->text().isEmpty());
    EXPECT_EQ(runner->ESMmode, 1);
    EXPECT_FALSE(runner->exchangeSent);
}

TEST_F(WinCWrunnerTest, ARefusedSaveKeepsTheCallAndGoesBackToTheExchange) {
    fillFormButCall();
    control<QLineEdit>("EditTime")->setText("2400"); // one of the form's checks fails
    runner->TextCall->setText("F5XYZ");
    ASSERT_TRUE(returnKey());
    ASSERT_TRUE(returnKey());
    // The thanks text goes out even though the save is refused.
    EXPECT_EQ(sentAfter(2), (QStringList{"SendCW,F5XYZ 5NN", "SendCW,TU DL0XX"}));
    EXPECT_EQ(logged("F5XYZ"), 0);
    EXPECT_EQ(runner->TextCall->text(), "F5XYZ");
    EXPECT_EQ(control<QLineEdit>("EditCall")->text(), "F5XYZ");
    // Mode 2, not 3: the next Return sends the exchange again instead of retrying the save.
    EXPECT_EQ(runner->ESMmode, 2);
    EXPECT_FALSE(runner->exchangeSent);
}

TEST_F(WinCWrunnerTest, TheStateFollowsTheCallField) {
    struct Row {
        const char* what;
        std::function<void()> act;
        int mode;
        bool exchangeSent;
    };
    // The rows run in sequence, each starting from the state the one before left, so their order
    // matters. An empty call gives mode 1; otherwise exchangeSent decides between 2 and 3.
    // Changing G4ABC to G4ABD therefore stays in 3, and only emptying the field clears the flag.
    const std::vector<Row> rows{
        {"a call from the main window", [&] { control<QLineEdit>("EditCall")->setText("G4ABC"); }, 2, false},
        {"the exchange sent", [&] { runner->SendESM(); }, 3, true},
        {"the call changed", [&] { runner->TextCall->setText("G4ABD"); }, 3, true},
        {"a quick button changes nothing", [&] { runner->BevelQuick(1)->click(); }, 3, true},
        {"Escape changes nothing", [&] { WindowDriver(runner).key("TextJoker", Qt::Key_Escape, {}, 2); }, 3,
         true},
        {"the call emptied", [&] { runner->TextCall->clear(); }, 1, false},
        {"typed again", [&] { runner->TextCall->setText("G"); }, 2, false},
    };
    for (const Row& r : rows) {
        r.act();
        EXPECT_EQ(runner->ESMmode, r.mode) << r.what;
        EXPECT_EQ(runner->exchangeSent, r.exchangeSent) << r.what;
        EXPECT_EQ(pressed(), r.mode) << r.what;
        EXPECT_EQ(runner->PushLogQSO->isEnabled(), r.mode > 1) << r.what;
    }
    // Three of the seven steps transmit: the exchange, the quick button and Escape. Editing the
    // call sends nothing.
    EXPECT_EQ(sentAfter(3), (QStringList{"SendCW,G4ABC 5NN", "SendCW,CQ CQ DL0XX DL0XX", "CancelCW,"}));
}

TEST_F(WinCWrunnerTest, FunctionKeysSendTheirMessageFromAnyFieldWithoutAStateChange) {
    QTest::keyPress(runner->TextCall, Qt::Key_F2);
    QTest::keyRelease(runner->TextCall, Qt::Key_F2);
    QTest::keyPress(runner->TextJoker(1), Qt::Key_F3);
    QTest::keyRelease(runner->TextJoker(1), Qt::Key_F3);
    // With no call %HISCALL becomes empty, and the space after it remains in front of 5NN.
    EXPECT_EQ(sentAfter(2), (QStringList{"SendCW, 5NN", "SendCW,TU DL0XX"}));
    EXPECT_EQ(runner->ESMmode, 1);
    // Other keys reach the field, in capitals, up to its limit.
    WindowDriver d(runner);
    ASSERT_TRUE(d.replace("TextJoker", "cq test %mycall %mycall test", 1));
    ASSERT_TRUE(d.type("TextJoker", " and more", 1));
    // The limit is 30 here: the replaced text has 28 characters, so only " A" of the addition
    // fits.
    EXPECT_EQ(runner->TextJoker(1)->text(), "CQ TEST %MYCALL %MYCALL TEST A");
    ASSERT_TRUE(d.replace("TextJoker", "tu %mycall test 1", 3));
    // The third field stops at 15 characters, which cuts the final " 1".
    EXPECT_EQ(runner->TextJoker(3)->text(), "TU %MYCALL TEST");
}

TEST_F(WinCWrunnerTest, TextsAndAutoActivateSurviveReopeningAndClosingTheKeyerWindowClosesIt) {
    runner->TextJoker(2)->setText("%HISCALL 5NN 14");
    runner->enableMenuItems();
    ASSERT_TRUE(runner->menuAction("Window_AutoActivate", -1));
    EXPECT_TRUE(runner->AutoActivate);
    // Closed through its parent, the drawer must still store its text and option.
    WinCW::IfOpen()->close();
    EXPECT_FALSE(app->WinCWrunnerIsOpen);
    EXPECT_EQ(WinCWrunner::IfOpen(), nullptr);
    EXPECT_EQ(app->ActiveField, control<QLineEdit>("EditCall"));
    // The old drawer is gone, so the pointer is fetched anew before the stored values are checked.
    openRunner();
    EXPECT_EQ(runner->TextJoker(2)->text(), "%HISCALL 5NN 14");
    EXPECT_EQ(runner->TextJoker(3)->text(), "TU %MYCALL");
    EXPECT_TRUE(runner->AutoActivate);
    EXPECT_EQ(runner->focusWidget(), runner->TextCall);
    EXPECT_TRUE(runner->menuAction("WindowResetPosition", -1));
    EXPECT_EQ(runner->pos(), QPoint(20, 50));
}

TEST_F(WinCWrunnerTest, SaveQsoOfTheKeyerWindowSavesOnlyWithACallAndTheMirrorEmptiesItsField) {
    fillFormButCall();
    WinCW& cw = *WinCW::IfOpen();
    EXPECT_TRUE(cw.menuAction("QSOSaveQSO", -1));
    // An empty callsign is queried to catch a QSO saved without a call; the menu action itself
    // reports true either way.
    EXPECT_EQ(logged(""), 0);
    cw.TextCall->setText("ok1xyz");
    // Text set in the keyer window arrives here through the mirror, in capitals.
    EXPECT_EQ(runner->TextCall->text(), "OK1XYZ");
    EXPECT_TRUE(cw.menuAction("QSOSaveQSO", -1));
    EXPECT_EQ(logged("OK1XYZ"), 1);
    EXPECT_TRUE(cw.TextCall->text().isEmpty());
    EXPECT_TRUE(runner->TextCall->text().isEmpty());
    // A save from outside the Return cycle resets it as well.
    EXPECT_EQ(runner->ESMmode, 1);
}
