// FSK through the keyer router: the codes of each text, one per message, their pacing, the PTT
// messages around a transmission, the reverse, a link that is down and a window closed mid-way.
#include "logbook/operating/tests/WinRTTYTest.h"
#include "logbook/operating/WinRTTY.h"

#include "testing/ModemLineCatcher.h"

#include <QLineEdit>

namespace {

QList<QByteArray> codes(std::initializer_list<int> list) {
    QList<QByteArray> out;
    for (int c : list)
        out << QByteArrayLiteral("SendRTTY,") + char(c);
    return out;
}

} // namespace

class WinRTTYRouterTest : public WinRTTYTest {
protected:
    // An FSK window with the router connected, keyed by the router's PTT.
    void SetUp() override {
        WinRTTYTest::SetUp();
        link = router();
        ASSERT_TRUE(link);
        open("RTTY", [](plistDict& d) {
            d.SetInteger("RTTYInterface", 2);
            d.SetInteger("RTTYPTT", 4);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return link->texts().contains("InitFskPort,"); }, 5000));
        link->clear();
    }
    // The messages from the first code on, once `count` have come.
    bool waitMessages(qsizetype count, int timeoutMs = 10000) {
        return runUntil([&] { return link->messages().size() >= count; }, timeoutMs);
    }
    std::unique_ptr<RouterPeer> link;
};

TEST_F(WinRTTYRouterTest, TextGoesOutAsOneCodePerMessageWithItsShiftsAndPacing) {
    // The event loop's own stalls (the reading of a message comes late behind another event) are
    // measured alongside and widen the tolerance by as much.
    TickGapWatch loop(20);
    loop.start();
    rt->RTTYTextToSend = "73 de" + QString(QChar(1)) + "A1\r";
    rt->Transmit();
    // "PTT,1", then the codes of "73 de", then, after the end marker, "PTT,0".
    const QList<QByteArray> want =
        QList<QByteArray>{"PTT,1"} + codes({27, 7, 1, 31, 4, 31, 9, 1}) + QList<QByteArray>{"PTT,0"};
    ASSERT_TRUE(waitMessages(want.size()));
    EXPECT_EQ(link->texts(), want);
    EXPECT_FALSE(rt->BevelTX->isChecked());
    EXPECT_FALSE(rt->TimerSendRTTY->isActive());
    EXPECT_TRUE(rt->TimerCocoaPoll->isActive());
    // Text behind the marker waits for the next transmission.
    EXPECT_EQ(rt->RTTYTextToSend, "A1\r");
    // Ticks: 7 after FIGS, E, space after LTRS, D after LTRS, E; then the end wait of 180 ms.
    const QList<RouterPeer::Message>& m = link->messages();
    // Message indexes: 1 FIGS, 2 "7", 3 "3", 4 LTRS, 5 space, 6 LTRS, 7 D, 8 E, 9 PTT,0; each gap
    // from the first message of a tick to the first of the next.
    // Times as they came; the tolerance grows by the time the thread waited for a CPU between
    // the two messages and by the loop's longest stall, both of which only a loaded machine adds.
    const double stall = double(loop.worstLatenessMs());
    auto within = [&](int from, int to, double ms) {
        const double waited = (m[to].rawMs - m[to].atMs) - (m[from].rawMs - m[from].atMs);
        EXPECT_NEAR(m[to].rawMs - m[from].rawMs, ms, 20 + waited + stall) << from << "->" << to;
    };
    within(1, 3, 340);
    within(4, 6, 340);
    within(6, 8, 340);
    within(3, 4, 170);
    within(8, 9, 170 + 180);
    // Codes that leave together in one tick come in one read of the link.
    EXPECT_EQ(m[2].read, m[1].read) << "FIGS and the 7 left in different turns";

    // The next transmission: "A1" and a Return; LTRS fill while the queue is empty.
    link->clear();
    rt->Transmit();
    const QList<QByteArray> next = QList<QByteArray>{"PTT,1"} + codes({31, 3, 27, 23, 2, 8, 31, 2, 31, 31});
    ASSERT_TRUE(waitMessages(next.size()));
    EXPECT_EQ(link->texts().mid(0, next.size()), next);
    const RouterPeer::Message &a = link->messages()[next.size() - 2], &b = link->messages()[next.size() - 1];
    EXPECT_NEAR(b.rawMs - a.rawMs, 170,
                20 + (b.rawMs - b.atMs) - (a.rawMs - a.atMs) + double(loop.worstLatenessMs()));
    // The echo shows the line end as the platform's and the carriage return.
    EXPECT_TRUE(rt->EditRTTY->toPlainText().contains("73 de"));
    EXPECT_TRUE(rt->EditRTTY->toPlainText().endsWith("A1\n\n")) << rt->EditRTTY->toPlainText().toStdString();
    rt->Receive();
    ASSERT_TRUE(runUntil([&] { return link->texts().contains("PTT,0"); }, 5000));
}

