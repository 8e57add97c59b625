#pragma once

// The rig ports' main window, taken as the program's, with the CW keyer window opened on it.

#include "logbook/operating/WinCW.h"
#include "logbook/rig/tests/RigPortsTest.h"
#include "testing/WindowDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

class CWWindowTest : public RigPortsTest {
protected:
    void SetUp() override {
        RigPortsTest::SetUp();
        app->AdoptMainWindow(w.get());
        app->WinMainIsOpen = true;
    }
    void TearDown() override {
        WinCW::reset();
        app->AdoptMainWindow(nullptr);
        RigPortsTest::TearDown();
    }
    // Opens the window on the interface in use and drives it.
    WindowDriver open() {
        cw = &WinCW::Open();
        return WindowDriver(cw);
    }
    // The speed slider dragged by the operator through `speeds`, a step each.
    void drag(std::initializer_list<int> speeds) {
        cw->SliderSpeed->setSliderDown(true);
        for (int s : speeds)
            cw->SliderSpeed->setSliderPosition(s);
        cw->SliderSpeed->setSliderDown(false);
    }
    WinCW* cw = nullptr;
};
