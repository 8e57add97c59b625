#pragma once

// The QRZ look-up service: its session and the station data of a call.

#include "logbook/app/AskedHook.h"

#include <QString>

namespace QRZ {

extern QString UserName, Password;
// The operator chose not to see the service's warning again.
extern bool HideWarning;

void QRZInit();
// Ends the session; its key is kept in the settings for the next start.
void QRZDeInit();
void GetStationData(const QString& call);
// A reply of the XML interface (session, station data or the service's error).
void ParseData(const QString& reply);

// While the module is a stand-in: what it was asked ("QRZ.GetStationData T2AB").
extern AskedHook asked;

} // namespace QRZ
