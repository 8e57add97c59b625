#pragma once

// The one way to open the windows of the logbook's later subsystems: by name. Each window registers
// how it opens, closes and answers whether it is open, so every way of opening it is remembered
// alike: the application object's open states ask the windows through here, and the quit writes
// what they answer.

#include <QString>

#include <functional>

namespace Windows {

// How a registered window opens, how it is asked whether it is open, and how it closes; what is
// left empty does nothing (or answers false). `show` gets the instance number (0 for a window
// with one instance). `isOpen` answers whether it is shown; `opened` whether an instance is open at
// all, shown or hidden, from its opening to its close (what the quit writes and the menus read).
struct Opener {
    std::function<void(int instance)> show;
    std::function<bool()> isOpen;
    std::function<void()> close;
    std::function<bool()> opened = {};
};
void Register(const QString& name, Opener opener);
// A window that only needs closing with the others; true, for a static constant.
bool RegisterClose(const QString& name, void (*close)());
// Closes every registered window (the application object goes, or a test ends).
void CloseAll();

// Opens (creating it hidden first where it has to) and brings to the front; `instance` numbers the
// windows of which there are several (additional band maps, cluster terminals), 0 otherwise.
void Show(const QString& name, int instance = 0);
// Shown modally: the caller goes on when it has closed. `instance` reaches the window's opener as
// for Show (the settings window takes it as the page to show).
void ShowModal(const QString& name, int instance = 0);
// Shown as a sheet over an open window.
void ShowSheet(const QString& name, const QString& over);
// Brings an open window to the front without opening another.
void BringToFront(const QString& name, int instance = 0);
bool IsOpen(const QString& name);
// Closes an open window by its close operation.
void Close(const QString& name);
// Whether an instance of the window is open, hidden or not, asked of the window itself; false for
// a window that is not registered or answers only whether it is shown.
bool Opened(const QString& name);

// Every request as it was made ("show:WinSearch", "modal:WinConfig", "sheet:WinDxMacro:WinTNC",
// "front:WinTerminal:1", "show:WinAddBandMap:2"), for tests; none by default.
void InstallRecorder(std::function<void(const QString&)> recorder);

} // namespace Windows

// The application object's "is open" state of a window under the name its flag had: asked of the
// window's instances each time it is read, so no window keeps it in step by hand.
class OpenState {
public:
    explicit constexpr OpenState(const char* window) : window_(window) {}
    operator bool() const { return Windows::Opened(QLatin1String(window_)); }

private:
    const char* window_;
};
