#pragma once

// The digital-mode window: RTTY and PSK through the chosen interface, its memories and its
// receive frequency.

#include "logbook/app/AskedHook.h"
#include "logbook/app/SoleInstance.h"

class WinRTTY : public SoleInstance<WinRTTY> {
public:
    int RTTYInterface = 0, PSKInterface = 0;
    // The window's polling timer runs.
    bool pollActive = false;

    // Sets the window up for the form's current mode.
    void RTTYInit() const;
    // Sends memory `n` (1 to 8).
    void SendMemory(int n) const;
    // Ends the transmission.
    void CancelTX() const;

    // While the window is a stand-in: what it was asked ("WinRTTY.SendMemory 3").
    static AskedHook asked;
};
