// The sessions of the two transceivers as a radio on a pseudo-terminal sees them: the bytes of every
// rig type's start and end, in order, with the pauses between them, and what cancels a start.
#include "logbook/rig/tests/RigPortsTest.h"

#include "logbook/rig/StepSequencer.h"
#include "logbook/rig/tests/PauseLog.h"
#include "testing/PtyPair.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace {

// One write the radio receives, and the least time since the write before it (for the first:
// since the start began).
struct Expect {
    QByteArray bytes;
    int afterMs;
};

struct Golden {
    int type;
    QList<Expect> trx1;
    QList<Expect> trx2;
    int lastPauseMs; // the row's pause after its last write, before the start is over
    bool polled;
};

QList<Expect> icom(int a, const char* setting, int settingMs, int freqMs, int leadMs = 0) {
    QList<Expect> e;
    if (setting) e << Expect{civ(a, setting), leadMs};
    e << Expect{civ(a, "03"), setting ? settingMs : leadMs} << Expect{civ(a, "04"), freqMs};
    return e;
}

QList<Golden> goldens() {
    const QList<Expect> k3trx1{{";;;", 0},          {";;;", 20}, {"K30;AI1;K31;", 20},
                               {"AI2;TT0;", 25},    {"K3;", 25}, {"SPG;", 25}};
    const QList<Expect> k3trx2{{";;;", 0}, {";;;", 20}, {"K30;AI1;K31;", 20}, {"AI2;TT0;", 200}};
    QList<Golden> g{
        {1, {{"AI1;", 0}}, {}, 0, false},
        {2, icom(0x58, nullptr, 0, 80), {}, 80, false},
        {3, icom(0x66, "1A053601", 80, 80), {}, 80, false},
        // The IC-7000 written out: FE FE 70 E0 1A 05 00 92 01 FD, FE FE 70 E0 03 FD, FE FE 70 E0 04 FD.
        {4, {{hex("FEFE70E01A05009201FD"), 0}, {hex("FEFE70E003FD"), 80}, {hex("FEFE70E004FD"), 80}}, {}, 80, false},
        {5, {}, {}, 0, true},
        {6, {}, {}, 0, true},
        {7, {}, {}, 0, true},
        {8, icom(0x74, "1A05009501", 80, 80), {}, 80, false},
        {9, icom(0x68, nullptr, 0, 80), {}, 80, false},
        {10, icom(0x6A, "1A05010101", 80, 80), {}, 80, false},
        {11, icom(0x6E, "1A054201", 80, 60), {}, 80, false},
        {12, {{"AI1;", 15}, {"IF;", 15}}, {}, 0, false},
        {13, icom(0x5A, "1A021301", 120, 120), {}, 120, false},
        {14, k3trx1, k3trx2, 0, false},
        {15, {}, {}, 0, true},
        {16, icom(0x04, nullptr, 0, 500, 500), {}, 500, false},
        {17, icom(0x1C, nullptr, 0, 200), {}, 200, false},
        {18, {}, {}, 0, true},
        {19, icom(0x76, "1A034801", 80, 80), {}, 80, false},
        {20, {{"ZZAI1;", 0}}, {}, 0, true},
        {21, {{"IF;", 0}, {"AI2;", 100}}, {}, 0, false},
        {22, {{hex("0000000000"), 0}}, {}, 0, true},
        {24, icom(0x2C, nullptr, 0, 500, 500), {}, 500, false},
        {25, icom(0x88, "1A05009501", 80, 80), {}, 80, false},
        {26, {}, {}, 0, true},
    };
    for (Golden& row : g)
        if (row.type != 14) row.trx2 = row.trx1;
    return g;
}

QByteArray joined(const QList<Expect>& e) {
    QByteArray all;
    for (const Expect& x : e)
        all += x.bytes;
    return all;
}

} // namespace

using TRCVRSessionTest = RigPortsTest;

