#pragma once

// The QRZ look-up service: its session and the station data of a call.

#include "logbook/app/AskedHook.h"
#include "logbook/online/QRZInfo.h"

#include <QByteArray>
#include <QString>

namespace QRZ {

extern QString UserName, Password;
// The operator chose not to see the service's warning again.
extern bool HideWarning;
// The service's session key, and the last look-up sent with "#SK#" in the key's place.
extern QString SessionKey, LastCmd;
// The last handled reply reported a session error and sent the log-in.
extern bool LastSessionError;
// The account's subscription expiry and look-up count, as the last reply gave them.
extern QString SubExp, Count;

// The XML interface's address (setting "QRZXMLURL", https by default) with its scheme.
QString ServiceAddress();
// "Talvor <major>.<minor>.<patch> by Nelbrand", from the program's version.
QString AgentText();

void QRZInit();
// Keeps the session key in the credential store for the next start.
void QRZDeInit();
void GetSessionKey();
void GetStationData(const QString& call);
// A reply of the XML interface (session, station data or the service's error). The bytes form
// decodes the body (UTF-8 when valid, else Latin-1).
void ParseData(const QByteArray& reply);
void ParseData(const QString& reply);
void FillTable(const QRZInfo& info);
// The record a reply's "Callsign" section gives, and its "locref" text.
QRZInfo RecordOf(const LookupResult::Section& callsign, QString* locref = nullptr);

// What it was asked ("QRZ.GetStationData T2AB"), for the callers' tests.
extern AskedHook asked;

} // namespace QRZ
