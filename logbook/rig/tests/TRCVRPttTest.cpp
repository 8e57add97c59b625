// Keying transceiver 1: the CAT command of every rig type, the RTS and DTR lines of its port (on a
// pseudo-terminal whose modem-line requests a catcher answers), the keyer router's message, and a
// release that always goes the way the keying went.
#include "logbook/rig/tests/PauseLog.h"
#include "logbook/rig/tests/RigPortsTest.h"

#include "testing/ModemLineCatcher.h"
#include "testing/PtyPair.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>

using TRCVRPttTest = RigPortsTest;

TEST_F(TRCVRPttTest, EveryRigTypeKeysWithItsCatCommandOrReportsThatItHasNone) {
    struct Row {
        int type;
        QByteArray on, off; // empty: no PTT command
    };
    const QByteArray ft1000on = hex("000000010F"), ft1000off = hex("000000000F");
    const QByteArray ft817on = hex("0000000008"), ft817off = hex("0000000088");
    auto icom = [](int type, int a) { return Row{type, civ(a, "1C0001"), civ(a, "1C0000")}; };
    const Row rows[] = {
        {0, {}, {}},
        {1, "TX;", "RX;"},
        {2, {}, {}},
        icom(3, 0x66),
        icom(4, 0x70),
        {5, ft1000on, ft1000off},
        {6, ft817on, ft817off},
        {7, ft817on, ft817off},
        icom(8, 0x74),
        icom(9, 0x68),
        icom(10, 0x6A),
        // The IC-756 PRO III written out.
        {11, hex("FEFE6EE01C0001FD"), hex("FEFE6EE01C0000FD")},
        {12, "TX1;", "TX0;"},
        {13, {}, {}},
        {14, "TX;", "RX;"},
        {15, hex("2A544B0D"), hex("2A54550D")},
        {16, {}, {}},
        {17, {}, {}},
        {18, ft1000on, ft1000off},
        icom(19, 0x76),
        {20, {}, {}},
        {21, "TX;", "RX;"},
        {22, ft817on, ft817off},
        {23, {}, {}},
        {24, {}, {}},
        icom(25, 0x88),
        {26, ft1000on, ft1000off},
        {27, {}, {}},
    };
    TRCVR::RTTYPTTMode = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        PtyPair pty, other;
        attach(1, pty, r.type);
        // Transceiver 2 is never keyed.
        w->tx2->setPortName(other.slavePath());
        ASSERT_TRUE(w->tx2->open(QIODevice::ReadWrite));
        TRCVR::TRXType2 = 1;
        const bool has = !r.on.isEmpty();
        EXPECT_EQ(TRCVR::PTTSwitch(true), has);
        EXPECT_EQ(TRCVR::PTTKeyedRoute(), has ? 1 : 0);
        EXPECT_EQ(TRCVR::PTTSwitch(false), has);
        EXPECT_EQ(TRCVR::PTTKeyedRoute(), 0);
        // The digital-mode window's own CAT switch.
        EXPECT_EQ(TRCVR::SetPTT(true), has);
        EXPECT_EQ(TRCVR::SetPTT(false), has);
        QTest::qWait(r.type == 14 ? 200 : 30);
        pty.drain();
        EXPECT_EQ(pty.takeAll().toHex(' '), (r.on + r.off + r.on + r.off).toHex(' '));
        other.drain();
        EXPECT_TRUE(other.takeAll().isEmpty());
        w->tx2->close();
    }
}

TEST_F(TRCVRPttTest, AK3HoldsTheNextPttCommandForFiftyMilliseconds) {
    PtyPair pty;
    attach(1, pty, 14);
    TRCVR::RTTYPTTMode = 1;
    PauseLog pauses({&pty});
    EXPECT_TRUE(TRCVR::PTTSwitch(true));
    EXPECT_TRUE(TRCVR::PTTSwitch(false));
    EXPECT_TRUE(TRCVR::PTTSwitch(true));
    ASSERT_TRUE(runUntil([&] { return pty.buffered().size() >= 9; }, 2000));
    EXPECT_EQ(pty.buffered(), "TX;RX;TX;");
    // Each command holds the next for 50 ms, made by the pacing queue (its own tests hold that a
    // pause is kept).
    EXPECT_EQ(pauses.after(3), 50);
    EXPECT_EQ(pauses.after(6), 50);
}

