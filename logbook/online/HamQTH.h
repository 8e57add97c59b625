#pragma once

// The HamQTH look-up service: its session, the station data of a call, and the queue of logged
// calls whose data fills the log.

#include "logbook/app/AskedHook.h"
#include "logbook/online/QRZInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace HamQTH {

extern QString UserName, Password;
extern QStringList CallsToQuery;
extern bool HideWarning;
// The service's session key, and the last look-up sent with "#SK#" in the key's place.
extern QString SessionKey, LastCmd;
// The last handled reply reported an expired session and sent the log-in.
extern bool LastSessionError;
// Names the program to the service.
extern const QString ProgramTag;

// The service's address (setting "HamQTHURL", https by default) with its scheme.
QString ServiceAddress();

void QTHInit();
// Keeps the session key in the credential store for the next start.
void QTHDeInit();
void GetSessionKey();
void GetStationData(const QString& call);
// A reply of the XML interface (session, station data, or the service's error). The bytes form
// decodes the body (UTF-8 when valid, else Latin-1).
void ParseData(const QByteArray& reply);
void ParseData(const QString& reply);
// The record as the result list of the open look-up view.
void FillTable(const QRZInfo& info);
// The record a reply's "search" section gives (exposed for the tests of the field table).
QRZInfo RecordOf(const LookupResult::Section& search);

// What it was asked ("HamQTH.GetStationData T2AB"), for the callers' tests.
extern AskedHook asked;

} // namespace HamQTH