TEST_F(WinRTTYRouterTest, ReverseAndCancel) {
    rt->BevelTXRev->click();
    ASSERT_TRUE(waitMessages(1));
    EXPECT_EQ(link->texts(), QList<QByteArray>{"FskReverse,1"});
    link->clear();
    rt->RTTYTextToSend = "RYRYRYRYRY";
    rt->Transmit();
    ASSERT_TRUE(waitMessages(3));
    rt->CancelTX();
    ASSERT_TRUE(runUntil([&] { return link->texts().contains("PTT,0"); }, 2000));
    const qsizetype sent = link->messages().size();
    QTest::qWait(400);
    EXPECT_EQ(link->messages().size(), sent);
    EXPECT_TRUE(rt->RTTYTextToSend.isEmpty());
    EXPECT_TRUE(rt->TimerCocoaPoll->isActive());
}

TEST_F(WinRTTYRouterTest, ALinkDownWritesNothingAndKeepsTheQueue) {
    rt->RTTYTextToSend = "CQ";
    rt->Transmit();
    ASSERT_TRUE(waitMessages(1));
    EXPECT_EQ(link->texts().first(), "PTT,1");
    link->link().disconnectPeer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !IPCRouter->isConnected(); }, 5000));
    const QString left = rt->RTTYTextToSend;
    const qsizetype sent = link->messages().size();
    QTest::qWait(500);
    EXPECT_EQ(rt->RTTYTextToSend, left);
    EXPECT_EQ(link->messages().size(), sent);
    EXPECT_TRUE(rt->TimerSendRTTY->isActive());
}

TEST_F(WinRTTYRouterTest, ClosingMidTransmissionReleasesThePtt) {
    const QString text = QStringLiteral("CQ CQ CQ DE DL1ABC DL1ABC");
    rt->RTTYTextToSend = text;
    rt->Transmit();
    ASSERT_TRUE(waitMessages(4));
    rt->close();
    ASSERT_TRUE(runUntil([&] { return link->texts().contains("PTT,0"); }, 60000)) << "no PTT,0 within 60 s";
    // Each character is a code of its own: a PTT released only once the text had gone out
    // would follow at least as many codes as the text has characters.
    EXPECT_LT(link->texts().indexOf("PTT,0"), 1 + text.size()) << "the PTT was released only at the end";
    const qsizetype sent = link->messages().size();
    QTest::qWait(400);
    EXPECT_EQ(link->messages().size(), sent);
}

// The PTT routes of both modes on transceiver 1's port: its CAT command, its RTS or DTR line, the
// router's message; none in a mode that is neither.
TEST_F(WinRTTYTest, PttGoesByTheRouteOfTheMode) {
    FakeKenwood radio(FakeKenwood::Kenwood);
    ModemLineCatcher lines(radio.slavePath());
    ASSERT_TRUE(lines.isValid());
    attach(1, radio.pty(), 21);
    std::unique_ptr<RouterPeer> link = router();
    ASSERT_TRUE(link);
    struct Row {
        const char* mode;
        int rttyRoute, pskRoute;
        QStringList cat;
        bool rts, dtr;
        QList<QByteArray> router;
    };
    const Row rows[] = {
        {"RTTY", 1, 4, {"TX;", "RX;"}, false, false, {}},
        {"RTTY", 2, 1, {}, true, false, {}},
        {"PSK31", 2, 3, {}, false, true, {}},
        {"PSK63", 0, 4, {}, false, false, {"PTT,1", "PTT,0"}},
        {"CW", 1, 1, {}, false, false, {}},
    };
    WinRTTY& rt = open("RTTY");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.mode) + " " + std::to_string(r.rttyRoute) + "/" +
                     std::to_string(r.pskRoute));
        EditMode->setText(r.mode);
        rt.RTTYPTTMode = r.rttyRoute;
        rt.PSKPTTMode = r.pskRoute;
        radio.clearFrames();
        lines.clearChanges();
        link->clear();
        rt.PTTSwitch(true);
        const bool rts = lines.rts(), dtr = lines.dtr();
        rt.PTTSwitch(false);
        QTest::qWait(150);
        QStringList cat;
        for (const QByteArray& f : radio.frames())
            if (f == "TX;" || f == "RX;") cat << QString::fromLatin1(f);
        EXPECT_EQ(cat, r.cat);
        // The keyed line rose and fell again.
        if (r.rts) {
            EXPECT_TRUE(rts && !lines.rts());
        }
        if (r.dtr) {
            EXPECT_TRUE(dtr && !lines.dtr());
        }
        if (!r.rts && !r.dtr) {
            EXPECT_TRUE(lines.changes().isEmpty());
        }
        QList<QByteArray> ptt;
        for (const QByteArray& m : link->texts())
            if (m.startsWith("PTT,")) ptt << m;
        EXPECT_EQ(ptt, r.router);
        EXPECT_EQ(rt.keyedRoute, 0);
    }
    w->tx->close();
}
