#pragma once

// The QSL-manager database: managers, IOTA references and activity dates of calls, from the
// QSL-manager feed, kept in "ucsdb.sqlite" in the data folder.

#include "common/records/QSO.h"
#include "logbook/app/AskedHook.h"

#include <QString>

#include <map>

namespace UCSDB {

extern bool TolvikDLallowed;

// Requests the QSL-manager feed when its download is allowed and the network is up, and keeps the
// main window's feed timer running (or stops it otherwise).
void Init();
// The feed's XML text arrived: a new list replaces the database as a whole, or nothing changes.
void DataArrived(const QString& xml);
// Consecutive feed replies with status 302.
extern int error302;
// The QSO with the manager, IOTA and activity dates the database holds for its call (its first
// row); `id` 1 when today (UTC, the main window's clock) lies within the activity.
QSO Query(QSO qso);

// The database file.
QString DatabaseFile();

// One entry of a feed, as its six quoted values give it.
struct FeedEntry {
    QString call, manager, iota, enddate, startdate;
    qint64 adif = 0;
};
// The entries of a feed text ("UniqueCalls001" items), or false when it is not readable XML.
bool ParseFeed(const QString& xml, QList<FeedEntry>* entries, QString* effective, QString* error);

// What it was asked ("UCSDB.Query T2AB"), for the callers' tests.
extern AskedHook asked;
// Answers the callers' tests set ahead of the database (dates YYYY-MM-DD), and the day taken as
// today when not empty.
struct Entry {
    QString manager, iota, from, to;
};
extern std::map<QString, Entry> entries;
extern QString today;

} // namespace UCSDB
