#pragma once

#include <QString>
#include <QtGlobal>

// The main-window properties the ADIF module reads. This library has no window: these fields are the
// storage, and the logbook's main window's properties `MyCall`, `MyName` and `PowerAsText` refer to
// them. The window sets them when it opens a log and whenever the settings window saves:
//
//     AdifSettings::current().MyCall = MyCall;          // own call of the open log
//     AdifSettings::current().MyName = MyName;          // own name of the open log
//     AdifSettings::current().PowerAsText = PowerAsText; // settings key "PowerAsText"
//
// The version numbers default to the program's own and are written into export headers.
// Read and written on the window's thread; a write on another thread reads the copy its
// ADIF::WriterState took when it began.
struct AdifSettings {
    bool PowerAsText = true; // imported watts become a power class ("QRP", "High Power", ...)
    QString MyCall;          // header: station_callsign and operator lines, left out when empty or unset
    // The own call a new log holds until the operator sets one; exports leave it out.
    static constexpr QLatin1StringView kUnsetCall{"NoCall"};
    QString MyName; // header: my_name line, left out when empty
    qint32 VersionMajor;
    qint32 VersionMinor;
    qint32 VersionPatch;

    AdifSettings();

    // The one instance the module reads.
    static AdifSettings& current();
    // Back to the state before the main window filled it (for tests).
    static void reset();
};
