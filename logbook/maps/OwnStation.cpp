/*
 * Gathers the station values from several settings sources into a fresh snapshot, and works out
 * UTC from the local clock and the snapshot's offset.
 */
#include "logbook/maps/OwnStation.h"

#include "common/platform/Clock.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/MainWindow.h"
#include "logbook/db/DBModul_Links.h"
#include "logbook/formats/AdifSettings.h"

#include <QTimeZone>

OwnStation OwnStation::current() {
    OwnStation s;
    s.MyCall = AdifSettings::current().MyCall;
    s.DistancesIn = RecordsSettings::current().DistancesIn;
    // Without a main window state the locator stays empty and the offset comes from the clock's
    // zone: 7200 seconds give 120 minutes.
    if (MainWindow::State()) {
        s.MyLocator = MainWindow::MyLocator();
        s.UTCOffset = MainWindow::UTCOffset();
    } else {
        s.UTCOffset = int(LocalNow().offsetFromUtc() / 60);
    }
    s.DefaultLocator = DBModul::Settings().DefaultLocator;
    return s;
}

QString OwnStation::LocatorOrDefault() const {
    return MyLocator.size() == 6 ? MyLocator : DefaultLocator;
}

QDateTime OwnStation::LocalNow() {
    return Clock::now();
}

QDateTime OwnStation::UtcNow() const {
    // With an offset of 120, 00:30 local becomes 22:30 UTC of the day before.
    const QDateTime local = LocalNow();
    // The local wall time taken as UTC, less the offset: the carries into the day come with it.
    return QDateTime(local.date(), local.time(), QTimeZone::utc()).addSecs(-qint64(UTCOffset) * 60);
}
