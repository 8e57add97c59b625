#pragma once

#include <QDateTime>
#include <QString>

// What the map and calculator windows read of the own station at each use: the main window's
// call, locator, UTC offset and distance unit. The windows never write them.
struct OwnStation {
    QString MyCall;
    QString MyLocator;       // as stored, whatever its length
    int UTCOffset = 0;       // local minus UTC, minutes
    int DistancesIn = 0;     // 0 km, 1 statute miles, 2 nautical miles
    QString DefaultLocator;  // the program's default, for an own locator that is not 6 characters

    static OwnStation current();

    // The own locator when it has 6 characters, else the default (used locally, never stored).
    QString LocatorOrDefault() const;
    // UTC now: the local clock minus the offset.
    QDateTime UtcNow() const;
    // The local clock.
    static QDateTime LocalNow();
};
