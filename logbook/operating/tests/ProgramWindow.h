#pragma once

// The program's main window as the operating tests reach it while the application holds it: its
// form's controls by name and its rig part (whose header holds no controls), so the tests are not
// recompiled with the form or the window's state.

#include "logbook/app/MainWindow.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/rig/WinMain_RigPorts.h"

template <class T> T* mainControl(const QString& name, int index = -1) {
    return MainWindowKit::Control<T>(*MainWindow::Widget(), name, index);
}

inline WinMain_RigPorts& mainRig() {
    return *MainWindow::Get<WinMain_RigPorts>();
}
