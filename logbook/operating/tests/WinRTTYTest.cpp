// The digital-mode window tests' opening and closing of the window, here so that their header
// names it only.
#include "logbook/operating/tests/WinRTTYTest.h"

#include "logbook/operating/WinRTTY.h"

#include <QLineEdit>

void WinRTTYTest::TearDown() {
    WinRTTY::reset();
    ModemBridge::reset();
    RigPortsTest::TearDown();
}

WinRTTY& WinRTTYTest::open(const QString& mode, std::function<void(plistDict&)> settings) {
    if (settings) writePrefs(settings);
    EditMode->setText(mode);
    rt = &WinRTTY::Open();
    modemIdle();
    return *rt;
}