TEST_F(TRCVRPttTest, TheRtsAndDtrRoutesSetTheLineOfTransceiverOnesPort) {
    for (const int route : {2, 3}) {
        SCOPED_TRACE(route);
        FakeKenwood radio(FakeKenwood::Kenwood);
        ModemLineCatcher lines(radio.slavePath());
        ASSERT_TRUE(lines.isValid());
        // The port's settings raise both lines; the PTT line goes off as soon as the port is open.
        writePrefs([&](plistDict& d) {
            d.SetString("TRCVRPortName", radio.slavePath());
            d.SetInteger("TRCVRType", 2); // an Icom without a CAT PTT command: the line does not care
            d.SetBoolean("TRCVRRTS", true);
            d.SetBoolean("TRCVRDTR", true);
        });
        TRCVR::RTTYPTTMode = route;
        w->TXPortInit();
        ASSERT_TRUE(w->tx->isOpen());
        auto line = [&] { return route == 2 ? lines.rts() : lines.dtr(); };
        auto otherLine = [&] { return route == 2 ? lines.dtr() : lines.rts(); };
        EXPECT_FALSE(line());
        EXPECT_TRUE(otherLine());
        EXPECT_TRUE(TRCVR::PTTSwitch(true));
        EXPECT_TRUE(line());
        EXPECT_TRUE(TRCVR::PTTSwitch(false));
        EXPECT_FALSE(line());
        EXPECT_TRUE(otherLine());
        EXPECT_EQ(w->tx->error(), QSerialPort::NoError);
        settle({&radio});
        EXPECT_TRUE(radio.frames().isEmpty()) << "no CAT command on a line route";
        w->tx->close();
        // A closed port keys nothing, and says so.
        EXPECT_FALSE(TRCVR::PTTSwitch(true));
    }
}

TEST_F(TRCVRPttTest, AReleaseGoesTheWayTheKeyingWentWhenTheRouteChanged) {
    FakeKenwood radio(FakeKenwood::Kenwood);
    ModemLineCatcher lines(radio.slavePath());
    attach(1, radio.pty(), 21);
    w->tx->setRequestToSend(false);
    w->tx->setDataTerminalReady(false);

    // Keyed by RTS, released after the setting moved to CAT: RTS lets go, no CAT command.
    TRCVR::RTTYPTTMode = 2;
    EXPECT_TRUE(TRCVR::PTTSwitch(true));
    EXPECT_TRUE(lines.rts());
    TRCVR::RTTYPTTMode = 1;
    EXPECT_TRUE(TRCVR::PTTSwitch(false));
    EXPECT_FALSE(lines.rts());
    QTest::qWait(50);
    EXPECT_TRUE(radio.frames().isEmpty());

    // Keyed by CAT, keyed again after the setting moved to DTR: CAT releases first.
    EXPECT_TRUE(TRCVR::PTTSwitch(true));
    TRCVR::RTTYPTTMode = 3;
    EXPECT_TRUE(TRCVR::PTTSwitch(true));
    EXPECT_TRUE(lines.dtr());
    ASSERT_TRUE(radio.waitForFrames(2));
    EXPECT_EQ(radio.frames(), (QList<QByteArray>{"TX;", "RX;"}));
    EXPECT_EQ(TRCVR::PTTKeyedRoute(), 3);

    // The settings' apply step tells of the change: the old route releases at once.
    TRCVR::RTTYPTTMode = 0;
    TRCVR::PTTRouteChanged();
    EXPECT_FALSE(lines.dtr());
    EXPECT_EQ(TRCVR::PTTKeyedRoute(), 0);
    // With no route nothing is keyed, and that is no success.
    EXPECT_FALSE(TRCVR::PTTSwitch(true));
    EXPECT_FALSE(TRCVR::PTTSwitch(false));
}

