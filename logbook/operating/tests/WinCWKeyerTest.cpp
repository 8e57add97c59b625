// The CW keyer window on a WinKeyer on a pseudo-terminal: what the keyer receives from the memory,
// quick and keyboard sending, the slider and Cancel TX, and what its reports do to the window.
#include "logbook/operating/tests/CWWindowTest.h"
#include "logbook/operating/WinCW.h"
#include <QLineEdit>
#include <QCheckBox>
#include <QSlider>

#include "common/ui/FormControls.h"

#include <QToolButton>

namespace {

class WinCWKeyerTest : public CWWindowTest {
protected:
    FakeWinKeyer keyer;
    void SetUp() override {
        CWWindowTest::SetUp();
        writePrefs([&](plistDict& d) {
            d.SetString("CWPortName", keyer.slavePath());
            d.SetBoolean("CWModeBit3", true); // serial echo
        });
        keyer.charMs = 1;
        w->CW_Interface_Org = 1;
        w->InitCW();
        ASSERT_EQ(w->CW_Interface, 1);
        // The start-up ends with the pot's answer, the lowest speed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->CWSpeed == 10 && keyer.speed == 10; }, 6000));
        QTest::qWait(50);
        keyer.received.clear();
        frames0 = keyer.frames().size();
    }
    // The frames the keyer got since the start-up.
    QList<QByteArray> since() const { return keyer.frames().mid(frames0); }
    bool receivedIs(const QByteArray& text) {
        return QTest::qWaitFor([&] { return keyer.received == text; }, 2000);
    }
    qsizetype frames0 = 0;
};

} // namespace

TEST_F(WinCWKeyerTest, AMemoryGoesOutWithTheCallAndTheJokerTextFilledIn) {
    WindowDriver d = open();
    w->CW_Text[3] = "%HISCALL %1";
    ASSERT_TRUE(d.type("TextCall", "dl1abc"));
    EXPECT_EQ(EditCall->text(), "DL1ABC");
    ASSERT_TRUE(d.type("TextJoker", "5nn", 1));
    ASSERT_TRUE(d.click("BevelCW", 3));
    EXPECT_TRUE(receivedIs("DL1ABC 5NN")) << keyer.received.constData();
    // The quick button sends its joker text as it stands, placeholders and all.
    keyer.received.clear();
    ASSERT_TRUE(d.type("TextJoker", "%1 tu", 2));
    ASSERT_TRUE(d.click("BevelQuick", 2));
    EXPECT_TRUE(receivedIs("%1 TU")) << keyer.received.constData();
}

TEST_F(WinCWKeyerTest, TheKeyboardFieldSendsWhatItShows) {
    struct Row {
        bool words;
        QString typed; // "\b" is Backspace, "\r" Return, "\t" Tab
        QByteArray sent;
        QString shown;
    };
    const Row rows[] = {
        {true, "CQ TEST ", "CQ TEST ", "CQ TEST "},
        {true, "CQX\b ", "CQ ", "CQ "},
        {true, "CQ\r\tDE ", "CQDE ", "CQDE "},
        {false, "a\r\tb", "AB", "ab"},
        {false, "ab\bc", "ABC", "ac"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed.toStdString());
        WindowDriver d = open();
        cw->CheckWord->setChecked(r.words);
        keyer.received.clear();
        for (QChar c : r.typed) {
            const Qt::Key special = c == '\b'   ? Qt::Key_Backspace
                                    : c == '\r' ? Qt::Key_Return
                                    : c == '\t' ? Qt::Key_Tab
                                                : Qt::Key_unknown;
            if (special != Qt::Key_unknown)
                ASSERT_TRUE(d.key("TextKeyboardMode", special));
            else
                ASSERT_TRUE(d.type("TextKeyboardMode", QString(c)));
        }
        EXPECT_TRUE(receivedIs(r.sent)) << keyer.received.constData();
        EXPECT_EQ(cw->TextKeyboardMode->text(), r.shown);
        cw->close();
    }
}

