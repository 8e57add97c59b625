#pragma once

// What the settings window asks of the rest of the program after it has applied and stored the
// settings: re-opening the transceiver ports, the look-up log-ins, the CW interface, the
// digital-mode window and fldigi link, the log's display dates and the own sun times. The program's
// own hooks call the main window and the modules; a test installs recording ones.

#include <QString>

#include <functional>

struct WinConfigHooks {
    std::function<void()> CalcMySun;
    std::function<void()> TXPortInit;  // transceiver 1
    std::function<void()> TXPortInit2; // transceiver 2
    std::function<void()> QRZInit;
    std::function<void()> QTHInit;
    // Ends the CW interface, sets the chosen one (0 none, 1 WinKeyer, 2 K3, 3 keyer router),
    // starts it again and sets up an open CW window.
    std::function<void(int cwInterface)> RestartCW;
    // Sets up an open digital-mode window, then the fldigi link.
    std::function<void()> RestartDigital;
    std::function<void()> ReNewDate;
    // The apply step's stop of a transceiver (1 or 2): its poll timer off, its port closed.
    std::function<void(int trx)> StopTransceiver;

    // The hooks in use; the program's own until a test replaces them (reset with the others).
    static WinConfigHooks& current();
    // The program's own hooks.
    static WinConfigHooks program();
};
