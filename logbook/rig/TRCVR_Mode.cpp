// Mode setting: the mode commands of the target transceiver's rig type with that transceiver's own
// options, through its command queue.
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TRCVR_Internal.h"
#include "logbook/rig/TransceiverPorts.h"
#include "logbook/rig/TrxModeSteps.h"

namespace TRCVR {
namespace {

// Builds the mode commands for a transceiver from its rig type and its own set of options, and
// sends them through its queue. The public setters choose the target and record the request; both
// then go through setModeOn, which also keeps the new mode as the last report. SetsMode builds the
// same steps without sending them, so its answer matches what a setting would do. The options live
// in the module's globals, which ClampModeOptions corrects in place.
ModeOptions optionsOf(int slot) {
    ModeOptions o;
    if (slot == 1) {
        o = {CWReverse1,         RTTYMapping,       IcomRTTYMode1,         IcomRTTYDataMode1,
             IcomRTTYFilter1,    IcomPSKMode1,      IcomPSKDataMode1,      IcomPSKFilter1,
             K3_RTTY_DataMode_1, K3_RTTY_DataSubMode_1, K3_PSK_DataMode_1, K3_PSK_DataSubMode_1};
    } else {
        o = {CWReverse2,         RTTYMapping2,      IcomRTTYMode2,         IcomRTTYDataMode2,
             IcomRTTYFilter2,    IcomPSKMode2,      IcomPSKDataMode2,      IcomPSKFilter2,
             K3_RTTY_DataMode_2, K3_RTTY_DataSubMode_2, K3_PSK_DataMode_2, K3_PSK_DataSubMode_2};
    }
    return o;
}

QList<CatStep> modeSteps(int trx, const QString& mode) {
    return buildModeSteps(trx == 1 ? TRXType : TRXType2, trx, mode, optionsOf(trx));
}

// When no command results, nothing is kept either, so the form does not show a mode the radio was
// never sent. The 0 passed to KeepSent leaves the frequency as it was.
void setModeOn(int trx, const QString& mode) {
    if (!MainWindow::Face()) return;
    const QList<CatStep> steps = modeSteps(trx, mode);
    if (steps.isEmpty()) return;
    SendSteps(trx, steps);
    KeepSent(trx, 0, FormModeOf(mode));
}

} // namespace

bool SetsMode(int trx, const QString& mode) {
    return !mode.isEmpty() && !modeSteps(trx, mode).isEmpty();
}

// Copies the clamped values back over the globals. The two arrays must list the ten options in the
// same order: for slot 2, index 6 writes k3RttyMode to K3_RTTY_DataMode_2. The CW reverse and RTTY
// mapping switches are not written back.
void ClampModeOptions() {
    for (int slot : {1, 2}) {
        const ModeOptions c = optionsOf(slot).clamped();
        int* icom[] = {slot == 1 ? &IcomRTTYMode1 : &IcomRTTYMode2,         slot == 1 ? &IcomRTTYDataMode1 : &IcomRTTYDataMode2,
                       slot == 1 ? &IcomRTTYFilter1 : &IcomRTTYFilter2,     slot == 1 ? &IcomPSKMode1 : &IcomPSKMode2,
                       slot == 1 ? &IcomPSKDataMode1 : &IcomPSKDataMode2,   slot == 1 ? &IcomPSKFilter1 : &IcomPSKFilter2,
                       slot == 1 ? &K3_RTTY_DataMode_1 : &K3_RTTY_DataMode_2, slot == 1 ? &K3_RTTY_DataSubMode_1 : &K3_RTTY_DataSubMode_2,
                       slot == 1 ? &K3_PSK_DataMode_1 : &K3_PSK_DataMode_2, slot == 1 ? &K3_PSK_DataSubMode_1 : &K3_PSK_DataSubMode_2};
        const int values[] = {c.icomRttyMode, c.icomRttyData, c.icomRttyFilter, c.icomPskMode, c.icomPskData,
                              c.icomPskFilter, c.k3RttyMode, c.k3RttySub, c.k3PskMode, c.k3PskSub};
        for (int i = 0; i < 10; ++i)
            *icom[i] = values[i];
    }
}

void SetMode(const QString& mode) {
    if (mode.isEmpty()) return;
    asked(QStringLiteral("TRCVR.SetMode ") + mode);
    // Without ports or an active transceiver the target is 0: the request is recorded, but nothing
    // is sent.
    const TransceiverPorts* p = TransceiverPorts::Current();
    // The target is chosen once; every command of the call goes to it.
    if (const int trx = p ? p->Active() : 0) setModeOn(trx, mode);
}

void SetModeOn(int trx, const QString& mode) {
    if (mode.isEmpty()) return;
    asked(QStringLiteral("TRCVR.SetModeOn %1 ").arg(trx) + mode);
    setModeOn(trx, mode);
}

} // namespace TRCVR
