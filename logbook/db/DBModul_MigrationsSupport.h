#pragma once

// Small helpers the migration steps, the upkeep and the export share: bound text, NULL-safe
// reads, and schema look-ups that make a step safe to run on a file that already has some of
// what the step adds.
#include <SQLiteCpp/SQLiteCpp.h>

#include <QString>

namespace DBModul {
class LogDatabase;
}

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace DBModul::detail {

inline void bindText(SQLite::Statement& st, int index, const QString& text) {
    st.bind(index, text.toStdString()); // bind copies the text
}

// NULL reads as the empty text.
inline QString columnText(SQLite::Statement& st, int index) {
    const SQLite::Column c = st.getColumn(index);
    return c.isNull() ? QString() : QString::fromUtf8(c.getText());
}

inline QString namedText(SQLite::Statement& st, const char* column) {
    return columnText(st, st.getColumnIndex(column));
}

// NULL and text without digits read as 0.
inline int namedInt(SQLite::Statement& st, const char* column) {
    const SQLite::Column c = st.getColumn(st.getColumnIndex(column));
    return c.isNull() ? 0 : QString::fromUtf8(c.getText()).trimmed().toInt();
}

// Schema object names compare without letter case, as SQLite compares them.
inline bool hasObject(SQLite::Database& db, const char* type, const char* name) {
    SQLite::Statement q(db, "select 1 from sqlite_master where type=? and lower(name)=lower(?)");
    q.bind(1, type);
    q.bind(2, name);
    return q.executeStep();
}

// Names here are fixed by the callers, never outside input.
inline bool hasColumn(SQLite::Database& db, const char* table, const char* column) {
    SQLite::Statement q(db, std::string("PRAGMA table_info(") + table + ")");
    while (q.executeStep())
        if (QString::fromUtf8(q.getColumn(1).getText()).compare(QLatin1String(column), Qt::CaseInsensitive) ==
            0)
            return true;
    return false;
}

inline void addColumnIfMissing(SQLite::Database& db, const char* table, const char* column,
                               const char* type) {
    if (!hasColumn(db, table, column))
        db.exec(std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + type);
}

inline void createIndexIfMissing(SQLite::Database& db, const char* name, const char* sql) {
    if (!hasObject(db, "index", name)) db.exec(sql);
}

// The version row is updated in place; a file without one is not a log we may write a version to.
inline void writeVersion(SQLite::Database& db, int version) {
    SQLite::Statement q(db, "Select * from prefs where entry='dbversion'");
    if (q.executeStep()) {
        q.reset();
        SQLite::Statement up(db, "update prefs set value=? where entry='dbversion'");
        up.bind(1, std::to_string(version));
        up.exec();
    } else if (version == 2) {
        SQLite::Statement ins(db, "insert into prefs(entry, value) values('dbversion', '2')");
        ins.exec();
    } else {
        throw std::runtime_error("Database Version not found!");
    }
}

// The version-2 table, created under the name `temp` by the step from version 1.
inline constexpr const char* kCreateTempV2 =
    "CREATE TABLE temp(id Integer, date VarChar, time VarChar, callsign VarChar, band VarChar, qrg VarChar, "
    "mode VarChar, rsttx VarChar, rstrx VarChar, qsl VarChar, lotwqsl VarChar, eqsl VarChar, dxcc VarChar, "
    "cq VarChar, itu VarChar, cnt VarChar, state VarChar, note VarChar, locator VarChar, manager VarChar, "
    "qslindate date, qsloutdate date,  datetime Timestamp, PRIMARY KEY(id))";

// A statement of the version-8 schema, as a new log is made with it, found by its beginning
// ("CREATE TABLE aux", "CREATE TRIGGER QSO_New"); a migrated log and a new one do not differ.
std::string SchemaStatement(const char* beginning);
// The names of the three change-queue triggers, in creation order.
const std::vector<std::string>& QueueTriggerNames();

// The open log, for the settings rows, the upkeep and the export.
// The file of the open log; empty when none is open.
QString LogFilePath();
// Connects the open log by the connection rule (the user has been told when that failed);
// nullptr when no log is open or it cannot be connected.
LogDatabase* ConnectLog();
void CloseLog();
// Leaves the program without an open log (a failed check of the open log).
void ClearLog();
// The alert and "Database error:" with the message, for the given connection.
void ReportDatabaseError(LogDatabase& db, const QString& message);
void ReportDatabaseError(LogDatabase& db, const std::exception& e);

// Runs `work` in one transaction of `db` and commits. A failure rolls everything back and, when
// `report` is set, is shown as a database error; returns whether the work was committed.
bool RunInTransaction(LogDatabase& db, const std::function<void(SQLite::Database&)>& work,
                      bool report = true);

} // namespace DBModul::detail