TEST_F(TRCVRSessionTest, EveryRigTypeStartsWithItsBytesInOrderAndNoPauseIsShortened) {
    for (const Golden& g : goldens()) {
        for (int trx : {1, 2}) {
            SCOPED_TRACE(QStringLiteral("rig type %1 on transceiver %2").arg(g.type).arg(trx).toStdString());
            const QList<Expect>& expected = trx == 1 ? g.trx1 : g.trx2;
            const bool polled = g.polled && !(trx == 2 && g.type == 26);
            QElapsedTimer clock; // started before the pty's own clock
            clock.start();
            PtyPair pty;
            attach(trx, pty, g.type);
            QTimer* poll = trx == 1 ? TimerYaesu : TimerYaesu2;
            poll->stop();
            poll->setInterval(60000); // no tick while the start is watched
            const qint64 startMs = clock.elapsed();
            PauseLog pauses({&pty});
            trx == 1 ? TRCVR::TXInit() : TRCVR::TXInit2();
            // The start waits on timers, not in the call: when it returns, only what needs no
            // pause before it has been handed to the port.
            pty.drain();
            const QByteArray atOnce = !expected.isEmpty() && expected[0].afterMs == 0 ? expected[0].bytes : QByteArray();
            EXPECT_EQ(pty.buffered().toHex(' '), atOnce.toHex(' ')) << "the start waits on timers, not in the call";
            EXPECT_EQ((trx == 1 ? w->tx : w->tx2)->bytesToWrite(), 0);
            ASSERT_TRUE(runUntil([] { return !TRCVR::SessionBusy(1) && !TRCVR::SessionBusy(2); }, 5000));
            const qint64 totalMs = clock.elapsed() - startMs;
            QElapsedTimer after;
            after.start();
            runUntil([&] { return after.elapsed() >= 40; }, 100);
            pty.drain();
            EXPECT_EQ(pty.buffered().toHex(' '), joined(expected).toHex(' '));
            // The pause before each write, where the start makes it (the sequencer's own test holds
            // that a pause is kept).
            qsizetype at = 0;
            int sum = 0;
            for (int i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(pauses.after(at), expected[i].afterMs) << "before write " << i;
                at += expected[i].bytes.size();
                sum += expected[i].afterMs;
            }
            EXPECT_EQ(pauses.after(at), g.lastPauseMs) << "after the last write";
            // The start is over only after every pause, the last one included.
            EXPECT_GE(totalMs, sum + g.lastPauseMs);
            EXPECT_EQ(poll->isActive(), polled);
            poll->stop();
            (trx == 1 ? w->tx : w->tx2)->close();
        }
    }
}

TEST_F(TRCVRSessionTest, EveryRigTypeEndsWithItsCommandThenClosesThePort) {
    const std::map<int, QByteArray> ends{{1, "AI0;"},  {21, "AI0;"}, {12, "AI0;"},
                                         {14, "AI0;K30;"}, {22, hex("0000000080")}};
    for (int type = 0; type <= 27; ++type) {
        if (type == 23) continue; // no serial port: below
        SCOPED_TRACE(type);
        const auto it = ends.find(type);
        const QByteArray end = it == ends.end() ? QByteArray() : it->second;
        PtyPair one, two;
        attach(1, one, type);
        attach(2, two, type);
        BevelTRX1->show();
        BevelTRX2->show();
        TimerYaesu->start(60000);
        TimerYaesu2->start(60000);
        TRCVR::DataSideBand1 = "USBC";
        TRCVR::K3isConnected = true;
        QElapsedTimer clock;
        clock.start();
        TRCVR::TXDeInit();
        TRCVR::TXDeInit2();
        EXPECT_FALSE(TimerYaesu->isActive());
        EXPECT_FALSE(TimerYaesu2->isActive());
        // Transceiver 1 keeps its state through the pause, transceiver 2 clears it at once.
        EXPECT_EQ(TRCVR::TRXType, type);
        EXPECT_EQ(TRCVR::TRXType2, 0);
        ASSERT_TRUE(one.waitForBytes(end.size(), 2000));
        ASSERT_TRUE(two.waitForBytes(end.size(), 2000));
        ASSERT_TRUE(runUntil([&] { return !w->tx->isOpen() || !w->tx2->isOpen(); }, 2000));
        EXPECT_GE(clock.elapsed(), 200) << "closed before the pause";
        ASSERT_TRUE(runUntil([&] { return !w->tx->isOpen() && !w->tx2->isOpen(); }, 2000));
        EXPECT_EQ(one.takeAll().toHex(' '), end.toHex(' '));
        EXPECT_EQ(two.takeAll().toHex(' '), end.toHex(' '));
        EXPECT_EQ(TRCVR::TRXType, 0);
        EXPECT_TRUE(TRCVR::DataSideBand1.isEmpty());
        EXPECT_FALSE(TRCVR::K3isConnected);
        EXPECT_TRUE(BevelTRX1->isHidden() && BevelTRX2->isHidden());
        EXPECT_FALSE(BevelTRX1->isChecked() || BevelTRX2->isChecked());
    }
}

