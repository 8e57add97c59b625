// The CW keyer window's speed range per interface, the K3's and the keyer router's speed and cancel,
// its form, keys, menu items, settings and the drawer.
#include "logbook/operating/tests/CWWindowTest.h"
#include "logbook/operating/WinCW.h"
#include <QLineEdit>
#include <QCheckBox>
#include <QSlider>

#include "common/ui/FormControls.h"
#include "logbook/operating/WinCWrunner.h"

#include <QPushButton>
#include <QToolButton>

TEST_F(CWWindowTest, TheSpeedRangeFollowsTheInterface) {
    struct Row {
        int cwInterface;
        int storedMin, storedMax; // 0: not stored
        int speed;
        int min, max, value;
        const char *minLabel, *maxLabel;
    };
    const Row rows[] = {
        {0, 15, 35, 30, 0, 100, 30, "10", "120"}, // none: the form's range and labels
        {1, 0, 0, 0, 10, 40, 10, "10", "40"},     // WinKeyer, nothing stored
        {1, 15, 35, 50, 15, 35, 35, "15", "35"},
        {2, 15, 35, 25, 8, 50, 25, "8", "50"}, // K3: its own range whatever is stored
        {3, 12, 60, 20, 12, 60, 20, "12", "60"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cwInterface);
        writePrefs([&](plistDict& d) {
            d.Remove("CWMin");
            d.Remove("CWMax");
            if (r.storedMin) d.SetInteger("CWMin", r.storedMin);
            if (r.storedMax) d.SetInteger("CWMax", r.storedMax);
        });
        w->CW_Interface = r.cwInterface;
        w->CWSpeed = r.speed;
        open();
        EXPECT_EQ(cw->SliderSpeed->minimum(), r.min);
        EXPECT_EQ(cw->SliderSpeed->maximum(), r.max);
        EXPECT_EQ(cw->SliderSpeed->value(), r.value);
        EXPECT_EQ(cw->StaticCWMin->text(), r.minLabel);
        EXPECT_EQ(cw->StaticCWMax->text(), r.maxLabel);
        // A speed not reported yet is not shown as the slider's rest position.
        EXPECT_EQ(cw->StaticCWSpeed->text(),
                  r.speed > 0 ? QStringLiteral("Speed: %1").arg(r.value) : QStringLiteral("Speed: --"));
        cw->close();
    }
}

TEST_F(CWWindowTest, AK3GetsItsSpeedAsThreeDigits) {
    FakeKenwood k3(FakeKenwood::Elecraft);
    ASSERT_NO_FATAL_FAILURE(openK3(k3));
    ASSERT_NO_FATAL_FAILURE(keyThroughK3(k3));
    open();
    EXPECT_EQ(cw->StaticCWMin->text(), "8");
    EXPECT_EQ(cw->StaticCWMax->text(), "50");
    drag({25});
    // The radio's own session polls it meanwhile: the speed command is one frame among them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return k3.frames().contains("KS025;"); }, 5000));
    w->tx->close();
}

TEST_F(CWWindowTest, TheRouterGetsSpeedAndCancelAndItsSpeedReportIsNotSentBack) {
    std::unique_ptr<LocalPeer> router = connectRouter();
    ASSERT_TRUE(router);
    QTest::qWait(300);
    w->CW_Interface = 3;
    WindowDriver d = open();
    router->clearReceived();
    drag({30});
    ASSERT_TRUE(d.click("PushCancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages(*router).size() >= 2; }, 5000));
    EXPECT_EQ(messages(*router), (QList<QByteArray>{"SetCWSpeed,\x1e", "CancelCW,"}));

    // The router's own speed and echo reach the window, hidden or not; nothing goes back.
    cw->Show(false);
    router->clearReceived();
    ASSERT_TRUE(router->write(LocalLink::frame("CWSpeed,\x14") + LocalLink::frame("CWEcho,TU")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cw->SliderSpeed->value() == 20; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cw->StaticCWin == "TU"; }, 5000));
    EXPECT_EQ(cw->StaticCWSpeed->text(), "Speed: 20");
    QTest::qWait(100);
    EXPECT_TRUE(router->received().isEmpty());
    drag({21});
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages(*router).size() >= 1; }, 5000));
    EXPECT_EQ(messages(*router), QList<QByteArray>{"SetCWSpeed,\x15"});
}

