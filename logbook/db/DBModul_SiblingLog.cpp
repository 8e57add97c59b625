#include "logbook/db/DBModul_SiblingLog.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>

#include <sqlite3.h>

namespace DBModul {

bool CopySiblingLogWithJournal(const QString& source, const QString& copy,
                               const std::function<bool(qint64 copied)>& keepGoing) {
    SQLite::Database from(QFile::encodeName(source).toStdString(), SQLite::OPEN_READONLY);
    SQLite::Database to(QFile::encodeName(copy).toStdString(), SQLite::OPEN_READWRITE);
    // One read transaction holds the snapshot across every step: the steps would otherwise start
    // again from the first page after each write of the sibling's.
    from.exec("BEGIN");
    SQLite::Statement(from, "select count(*) from sqlite_master").executeStep();
    const qint64 pageSize = from.execAndGet("PRAGMA page_size").getInt64();
    sqlite3_backup* backup = sqlite3_backup_init(to.getHandle(), "main", from.getHandle(), "main");
    if (!backup) throw SQLite::Exception(to.getHandle(), sqlite3_errcode(to.getHandle()));
    // 256 pages a step: a stop is seen within a few milliseconds. The copy is this process's own,
    // and the snapshot is held: a busy step is a passing thing, waited for a few seconds at most.
    int rc = SQLITE_OK, busy = 0;
    bool going = true;
    while ((rc == SQLITE_OK || ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++busy < 500)) &&
           (going = keepGoing(qint64(sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup)) *
                              pageSize))) {
        if (rc != SQLITE_OK) sqlite3_sleep(10);
        rc = sqlite3_backup_step(backup, 256);
    }
    sqlite3_backup_finish(backup);
    from.exec("COMMIT");
    if (!going) return false;
    if (rc != SQLITE_DONE) throw SQLite::Exception(to.getHandle(), rc);
    return true;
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
    return std::make_unique<SQLite::Statement>(
        db,
        "select callsign, datetime, band, mode, qrgtx, qrgrx, rstrx, rsttx from logbook order by datetime");
}

} // namespace DBModul
