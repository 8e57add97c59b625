#pragma once

// What the window's tests read and set of the main window beyond its controls' names, the face's
// verbs and the parts whose headers hold no controls. WinMainTestSupport.cpp reaches the whole
// window, so the tests that use these are not recompiled with the form or the window's state.

#include "logbook/app/LogListModel.h"
#include "logbook/app/tests/kit/MainWindowKit.h"

#include <QString>

class QMainWindow;

namespace winmain {

// The log list (its view has no meta-object of its own, so it is found by its class).
inline LogListView* LogList(const QMainWindow& window) {
    return dynamic_cast<LogListView*>(MainWindowKit::Control(window, QStringLiteral("ListLog")));
}

// The frame: a menu item's mark set, as the settings set it at the opening.
void SetMark(QMainWindow& window, const QString& item, bool on);
// The frame: whether the tasks that wait for the first paint are still waiting.
bool WaitsForFirstPaint(const QMainWindow& window);
// The log-file part: a log file opened as the menu's command opens it.
bool OpenLogFile(QMainWindow& window, const QString& file);
// The save part: what the last press of the save button reports.
void SetLastSaveStored(QMainWindow& window, bool stored);
// The state: the headings to the call's area, to the station and to the country; whether a logged
// QSO is being edited.
void SetHeadings(QMainWindow& window, int hdg, int toStation, int toCountry);
void SetQSOedit(QMainWindow& window, bool editing);

} // namespace winmain
