// Tuning: the set-frequency command of the target transceiver's rig type, through that
// transceiver's command queue.
#include "common/platform/Logging.h"
#include "common/platform/Resets.h"
#include "common/records/DXCC.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/rig/K3PanelModel.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TRCVR_Internal.h"
#include "logbook/rig/TrxCommandQueue.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include <QSerialPort>

namespace TRCVR {

AskedHook asked{lcRig, AskedHook::Kind::Built};

TrxCommandQueue& CommandQueue(int trx) {
    static TrxCommandQueue one, two;
    return trx == 1 ? one : two;
}

K3PanelModel& K3Panel() {
    static K3PanelModel model;
    return model;
}

void WriteStep(int trx, const CatStep& step) {
    WinMain_RigPorts* w = MainWindow::Get<WinMain_RigPorts>();
    if (!w || step.route == CatStep::Wait) return;
    if (step.route == CatStep::SdrDx) {
        w->SdrDxSend(trx, step.bytes);
        return;
    }
    trx == 1 ? w->TRXWrite(step.bytes) : w->TRXWrite2(step.bytes);
    if (step.pauseMs > 0) FlushPort(trx);
}

void FlushPort(int trx) {
    const MainWindowFace* w = MainWindow::Face();
    QSerialPort* port = w ? (trx == 1 ? w->tx : w->tx2) : nullptr;
    if (port && port->isOpen() && !(trx == 1 && UseMKforTRX)) port->flush();
}

void SendSteps(int trx, const QList<CatStep>& steps) {
    CommandQueue(trx).send(steps, [trx](const CatStep& s) { WriteStep(trx, s); });
}

namespace {

void tune(int trx, double kHz) {
    if (!MainWindow::Face()) return;
    // Any frequency the radio's command carries is sent: receivers tune time signals and broadcast
    // stations outside the bands (the band plan only names a band). Below the lowest a transceiver
    // of the type table receives (30 kHz) it is a misread entry ("14.195.000" read as kHz).
    if (kHz < 30) {
        qCDebug(lcRig) << "not tuned: below every radio's range:" << kHz;
        return;
    }
    SendSteps(trx, FrequencyCommand(trx == 1 ? TRXType : TRXType2, trx, kHz));
}

} // namespace

void SetVFOA(double kHz) {
    asked(QStringLiteral("TRCVR.SetVFOA ") + QString::number(kHz, 'g', 12));
    const MainWindowFace* w = MainWindow::Face();
    if (!w) return;
    // The target is chosen once; every command of the call goes to it.
    if (w->BevelTRX1->isChecked())
        tune(1, kHz);
    else if (w->BevelTRX2->isChecked())
        tune(2, kHz);
}

void SetVFOAOn(int trx, double kHz) {
    asked(QStringLiteral("TRCVR.SetVFOAOn %1 ").arg(trx) + QString::number(kHz, 'g', 12));
    tune(trx, kHz);
}

namespace {
const Resets::Registration kReset(QStringLiteral("TRCVR commands"), [] {
    asked.install(nullptr);
    CommandQueue(1).clear();
    CommandQueue(2).clear();
    K3Panel().reset();
    K3Panel().TxModeMacro = {};
});
} // namespace

} // namespace TRCVR
