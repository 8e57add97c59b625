#pragma once

class QWidget;

// Where the keyboard goes when a window of the program closes: back to the window the operator was
// in before it, for every window and dialog alike (Preferences, a file dialog, a question, a notice
// the operator went to), never to one the program opened on its own meanwhile (DX Spots at a spot),
// which the window manager would pick next in its own order. A window records where the operator
// came from when it first becomes active; when it closes while it still has the keyboard, that
// window is activated again if it is still shown. A window that no longer has the keyboard when it
// closes (the operator went elsewhere meanwhile) hands nothing on: the operator's move stands.
// A dialog the platform draws itself counts alike (GTK's file, colour and font dialogs through the
// desktop's platform theme, whose window belongs to GTK, not to Qt): it is the window the operator
// went to from the one they were in, from its showing until it closes.
//
// On an X display the window that closes with the keyboard gives it to that window itself as it
// goes, before the window manager learns of its going, so the manager has no window of its own
// choice to give it to (one the program opened by itself, a notice, its own) however late the
// program runs on a busy machine: the keys typed after the close reach the window gone back to as
// typed there. A platform's dialog gives it so at its close, before its toolkit asks the X server
// (over a connection of its own, once the event loop runs on) to take its window away.
//
// Where the window manager still gives the keyboard to a window of its own choice before the way
// back arrives, the keys typed meanwhile come to that window. So from the moment the operator's
// window closes with the keyboard until the keyboard has arrived back or the operator acts (a key
// that reaches a window other than one the program showed by itself; a press of the mouse into a
// window of the program; a key of the window manager's, as its Alt+Tab), every key that reaches a
// window the program showed by itself (QuietShow) goes, in its order, to the window the keyboard
// goes back to, and acts there as typed (its shortcuts, Tab's move to the next field). Once the
// keyboard is back, every window it goes to (a title bar clicked, a task bar's activation) is the
// operator's choice and keeps its keys.
namespace KeyboardReturn {

// Watches the program's windows from now on; once per application, later calls do nothing (the
// notifier of the running programs installs it).
void Install();

// Whether the keyboard is on its way back: a window closed with it, its way back was asked of the
// window manager and has not arrived yet. The window manager may still hand the keyboard to a window
// of its own choice after that (until the operator acts): the way back is then asked once more.
bool Returning();
// The operator moved the keyboard themselves (a key or a click in a window of the program, a key of
// the window manager's): no way back is asked again from now on.
void OperatorMoves();
// The keyboard arrived at `window` (the window system says so, ahead of Qt's own handling of it):
// the way back ends when that is the window the keyboard goes back to.
void Arrived(const QWidget* window);

// Sends the keyboard back, as a window the window manager offered it declines it (`instead`): to the
// window it is on its way back to, else to the window the operator worked in last. False when there
// is none (other than `instead`).
bool GoBack(const QWidget* instead);

// Where a key that reached `window` goes instead while the keyboard is on its way back: the window
// it goes back to when `window` is one the program showed by itself; nullptr when the key stays.
QWidget* HandOnTo(const QWidget* window);

// The window the operator worked in last: the last one activated that takes the keyboard, while it
// is shown; nullptr otherwise.
QWidget* OperatorWindow();

} // namespace KeyboardReturn
