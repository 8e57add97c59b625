// CW through a WinKeyer on a pseudo-terminal, the keyer of a K3 and the keyer router's channel.
#include "logbook/operating/WinCW.h"
#include "logbook/rig/WinKeyerProtocol.h"
#include "logbook/rig/tests/RigPortsTest.h"

namespace {

// The bytes the keyer received as one string, commands and text.
QByteArray joined(const QList<QByteArray>& frames) {
    QByteArray all;
    for (const QByteArray& f : frames)
        all += f;
    return all;
}

} // namespace

class WinKeyerTest : public RigPortsTest {
protected:
    FakeWinKeyer keyer;
    // Opens the keyer with the settings (the CW window open) and waits for its start-up.
    bool start(const std::function<void(plistDict&)>& more = {}) {
        writePrefs([&](plistDict& d) {
            d.SetString("CWPortName", keyer.slavePath());
            if (more) more(d);
        });
        Windows::Show(QStringLiteral("WinCW"));
        w->CW_Interface_Org = 1;
        w->InitCW();
        return w->CW_Interface == 1 && QTest::qWaitFor([&] { return keyer.frames().size() >= 12; }, 6000) &&
               QTest::qWaitFor([&] { return w->CWSpeed != 0; }, 2000);
    }
    void TearDown() override {
        WinCW::instance().StaticCWin.clear();
        Windows::Close(QStringLiteral("WinCW"));
        RigPortsTest::TearDown();
    }
};

TEST_F(WinKeyerTest, DefaultSettingsGiveTheStartUpBytesAndTheVersionIsShown) {
    ASSERT_TRUE(start());
    // Four null commands, host open, two more, then mode, speed pot, weighting, side tone, pot.
    EXPECT_EQ(joined(keyer.frames().mid(0, 12)).toHex(' '),
              hex("13131313 0002 1313 0e00 050a1eff 0332 0106 07").toHex(' '));
    EXPECT_TRUE(keyer.hostOpen);
    EXPECT_EQ(WinCW::instance().StaticCWin.left(33), "WinKeyer 2 detected, version: 23 ");
    // The pot's answer (offset 0) is the lowest speed, which the keyer is then set to.
    EXPECT_EQ(w->CWSpeed, 10);
    EXPECT_EQ(w->MinPoti, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyer.speed == 10; }, 2000));
    EXPECT_EQ(WinCW::instance().Slider, 10);
    // The open window's slider took the report as one: the flag it raised is used up by the
    // slider's change, so the operator's next move is not swallowed.
    EXPECT_FALSE(WinCW::instance().SpeedSetFromTx);
    EXPECT_EQ(notes->messages, QStringList{});
}

TEST_F(WinKeyerTest, SettingsShapeTheModeBytePotAndSideTone) {
    ASSERT_TRUE(start([](plistDict& d) {
        d.SetBoolean("CWModeBit1", true); // paddle echo: bit 6
        d.SetInteger("KeyerMode", 2);     // Ultimatic: bits 5 and 4 = 10
        d.SetBoolean("CWModeBit3", true); // serial echo: bit 2
        d.SetInteger("CWMin", 15);
        d.SetInteger("CWMax", 35);
        d.SetInteger("CWWeighting", 60);
        d.SetInteger("KeyerSideTone", 6);
        d.SetBoolean("KeyerPaddleToneOnly", true);
    }));
    EXPECT_EQ(keyer.modeRegister, 0x64);
    EXPECT_EQ(keyer.potMin, 15);
    EXPECT_EQ(keyer.potRange, 20);
    EXPECT_EQ(keyer.weighting, 60);
    EXPECT_EQ(keyer.sidetone, 4 + 128);
    keyer.turnPot(0x3F);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->CWSpeed == 15 + 63; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyer.speed == 78; }, 2000));
}

