#include "logbook/db/DBModul_ManagerList.h"

#include "logbook/db/DBModul_Compaction.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace DBModul {

bool RecreateManagerList(LogDatabase& db) {
    return db.SQLExecute(QStringLiteral("DROP TABLE IF EXISTS data")) &&
           db.SQLExecute(QStringLiteral("CREATE TABLE data (rowid integer NOT NULL PRIMARY KEY AUTOINCREMENT "
                                        "UNIQUE,callsign text,manager text,iota text,startdate date,enddate "
                                        "date,adif integer)"));
}

bool AddManagerListRow(LogDatabase& db, const ManagerListRow& row) {
    return db.SQLExecute(
        QStringLiteral("insert into data (callsign, manager, iota, startdate, enddate, adif) "
                       "values (?, ?, ?, ?, ?, ?)"),
        {row.call, row.manager, row.iota, row.startdate, row.enddate, row.adif});
}

void CompactManagerList(LogDatabase& db) {
    // The file is as large as the largest list the service ever sent (a replaced list's pages are
    // taken again by the next one): its rewrite is not the window's to wait for.
    Compaction::program().compact(db.file(), Compaction::Kind::FreePages);
}

std::optional<RecordSet> ManagerListEntry(LogDatabase& db, const QString& call) {
    return db.SQLSelect(
        QStringLiteral(
            "select manager, iota, startdate, enddate from data where callsign = ? order by rowid limit 1"),
        {call});
}

std::optional<RecordSet> FullCallPeriods(LogDatabase& countryFile, const QString& call) {
    return countryFile.SQLSelect(QStringLiteral("select fromdate, todate from fullcalls where prefix = ?"),
                                 {call});
}

bool AddFullCall(LogDatabase& countryFile, const QString& call, const QString& dxccKey, const QString& from,
                 const QString& to) {
    return countryFile.SQLExecute(
        QStringLiteral("insert into fullcalls (prefix, dxcc, fromdate, todate, privat) "
                       "values (?, ?, ?, ?, ?)"),
        {call, dxccKey, from, to, false});
}

} // namespace DBModul
