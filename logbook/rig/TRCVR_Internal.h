#pragma once

// What the transceiver module's own files share.

class WinMain;

namespace TRCVR {

// The application's main window, or nullptr while there is none.
WinMain* mainWindow();
// The session end of transceiver 1: a keyed transmitter is released on the route that keyed it.
void ReleasePTTForSessionEnd();
// PTT state back to a fresh program's.
void ResetPTT();

} // namespace TRCVR