TEST_F(WinKeyerTest, TextGoesOutEightCharactersAtATimeAsTheKeyerHasRoom) {
    ASSERT_TRUE(start([](plistDict& d) { d.SetBoolean("CWModeBit3", true); })); // serial echo
    keyer.capacity = 12;                                                        // XOFF above 8 characters
    keyer.charMs = 20;
    w->SendCW("cq cq de dl1abc k");
    // The first 8, upper-cased, at once; the rest waits for a status byte without XOFF.
    EXPECT_EQ(w->CWtoSend, " DL1ABC K");
    // Text while the queue holds some is queued behind it.
    w->SendCW(" tu");
    EXPECT_EQ(w->CWtoSend, " DL1ABC K TU");
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyer.received.size() >= 8; }, 2000));
    EXPECT_EQ(keyer.received.left(8), "CQ CQ DE");
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyer.keyed == "CQ CQ DE DL1ABC K TU"; }, 5000))
        << keyer.keyed.constData();
    EXPECT_TRUE(w->CWtoSend.isEmpty());
    // The echo shows what was keyed (with word gaps where the keyer fell idle).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return WinCW::instance().StaticCWin.remove(' ').contains("CQCQDEDL1ABCKTU"); }, 2000))
        << WinCW::instance().StaticCWin.toStdString();
}

TEST_F(WinKeyerTest, ControlBytesAndSemicolonsNeverReachTheKeyer) {
    ASSERT_TRUE(start());
    keyer.charMs = 1;
    w->SendCW(QStringLiteral("a") + QChar(0x0a) + QChar(0x02) + QChar(0x13) + QStringLiteral(";b") +
              QChar(0) + QStringLiteral("c") + QChar(0xe9) + QStringLiteral("?"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyer.keyed == "ABC?"; }, 2000))
        << keyer.keyed.toHex(' ').constData();
    QTest::qWait(50);
    EXPECT_EQ(keyer.speed, 10); // no stray "set speed" came from the text
    EXPECT_EQ(KeyableCW(QStringLiteral("k3;ky ;rx;")), "K3KY RX");
}

TEST_F(WinKeyerTest, CancelSpeedAndClose) {
    ASSERT_TRUE(start());
    keyer.charMs = 50;
    w->SendCW("test test test");
    w->CancelCW();
    EXPECT_TRUE(w->CWtoSend.isEmpty());
    w->SetCWSpeed(25);
    w->DeInitCW();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !keyer.frames().isEmpty() && keyer.frames().last() == hex("0003"); }, 2000));
    const QList<QByteArray> f = keyer.frames();
    EXPECT_EQ(f.mid(f.size() - 4), (QList<QByteArray>{hex("0a"), hex("0219"), hex("0202"), hex("0003")}));
    EXPECT_FALSE(w->WinKeyer->isOpen());
    EXPECT_EQ(w->CW_Interface, 0);
    EXPECT_EQ(w->CW_Interface_Org, 0);
    EXPECT_FALSE(keyer.hostOpen);
}

TEST_F(RigPortsTest, AWinKeyerPortThatIsMissingEndsTheInterfaceWithAMessage) {
    w->CW_Interface_Org = 1;
    w->InitCW();
    EXPECT_EQ(w->CW_Interface, 0);
    EXPECT_EQ(w->CW_Interface_Org, 1);
    EXPECT_EQ(notes->beeps, 1);
    EXPECT_EQ(notes->messages, QStringList{"Can't find WinKeyer port: "});
}

