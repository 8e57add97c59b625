#include "logbook/app/MainWindow.h"

#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"

namespace MainWindow {

WinMain* Window() {
    App* app = App::instance();
    return app ? app->mainWindow() : nullptr;
}

MainWindowFace* Face() {
    return Window();
}

QMainWindow* Widget() {
    return Window();
}

template <class Part> Part* Get() {
    return Window();
}

// The parts a subsystem may ask for: one line per part of WinMain.
template WinMain_RigPorts* Get<WinMain_RigPorts>();
template WinMain_Online* Get<WinMain_Online>();
template WinMain_LogFile* Get<WinMain_LogFile>();
template WinMain_Save* Get<WinMain_Save>();
template WinMain_Entry* Get<WinMain_Entry>();
template WinMain_Frame* Get<WinMain_Frame>();

} // namespace MainWindow
