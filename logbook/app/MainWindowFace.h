#pragma once

// The main window seen as its controls and its shared state, for the few callers that still work
// on a control itself. Everything else goes through the verbs of MainWindow.h, and a reader of the
// state alone includes WinMain_State.h, so a change of the form recompiles neither.

#include "logbook/app/WinMain_Form.h"
#include "logbook/app/WinMain_State.h"

// What a caller of MainWindow::Face() sees of the main window. WinMain inherits it, so a face is
// the window itself seen through these two parts.
class MainWindowFace : public virtual WinMain_Form, public WinMain_State {
protected:
    MainWindowFace() = default;
    ~MainWindowFace() = default;
};
