// The K3 panel tests' opening and closing of the panel, here so that their header names it only.
#include "logbook/operating/tests/WinK3Test.h"

#include "logbook/operating/WinK3.h"

#include <QTimer>

void WinK3Test::TearDown() {
    WinK3::reset();
    RadioBevel::tickSource() = nullptr;
    TRCVR::KX3isConnected = false;
    TRCVR::K3LastMenuNumber = 0;
    RigPortsTest::TearDown();
}

WinK3& WinK3Test::openSettled() {
    WinK3& k3 = WinK3::Open();
    EXPECT_TRUE(runUntil([] { return !TRCVR::CommandQueue(1).busy(); }, 5000));
    EXPECT_TRUE(pty.waitForContains("KS;"));
    k3.TimerK3->stop();
    pty.discardBuffered();
    pty.clearChunks();
    return k3;
}
