// The digital-mode window on the real fldigi: a macro with %TX and %RX makes fldigi transmit, its
// echo shows in white, fldigi returns to receive by itself and the transceiver's CAT PTT follows.
#include "logbook/operating/tests/WinRTTYTest.h"

#include "testing/FldigiSuite.h"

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
    ASSERT_TRUE(modemIdle(10000));
    EXPECT_EQ(fldigi->call("modem.get_name").value_or(""), "RTTY");
    // The low tone pair's middle is fldigi's carrier.
    EXPECT_EQ(fldigi->call("modem.get_carrier").value_or(""), "1360");
    rig.clearFrames();

    rt->SendMemory(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.frames().contains("TX;"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rt->EditRTTY->toPlainText().contains("CQ TEST"); }, 20000))
        << rt->EditRTTY->toPlainText().toStdString();
    EXPECT_EQ(colourOf("CQ TEST"), QColor(255, 255, 255));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.frames().contains("RX;"); }, 20000));
    EXPECT_LT(rig.frames().indexOf("TX;"), rig.frames().indexOf("RX;"));
    EXPECT_EQ(fldigi->call("main.get_trx_state").value_or(""), "RX");
    EXPECT_FALSE(rt->PTTshouldBeOn);
    EXPECT_FALSE(rt->BevelTX->isChecked());
    w->tx->close();
}
