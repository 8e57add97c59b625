#pragma once

class QWidget;

// Showing a window the program opens on its own (at a line from a node, a timer's step, a peer's
// answer), not at the operator's command: it is shown without being activated, so it does not take
// the keyboard from the window the operator types in. Where it stands is the window manager's
// choice (openbox maps it above the active window, in sight). A window the operator asks for is
// shown, raised and activated as usual; a window already shown is left as it is.
namespace QuietShow {

void Show(QWidget* window);

// Whether `window` is on the screen because the program showed it by itself (Show, InSight,
// ShowWithoutKeyboard), not at the operator's command; it stays so until it is hidden.
bool ShownByItself(const QWidget* window);
// The window was hidden: the next showing says anew by whom (KeyboardReturn calls it).
void Hidden(QWidget* window);

// A window the program opens or fills for the operator to read (a look-up's result, a map): in
// sight each time, above the window the operator types in, and still without the keyboard. Shown
// as Show does when hidden; when shown already, raised to the top of the window manager's stacking
// order without being activated. A window the operator minimised stays so.
void InSight(QWidget* window);

// A window of the program's own that is read and dismissed (a notice): shown as Show does, and
// beyond that declared to the window manager as a window that takes the keyboard only when asked
// (ICCCM's "globally active" model: no input hint, WM_TAKE_FOCUS), so that it never takes the
// keyboard by itself, neither when it appears nor when a window above it closes and the manager
// looks for the next one to give the keyboard to (it goes back where the operator was then); but
// the operator who goes to it (the manager's window switch, a click into it) has the keyboard there,
// and its Return and Escape work. It is stacked above every window of the program (transient for
// the program's group, not for one window), so no window of the program covers it and none takes
// it along when it closes. Call it before the window was ever shown; a window already shown is left
// as it is.
void ShowWithoutKeyboard(QWidget* window);

// Moves the keyboard to `window` at once, as the window that has it hands it on (the window the
// operator leaves, as it goes): the X server's focus, set by the program itself, before the window
// manager could give it to a window of its own choice. False where there is no X display (the
// keyboard is then asked of the window system as usual).
bool GiveKeyboard(QWidget* window);

// Watches, on an X display, what the window manager offers such windows and its grabs of the
// keyboard (the operator's keys for it); done by ShowWithoutKeyboard and KeyboardReturn::Install,
// once per application.
void WatchKeyboard();

} // namespace QuietShow
