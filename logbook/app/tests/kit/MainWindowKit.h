#pragma once

// The main window for the tests of every folder. The window is built and reached in
// MainWindowKit.cpp, the one test file that includes WinMain.h, so a test that drives the window
// through its controls' names, the face's verbs (MainWindow.h) and the parts whose headers hold no
// controls is not recompiled when the form or the window's state changes.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QMainWindow;
class WinMain;

namespace MainWindowKit {

// A new main window, the program's own (not shown: the test shows it when it needs to).
std::unique_ptr<QMainWindow> Open();
// The window as its whole class, for what takes one (App::AdoptMainWindow) without its header.
WinMain* Whole(QMainWindow* window);

// A control of the window's form by its name, and the member's index for a control array
// ("Rect", 2); null when the form has no such control. The caller names the type it expects.
QObject* Control(const QMainWindow& window, const QString& name, int index = -1);
template <class T> T* Control(const QMainWindow& window, const QString& name, int index = -1) {
    return qobject_cast<T*>(Control(window, name, index));
}

// What the tests change of the frame: what a quit does (the test program must not end), whether
// the network counts as reachable, and the three links' private paths.
void SetQuit(QMainWindow& window, std::function<void(int)> quit);
void SetNetworkAvailable(QMainWindow& window, std::function<bool()> available);
void SetLinkPaths(QMainWindow& window, const QString& router, const QString& mavrette, const QString& cartelle);

// The own station's locator and the clock's offset from UTC in minutes, as the window holds them
// (the own call is AdifSettings::current().MyCall).
void SetOwnLocator(QMainWindow& window, const QString& locator);
void SetUTCOffset(QMainWindow& window, int minutes);

// The window that App::OpenMainWindow (or another caller of the whole class) hands out, as a widget.
QMainWindow* Widget(WinMain* window);

} // namespace MainWindowKit
