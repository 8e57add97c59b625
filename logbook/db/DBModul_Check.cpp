#include "logbook/db/DBModul_Check.h"

#include "logbook/db/DBModul_MigrationsSupport.h"

#include "logbook/db/LogDatabase.h"

#include "common/platform/Notifier.h"
#include "common/records/DXCC.h"
#include "logbook/texts/Localisations.h"

#include <utility>
#include <vector>

namespace DBModul {

using namespace detail;

namespace {
// Ends a transaction without a commit when there was nothing to write.
struct NothingToCommit : std::exception {};
} // namespace

void CheckDxccChanges() {
    if (!DXCC::DXCCBaseValid()) return;
    if (LogFilePath().isEmpty()) {
        MsgBox(Localisations::Msg_Youhavennotselectedadatabaseyet());
        return;
    }
    LogDatabase* log = ConnectLog();
    if (!log) return;
    SQLite::Database* db = log->handle();
    std::vector<std::pair<int, QString>> rows;
    try {
        SQLite::Statement q(*db, "select dxccadif, dxcc from dxlist where dxccadif>0");
        while (q.executeStep())
            rows.emplace_back(q.getColumn(0).getInt(), columnText(q, 1));
    } catch (const std::exception& e) {
        ReportDatabaseError(*log, e);
        CloseLog();
        ClearLog();
        return;
    }
    // The rows are walked from memory and nothing waits for the user meanwhile: the whole check is
    // one short transaction, committed only when a key changed.
    bool changed = false;
    RunInTransaction(
        *log,
        [&](SQLite::Database& db) {
            SQLite::Statement upList(db, "update dxlist set dxcc=? where dxcc=? and dxccadif=?");
            SQLite::Statement upLog(db, "update logbook set dxcc=? where dxccadif=?");
            for (const auto& [adif, key] : rows) {
                const QString newKey = DXCC::ADIFtoDxcc(adif);
                // An entity the country data no longer lists keeps the key it has.
                if (newKey.isEmpty() || newKey.compare(key, Qt::CaseInsensitive) == 0) continue;
                try {
                    bindText(upList, 1, newKey);
                    bindText(upList, 2, key);
                    upList.bind(3, adif);
                    upList.exec();
                } catch (const SQLite::Exception&) {
                    // The new key is already another row's: that row stays, the QSOs move all the same.
                }
                upList.tryReset(); // reports the failed step again; nothing more to do with it
                bindText(upLog, 1, newKey);
                upLog.bind(2, adif);
                upLog.exec();
                upLog.reset();
                changed = true;
            }
            if (!changed) throw NothingToCommit();
        },
        false);
    CloseLog();
}

void CalcAllMissingPrefixes() {
    if (LogFilePath().isEmpty()) return;
    LogDatabase* log = ConnectLog();
    if (!log) return;
    // A failed select or update changes nothing and says nothing; the next opening tries again.
    RunInTransaction(
        *log,
        [](SQLite::Database& db) {
            std::vector<std::pair<qint64, QString>> rows;
            {
                // The rows without a prefix (NULL, or a text or blob of length 0) through the
                // prefix index: a full pass over a large log at every opening would cost more
                // than all the rest of the opening.
                SQLite::Statement q(
                    db, "select id, callsign from logbook where prefix is null or prefix = '' or prefix = x''");
                while (q.executeStep())
                    rows.emplace_back(q.getColumn(0).getInt64(), columnText(q, 1));
            }
            SQLite::Statement up(db, "update logbook set prefix=? where id=?");
            for (const auto& [id, call] : rows) {
                bindText(up, 1, DXCC::GetPrefix(call));
                up.bind(2, static_cast<int64_t>(id));
                up.exec();
                up.reset();
            }
        },
        false);
    CloseLog();
}

} // namespace DBModul
