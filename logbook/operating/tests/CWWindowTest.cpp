// The CW keyer window tests' surroundings, built here so that their header names the window only.
#include "logbook/operating/tests/CWWindowTest.h"

#include "logbook/operating/WinCW.h"

#include <QSlider>

void CWWindowTest::SetUp() {
    RigPortsTest::SetUp();
    app->AdoptMainWindow(MainWindowKit::Whole(main.get()));
    app->WinMainIsOpen = true;
}

void CWWindowTest::TearDown() {
    WinCW::reset();
    app->AdoptMainWindow(nullptr);
    RigPortsTest::TearDown();
}

WindowDriver CWWindowTest::open() {
    cw = &WinCW::Open();
    return WindowDriver(cw);
}

void CWWindowTest::drag(std::initializer_list<int> speeds) {
    cw->SliderSpeed->setSliderDown(true);
    for (int s : speeds)
        cw->SliderSpeed->setSliderPosition(s);
    cw->SliderSpeed->setSliderDown(false);
}
