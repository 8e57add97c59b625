#pragma once

// The QSL-manager list's database ("ucsdb.sqlite", table `data`) and the full-call exceptions its
// entries add to the country data file. SQL text lives in logbook/db (see DBModul_LogQueries.h): the
// feed's import and the look-up hand values, each bound to a placeholder, never spliced into the text.
#include "logbook/db/LogDatabase.h"

#include <QString>

#include <optional>

namespace DBModul {

// One entry of the list as it is stored.
struct ManagerListRow {
    QString call, manager, iota, startdate, enddate;
    qint64 adif = 0;
};

// In the connection's transaction: the table dropped and created again, empty; then one row. False
// on a failure (the connection's ErrorMessage() tells).
bool RecreateManagerList(LogDatabase& db);
bool AddManagerListRow(LogDatabase& db, const ManagerListRow& row);
// Has the space of a replaced list given back to the file system off the window's thread
// (Compaction), once the connection's transaction has ended.
void CompactManagerList(LogDatabase& db);
// Manager, IOTA reference, start and end date of the call's first row; nothing when it cannot be read.
std::optional<RecordSet> ManagerListEntry(LogDatabase& db, const QString& call);

// The periods (from date, to date) of the country data file's full-call rows of exactly `call`.
std::optional<RecordSet> FullCallPeriods(LogDatabase& countryFile, const QString& call);
// Adds a full-call row (not private) placing `call` in the country `dxccKey` from `from` to `to`.
bool AddFullCall(LogDatabase& countryFile, const QString& call, const QString& dxccKey, const QString& from,
                 const QString& to);

} // namespace DBModul
