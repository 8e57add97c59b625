// The Club Log change queue (table `aux`): the change trigger switched off and on around bulk
// edits, stale rows, and single fields of a row.
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Sql.h"

#include "common/platform/Notifier.h"

namespace DBModul {

namespace {

// Schema statements show the database's message by itself, without the alert.
void runSchemaStatement(LogDatabase& db, const QString& sql) {
    if (db.SQLExecute(sql) && db.Commit()) return;
    const QString message = db.ErrorMessage();
    db.Rollback(); // nothing waits for the user inside a transaction
    MsgBox(message);
}

// The conditional form of the modify trigger, after "CREATE TRIGGER IF NOT EXISTS ".
const QString kModTrigger = QStringLiteral(
    "QSO_Modified AFTER UPDATE OF callsign,band,mode,qsl,lotwqsl,dxccadif,datetime ON logbook\r\n"
    "begin\r\n"
    "update aux set clublog = 'M' where id = old.id and clublog = 'X' ;\r\n"
    "end\r\n");

// Whether the log's modify trigger is that form already, as SQLite keeps its text.
bool modTriggerInPlace(LogDatabase& db) {
    const auto rs = db.SQLSelect(QStringLiteral("select sql from sqlite_master where type='trigger' and name='QSO_Modified'"));
    return rs && rs->rowCount() == 1 &&
           rs->text(0, 0).trimmed() == (QStringLiteral("CREATE TRIGGER ") + kModTrigger).trimmed();
}

} // namespace

void DisableModTrigger() {
    if (!OpenDB()) return;
    LogDatabase& db = *DBase();
    runSchemaStatement(db, QStringLiteral("DROP TRIGGER IF EXISTS QSO_Modified"));
    db.Close();
}

void EnableModTrigger() {
    if (!OpenDB()) return;
    LogDatabase& db = *DBase();
    runSchemaStatement(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + kModTrigger);
    db.Close();
}

void PrepareQueueTriggers() {
    if (OpenDB()) {
        LogDatabase& db = *DBase();
        runSchemaStatement(db, QStringLiteral("DROP TRIGGER IF EXISTS QSO_Deleted"));
        runSchemaStatement(
            db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS QSO_Deleted_2 BEFORE DELETE ON logbook\r\n"
                               "begin\r\n"
                               "update aux set clublog = 'D', cladif = old.callsign || ';' || "
                               "old.band || ';' || old.datetime where id = old.id;\r\n"
                               "end\r\n"));
        // Sent deletions whose answer never came are sent again. Their rows are few among one per
        // QSO, and a partial index holds just them; a log that lacks it gets it off the window's
        // thread (DeletionQueueIndex), whose build puts them back too: searched here without it,
        // they would cost a read of the whole queue.
        const auto indexed = db.SQLSelect(QStringLiteral(
            "select 1 from sqlite_master where type='index' and name='AuxDeletionSentIdx'"));
        if (indexed && indexed->rowCount() == 1 &&
            db.SQLExecute(QStringLiteral("update aux set clublog = 'D' where clublog = 'DS'")))
            db.Commit();
        // Renewing a trigger that is in place already would rewrite the schema at every opening.
        const bool inPlace = modTriggerInPlace(db);
        db.Close();
        if (inPlace) return;
    }
    DisableModTrigger();
    EnableModTrigger();
}

void CheckAuxTable() {
    if (DBase()) CheckAuxTable(*DBase());
}

void CheckAuxTable(LogDatabase& db) {
    if (!db.Connect()) return;
    if (detail::DeleteStaleAuxRows(db)) db.Commit();
    db.Close();
}

namespace detail {

bool DeleteStaleAuxRows(LogDatabase& db) {
    // A deleted QSO's row waits for its deletion to be sent; the store gives new QSOs ids above it
    // (see SaveQSOtoLog), so only rows that wait for nothing are stale.
    return db.SQLExecute(QStringLiteral("delete from aux where id > ifnull((select max(id) from logbook), 0) "
                                        "and ifnull(clublog, '') not in ('D', 'DS')"));
}

} // namespace detail

bool UpdateFieldInAux(const QString& column, const QString& id, const QString& value) {
    // The column name goes into the statement, so it must be one of the table's own.
    const QStringList& columns = AuxColumns();
    const qsizetype c = columns.indexOf(column.toLower());
    if (c <= 0) return false;
    if (!OpenDB()) return false;
    LogDatabase& db = *DBase();
    bool okId = false;
    const qint64 rowId = id.trimmed().toLongLong(&okId);
    const auto rs = db.SQLSelect(QStringLiteral("select id from aux where id=?"),
                                 {okId ? QVariant(rowId) : QVariant(id)});
    if (!rs) return false;
    if (rs->empty()) {
        MsgBox(QStringLiteral("Clublogerror 3"));
        return false;
    }
    if (!db.SQLExecute(QStringLiteral("update aux set %1=? where id=?").arg(columns[c]),
                       {value, rs->value(0, 0)}) ||
        !db.Commit()) {
        ErrorRollback(db);
        return false;
    }
    return true;
}

} // namespace DBModul