TEST(WinKeyerProtocol, KeyerBytesAreToldApartByTheirTopBits) {
    bool expectVersion = true;
    using E = WinKeyerProtocol::Event;
    const QList<E> events = WinKeyerProtocol::Parse(hex("13c180bf41e01f"), expectVersion);
    EXPECT_FALSE(expectVersion);
    ASSERT_EQ(events.size(), 7);
    const E::Kind kinds[] = {E::Version, E::Status, E::SpeedPot, E::SpeedPot, E::Echo, E::Echo, E::Echo};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(events[i].kind, kinds[i]) << i;
    EXPECT_TRUE(events[1].xoff());
    EXPECT_FALSE(events[1].busy());
    EXPECT_EQ(events[3].potOffset(), 63);
    EXPECT_EQ(WinKeyerProtocol::VersionText(19), "WinKeyer 1 detected, version: 19  ");
    EXPECT_EQ(WinKeyerProtocol::VersionText(20), "WinKeyer 2 detected, version: 20  ");
    EXPECT_EQ(WinKeyerProtocol::ModeString({}), "00000000");
}

// ---- K3 ---------------------------------------------------------------------------------------------

TEST_F(RigPortsTest, AK3KeysSixCharactersPerCommandAndPollsItsBufferUntilTheQueueIsEmpty) {
    FakeKenwood k3(FakeKenwood::Elecraft);
    ASSERT_NO_FATAL_FAILURE(openK3(k3));
    settle({&k3});
    ASSERT_NO_FATAL_FAILURE(keyThroughK3(k3));
    EXPECT_EQ(k3.frames(), QList<QByteArray>{"KS;"});
    ASSERT_TRUE(waitAsked("TRCVR.DataFromK3 1 ")); // its speed answer, to the K3 decoder
    EXPECT_EQ(asked("TRCVR.DataFromK3 1 ").front(),
              "TRCVR.DataFromK3 1 " + QString::fromLatin1(QByteArray("KS025;").toHex(' ')));

    TimerK3askKY->setInterval(200);
    w->SendCW("cq de dl1abc k");
    ASSERT_TRUE(k3.waitForFrames(4));
    EXPECT_EQ(k3.frames().mid(1), (QList<QByteArray>{"K22;", "KY CQ DE ;", "K20;"}));
    EXPECT_EQ(w->CWtoSend, "DL1ABC K");
    EXPECT_TRUE(TimerK3askKY->isActive());
    // The buffer report says "room" twice (the K3 decoder's call): 6, then the last 2.
    w->SendCWnext6();
    w->SendCWnext6();
    EXPECT_TRUE(w->CWtoSend.isEmpty());
    ASSERT_TRUE(k3.waitForFrames(10));
    EXPECT_EQ(k3.keyed, "CQ DE DL1ABC K");
    // The next tick stops the poll, and still asks once more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TimerK3askKY->isActive(); }, 2000));
    ASSERT_TRUE(k3.waitForFrames(13));
    EXPECT_EQ(k3.frames().mid(10), (QList<QByteArray>{"K22;", "KY;", "K20;"}));

    // A full buffer: new text is queued and the poll is switched on.
    TRCVR::K3CWBufferFull = true;
    w->SendCW("tu");
    EXPECT_EQ(w->CWtoSend, "TU");
    EXPECT_TRUE(TimerK3askKY->isActive());
    // Cancel: "RX;" stops a K3 that answers, "RX;KY @;" one that has not answered yet. A poll
    // tick can only come after these. The K3 has answered its identification since the session
    // started: forget that for the first cancel.
    TRCVR::K3isConnected = false;
    w->CancelCW();
    EXPECT_TRUE(w->CWtoSend.isEmpty());
    w->SetCWSpeed(25);
    TRCVR::K3isConnected = true;
    w->CancelCW();
    const QList<QByteArray> expected{"RX;", "KY @;", "KS025;", "RX;"};
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const qsizetype i = k3.frames().indexOf("KY @;");
            return i >= 0 && k3.frames().size() >= i + 3;
        },
        2000));
    const qsizetype at = k3.frames().indexOf("KY @;") - 1;
    EXPECT_EQ(k3.frames().mid(at, 4), expected);
    w->tx->close();
}

TEST_F(RigPortsTest, AK3InterfaceWithAnotherRigSendsNoText) {
    TRCVR::TRXType = 21;
    w->CW_Interface_Org = 2;
    w->InitCW();
    w->SendCW("test");
    EXPECT_TRUE(w->CWtoSend.isEmpty());
    EXPECT_FALSE(TimerK3askKY->isActive());
}

