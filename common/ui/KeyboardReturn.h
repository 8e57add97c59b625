#pragma once

class QWidget;

// Where the keyboard goes when a window of the program closes: back to the window the operator was
// in before it, for every window and dialog alike (Preferences, a file dialog, a question, a notice
// the operator went to), never to one the program opened on its own meanwhile (DX Spots at a spot),
// which the window manager would pick next in its own order. A window records where the operator
// came from when it first becomes active; when it closes while it still has the keyboard, that
// window is activated again if it is still shown. A window that no longer has the keyboard when it
// closes (the operator went elsewhere meanwhile) hands nothing on: the operator's move stands.
//
// On a busy machine the window manager gives the keyboard to a window of its own choice the moment
// the operator's window goes, and the program may ask for the way back only a second later; the keys
// typed meanwhile come to that window. So from the moment the operator's window closes with the
// keyboard until the operator acts (the first key that reaches a window other than one the program
// showed by itself, which is the window gone back to once the keyboard is there; a press of the
// mouse into a window of the program; a key of the window manager's, as its Alt+Tab), every key that
// reaches a window the program showed by itself (QuietShow) goes, in its order, to the window the
// keyboard goes back to. A window the operator went to by such an act keeps its keys.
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

// Sends the keyboard back, as a window the window manager offered it declines it (`instead`): to the
// window it is on its way back to, else to the window the operator worked in last. False when there
// is none (other than `instead`).
bool GoBack(const QWidget* instead);

// The window the operator worked in last: the last one activated that takes the keyboard, while it
// is shown; nullptr otherwise.
QWidget* OperatorWindow();

} // namespace KeyboardReturn
