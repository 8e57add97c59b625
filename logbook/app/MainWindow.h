#pragma once

// The main window's narrow face. Subsystems outside logbook/app reach the main window through this
// header, not through WinMain.h: the form's controls (WinMain_Form), the shared state (WinMain_State)
// and, by its class, the one part of the window they serve (its own header included beside this
// one). Each is null while no main window exists, so a caller checks once and never crashes between
// windows. Editing a part's header then recompiles that part's folder and logbook/app, not every
// window of the program. What a subsystem starts on another part (the entry form's call analysis,
// a command to the transceiver) is a function here, so it need not include that part's header.

#include "logbook/app/WinMain_Form.h"
#include "logbook/app/WinMain_State.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QMainWindow;
class WinMain;
class WinMain_Entry;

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

// ---- What the subsystems start on the window, or read of its parts --------------------------------
// Here rather than through the parts' headers, so a subsystem that only starts these sees no part.
// Each does nothing (or answers 0, false) while no window exists.

// The entry part: the call field left as on the operator's Tab (the call analysis runs), the spoken
// check whether the call is new, the form emptied; of the window behind `window`, or the program's.
void CallFieldLeft(MainWindowFace& window);
void CheckIfNew(MainWindowFace& window);
void ClearForm(MainWindowFace& window);
// The entry part of the window behind `window`, for its verbs (take a call, a frequency, a mode).
WinMain_Entry& EntryOf(MainWindowFace& window);
void CallFieldLeft();
void CheckIfNew();
// The frame: a menu item's mark; the colours of the settings applied to the window again.
bool Mark(const QString& item);
void SetColours();
// The rig part: a command to transceiver 1; the frequency last read from it, in kHz.
void TRXWrite(const QByteArray& command);
double TrxQRG();
// The save part: where a saved QSO takes the digital-mode window's receive frequency from (an
// empty function: from nowhere).
void SetReceiveQRGSource(std::function<QString()> source);
// The frame's own network check (tests and benches set one); nothing while no window, or no check,
// exists.
std::optional<bool> NetworkAvailable();
// A number as the form's fields read it: leading blanks, then digits with one point; 0 for none.
double ValueOf(const QString& text);

} // namespace MainWindow