// ---- Keyer router -------------------------------------------------------------------------------------

TEST_F(RigPortsTest, TheRouterKeysTextInPiecesOf248AndTakesSpeedAndCancel) {
    std::unique_ptr<LocalPeer> router = connectRouter();
    ASSERT_TRUE(router);
    QTest::qWait(300); // the link's own start
    w->CW_Interface_Org = 3;
    router->clearReceived();
    w->InitCW();
    const QList<QByteArray> init{"InitCW,", QByteArray("SetWkModeString,\0", 17), "SetWkWeighting,2",
                                 QByteArray("SetWkPot,\x0a\x1e\xff", 12), "AskWkSpeed,"};
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages(*router).size() >= 5; }, 5000));
    EXPECT_EQ(messages(*router), init);

    router->clearReceived();
    QString text;
    for (int i = 0; i < 600; ++i)
        text += QChar('a' + i % 26);
    w->SendCW(text);
    w->SetCWSpeed(25);
    w->CancelCW();
    w->DeInitCW();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages(*router).size() >= 6; }, 5000));
    const QList<QByteArray> m = messages(*router);
    const QByteArray upper = text.toUpper().toLatin1();
    EXPECT_EQ(m[0], "SendCW," + upper.left(248));
    EXPECT_EQ(m[1], "SendCW," + upper.mid(248, 248));
    EXPECT_EQ(m[2], "SendCW," + upper.mid(496));
    EXPECT_EQ(m[3], QByteArray("SetCWSpeed,\x19", 12));
    EXPECT_EQ(m[4], "CancelCW,");
    EXPECT_EQ(m[5], QByteArray("SetCWSpeed,\0", 12));
    EXPECT_EQ(w->CW_Interface, 0);
    EXPECT_EQ(w->CW_Interface_Org, 0);

    // The link down: nothing goes and nothing is said.
    router.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !IPCRouter->isConnected(); }, 5000));
    w->CW_Interface = 3;
    w->SendCW("test");
    w->CancelCW();
    w->SetCWSpeed(20);
    EXPECT_TRUE(notes->messages.isEmpty());
}

TEST_F(RigPortsTest, MemoriesFillTheirPlaceholders) {
    std::unique_ptr<LocalPeer> router = connectRouter();
    ASSERT_TRUE(router);
    QTest::qWait(300);
    w->CW_Interface = 3;
    w->CW_Text[2] = "%hiscall de %1 ur %RST %HISNAME%2%3%4 k";
    EditCall->setText("DL1ABC");
    MainWindowKit::Control<QLineEdit>(*main, "EditName")->setText("Hans;KY x");
    MainWindowKit::Control<QLineEdit>(*main, "EditRSTTX")->setText("599");
    WinCW& cw = WinCW::instance();
    cw.TextJoker = {"", "F5XYZ", "/p", "", "!"};
    struct Row {
        bool cwWindowOpen;
        QByteArray sent;
    };
    // A looked-up name cannot end the command early.
    const Row rows[] = {{false, "SendCW,DL1ABC DE  UR 599 HANSKY X K"},
                        {true, "SendCW,DL1ABC DE F5XYZ UR 599 HANSKY X/P! K"}};
    for (const Row& r : rows) {
        router->clearReceived();
        // Opened as its menu item opens it, the window's joker fields hold the texts.
        if (r.cwWindowOpen) {
            Windows::Show(QStringLiteral("WinCW"));
            cw.TextJoker = {"", "F5XYZ", "/p", "", "!"};
        }
        w->SendCWMem(2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return messages(*router).size() >= 1; }, 5000));
        EXPECT_EQ(messages(*router), QList<QByteArray>{r.sent});
    }
    cw.TextJoker = {};
    Windows::Close(QStringLiteral("WinCW"));
}
