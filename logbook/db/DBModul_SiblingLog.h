#pragma once

// What the reader of the sibling program's log file asks the file, which it opens read-only itself.
// SQL text lives in logbook/db (see DBModul_LogQueries.h); these statements take no values at all.
// Every function throws the engine's exception as its statement fails.
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

namespace DBModul {

// A read-only database on `bytes`, a log file's bytes read whole (not copied: they outlive the
// database), which reads nothing else.
std::unique_ptr<SQLite::Database> OpenSiblingLogBytes(QByteArray& bytes);
// The kind marker: the value of the "AppName" row of `prefs`; nothing without the row.
std::optional<QString> SiblingLogMarker(SQLite::Database& db);
// The number of QSOs in the table `logbook`; nothing when the count gives no row.
std::optional<qint64> SiblingLogQSOCount(SQLite::Database& db);
// The QSOs of `logbook` in date-time order, every column, read by name.
std::unique_ptr<SQLite::Statement> SiblingLogQSOs(SQLite::Database& db);

} // namespace DBModul