TEST_F(TRCVRSessionTest, TheK3sEndClosesItsPanelAndGivesUpCwKeyingOnTransceiverOneOnly) {
    ASSERT_TRUE(openK3Panel());
    PtyPair one, two;
    attach(1, one, 14);
    attach(2, two, 14);
    w->CW_Interface = 2;
    TimerK3askKY->start(1000);
    TRCVR::TXDeInit2();
    EXPECT_TRUE(app->WinK3IsOpen);
    EXPECT_EQ(w->CW_Interface, 2);
    EXPECT_TRUE(TimerK3askKY->isActive());
    TRCVR::TXDeInit();
    EXPECT_FALSE(app->WinK3IsOpen);
    EXPECT_EQ(w->CW_Interface, 0);
    EXPECT_FALSE(TimerK3askKY->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->tx->isOpen() && !w->tx2->isOpen(); }, 2000));
    EXPECT_EQ(one.takeAll(), "AI0;K30;");
    EXPECT_EQ(two.takeAll(), "AI0;K30;");
}

TEST_F(TRCVRSessionTest, TheK3StartReadsThePanelPreferenceAndLaysThePanelOutForAK3) {
    for (const bool wasOpen : {true, false}) {
        SCOPED_TRACE(wasOpen);
        writePrefs([&](plistDict& d) { d.SetBoolean("WinK3IsOpen", wasOpen); });
        FakeKenwood k3(FakeKenwood::Elecraft);
        ASSERT_TRUE(openK3Panel());
        attach(1, k3.pty(), 14);
        int layouts = 0;
        TRCVR::ShowK3Layout = [&] { ++layouts; };
        TRCVR::K3DataMode = true;
        TRCVR::KX3isConnected = true;
        TRCVR::TXInit();
        EXPECT_EQ(layouts, 1);
        EXPECT_FALSE(TRCVR::KX3isConnected);
        EXPECT_FALSE(TRCVR::K3DataMode);
        EXPECT_EQ(TRCVR::K3AutoOpen, wasOpen);
        // The K3 answers "K3;" while the start still runs: its reply reaches the K3 decoder.
        ASSERT_TRUE(waitAsked("TRCVR.DataFromK3 1 " + QString::fromLatin1(QByteArray("K30;").toHex(' '))));
        ASSERT_TRUE(QTest::qWaitFor([] { return !TRCVR::SessionBusy(1); }, 2000));
        // The panel closed: the start leaves it alone.
        ASSERT_TRUE(closeK3Panel());
        TRCVR::ShowK3Layout = [&] { ++layouts; };
        TRCVR::TXInit();
        EXPECT_EQ(layouts, 1);
        ASSERT_TRUE(QTest::qWaitFor([] { return !TRCVR::SessionBusy(1); }, 2000));
        w->tx->close();
        TRCVR::ShowK3Layout = nullptr;
    }
}

