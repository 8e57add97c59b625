#pragma once

// What the reader of the sibling program's log file asks the file, which it opens read-only itself.
// SQL text lives in logbook/db (see DBModul_LogQueries.h); these statements take no values at all.
// Every function throws the engine's exception as its statement fails.
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

namespace DBModul {

// Copies the sibling's log `source`, read where it lies with the journal beside it (the sibling
// runs: its newest QSOs are in that journal), into the empty database file `copy`: one snapshot of
// the log, whatever the sibling writes meanwhile, read under the log's own locks and never
// written. `keepGoing` is asked between the steps with the bytes copied so far; false from it ends
// the copy (false, the copy unfinished).
bool CopySiblingLogWithJournal(const QString& source, const QString& copy,
                               const std::function<bool(qint64 copied)>& keepGoing);
// The kind marker: the value of the "AppName" row of `prefs`; nothing without the row.
std::optional<QString> SiblingLogMarker(SQLite::Database& db);
// The number of QSOs in the table `logbook`; nothing when the count gives no row.
std::optional<qint64> SiblingLogQSOCount(SQLite::Database& db);
// The QSOs of `logbook` in date-time order, the columns the import reads (callsign, datetime,
// band, mode, qrgtx, qrgrx, rstrx, rsttx), read by name. The sort carries only these: the notes
// and whatever else a row holds stay in the file.
std::unique_ptr<SQLite::Statement> SiblingLogQSOs(SQLite::Database& db);

} // namespace DBModul
