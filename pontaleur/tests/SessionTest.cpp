// A whole session with the keyer simulator and a radio behind its radio channel: the router meets
// a microKeyer II, the logbook talks to the radio through it, keys CW and reads the speed pot.
#include "pontaleur/tests/RouterTestSupport.h"

#include "testing/FakeRadio.h"
#include "pontaleur/KeyerBlock.h"

TEST_F(RouterTest, SessionWithAMicroKeyerAndARadioBehindIt) {
    std::unique_ptr<FakeRadio> radio = FakeRadio::create("kenwood");
    ASSERT_TRUE(radio && radio->isOpen());
    ASSERT_TRUE(keyer.attachRadio(*radio));
    {
        plist p(Paths::preferencesFile(pontaleur::KeyerBlockFile::MicroKeyer));
        p.root->SetInteger("X_0", 0x21);
        p.root->SetInteger("X_1", 0x02);
        p.Save();
    }
    keyer.keyIntervalMs = 10;
    keyer.firmwareMajor = 2;
    keyer.firmwareMinor = 3;
    keyer.winKeyVersion = 23;
    start(18, false);
    // The four lines, the greeting on the display and the settings block.
    EXPECT_TRUE(log().contains(
        "Type detected: 18\nHardware version: 3\nFirmware version: 2.3\nWinKey version: 23 (WK2)\n\n"));
    ASSERT_TRUE(keyer.waitForMessages(3));
    EXPECT_EQ(keyer.controlMessages().mid(1, 2),
              (QList<QByteArray>{displayMessage(0, "Pontaleur"), displayMessage(1, "connected")}));
    EXPECT_EQ(w->Xinit[0], 0x21);
    EXPECT_EQ(w->Xinit[1], 0x02);

    auto logbook = peer(w->IPCTalvor);
    auto mavrette = peer(w->IPCMavrette);
    auto ferrick = peer(w->IPCFerrick7000);

    // The radio port, then a CAT exchange byte for byte.
    logbook->send("InitTRXPort,8,3,0,0,0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return log().contains("TRX Port Init ok"); }, 2000));
    radio->frequency = 7012500;
    logbook->send("SendToTrx,FA;");
    ASSERT_TRUE(radio->waitForFrames(1));
    EXPECT_EQ(radio->frames(), QList<QByteArray>{"FA;"});
    const QByteArray reply = "FA00007012500;";
    ASSERT_TRUE(logbook->waitForMessages(int(reply.size())));
    ASSERT_TRUE(ferrick->waitForMessages(int(reply.size())));
    QList<QByteArray> trx;
    for (char c : reply)
        trx << QByteArray("TRX:") + c;
    EXPECT_EQ(logbook->messages(), trx);
    EXPECT_EQ(ferrick->messages(), trx);
    // A radio on the other side of Ferrick sets the frequency.
    ferrick->send("SendToTrx,FA00014025000;");
    ASSERT_TRUE(radio->waitForFrames(2));
    EXPECT_EQ(radio->frequency, 14025000);

    // 25 characters of CW, paced by the chip's reports, echoed to the logbook and Mavrette.
    logbook->clear();
    ferrick->clear();
    const QByteArray cw = "TEST DL1ABC DL1ABC TEST K";
    logbook->send("SendCW," + cw);
    ASSERT_TRUE(keyer.waitFor([&] { return keyer.keyed() == cw; }, 10000)) << keyer.keyed().constData();
    EXPECT_LE(keyer.deepestBuffer(), 10);
    ASSERT_TRUE(logbook->waitForMessages(25));
    ASSERT_TRUE(mavrette->waitForMessages(25));
    QList<QByteArray> echo;
    for (char c : cw)
        echo << QByteArray("CWEcho,") + c;
    EXPECT_EQ(logbook->messages(), echo);
    EXPECT_EQ(mavrette->messages(), echo);

    // The speed pot.
    logbook->clear();
    logbook->send(QByteArray("SetWkPot,\x0A\x19\xFF"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->MinPoti == 10; }, 2000));
    keyer.turnPot(12);
    ASSERT_TRUE(logbook->waitForMessages(1));
    EXPECT_EQ(logbook->messages(), QList<QByteArray>{QByteArray("CWSpeed,\x16")});
    EXPECT_TRUE(keyer.waitFor([&] { return keyer.speed == 22; }));

    QTest::qWait(20);
    EXPECT_TRUE(ferrick->messages().isEmpty());
    // Mavrette never got a transceiver byte: only the echo.
    EXPECT_EQ(mavrette->messages(), echo);
}
