// Mode setting against radios on pseudo-terminals: the target transceiver, its own options, and
// the pauses between the frames of one call.
#include "logbook/rig/TrxCommandQueue.h"
#include "logbook/rig/tests/RigPortsTest.h"

#include <QToolButton>

using TRCVRModeTest = RigPortsTest;

TEST_F(TRCVRModeTest, AnIcomWithCwReverseGetsTheModeFrameAndThePauseLaterTheReadFrame) {
    PtyPair pty;
    attach(1, pty, 17);
    BevelTRX1->show();
    BevelTRX1->setChecked(true);
    TRCVR::CWReverse1 = true;
    TRCVR::CWReverse2 = false;
    // The read frame can only be seen after it was written, so the time from the call to seeing
    // it is never shorter than the pause.
    QElapsedTimer clock;
    clock.start();
    const qint64 calledMs = clock.elapsed();
    TRCVR::SetMode("CW");
    // The pauses run on timers, not in the call: when it returns, only the mode frame is out.
    pty.drain();
    EXPECT_EQ(pty.buffered().toHex(' '), hex("FEFE1CE00607FD").toHex(' ')) << "the pauses run on timers, not in the call";
    EXPECT_EQ(w->tx->bytesToWrite(), 0);
    ASSERT_TRUE(pty.waitForContains(hex("FEFE1CE004FD"), 3000));
    EXPECT_EQ(pty.buffered(), hex("FEFE1CE00607FD") + hex("FEFE1CE004FD"));
    const qint64 readSeenMs = clock.elapsed();
    EXPECT_GE(readSeenMs - calledMs, 200);
    // The queue keeps the pause after the read frame too; then it is free.
    EXPECT_TRUE(TRCVR::CommandQueue(1).busy());
    EXPECT_TRUE(QTest::qWaitFor([] { return !TRCVR::CommandQueue(1).busy(); }, 3000));
    EXPECT_GE(clock.elapsed() - calledMs, 400);
    TRCVR::CWReverse1 = false;
}

TEST_F(TRCVRModeTest, EachTransceiverGetsItsOwnCommandsWithItsOwnOptions) {
    PtyPair pty1, pty2;
    attach(1, pty1, 14);
    attach(2, pty2, 14);
    BevelTRX1->show();
    BevelTRX2->show();
    TRCVR::K3_RTTY_DataMode_1 = 3;
    TRCVR::K3_RTTY_DataSubMode_1 = 2;
    TRCVR::K3_RTTY_DataMode_2 = 2;
    TRCVR::K3_RTTY_DataSubMode_2 = 1;
    BevelTRX1->setChecked(false);
    BevelTRX2->setChecked(true);
    TRCVR::SetMode("RTTY");
    ASSERT_TRUE(pty2.waitForContains("MD6;DT1;", 3000));
    // An unknown name for transceiver 2's K3 sends nothing; both buttons down: transceiver 1.
    TRCVR::SetMode("Data-R");
    BevelTRX1->setChecked(true);
    TRCVR::SetMode("RTTY");
    ASSERT_TRUE(pty1.waitForContains("MD9;DT2;", 3000));
    QTest::qWait(50);
    EXPECT_EQ(pty2.buffered(), "MD6;DT1;");
    EXPECT_EQ(pty1.buffered(), "MD9;DT2;");
    // The mirroring names its target: transceiver 2 whatever the buttons show.
    TRCVR::SetModeOn(2, "USB");
    ASSERT_TRUE(pty2.waitForContains("MD2;", 3000));
    // Out-of-range choices are clamped when loaded.
    TRCVR::K3_RTTY_DataMode_1 = 9;
    TRCVR::IcomPSKFilter2 = -3;
    TRCVR::ClampModeOptions();
    EXPECT_EQ(TRCVR::K3_RTTY_DataMode_1, 3);
    EXPECT_EQ(TRCVR::IcomPSKFilter2, 0);
}