TEST_F(TRCVRSessionTest, ANewStartOrAnEndCancelsWhatTheStartStillHadToSend) {
    PtyPair pty;
    attach(1, pty, 16); // IC-735: 1.5 s of pauses, the first frame after 500 ms
    TRCVR::TXInit();
    ASSERT_TRUE(pty.waitForBytes(6, 2000));
    // A new start of another type: only its own row follows.
    TRCVR::TRXType = 1;
    TRCVR::TXInit();
    QTest::qWait(1200);
    EXPECT_EQ(pty.takeAll(), civ(0x04, "03") + "AI1;");

    // The end in the middle of a start: nothing of the start after the end command.
    TRCVR::TRXType = 16;
    TRCVR::TXInit();
    ASSERT_TRUE(pty.waitForBytes(6, 2000));
    TRCVR::TXDeInit();
    QTest::qWait(1200);
    EXPECT_EQ(pty.takeAll(), civ(0x04, "03"));
    EXPECT_FALSE(w->tx->isOpen());

    // A start on transceiver 2 does not disturb transceiver 1's.
    PtyPair two;
    attach(1, pty, 2);
    attach(2, two, 21);
    TRCVR::TXInit();
    TRCVR::TXInit2();
    ASSERT_TRUE(QTest::qWaitFor([] { return !TRCVR::SessionBusy(1) && !TRCVR::SessionBusy(2); }, 2000));
    QTest::qWait(40);
    EXPECT_EQ(pty.takeAll(), civ(0x58, "03") + civ(0x58, "04"));
    EXPECT_EQ(two.takeAll(), "IF;AI2;");
}

TEST_F(TRCVRSessionTest, APortSetUpDuringTheEndsPauseKeepsItsNewPort) {
    FakeKenwood radio(FakeKenwood::Kenwood);
    writePrefs([&](plistDict& d) {
        d.SetString("TRCVRPortName", radio.slavePath());
        d.SetInteger("TRCVRType", 1);
    });
    w->TXPortInit();
    settle({&radio});
    TRCVR::TXDeInit();
    QTest::qWait(50);
    w->TXPortInit(); // closes and opens the port again within the end's pause
    QTest::qWait(400);
    EXPECT_TRUE(w->tx->isOpen());
    EXPECT_EQ(TRCVR::TRXType, 1);
    EXPECT_EQ(radio.frames(), (QList<QByteArray>{"AI0;", "AI1;"}));
}

TEST_F(TRCVRSessionTest, AnEndRightAfterThePortOpenedDropsTheDelayedStart) {
    FakeKenwood radio(FakeKenwood::Kenwood);
    writePrefs([&](plistDict& d) {
        d.SetString("TRCVRPortName", radio.slavePath());
        d.SetInteger("TRCVRType", 1);
    });
    w->TXPortInit(); // its start comes 50 ms later
    TRCVR::TXDeInit();
    QTest::qWait(400);
    EXPECT_FALSE(w->tx->isOpen());
    EXPECT_EQ(TRCVR::TRXType, 0);
    EXPECT_EQ(radio.frames(), QList<QByteArray>{"AI0;"});
}

