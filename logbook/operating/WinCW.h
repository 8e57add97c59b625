#pragma once

// The CW keyer window and the contest runner window, as far as the main window reaches them: their
// call fields, the keyer window's speed and visibility.

#include "logbook/app/SoleInstance.h"

#include <QString>

#include <array>

class WinCW : public SoleInstance<WinCW> {
public:
    // The call field.
    QString TextCall;
    // The speed label and slider, and whether the speed was last set from the transmitter.
    QString StaticCWin;
    int Slider = 0;
    bool SpeedSetFromTx = false;
    // The four joker fields the CW memories' "%1" to "%4" take (index 1 to 4).
    std::array<QString, 5> TextJoker;
    // Shown or hidden by the main window (its open flag is App::WinCWisOpen).
    bool visible = true;
    void Show(bool on) { visible = on; }
};

class WinCWrunner : public SoleInstance<WinCWrunner> {
public:
    QString TextCall;
};
