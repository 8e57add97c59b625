// The one test file of the window's tests that includes the whole window: the fixture builds it
// here, and what the tests set of it beyond its controls goes through here.
#include "logbook/app/tests/WinMainHooks.h"

#include "logbook/app/WinMain.h"

namespace winmain {

namespace {

// Every window the tests hold was made by MainWindowKit::Open() or the application object.
WinMain& whole(QMainWindow& window) {
    return *MainWindowKit::Whole(&window);
}
const WinMain& whole(const QMainWindow& window) {
    return *MainWindowKit::Whole(const_cast<QMainWindow*>(&window));
}

} // namespace

bool WaitsForFirstPaint(const QMainWindow& window) {
    return whole(window).WaitsForFirstPaint();
}

bool OpenLogFile(QMainWindow& window, const QString& file) {
    return whole(window).OpenLogFile(file);
}

void SetLastSaveStored(QMainWindow& window, bool stored) {
    whole(window).LastSaveStored = stored;
}

void SetHeadings(QMainWindow& window, int hdg, int toStation, int toCountry) {
    WinMain& w = whole(window);
    w.hdg = hdg;
    w.hdg2station = toStation;
    w.hdg2country = toCountry;
}

void SetQSOedit(QMainWindow& window, bool editing) {
    whole(window).QSOedit = editing;
}

} // namespace winmain
