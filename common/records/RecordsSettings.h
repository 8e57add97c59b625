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

    // The one instance the modules read; on a thread that holds a copy (HeldOnThisThread), that
    // copy.
    static RecordsSettings& current();

    // Back to the state before the main window filled it (for tests).
    static void reset();

    // For work handed to another thread: while it lives, that thread reads the settings as they
    // stood when the work was handed over, whatever the window sets meanwhile.
    class HeldOnThisThread;
};

class RecordsSettings::HeldOnThisThread {
public:
    explicit HeldOnThisThread(RecordsSettings copy);
    ~HeldOnThisThread();
    HeldOnThisThread(const HeldOnThisThread&) = delete;
    HeldOnThisThread& operator=(const HeldOnThisThread&) = delete;

private:
    RecordsSettings copy_;
    RecordsSettings* before_;
};
