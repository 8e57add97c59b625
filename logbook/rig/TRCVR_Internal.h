#pragma once

// What the transceiver module's own files share.

class WinMain;

#include "logbook/rig/TrxDecode.h"

namespace TRCVR {

// The application's main window, or nullptr while there is none.
WinMain* mainWindow();
// The session end of transceiver 1: a keyed transmitter is released on the route that keyed it.
void ReleasePTTForSessionEnd();
// PTT state back to a fresh program's.
void ResetPTT();

// One command step to transceiver 1 or 2: its writer (serial port or router) or its SdrDx link.
void WriteStep(int trx, const CatStep& step);
// Queues a command operation for transceiver 1 or 2.
void SendSteps(int trx, const QList<CatStep>& steps);
// The cross-mode macro of mode group 1 CW, 2 data or 3 voice goes to transceiver 1 one second from
// now; the group counts as sent at once, so replies during the second do not send it again.
void SendCrossModeMacro(int group);

} // namespace TRCVR
