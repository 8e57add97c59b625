#pragma once

// A real X display with a window manager, for the tests that must see what a desktop does with a
// window and the offscreen platform cannot show: which window the manager gives the keyboard when
// another one opens, and what stands on the screen after it has drawn.
//
// A test program runs offscreen. A test that needs the display begins with
//
//     if (XDisplay::RunTestThere()) return;
//
// In the test program's own run this starts Xvfb and openbox, runs the same test again in a child
// process of the test program on that display (platform xcb), waits for it within a bound, reports
// its failures as the test's, ends the display and answers true. In the child it answers false at
// once and the test's body runs there.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QWindow>

class QWidget;

namespace XDisplay {

// See above. `timeoutMs` bounds the child's whole run.
bool RunTestThere(int timeoutMs = 180000);
// The same with `environment` ("NAME=value") added to the child's, as a desktop's session sets it:
// e.g. QT_QPA_PLATFORMTHEME=gtk3, with which Qt's file and colour dialogs are GTK's own (Debian's
// qt6-gtk-platformtheme). A test that needs such a desktop fails when the child's platform has no
// such theme (GtkDesktop).
bool RunTestThere(const QStringList& environment, int timeoutMs = 180000);
// The child's desktop gives Qt's dialogs to GTK: the gtk3 platform theme is asked for and loaded.
bool GtkDesktop();
// Whether this process is such a child, on the display.
bool InChild();

// What the screen shows now: the whole root window, as the X server holds it (what the operator
// sees, the window manager's frames included). Null when it cannot be had.
QImage GrabScreen();

// Processes events until every request made so far reached the X server and every event it sent
// back in answer was handled (a round trip to the server). False when the platform is not xcb.
bool Sync();

// Runs xdotool on the display with `arguments` and answers its standard output; a failure of the
// test when it could not run (the xdotool package). Its keys and clicks are the X server's own (the
// test extension): they go where the server sends the operator's, to the window that has the
// keyboard, not to a widget the test names.
QByteArray Xdotool(const QStringList& arguments);
// Types `text` at the keyboard, a key every 20 ms, then presses each of `keys` (X key names:
// "Return", "Escape", "alt+F4"). Events are processed before and after, so that what the keys
// do has reached the program.
bool TypeAtKeyboard(const QString& text, const QStringList& keys = {});
// The window the window manager has made active (_NET_ACTIVE_WINDOW), 0 when none.
WId ActiveWindow();
// Waits (events processed) until the window manager has handed the keyboard on from `window`, which
// went: its active window is another, not none (keys typed before then go to no window, in any
// program; a busy machine can make that take a while). False when `timeoutMs` passed first.
bool KeyboardHandedOnFrom(WId window, int timeoutMs = 10000);
// What the operator types in one go: `text`, a key every 20 ms, then each of `keys`.
struct Typed {
    QString text;
    QStringList keys;
};
// The program stopped as a busy machine stops it while a window of its goes: a helper process
// presses `closeKey` at the keyboard; the moment `window` hides (the X server told to unmap it,
// before the program's own handling of its going) this process stops itself (SIGSTOP);
// `typeAfterMs` after the key the helper clicks at `clickAt` (the screen's coordinates; no click
// when null) and types each of `typed` in its order, and `continueAfterMs` after them the program
// continues (SIGCONT). Events are processed before and after, so that what the keys do has reached
// the program. False (and a failure) when the helper could not run (python3, xdotool) or the window
// did not go within 10 s.
struct Stop {
    QString closeKey = QStringLiteral("Escape");
    QPoint clickAt;
    QList<Typed> typed;
    int typeAfterMs = 300;
    int continueAfterMs = 1000;
};
// A dialog the platform draws (GTK's) goes with its widget: `window` is the dialog's widget, and the
// stop comes once the platform's toolkit, too, has sent its window's going to the X server.
bool StoppedAsItGoes(QWidget* window, const Stop& stop);
// The program held as a busy machine holds it: a helper process stops this process (SIGSTOP), types
// each of `typed` in its order at the keyboard while it stands, and `continueAfterMs` after them
// lets it continue (SIGCONT), so that every key waits for the program before it reads the first.
// Events are processed before and after. False (and a failure) when the helper could not run
// (python3, xdotool) or the program was not stopped.
bool TypedWhileHeld(const QList<Typed>& typed, int continueAfterMs = 300);

// The windows the window manager manages, from the bottom of its stacking order to the top
// (_NET_CLIENT_LIST_STACKING); empty when it cannot be read.
QList<WId> StackingOrder();
// Whether the window manager stacks `upper` above `lower` (both managed by it).
bool StackedAbove(WId upper, WId lower);

} // namespace XDisplay
