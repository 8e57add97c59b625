#include "logbook/maps/OwnStation.h"

#include "common/platform/Clock.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain_State.h"
#include "logbook/db/DBModul_Links.h"
#include "logbook/formats/AdifSettings.h"

#include <QTimeZone>

OwnStation OwnStation::current() {
    OwnStation s;
    const WinMain_State* w = MainWindow::State();
    s.MyCall = AdifSettings::current().MyCall;
    s.DistancesIn = RecordsSettings::current().DistancesIn;
    if (w) {
        s.MyLocator = w->MyLocator;
        s.UTCOffset = w->UTCOffset;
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
    const QDateTime local = LocalNow();
    // The local wall time taken as UTC, less the offset: the carries into the day come with it.
    return QDateTime(local.date(), local.time(), QTimeZone::utc()).addSecs(-qint64(UTCOffset) * 60);
}