TEST_F(WinCWKeyerTest, AnUnfinishedWordOutlivesTheClearedFieldAndTheCaretStaysAtTheEnd) {
    WindowDriver d = open();
    cw->CheckWord->setChecked(true);
    cw->TimerDelete->setInterval(50);
    ASSERT_TRUE(d.type("TextKeyboardMode", "CQ TE"));
    EXPECT_TRUE(cw->TimerDelete->isActive());
    EXPECT_TRUE(cw->TimerDelete->isSingleShot());
    cw->TextKeyboardMode->setCursorPosition(1);
    EXPECT_EQ(cw->TextKeyboardMode->cursorPosition(), 5);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return cw->TextKeyboardMode->text().isEmpty(); }, 2000));
    EXPECT_EQ(cw->CWWord, "TE");
    ASSERT_TRUE(d.type("TextKeyboardMode", "ST "));
    EXPECT_TRUE(receivedIs("CQ TEST ")) << keyer.received.constData();
}

TEST_F(WinCWKeyerTest, CancelTxAndEscapeClearTheKeyersBuffer) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        WindowDriver d = open();
        const qsizetype before = keyer.frames().size();
        ASSERT_TRUE(escape ? d.key("TextCall", Qt::Key_Escape) : d.click("PushCancel"));
        ASSERT_TRUE(keyer.waitForFrames(int(before) + 1));
        EXPECT_EQ(keyer.frames().mid(before), QList<QByteArray>{hex("0a")});
    }
}

TEST_F(WinCWKeyerTest, ADragSendsEverySpeedPassed) {
    open();
    EXPECT_EQ(cw->SliderSpeed->minimum(), 10);
    EXPECT_EQ(cw->SliderSpeed->maximum(), 40);
    EXPECT_TRUE(since().isEmpty()); // opening sends no speed
    drag({11, 12, 13});
    ASSERT_TRUE(keyer.waitForFrames(int(frames0) + 3));
    EXPECT_EQ(since(), (QList<QByteArray>{hex("020b"), hex("020c"), hex("020d")}));
    EXPECT_EQ(cw->StaticCWSpeed->text(), "Speed: 13");
    EXPECT_EQ(w->CWSpeed, 10); // only the keyer's reports change it
}

TEST_F(WinCWKeyerTest, ThePotMovesSliderAndLabelAndTheNextMoveIsSentAlsoAfterAnEqualReport) {
    open();
    // The keyer code answers the pot with the speed command; the slider adds nothing.
    keyer.turnPot(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cw->SliderSpeed->value() == 15; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(cw->StaticCWSpeed->text(), "Speed: 15");
    EXPECT_EQ(since(), QList<QByteArray>{hex("020f")});
    EXPECT_FALSE(cw->SpeedSetFromTx);
    // The same speed again: the slider does not change, and the operator's move still goes out.
    keyer.turnPot(5);
    ASSERT_TRUE(keyer.waitForFrames(int(frames0) + 2));
    EXPECT_FALSE(cw->SpeedSetFromTx);
    drag({16});
    ASSERT_TRUE(keyer.waitForFrames(int(frames0) + 3));
    EXPECT_EQ(since().last(), hex("0210"));
}

TEST_F(WinCWKeyerTest, TheEchoKeepsTheLast100CharactersAndGoesOnWhileTheWindowIsHidden) {
    open();
    cw->StaticCWin = QString(120, 'x');
    cw->Show(false);
    w->SendCW("test");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cw->StaticCWin.contains("TEST"); }, 2000));
    QTest::qWait(50);
    const QString shown = cw->findChild<FormLabel*>("StaticCWin")->text();
    EXPECT_EQ(shown, cw->StaticCWin);
    EXPECT_LE(shown.size(), 101);
    EXPECT_TRUE(shown.startsWith(QString(90, 'x')));
    EXPECT_TRUE(shown.trimmed().endsWith("xTEST")) << shown.toStdString();
    cw->Show(true);
    EXPECT_TRUE(cw->isVisible());
}
