// The K3's own encoder and decoder through its text buffer, with a K3 on a pseudo-terminal whose
// buffer sends a character every 100 ms and which decodes text of its own.
#include "logbook/operating/tests/WinRTTYTest.h"
#include "logbook/operating/WinRTTY.h"

#include <QTextBlock>

class WinRTTYK3Test : public WinRTTYTest {
protected:
    void SetUp() override {
        WinRTTYTest::SetUp();
        k3.textBuffer = true;
        k3.textCharMs = 100;
        // The K3 panel open before the K3 is attached, so the radio hears only the window's questions.
        ASSERT_TRUE(openK3Panel());
        ASSERT_NO_FATAL_FAILURE(openK3(k3));
        settle({&k3});
        // The transceiver module's K3 reply handling hands "TB" replies to the open window.
        TRCVR::asked.install([this](const QString& s) { trcvr << s; });
        open("RTTY", [](plistDict& d) {
            d.SetInteger("RTTYInterface", 4);
            d.SetString("RTTYText1", "%TXCQ DE DL1ABC%RX");
        });
        WinRTTY::K3PanelTimer = [this](bool on) { panelTimer << on; };
    }
    void TearDown() override {
        WinRTTY::K3PanelTimer = nullptr;
        w->tx->close();
        WinRTTYTest::TearDown();
    }
    QStringList framesText() const {
        QStringList out;
        for (const QByteArray& f : k3.frames())
            out << QString::fromLatin1(f);
        return out;
    }
    // The colour of the receive area's text at the first place of `text`.
    QColor colourOf(const QString& text) const {
        const QString all = rt->EditRTTY->toPlainText();
        const qsizetype at = all.indexOf(text);
        if (at < 0) return {};
        QTextCursor c(rt->EditRTTY->document());
        c.setPosition(int(at) + 1);
        return c.charFormat().foreground().color();
    }
    FakeKenwood k3{FakeKenwood::Elecraft};
    QList<bool> panelTimer;
};

TEST_F(WinRTTYK3Test, AMacroGoesOutInPartsEchoesAndEndsWithReceive) {
    // Receiving: the K3's decoded text in yellow, nothing written but the questions.
    k3.received = "RYRY";
    ASSERT_TRUE(QTest::qWaitFor([&] { return rt->EditRTTY->toPlainText().contains("RYRY"); }, 5000));
    EXPECT_EQ(colourOf("RYRY"), QColor(230, 230, 40));
    EXPECT_TRUE(framesText().filter(QRegularExpression("^(KY|RX)")).isEmpty());

    rt->SendMemory(1);
    EXPECT_EQ(panelTimer, QList<bool>{false});
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesText().contains("RX;"); }, 10000));
    EXPECT_EQ(framesText().filter(QRegularExpression("^KY")),
              (QStringList{"KY CQ DE;", "KY  DL1A;", "KY BC;"}));
    EXPECT_EQ(k3.sentText, "CQ DE DL1ABC");
    // Two empty replies, half a second apart, before the return to receive.
    const QStringList f = framesText();
    const qsizetype lastKy = f.lastIndexOf(QRegularExpression("^KY"));
    EXPECT_GE(f.mid(lastKy).filter("TB;").size(), 2);
    EXPECT_EQ(f.last(), "RX;");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rt->EditRTTY->toPlainText().contains("CQ DE DL1ABC"); }, 3000));
    EXPECT_EQ(colourOf("CQ DE DL1ABC"), QColor(255, 255, 255));
    EXPECT_FALSE(rt->BevelTX->isChecked());
    EXPECT_FALSE(rt->PTTshouldBeOn);
    EXPECT_EQ(panelTimer, (QList<bool>{false, true}));
    // The K3 still decodes: the timer keeps asking at 100 ms.
    EXPECT_TRUE(rt->TimerK3SendRTTY->isActive());
    EXPECT_EQ(rt->TimerK3SendRTTY->interval(), 100);
}

TEST_F(WinRTTYK3Test, IdleTimeFillsWithAFullStopAndASemicolonNeverEndsTheCommand) {
    k3.silent = true;
    rt->Transmit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesText().contains("TB;"); }, 2000));
    ASSERT_EQ(rt->TimerK3SendRTTY->interval(), 100);
    rt->TB(QByteArray("TB000;"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesText().contains("KY .;"); }, 2000));
    k3.clearFrames();
    for (int i = 0; i < 30; ++i)
        rt->TB(QByteArray("TB000;"));
    QTest::qWait(150);
    EXPECT_FALSE(framesText().contains("KY .;"));
    rt->TB(QByteArray("TB000;"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesText().contains("KY .;"); }, 2000));

    // A ";" in the queue (a QSO field, PSK typing) is not handed over; the count follows.
    k3.clearFrames();
    rt->RTTYTextToSend = "A;B";
    rt->TB(QByteArray("TB100;"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesText().contains("KY AB;"); }, 2000));
    // The K3 still holds the full stop (it reports one character): nothing is echoed yet.
    EXPECT_EQ(rt->SentText2K3, ".AB");
    EXPECT_EQ(rt->SentxText2K3, 3);
    // Cancelling writes "RX;" and leaves the K3's timer asking.
    rt->CancelTX();
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesText().contains("RX;"); }, 2000));
    EXPECT_EQ(rt->SentxText2K3, 0);
    EXPECT_TRUE(rt->TimerK3SendRTTY->isActive());
    EXPECT_EQ(panelTimer, (QList<bool>{false, true}));
}

TEST_F(WinRTTYK3Test, ClosingWhileTheK3SendsTellsItToReceive) {
    k3.silent = true;
    rt->RTTYTextToSend = "CQ CQ CQ";
    rt->Transmit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesText().contains("TB;"); }, 2000));
    k3.clearFrames();
    rt->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesText().contains("RX;"); }, 1000));
    EXPECT_EQ(panelTimer, (QList<bool>{false, true}));
}
