// The waiting QSOs of LoTW and eQSL, and their marks after an export or upload.
#include "logbook/db/DBModul_QslMarks.h"

#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Sql.h"

namespace DBModul {

using detail::RawStatement;

std::optional<std::vector<WaitingQso>> WaitingQSOs(QslService service) {
    if (!DBase() || !OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    const char* sql = service == QslService::LoTW
                          ? "select id,datetime,callsign,band,qrg,mode,rsttx,note,satname,satmode,satrxband,"
                            "lotwqsl from logbook where lotwqsl='W'"
                          : "select id,datetime,callsign,band,qrg,mode,rsttx,note,satname,satmode,satrxband,"
                            "eqsl from logbook where eqsl='W' or eqsl='R'";
    std::vector<WaitingQso> rows;
    bool ok = false;
    {
        RawStatement q(db, sql);
        if (q.ok()) {
            int rc;
            while ((rc = q.step()) == SQLITE_ROW) {
                WaitingQso r;
                r.id = q.integer(0);
                r.datetime = q.text(1);
                r.callsign = q.text(2);
                r.band = q.text(3);
                r.qrg = q.text(4);
                r.mode = q.text(5);
                r.rsttx = q.text(6);
                r.note = q.text(7);
                r.satname = q.text(8);
                r.satmode = q.text(9);
                r.satrxband = q.text(10);
                r.letter = q.text(11);
                rows.push_back(std::move(r));
            }
            ok = rc == SQLITE_DONE;
        }
    }
    db.Close();
    if (!ok) return std::nullopt;
    return rows;
}

std::optional<int> MarkQSLsSent(QslService service, const QList<qint64>& ids) {
    if (ids.isEmpty()) return 0;
    if (!DBase() || !OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    int marked = 0;
    const bool written = detail::WriteInTransaction(db, [&] {
        RawStatement up(db, service == QslService::LoTW
                                ? "update logbook set lotwqsl='S' where id=? and lotwqsl='W'"
                                : "update logbook set eqsl=case when eqsl='R' then 'X' else 'S' end "
                                  "where id=? and (eqsl='W' or eqsl='R')");
        if (!up.ok()) {
            db.SetError(up.message());
            return false;
        }
        sqlite3* h = db.handle()->getHandle();
        for (const qint64 id : ids) {
            up.bind(1, id);
            if (!up.run()) {
                db.SetError(up.message());
                return false;
            }
            marked += sqlite3_changes(h);
        }
        return true;
    });
    db.Close();
    if (!written) return std::nullopt;
    return marked;
}

} // namespace DBModul
