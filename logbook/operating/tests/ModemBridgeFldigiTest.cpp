// The digital-mode window on the real fldigi: a macro with %TX and %RX makes fldigi transmit, its
// echo shows in white, fldigi returns to receive by itself and the transceiver's CAT PTT follows.
#include "logbook/operating/WinRTTY.h"
#include "logbook/operating/tests/WinRTTYTest.h"

#include "logbook/db/DBModul.h"
#include "testing/FldigiSuite.h"

#include <QTcpServer>

class ModemBridgeFldigiTest : public WithFldigi<WinRTTYTest> {
protected:
    void SetUp() override {
        WithFldigi::SetUp();
        if (HasFatalFailure()) return;
        FLdigi::Host = QStringLiteral("127.0.0.1");
        FLdigi::Port = fldigi->port();
    }
    QColor colourOf(const QString& text) const {
        const qsizetype at = rt->EditRTTY->toPlainText().indexOf(text);
        if (at < 0) return {};
        QTextCursor c(rt->EditRTTY->document());
        c.setPosition(int(at) + 1);
        return c.charFormat().foreground().color();
    }
};

TEST_F(ModemBridgeFldigiTest, AMacroTransmitsThroughFldigiAndTheCatPttFollows) {
    FakeKenwood rig(FakeKenwood::Kenwood);
    writePrefs([&](plistDict& d) {
        d.SetString("TRCVRPortName", rig.slavePath());
        d.SetInteger("TRCVRType", 1);
    });
    w->TXPortInit();
    ASSERT_TRUE(w->tx->isOpen());
    settle({&rig});
    open("RTTY", [](plistDict& d) {
        d.SetInteger("RTTYInterface", 1);
        d.SetInteger("RTTYPTT", 1);
        d.SetString("RTTYText1", "CQ TEST %TX%RX");
    });
    // The window's set-up reaches fldigi within what a loaded machine needs.
    ASSERT_TRUE(modemIdle(FldigiPeer::kReadyMs));
    EXPECT_EQ(fldigi->call("modem.get_name").value_or(""), "RTTY");
    // The low tone pair's middle is fldigi's carrier.
    EXPECT_EQ(fldigi->call("modem.get_carrier").value_or(""), "1360");
    rig.clearFrames();

    rt->SendMemory(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.frames().contains("TX;"); }, FldigiPeer::kReadyMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rt->EditRTTY->toPlainText().contains("CQ TEST"); },
                                FldigiPeer::kReadyMs))
        << rt->EditRTTY->toPlainText().toStdString();
    EXPECT_EQ(colourOf("CQ TEST"), QColor(255, 255, 255));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.frames().contains("RX;"); }, FldigiPeer::kReadyMs));
    EXPECT_LT(rig.frames().indexOf("TX;"), rig.frames().indexOf("RX;"));
    EXPECT_EQ(fldigi->call("main.get_trx_state").value_or(""), "RX");
    EXPECT_FALSE(rt->PTTshouldBeOn);
    EXPECT_FALSE(rt->BevelTX->isChecked());
    w->tx->close();
}

// Every way out of a transmission returns fldigi to receive, with PTT left to fldigi: the window
// closed, the program quitting, the log switched, the link lost and back. The macro sent lasts far
// longer than any wait for fldigi (RTTY sends about six letters a second), so fldigi receives
// because the program told it to, not because the macro ended.
class FldigiReturnTest : public ModemBridgeFldigiTest {
protected:
    // Minutes of sending.
    static QString longMacro() {
        return QStringLiteral("%TX") + QStringLiteral("CQ CQ CQ DE DL1ABC DL1ABC DL1ABC ").repeated(80) +
               QStringLiteral("PSE K %RX");
    }
    static_assert(FldigiPeer::kReadyMs / 1000 * 6 < 80 * 33, "the macro must outlast the wait");
    // The window on fldigi with a macro that keeps fldigi sending for minutes.
    void transmit() {
        open("RTTY", [](plistDict& d) {
            d.SetInteger("RTTYInterface", 1);
            d.SetInteger("RTTYPTT", 0);
            d.SetString("RTTYText1", longMacro());
        });
        // The window's set-up, then the transmission, reach fldigi within what a loaded machine
        // needs.
        ASSERT_TRUE(modemIdle(FldigiPeer::kReadyMs));
        rt->SendMemory(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state() == "TX"; }, FldigiPeer::kReadyMs));
        ASSERT_TRUE(modemIdle(FldigiPeer::kReadyMs));
        ASSERT_EQ(state(), "TX"); // the macro is far from sent
    }
    QString state() { return fldigi->call("main.get_trx_state").value_or(QString()); }
    // fldigi receives, within what a loaded machine needs (well before the macro could end).
    bool receives() {
        return QTest::qWaitFor([&] { return state() == "RX"; }, FldigiPeer::kReadyMs);
    }
};

TEST_F(FldigiReturnTest, ClosingTheWindow) {
    transmit();
    ASSERT_FALSE(HasFatalFailure());
    rt->close();
    EXPECT_TRUE(receives());
}

TEST_F(FldigiReturnTest, Quitting) {
    transmit();
    ASSERT_FALSE(HasFatalFailure());
    bool done = false;
    app->RunQuitSequence([&] { done = true; });
    EXPECT_TRUE(receives());
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, FldigiPeer::kReadyMs));
}

TEST_F(FldigiReturnTest, SwitchingTheLog) {
    transmit();
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<QString> other = DBModul::CreateDBFile(xdg.path("other"));
    ASSERT_TRUE(other);
    MainWindowKit::OpenLog(*main, *other);
    EXPECT_TRUE(receives());
    EXPECT_TRUE(rt->isVisible()); // the window stays, receiving
}

TEST_F(FldigiReturnTest, TheLinkLostAndBack) {
    transmit();
    ASSERT_FALSE(HasFatalFailure());
    // fldigi cannot be reached when the window closes: the return waits for the link.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    FLdigi::Port = closed.serverPort();
    closed.close();
    rt->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return ModemBridge::instance().idle(); }, FldigiPeer::kReadyMs));
    EXPECT_TRUE(ModemBridge::instance().receiveOwed());
    EXPECT_EQ(state(), "TX");
    FLdigi::Port = fldigi->port();
    EXPECT_TRUE(receives());
    EXPECT_TRUE(QTest::qWaitFor([] { return !ModemBridge::instance().receiveOwed(); }, FldigiPeer::kReadyMs));
}
