#pragma once

// The main window for the tests of every folder. The window is built and reached in
// MainWindowKit.cpp, the one test file that includes WinMain.h, so a test that drives the window
// through its controls' names, the face's verbs (MainWindow.h) and the parts whose headers hold no
// controls is not recompiled when the form or the window's state changes.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class App;
class MainWindowFace;
class MenuBar1;
class QColor;
class LogListView;
class QMainWindow;
class WinMain;
class plistDict;
struct Country;

namespace MainWindowKit {

// A new main window, the program's own (not shown: the test shows it when it needs to), its links
// on private paths.
std::unique_ptr<QMainWindow> Open();
// The window as its whole class, for what takes one (App::AdoptMainWindow) without its header.
WinMain* Whole(QMainWindow* window);

// A control of the window's form by its name, and the member's index for a control array
// ("Rect", 2); null when the form has no such control. The caller names the type it expects.
QObject* Control(const QMainWindow& window, const QString& name, int index = -1);
template <class T> T* Control(const QMainWindow& window, const QString& name, int index = -1) {
    return qobject_cast<T*>(Control(window, name, index));
}
// The log list (its view has no meta-object of its own, so it is found by its class).
LogListView* LogList(const QMainWindow& window);

// What the tests change of the frame: what a quit does (the test program must not end), whether
// the network counts as reachable, and the three links' private paths.
void SetQuit(QMainWindow& window, std::function<void(int)> quit);
void SetNetworkAvailable(QMainWindow& window, std::function<bool()> available);
void SetLinkPaths(QMainWindow& window, const QString& router, const QString& mavrette, const QString& cartelle);

// The own station's locator and the clock's offset from UTC in minutes, as the window holds them
// (the own call is AdifSettings::current().MyCall).
void SetOwnLocator(QMainWindow& window, const QString& locator);
void SetUTCOffset(QMainWindow& window, int minutes);

// The QSO in the form as the window holds it: the frequency text of the QSO (`qrg`), whether
// the form edits a logged QSO, and the frequency in kHz when the call last changed.
QString Qrg(const QMainWindow& window);
void SetQrg(QMainWindow& window, const QString& text);
void SetQSOedit(QMainWindow& window, bool editing);
void SetQrgAtLastCallChange(QMainWindow& window, double kHz);

// The clock's offset from UTC in minutes and the sun's height below the horizon that ends the
// twilight, as the settings gave them to the window.
int UTCOffset(const QMainWindow& window);
int TwilightHoehe(const QMainWindow& window);

// The end of a test that built the menu bar, the application and a window of Open(): the
// terminal windows closed, every piece of process state reset, the window let go by the
// application, then the window, the application and the menu bar destroyed in that order, and
// the log store closed.
void CloseAll(std::unique_ptr<QMainWindow>& window, std::unique_ptr<App>& app, std::unique_ptr<MenuBar1>& bar);

// A menu item's mark as the window keeps it (MainWindow::Mark reads it).
void SetMark(QMainWindow& window, const QString& item, bool on);

// The windows that the settings say were open at the last quit, opened again as at the start.
void ReopenWindows(QMainWindow& window, plistDict& settings);
// The form's controls made anew (the window's own make them when it is built).
void CreateFormControls(QMainWindow& window);
// The window that App::OpenMainWindow made, as the widget it is (to delete it).
QMainWindow* Widget(WinMain* window);
// The spot alerts' sound mode as the window holds it.
void SetSoundMode(QMainWindow& window, int mode);
// A text added to the drawer's DX pane in a colour (black: the cluster text colour).
void AddDXText(QMainWindow& window, const QString& text, const QColor& colour);

// What the program does with its window once it is made (Event_Open): the settings read, the log
// opened, the links and timers started.
void RunOpening(QMainWindow& window);
// The log file `file` opened in the window, as the Open command opens it.
void OpenLog(QMainWindow& window, const QString& file);
// The window as the subsystems are handed it (the fldigi link), without its header.
MainWindowFace& Face(QMainWindow& window);
// The country the window found for the call in its call field (include Country.h to read it).
const Country& CallCountry(const QMainWindow& window);

} // namespace MainWindowKit
