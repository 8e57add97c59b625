#include "logbook/db/DBModul_ExportBatch.h"

#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MigrationsSupport.h"
#include "logbook/db/DBModul_QsoRow.h"

#include "common/platform/Notifier.h"
#include "logbook/texts/Localisations.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>
#include <type_traits>

namespace DBModul {

using namespace detail;

std::optional<qint64> SaveQSOsToLog(const QString& file, QSO& q, const std::function<bool(QString&)>& next) {
    LogDatabase out(file);
    // Connect() never creates a file: a name that could not be made is refused here.
    if (!out.Connect()) {
        MsgBox(Localisations::Msg_CannotconnecttoDatabase());
        return std::nullopt;
    }

    // The open log gives the queue states; without it the copies have none.
    LogDatabase* log = DBase();
    std::unique_ptr<SQLite::Statement> aux;
    if (log && log->Connect()) {
        try {
            aux = std::make_unique<SQLite::Statement>(*log->handle(),
                                                      "select clublog, cladif from aux where id=?");
        } catch (const std::exception&) {
            aux.reset(); // a log without a queue table: no states to carry
        }
    }

    qint64 written = 0;
    // A failure is shown without the alert, once the transaction has ended.
    QString failure;
    try {
        SQLite::Database& db = *out.handle();
        // Each insert fires the queue trigger and so keeps a statement journal; on disk, its spills
        // cost more than the rows themselves.
        db.exec("PRAGMA temp_store=MEMORY");
        out.Begin();
        SQLite::Statement ins(db, QsoInsertSql(false));
        SQLite::Statement up(db, "update aux set clublog=?, cladif=? where id=?");
        QString sourceId;
        while (next(sourceId)) {
            q.Clublog.clear();
            q.ClAdif.clear();
            bool isId = false;
            const qint64 id = sourceId.trimmed().toLongLong(&isId);
            if (aux && isId) {
                aux->bind(1, int64_t(id));
                if (aux->executeStep()) {
                    q.Clublog = columnText(*aux, 0);
                    q.ClAdif = columnText(*aux, 1);
                }
                aux->reset();
                aux->clearBindings();
            }
            BindQsoColumns(q, 1, RecordsSettings::current(), [&](int column, const auto& value) {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
                    bindText(ins, column, value);
                else
                    ins.bind(column, int64_t(value));
            });
            ins.exec();
            ins.reset();
            // The insert trigger queued the copy as new; it keeps the state it had in the open log.
            bindText(up, 1, q.Clublog);
            bindText(up, 2, q.ClAdif);
            up.bind(3, int64_t(db.getLastInsertRowid()));
            if (up.exec() == 0) throw std::runtime_error("Clublog Database Error 4");
            up.reset();
            ++written;
        }
        if (!out.Commit()) failure = out.ErrorMessage();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    aux.reset();
    if (log) log->Close();
    if (!failure.isEmpty()) {
        out.Rollback();
        out.Close();
        MsgBox(Localisations::Msg_Cantwrite() + file + QLatin1Char('\n') + failure);
        return std::nullopt;
    }
    out.Close();
    return written;
}

} // namespace DBModul
