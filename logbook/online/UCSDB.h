#pragma once

// The QSL-manager database: managers, IOTA references and activity dates of calls.

#include "common/records/QSO.h"
#include "logbook/app/AskedHook.h"

#include <QString>

#include <map>

namespace UCSDB {

extern bool TolvikDLallowed;

// Requests the QSL-manager feed when its download is allowed and the network is up, and keeps the
// main window's feed timer running (or stops it otherwise).
void Init();
// The feed's XML text arrived.
void DataArrived(const QString& xml);
// Consecutive feed replies with status 302.
extern int error302;
// The QSO with the manager, IOTA and activity dates the database holds for its call; `id` 1 when
// today lies within the activity.
QSO Query(QSO qso);

// While the module is a stand-in: what it was asked ("UCSDB.Query T2AB"), and the entries it
// answers with (dates YYYY-MM-DD; `today` empty: the UTC date).
extern AskedHook asked;
struct Entry {
    QString manager, iota, from, to;
};
extern std::map<QString, Entry> entries;
extern QString today;

} // namespace UCSDB