TEST_F(TRCVRPttTest, TheRouterRouteSendsItsMessageOnlyWhileTheLinkIsUp) {
    TRCVR::RTTYPTTMode = 4;
    EXPECT_FALSE(TRCVR::PTTSwitch(true));
    std::unique_ptr<LocalPeer> router = connectRouter();
    ASSERT_TRUE(router);
    QTest::qWait(300); // the link's own connect and its start
    router->clearReceived();
    EXPECT_TRUE(TRCVR::PTTSwitch(true));
    EXPECT_TRUE(TRCVR::PTTSwitch(false));
    ASSERT_TRUE(router->waitForBytes(12));
    EXPECT_EQ(router->received().toHex(' '), hex("055054542C31" "055054542C30").toHex(' '));
}

TEST_F(TRCVRPttTest, ADisconnectOrAQuitWhileKeyedReleasesTheTransmitter) {
    // Keyed by CAT, then "Disconnect TRX#1": the release before the end command, then the close.
    FakeKenwood radio(FakeKenwood::Kenwood);
    attach(1, radio.pty(), 21);
    TRCVR::RTTYPTTMode = 1;
    EXPECT_TRUE(TRCVR::PTTSwitch(true));
    EXPECT_TRUE(app->menuAction("TRCVR_DisconnectTX1", -1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->tx->isOpen(); }, 2000));
    EXPECT_EQ(radio.frames(), (QList<QByteArray>{"TX;", "RX;", "AI0;"}));
    EXPECT_FALSE(radio.transmitting);
    EXPECT_EQ(TRCVR::PTTKeyedRoute(), 0);

    // Keyed by RTS, then the quit: the line goes off before the port closes.
    FakeKenwood second(FakeKenwood::Kenwood);
    ModemLineCatcher lines(second.slavePath());
    attach(1, second.pty(), 21);
    TRCVR::RTTYPTTMode = 2;
    w->tx->setRequestToSend(false);
    lines.clearChanges();
    EXPECT_TRUE(TRCVR::PTTSwitch(true));
    app->quitWaitMs = 0;
    app->RunQuitSequence([] {});
    EXPECT_FALSE(lines.rts());
    ASSERT_EQ(lines.changes().size(), 2);
    EXPECT_TRUE(lines.changes()[0].rts);
    EXPECT_FALSE(lines.changes()[1].rts);
    EXPECT_TRUE(w->tx->isOpen()) << "the line went off while the port was still open";
}

// Debian's rigctl reads the Icom simulator's frequency (the simulator speaks CI-V as a radio
// does); the logbook's own start against the same simulator brings that frequency to the decoder.
TEST_F(TRCVRPttTest, TheIcomStartReadsTheFrequencyRigctlReads) {
    const QString rigctl = QStandardPaths::findExecutable(QStringLiteral("rigctl"));
    if (rigctl.isEmpty()) GTEST_SKIP() << "rigctl (libhamlib-utils) is not installed";
    FakeIcom radio;
    radio.address = 0x70; // IC-7000
    radio.frequency = 7012340;
    QProcess p;
    p.start(rigctl, {"-m", "3060", "-r", radio.slavePath(), "-s", "9600", "f"});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000));
    const QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 1) << p.readAllStandardError().toStdString();
    EXPECT_EQ(lines[0].toLongLong(), 7012340);

    writePrefs([&](plistDict& d) {
        d.SetString("TRCVRPortName", radio.slavePath());
        d.SetInteger("TRCVRType", 4);
    });
    w->TXPortInit();
    const QString reply = "TRCVR.SetLogFromIF " + QString::fromLatin1((hex("03") + hex("4023010700")).toHex(' '));
    ASSERT_TRUE(waitAsked(reply, 1, 2000)) << trcvr.join(" / ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return !TRCVR::SessionBusy(1); }, 2000));
    EXPECT_EQ(radio.frames().mid(radio.frames().size() - 3),
              (QList<QByteArray>{civ(0x70, "1A05009201"), civ(0x70, "03"), civ(0x70, "04")}));
    w->tx->close();
}