TEST_F(CWWindowTest, TheFormIsTheDesignsAndKeepsItsSize) {
    WindowDriver d = open();
    EXPECT_EQ(cw->centralWidget()->size(), QSize(780, 153));
    EXPECT_EQ(cw->minimumSize(), cw->maximumSize());
    cw->resize(900, 400);
    EXPECT_EQ(cw->centralWidget()->width(), 780);
    EXPECT_EQ(cw->windowTitle(), "CW");
    EXPECT_EQ(cw->BevelCW.count(), 8);
    EXPECT_EQ(d.text("StaticText1", 4), "Keyboard Mode");
    EXPECT_EQ(d.text("CheckWord"), "Full words");
    // Capitals and at most 15 characters in the call field.
    ASSERT_TRUE(d.type("TextCall", "dl1abc/p12345678901"));
    EXPECT_EQ(cw->TextCall->text(), "DL1ABC/P1234567");
    // Tab walks the entry fields and controls in the design's order, never a bevel button.
    QStringList order;
    QWidget* at = cw->TextJoker(1);
    for (int i = 0; i < 9; ++i) {
        order << at->objectName();
        at = at->nextInFocusChain();
        while (at->focusPolicy() == Qt::NoFocus || !at->isVisibleTo(cw) || at->objectName().isEmpty())
            at = at->nextInFocusChain();
    }
    EXPECT_EQ(order, (QStringList{"TextJoker(1)", "TextJoker(2)", "TextJoker(3)", "TextJoker(4)",
                                  "TextKeyboardMode", "CheckWord", "PushCancel", "SliderSpeed", "TextCall"}));
}

TEST_F(CWWindowTest, OpeningTakesCaptionsTagsAndOptionsAndClosingStoresThem) {
    writePrefs([&](plistDict& d) {
        d.SetString("CWBevelText2", "Test");
        d.SetBoolean("CheckWord", true);
        d.SetBoolean("WinCWAuto", true);
        plistWindow rec;
        rec.left = 100;
        rec.top = 120;
        rec.width = 780;
        rec.height = 500; // a stored height is never used
        d.SetWindow("WinCW", rec);
    });
    w->CW_Text[2] = "CQ TEST %MYCALL";
    WindowDriver d = open();
    EXPECT_TRUE(app->WinCWisOpen);
    EXPECT_EQ(d.text("BevelCW", 1), "F1");
    EXPECT_EQ(d.text("BevelCW", 2), "Test");
    EXPECT_EQ(cw->BevelCW(2)->toolTip(), "CQ TEST %MYCALL");
    EXPECT_TRUE(cw->CheckWord->isChecked());
    EXPECT_EQ(cw->centralWidget()->height(), 153);
    EXPECT_EQ(cw->focusWidget(), cw->TextKeyboardMode);
    cw->CheckWord->setChecked(false);
    cw->enableMenuItems();
    EXPECT_TRUE(bar->isChecked("Window_AutoActivate"));
    ASSERT_TRUE(cw->menuAction("Window_AutoActivate", -1));
    cw->move(200, 210);
    cw->close();
    EXPECT_FALSE(app->WinCWisOpen);
    EXPECT_EQ(app->ActiveField, EditCall);
    plist p(Paths::preferencesFile("TalvorOwn.plist"));
    EXPECT_FALSE(p.root->GetBoolean("CheckWord", true));
    EXPECT_FALSE(p.root->GetBoolean("WinCWAuto", true));
    // Reopened: where it was, with the designed height and empty joker fields.
    open();
    EXPECT_EQ(cw->TextJoker[1], "");
    EXPECT_EQ(cw->centralWidget()->height(), 153);
}

TEST_F(CWWindowTest, FunctionKeysSendTheFirstHeldMemoryOnlyWithAnInterface) {
    std::unique_ptr<LocalPeer> router = connectRouter();
    ASSERT_TRUE(router);
    QTest::qWait(300);
    for (int n = 1; n <= 8; ++n)
        w->CW_Text[std::size_t(n)] = QStringLiteral("m%1").arg(n);
    for (int cwInterface : {0, 3}) {
        SCOPED_TRACE(cwInterface);
        w->CW_Interface = cwInterface;
        open();
        router->clearReceived();
        // F3 held, then F1 pressed as well: the first held key in the order F1 to F8 counts.
        QTest::keyPress(cw->TextKeyboardMode, Qt::Key_F3);
        QTest::keyPress(cw->TextKeyboardMode, Qt::Key_F1);
        QTest::keyRelease(cw->TextKeyboardMode, Qt::Key_F1);
        QTest::keyRelease(cw->TextKeyboardMode, Qt::Key_F3);
        QTest::qWait(200);
        const QList<QByteArray> expected =
            cwInterface ? QList<QByteArray>{"SendCW,M3", "SendCW,M1"} : QList<QByteArray>{};
        EXPECT_EQ(messages(*router), expected);
        cw->close();
    }
}

