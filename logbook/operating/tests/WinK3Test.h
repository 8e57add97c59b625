#pragma once

// The K3 panel with transceiver 1 on a pseudo-terminal: what the panel writes arrives at the pty's
// master side, what the radio replies goes through the real framing and reply handling into the
// panel model the window shows. The panel is built in WinK3Test.cpp: a test includes its header
// itself.

#include "common/ui/FormList.h"
#include "common/ui/RadioBevel.h"
#include "logbook/rig/K3PanelModel.h"
#include "logbook/rig/TrxCommandQueue.h"
#include "logbook/rig/tests/RigPortsTest.h"
#include "testing/WindowDriver.h"

#include <QToolButton>

class WinK3;

class WinK3Test : public RigPortsTest {
protected:
    PtyPair pty;
    qint64 now = 1000;

    void SetUp() override {
        RigPortsTest::SetUp();
        RadioBevel::tickSource() = [this] { return now; };
        attach(1, pty, 14);
        QToolButton* trx1 = BevelTRX1;
        trx1->show();
        trx1->setChecked(true);
        BevelTRX2->hide();
    }
    void TearDown() override;

    // Opens the panel and lets its opening queries go out; what they sent is forgotten.
    WinK3& openSettled();
    // What the panel wrote after `action`, once nothing more is on its way.
    QByteArray sent(const std::function<void()>& action) {
        pty.discardBuffered();
        action();
        runUntil([] { return !TRCVR::CommandQueue(1).busy(); }, 5000);
        QTest::qWait(30);
        return pty.takeAll();
    }
    // A press of `ticks` sixtieths of a second on a press-and-hold button.
    void hold(RadioBevel* b, int ticks) {
        b->press();
        now += ticks;
        b->release();
    }
    K3PanelModel& model() { return TRCVR::K3Panel(); }
};
