#pragma once

#include <QString>
#include <QtGlobal>

// The two main-window settings that Stringfunktionen and Calculations read on every call. This
// library has no window: these fields are the storage, and the logbook's main window's properties
// `DateFormat` and `DistancesIn` refer to them. The window sets them
//   - when it opens, from the settings keys "DateFormat" (0 "DMY", 1 "MDY", 2 "YDM", 3 "YMD") and
//     "DistancesIn" (0 kilometres, 1 statute miles, 2 nautical miles),
//   - and again whenever the settings window applies a new date order or distance unit.
// Until then DateFormat is empty (no display-date form) and distances are in kilometres.
//
//     RecordsSettings::current().DateFormat = "DMY";
//     RecordsSettings::current().DistancesIn = 1;
struct RecordsSettings {
    QString DateFormat;     // WinMain.DateFormat: "DMY", "MDY", "YDM", "YMD" or empty
    qint32 DistancesIn = 0; // WinMain.DistancesIn: 0 km, 1 statute miles, 2 nautical miles

    // The one instance the modules read, on the main thread. Work handed to another thread takes
    // a copy with it (as a save of an import's writer does, DBModul::SaveState) and reads that.
    static RecordsSettings& current();

    // Back to the state before the main window filled it (for tests).
    static void reset();
};