TEST_F(CWWindowTest, TheMenuItemsActOnTheWindowAndTheMainForm) {
    [[maybe_unused]] WindowDriver d = open();
    cw->TextCall->setText("DL1ABC");
    EXPECT_EQ(EditCall->text(), "DL1ABC");
    EXPECT_TRUE(cw->menuAction("LogClear", -1));
    EXPECT_TRUE(cw->TextCall->text().isEmpty());
    EXPECT_TRUE(EditCall->text().isEmpty());
    // Without a call, Save QSO does nothing.
    const int beeps = notes->beeps;
    EXPECT_TRUE(cw->menuAction("QSOSaveQSO", -1));
    EXPECT_EQ(notes->beeps, beeps);
    EXPECT_TRUE(cw->menuAction("WindowResetPosition", -1));
    EXPECT_EQ(cw->pos(), QPoint(20, 50));
    EXPECT_TRUE(cw->menuAction("WindowsHide", -1));
    EXPECT_TRUE(cw->isHidden());
    EXPECT_TRUE(app->WinCWisOpen);
    // The mode field shows a hidden window again, with its joker texts.
    cw->TextJoker(4)->setText("73");
    EditMode->setText("CW");
    EXPECT_TRUE(cw->isVisible());
    EXPECT_EQ(cw->TextJoker[4], "73");
    EditMode->setText("SSB");
    EXPECT_TRUE(cw->isHidden());
    EXPECT_FALSE(cw->hasMenuHandler("QSODelete"));
    EXPECT_TRUE(cw->menuAction("WindowsClose", -1));
    EXPECT_FALSE(app->WinCWisOpen);
}

TEST_F(CWWindowTest, TheTriangleOpensTheDrawerAtTheBottomEdgeAndClosingTheWindowClosesIt) {
    WindowDriver d = open();
    ASSERT_TRUE(d.click("DisclosureTriangle1"));
    WinCWrunner* runner = WinCWrunner::IfOpen();
    ASSERT_TRUE(runner);
    EXPECT_TRUE(app->WinCWrunnerIsOpen);
    EXPECT_EQ(runner->centralWidget()->size(), QSize(750, 153));
    EXPECT_EQ(runner->y(), cw->frameGeometry().bottom() + 1);
    cw->move(cw->x() + 40, cw->y() + 30);
    EXPECT_EQ(runner->y(), cw->frameGeometry().bottom() + 1);
    EXPECT_EQ(cw->centralWidget()->size(), QSize(780, 153));
    cw->Show(false);
    EXPECT_TRUE(runner->isHidden());
    EXPECT_TRUE(app->WinCWrunnerIsOpen) << "hidden with its window, still open";
    cw->Show(true);
    EXPECT_TRUE(runner->isVisible());
    // Folding closes it.
    ASSERT_TRUE(d.click("DisclosureTriangle1"));
    EXPECT_FALSE(WinCWrunner::IfOpen());
    EXPECT_FALSE(app->WinCWrunnerIsOpen);
    // Closing the window closes the drawer, and the triangle is folded at the next opening.
    ASSERT_TRUE(d.click("DisclosureTriangle1"));
    ASSERT_TRUE(WinCWrunner::IfOpen());
    cw->close();
    EXPECT_FALSE(app->WinCWrunnerIsOpen);
    open();
    EXPECT_FALSE(cw->DisclosureTriangle1->isOpen());
}

TEST_F(CWWindowTest, TheDrawerOpensByItsNameWithItsWindowAndIsOpenUntilItsClose) {
    // By its name, as the window registry opens every window: the CW window, unfolded, with it.
    Windows::Show(QStringLiteral("WinCWrunner"));
    WinCWrunner* runner = WinCWrunner::IfOpen();
    ASSERT_TRUE(runner);
    ASSERT_TRUE(WinCW::IfOpen());
    EXPECT_TRUE(WinCW::IfOpen()->DisclosureTriangle1->isOpen());
    EXPECT_TRUE(runner->isVisible());
    EXPECT_TRUE(app->WinCWrunnerIsOpen);
    Windows::Show(QStringLiteral("WinCWrunner"));
    EXPECT_EQ(WinCWrunner::IfOpen(), runner) << "the open drawer, not a second one";
    // Hidden from the Window menu it stays open; closed from it, it is not, and its window stays.
    EXPECT_TRUE(runner->menuAction("WindowsHide", -1));
    EXPECT_TRUE(runner->isHidden());
    EXPECT_TRUE(app->WinCWrunnerIsOpen);
    EXPECT_TRUE(runner->menuAction("WindowsClose", -1));
    EXPECT_FALSE(app->WinCWrunnerIsOpen);
    ASSERT_TRUE(WinCW::IfOpen());
    // Asked for again while the triangle is still unfolded: a new drawer.
    Windows::Show(QStringLiteral("WinCWrunner"));
    ASSERT_TRUE(WinCWrunner::IfOpen());
    EXPECT_TRUE(WinCWrunner::IfOpen()->isVisible());
    EXPECT_TRUE(app->WinCWrunnerIsOpen);
}
