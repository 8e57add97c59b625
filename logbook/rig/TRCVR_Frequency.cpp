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
#include "logbook/rig/TransceiverPorts.h"
#include "logbook/rig/TrxCommandQueue.h"
#include "logbook/rig/TrxModeSteps.h"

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
    TransceiverPorts* p = TransceiverPorts::Current();
    if (!p || step.route == CatStep::Wait) return;
    if (step.route == CatStep::SdrDx) {
        p->SdrDxSend(trx, step.bytes);
        return;
    }
    p->Write(trx, step.bytes);
    if (step.pauseMs > 0) p->Flush(trx);
}

void FlushPort(int trx) {
    if (TransceiverPorts* p = TransceiverPorts::Current()) p->Flush(trx);
}

void SendSteps(int trx, const QList<CatStep>& steps) {
    CommandQueue(trx).send(steps, [trx](const CatStep& s) { WriteStep(trx, s); });
}

namespace {

// Any frequency the radio's command carries is sent: receivers tune time signals and broadcast
// stations outside the bands (the band plan only names a band). Below the lowest a transceiver of
// the type table receives (30 kHz) it is a misread entry ("14.195.000" read as kHz).
bool inRange(double kHz) {
    return kHz >= 30;
}

QList<CatStep> frequencyCommand(int trx, double kHz) {
    if (!inRange(kHz)) return {};
    return FrequencyCommand(trx == 1 ? TRXType : TRXType2, trx, kHz);
}

void tune(int trx, double kHz) {
    if (!MainWindow::Face()) return;
    if (!inRange(kHz)) {
        qCDebug(lcRig) << "not tuned: below every radio's range:" << kHz;
        return;
    }
    const QList<CatStep> command = frequencyCommand(trx, kHz);
    if (command.isEmpty()) return;
    SendSteps(trx, command);
    KeepSent(trx, kHz, {});
}

} // namespace

void KeepTuning(int trx, double kHz, const QString& mode) {
    if (!MainWindow::Face()) return;
    const bool frequency = !frequencyCommand(trx, kHz).isEmpty();
    const QString formMode = mode.isEmpty() || !SetsMode(trx, mode) ? QString() : FormModeOf(mode);
    if (frequency || !formMode.isEmpty()) KeepSent(trx, frequency ? kHz : 0, formMode);
}

void SetVFOA(double kHz) {
    asked(QStringLiteral("TRCVR.SetVFOA ") + QString::number(kHz, 'g', 12));
    const TransceiverPorts* p = TransceiverPorts::Current();
    // The target is chosen once; every command of the call goes to it.
    if (const int trx = p ? p->Active() : 0) tune(trx, kHz);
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
