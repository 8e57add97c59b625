#pragma once

// The mode commands of every rig type: the frames, with their pauses, that put one transceiver
// into a mode, built from the mode name and that transceiver's own options. A pure function; the
// transceiver's command queue sends the result.

#include "logbook/rig/TrxDecode.h"

#include <QList>
#include <QString>

namespace TRCVR {

// The options of one transceiver that its mode commands follow. Out-of-range values (a settings
// file edited by hand) are clamped into their choices by clamped().
struct ModeOptions {
    bool cwReverse = false;
    bool rttyMapping = false;
    int icomRttyMode = 0, icomRttyData = 0, icomRttyFilter = 0; // 0 RTTY/1 USB/2 LSB, 0..3, 0..2
    int icomPskMode = 0, icomPskData = 0, icomPskFilter = 0;    // 0 PSK/1 USB/2 LSB, 0..3, 0..2
    int k3RttyMode = 2, k3RttySub = 2;                          // 0 USB/1 LSB/2 Data/3 Data R, 0..2
    int k3PskMode = 2, k3PskSub = 0;                            // 0..3, 0 Data A/1 PSK D
    ModeOptions clamped() const;
};

// The commands that set `mode` on transceiver `slot` (1 or 2) of rig type `type`; empty for an
// empty or unknown mode name and for a rig type without mode commands. Each step's pause follows
// it.
QList<CatStep> buildModeSteps(int type, int slot, const QString& mode, const ModeOptions& options);

// The QSO form's name for a mode name buildModeSteps takes, as the radio's reports name it: either
// side band is "SSB", reversed CW "CW", PSK "PSK31"; empty for the Elecraft's "Data" and
// "Data-R", which say nothing of the QSO's mode. Any other name stays as it is.
QString FormModeOf(const QString& mode);

} // namespace TRCVR
