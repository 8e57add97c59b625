#include "logbook/db/DBModul_SiblingLog.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <sqlite3.h>

namespace DBModul {

std::unique_ptr<SQLite::Database> OpenSiblingLogBytes(QByteArray& bytes) {
    // A log in WAL mode says so in its header (its write and read versions 2), which a database in
    // memory cannot be: without its "-wal" file the file holds the whole log, which reads the
    // same in the rollback mode (versions 1).
    if (bytes.size() >= 100 && bytes.startsWith("SQLite format 3") && bytes.at(18) == 2 && bytes.at(19) == 2)
        bytes[18] = bytes[19] = 1;
    auto db = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE);
    const int rc =
        sqlite3_deserialize(db->getHandle(), "main", reinterpret_cast<unsigned char*>(bytes.data()),
                            bytes.size(), bytes.size(), SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) throw SQLite::Exception(db->getHandle(), rc);
    return db;
}

std::optional<QString> SiblingLogMarker(SQLite::Database& db) {
    SQLite::Statement q(db, "select value from prefs where entry='AppName'");
    if (!q.executeStep()) return std::nullopt;
    return QString::fromUtf8(q.getColumn(0).getText());
}

std::optional<qint64> SiblingLogQSOCount(SQLite::Database& db) {
    SQLite::Statement count(db, "select count(*) from logbook");
    if (!count.executeStep()) return std::nullopt;
    return count.getColumn(0).getInt64();
}

std::unique_ptr<SQLite::Statement> SiblingLogQSOs(SQLite::Database& db) {
    return std::make_unique<SQLite::Statement>(db, "select * from logbook order by datetime");
}

} // namespace DBModul
