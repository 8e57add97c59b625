#pragma once

// The rig ports' main window, taken as the program's, with the CW keyer window opened on it. The
// window is built in CWWindowTest.cpp: a test includes the window's header itself.

#include "logbook/rig/tests/RigPortsTest.h"
#include "testing/WindowDriver.h"

#include <initializer_list>

class WinCW;

class CWWindowTest : public RigPortsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the window on the interface in use and drives it.
    WindowDriver open();
    // The speed slider dragged by the operator through `speeds`, a step each.
    void drag(std::initializer_list<int> speeds);
    WinCW* cw = nullptr;
};
