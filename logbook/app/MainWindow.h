#pragma once

// The main window's narrow face. Subsystems outside logbook/app reach the main window through this
// header, not through WinMain.h: the form's controls (WinMain_Form), the shared state (WinMain_State)
// and, by its class, the one part of the window they serve (its own header included beside this
// one). Each is null while no main window exists, so a caller checks once and never crashes between
// windows. Editing a part's header then recompiles that part's folder and logbook/app, not every
// window of the program.

#include "logbook/app/WinMain_Form.h"
#include "logbook/app/WinMain_State.h"

class QMainWindow;
class WinMain;

// What every subsystem sees of the main window: its controls and its shared state. WinMain inherits
// it, so a face is the window itself seen through these two parts.
class MainWindowFace : public virtual WinMain_Form, public WinMain_State {
protected:
    MainWindowFace() = default;
    ~MainWindowFace() = default;
};

namespace MainWindow {

// The controls and the state; the window as a widget; null while no window exists.
MainWindowFace* Face();
QMainWindow* Widget();
// The window itself, for the few callers that need the whole of it (they include WinMain.h).
WinMain* Window();

// One part of the window by its class (WinMain_RigPorts, WinMain_Online, WinMain_Entry, ...); null
// while no window exists. The caller includes the part's own header.
template <class Part> Part* Get();

} // namespace MainWindow
