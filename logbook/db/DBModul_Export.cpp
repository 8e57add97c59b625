#include "logbook/db/DBModul_Export.h"

#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_MigrationsSupport.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/db/DBModul_QsoRow.h"

#include "common/platform/Notifier.h"
#include "common/records/DXCC.h"
#include "common/records/FileTypes.h"
#include "common/records/Stringfunktionen.h"
#include "logbook/texts/Localisations.h"

#include <QDir>
#include <QFileInfo>

#include <type_traits>

namespace DBModul {

using namespace detail;

std::optional<QString> CreateNewDB() {
    const QString chosen = Notifier::current().saveFileName(
        QString(), QDir::homePath() + QStringLiteral("/Export"), FileTypes::pLogFile.dialogFilter());
    if (chosen.isEmpty()) return std::nullopt;
    return CreateNewDBFile(chosen);
}

std::optional<QString> CreateNewDBFile(const QString& chosenPath) {
    // The log's extension is added only where the chosen name lacks it.
    const bool named = chosenPath.endsWith(QLatin1String(".rsd"), Qt::CaseInsensitive);
    const QString path = QFileInfo(named ? chosenPath : chosenPath + QStringLiteral(".rsd")).absoluteFilePath();
    LogDatabase out(path);
    const bool existed = QFileInfo::exists(path);
    if (!out.ConnectCreate()) {
        if (existed || QFileInfo::exists(path)) {
            MsgBox(Localisations::Msg_Cannotcreatenewdatabase());
            MsgBox(out.ErrorMessage());
        }
        return path;
    }
    // The same schema as a new log; a file that already holds a log fails at its first table and
    // is left as it is.
    if (!WriteLogSchema(out)) {
        out.Close();
        return std::nullopt;
    }

    // The open log's settings rows, never its passwords. The rows are read whole first, so nothing
    // of the open log stays open while the export file is written.
    LogDatabase* log = DBase();
    std::optional<RecordSet> rows;
    if (log && log->Connect()) rows = log->SQLSelect(QStringLiteral("select * from prefs"));
    if (log) log->Close();
    if (!rows) {
        // The file keeps the marker and version a new log has, so it can still be opened.
        MsgBox(Localisations::Msg_Cannotcopypreferences());
    } else {
        const int cEntry = rows->column(QStringLiteral("entry"));
        const int cValue = rows->column(QStringLiteral("value"));
        QStringList passwords;
        for (int pos = 1; pos < kMyInfoSize; ++pos)
            if (IsPasswordPosition(pos)) passwords << MyInfoEntries()[pos];
        RunInTransaction(out, [&](SQLite::Database& db) {
            SQLite::Statement ins(db, "insert or replace into prefs(entry, value) values(?, ?)");
            for (int r = 0; r < rows->rowCount(); ++r) {
                const QString entry = rows->text(r, cEntry);
                if (passwords.contains(entry)) continue;
                bindText(ins, 1, entry);
                bindText(ins, 2, rows->text(r, cValue));
                ins.exec();
                ins.reset();
            }
        });
    }
    out.Close();
    return path;
}

void SaveQSOToLog(const QString& file, const QSO& qso) {
    LogDatabase out(file);
    if (!out.Connect()) return;
    // The message waits until the transaction has ended: a modal box inside it would keep the file
    // locked while other handlers run.
    bool noQueueRow = false;
    RunInTransaction(out, [&](SQLite::Database& db) {
        SQLite::Statement ins(db, QsoInsertSql(false));
        BindQsoColumns(qso, 1, RecordsSettings::current(), [&](int column, const auto& value) {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
                bindText(ins, column, value);
            else
                ins.bind(column, int64_t(value));
        });
        ins.exec();
        // The insert trigger queued the QSO as new; it keeps the state it had in the open log.
        const int64_t id = db.getLastInsertRowid();
        SQLite::Statement up(db, "update aux set clublog=?, cladif=? where id=?");
        bindText(up, 1, qso.Clublog);
        bindText(up, 2, qso.ClAdif);
        up.bind(3, id);
        noQueueRow = up.exec() == 0;
    });
    out.Close();
    if (noQueueRow) MsgBox(QStringLiteral("Clublog Database Error 4"));
}

void MakeNewDx(const QString& file) {
    LogDatabase out(file);
    if (!out.Connect()) {
        MsgBox(Localisations::Msg_CannotconnecttoDatabase());
        return;
    }
    RunInTransaction(out, [](SQLite::Database& db) {
        db.exec("delete from dxlist");
        SQLite::Statement sel(db, "select band, mode, qsl, lotwqsl from logbook where dxcc=?");
        SQLite::Statement ins(db, "insert or ignore into dxlist(dxcc, info, dxccadif) values(?, ?, ?)");
        for (int i = 1; i <= DXCC::dxcount(); ++i) {
            const Country& c = DXCC::DXEntry(i);
            bindText(sel, 1, c.DXCC);
            StatusBuilder status;
            bool anyQso = false;
            while (sel.executeStep()) {
                anyQso = true;
                status.Add(columnText(sel, 0), columnText(sel, 1), columnText(sel, 2), columnText(sel, 3));
            }
            sel.reset();
            if (!anyQso) continue;
            // QSOs only on bands outside the table still give the country its row, all dots. A key
            // the country list holds twice keeps the row of its first entry.
            bindText(ins, 1, c.DXCC);
            bindText(ins, 2, status.IsEmpty() ? QStringLiteral("... ").repeated(12) : status.Text());
            ins.bind(3, c.ADIF);
            ins.exec();
            ins.reset();
        }
    });
    out.Close();
}

} // namespace DBModul
