/*
 * Looks up schema text in the module's statement lists and works on the open log, which is asked
 * of DBase() afresh at each call. Callers put ConnectLog before RunInTransaction and CloseLog
 * after it, since the transaction helper neither connects nor closes.
 */
#include "logbook/db/DBModul_MigrationsSupport.h"

#include "logbook/db/DBModul.h"

#include "common/platform/Notifier.h"

namespace DBModul::detail {

std::string SchemaStatement(const char* beginning) {
    const QString b = QString::fromLatin1(beginning);
    // The first match wins, required statements before optional ones, so a beginning must be long
    // enough to fit one statement only.
    for (const QStringList* list : {&SchemaStatements(), &OptionalSchemaStatements()})
        for (const QString& sql : *list)
            if (sql.startsWith(b, Qt::CaseInsensitive)) return sql.toStdString();
    throw std::logic_error("no schema statement begins with " + std::string(beginning));
}

const std::vector<std::string>& QueueTriggerNames() {
    // Built once, on first use. The name is the word right after "CREATE TRIGGER ", so "CREATE
    // TRIGGER QSO_New ..." gives "QSO_New"; an "IF NOT EXISTS" there would give "IF".
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        static const QString head = QStringLiteral("CREATE TRIGGER ");
        for (const QString& sql : OptionalSchemaStatements())
            if (sql.startsWith(head, Qt::CaseInsensitive))
                out.push_back(sql.mid(head.size()).section(QLatin1Char(' '), 0, 0).toStdString());
        return out;
    }();
    return names;
}

QString LogFilePath() {
    LogDatabase* db = DBase();
    return db ? db->file() : QString();
}

LogDatabase* ConnectLog() {
    return OpenDB() ? DBase() : nullptr;
}

void CloseLog() {
    if (LogDatabase* db = DBase()) db->Close();
}

void ClearLog() {
    ClearDBase();
}

void ReportDatabaseError(LogDatabase& db, const QString& message) {
    db.SetError(message);
    Error(db);
}

void ReportDatabaseError(LogDatabase& db, const std::exception& e) {
    db.SetError(e);
    Error(db);
}

bool RunInTransaction(LogDatabase& db, const std::function<void(SQLite::Database&)>& work, bool report) {
    QString failure;
    try {
        db.Begin();
        work(*db.handle());
        if (db.Commit()) return true;
        failure = db.ErrorMessage();
    } catch (const std::exception& e) {
        db.SetError(e);
        failure = db.ErrorMessage();
    }
    db.Rollback();
    // Reported only after the rollback, so no transaction stays open behind the alert.
    if (report && !failure.isEmpty()) ReportDatabaseError(db, failure);
    return false;
}

} // namespace DBModul::detail
