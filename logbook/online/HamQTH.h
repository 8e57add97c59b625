#pragma once

// The HamQTH look-up service: its session, the station data of a call, and the queue of logged
// calls whose data fills the log.

#include "logbook/app/AskedHook.h"

#include <QString>
#include <QStringList>

namespace HamQTH {

extern QString UserName, Password;
extern QStringList CallsToQuery;
extern bool HideWarning;

void QTHInit();
void QTHDeInit();
void GetStationData(const QString& call);
// A reply of the XML interface (session, station data, or the service's error).
void ParseData(const QString& reply);

// While the module is a stand-in: what it was asked ("HamQTH.GetStationData T2AB").
extern AskedHook asked;

} // namespace HamQTH