TEST_F(TRCVRSessionTest, SdrDxSessionsSayPollAtTheStartAndCloseAtTheEnd) {
    QTcpServer program;
    ASSERT_TRUE(program.listen(QHostAddress::LocalHost, 0));
    QUdpSocket udpProgram;
    ASSERT_TRUE(udpProgram.bind(QHostAddress::LocalHost, 0));
    writePrefs([](plistDict& d) {
        d.SetInteger("TRCVRType", 23);
        d.SetInteger("TRCVRType2", 23);
    });
    TRCVR::SdrDxUsesTCP1 = false;
    TRCVR::SdrDxAddress1 = "127.0.0.1";
    TRCVR::RxPort1 = 0;
    TRCVR::TxPort1 = udpProgram.localPort();
    TRCVR::SdrDxUsesTCP2 = true;
    TRCVR::SdrDxAddress2 = "127.0.0.1";
    TRCVR::SdrDxTcpPort2 = program.serverPort();
    w->TXPortInit();
    w->TXPortInit2();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.hasPendingConnections(); }, 5000));
    std::unique_ptr<QTcpSocket> peer(program.nextPendingConnection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->bytesAvailable() >= 7 && udpProgram.hasPendingDatagrams(); }, 5000));
    EXPECT_EQ(peer->readAll(), QByteArray("poll:0", 7));
    EXPECT_EQ(udpProgram.receiveDatagram().data(), QByteArray("poll:0", 7));

    // Transceiver 2 over TCP: "Close:0" and 00, then the link closes, with no pause.
    TRCVR::TXDeInit2();
    EXPECT_EQ(TRCVR::TRXType2, 0);
    EXPECT_TRUE(BevelTRX2->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() != QAbstractSocket::ConnectedState; }, 5000));
    EXPECT_EQ(peer->readAll(), QByteArray("Close:0", 8));
    // Transceiver 1 over UDP: no message; both sockets closed after the pause.
    TRCVR::TXDeInit();
    EXPECT_TRUE(w->UDPSdrRX1->state() == QAbstractSocket::BoundState);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->UDPSdrTX1->state() == QAbstractSocket::UnconnectedState; }, 2000));
    EXPECT_EQ(w->UDPSdrRX1->state(), QAbstractSocket::UnconnectedState);
    QTest::qWait(50);
    EXPECT_FALSE(udpProgram.hasPendingDatagrams());
    EXPECT_EQ(TRCVR::TRXType, 0);
}

TEST_F(TRCVRSessionTest, AQuitDuringALongStartWritesNothingAfterTheSessionEnd) {
    app->quitWaitMs = 0;
    PtyPair pty;
    attach(1, pty, 24); // IC-765: frames at 500 and 1000 ms
    TRCVR::TXInit();
    ASSERT_TRUE(pty.waitForBytes(6, 2000));
    int quits = 0;
    app->RunQuitSequence([&] { ++quits; });
    EXPECT_EQ(quits, 1);
    QTest::qWait(1200);
    EXPECT_EQ(pty.takeAll(), civ(0x2C, "03"));
}

TEST(StepSequencer, PausesAreMinimumsAndACancelFromInsideAStepStopsTheRest) {
    StepSequencer seq;
    QElapsedTimer clock;
    clock.start();
    QList<qint64> at;
    auto mark = [&] { at << clock.nsecsElapsed(); };
    seq.start({{mark, 7}, {mark, 1}, {mark, 30}, {mark, 0}});
    EXPECT_EQ(at.size(), 1); // the first step runs in the call
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seq.busy(); }, 2000));
    ASSERT_EQ(at.size(), 4);
    EXPECT_GE(at[1] - at[0], 7'000'000);
    EXPECT_GE(at[2] - at[1], 1'000'000);
    EXPECT_GE(at[3] - at[2], 30'000'000);

    // Appended steps run after the ones still to come; a step that cancels ends the run.
    QStringList order;
    seq.start({{[&] { order << "a"; }, 5}, {[&] { order << "b"; }, 5}});
    seq.append({{[&] { order << "c"; }, 5}, {[&] { seq.cancel(); }, 5}, {[&] { order << "never"; }, 0}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seq.busy(); }, 2000));
    QTest::qWait(20);
    EXPECT_EQ(order, (QStringList{"a", "b", "c"}));
}

TEST(FT100, TheFrequencyFieldCountsQuarterHertzStepsMostSignificantFirst) {
    const std::pair<const char*, double> rows[] = {
        {"00000000", 0},       {"00000001", 1.25},    {"00000004", 5},         {"00000050", 100},
        {"00000100", 320},     {"00010000", 81920},   {"00ABC0C0", 14070000},  {"0000010041", 320},
        {"7FFFFFFF", 2147483647 * 1.25},            {"80000000", 2147483648.0 * 1.25},
    };
    for (const auto& [field, hz] : rows)
        EXPECT_DOUBLE_EQ(TRCVR::MakeYaesu100QRG(hex(field)), hz) << field;
}
