#include "logbook/db/DBModul_SiblingLog.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace DBModul {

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
