// The waiting QSOs of LoTW and eQSL, and their marks after an export or upload.
#include "logbook/db/DBModul_QslMarks.h"

#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Sql.h"

namespace DBModul {

using detail::RawStatement;

namespace {

// Runs `sql` once per id (bound as parameter 1; `text`, when given, as parameter 2) in one
// transaction. The rows changed; nothing when the log refused (its error is recorded).
std::optional<int> updateEach(LogDatabase& db, const char* sql, const QList<qint64>& ids,
                              const std::optional<QString>& text = std::nullopt) {
    // Lives outside the lambda so that the count outlasts the transaction; it is handed out only
    // when the whole batch was written.
    int changed = 0;
    const bool written = detail::WriteInTransaction(db, [&] {
        // Prepared once and run again for each id. Being local to the lambda, the statement is
        // gone by the time the lambda has returned its verdict to WriteInTransaction.
        RawStatement up(db, sql);
        if (!up.ok()) {
            db.SetError(up.message());
            return false;
        }
        sqlite3* h = db.handle()->getHandle();
        for (const qint64 id : ids) {
            up.bind(1, id);
            if (text) up.bind(2, *text);
            if (!up.run()) {
                db.SetError(up.message());
                return false;
            }
            // Counts rows matched, not ids given: an id whose row fails the statement's `where`
            // adds 0. With three ids of which one is no longer waiting, the result is 2.
            changed += sqlite3_changes(h);
        }
        return true;
    });
    if (!written) return std::nullopt;
    return changed;
}

} // namespace

// An empty list means that nothing is waiting; nullopt means that the log could not be opened or
// read to the end.
std::optional<std::vector<WaitingQso>> WaitingQSOs(QslService service) {
    if (!DBase() || !OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    // Both queries must keep the same column order, as the loop reads by index. Only column 11
    // differs; for eQSL it tells 'W' from 'R'.
    const char* sql = service == QslService::LoTW
                          ? "select id,datetime,callsign,band,qrg,mode,rsttx,note,satname,satmode,satrxband,"
                            "lotwqsl from logbook where lotwqsl='W'"
                          : "select id,datetime,callsign,band,qrg,mode,rsttx,note,satname,satmode,satrxband,"
                            "eqsl from logbook where eqsl='W' or eqsl='R'";
    std::vector<WaitingQso> rows;
    bool ok = false;
    {
        // The inner block ends the statement's life before the log is closed below.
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
            // The loop also ends on an error, so only SQLITE_DONE proves that the list is
            // complete; a partly read list is dropped.
            ok = rc == SQLITE_DONE;
        }
    }
    db.Close();
    if (!ok) return std::nullopt;
    return rows;
}

// The `where` repeats the waiting condition, so marking the same ids twice changes nothing the
// second time and returns 0. For eQSL, 'R' becomes 'X' and 'W' becomes 'S'.
std::optional<int> MarkQSLsSent(QslService service, const QList<qint64>& ids) {
    if (ids.isEmpty()) return 0;
    if (!DBase() || !OpenDB()) return std::nullopt;
    const auto marked = updateEach(*DBase(),
                                   service == QslService::LoTW
                                       ? "update logbook set lotwqsl='S' where id=? and lotwqsl='W'"
                                       : "update logbook set eqsl=case when eqsl='R' then 'X' else 'S' end "
                                         "where id=? and (eqsl='W' or eqsl='R')",
                                   ids);
    DBase()->Close();
    return marked;
}

std::optional<std::vector<PaperQslRow>> PaperQslQueue() {
    if (!DBase() || !OpenDB()) return std::nullopt;
    LogDatabase& db = *DBase();
    std::vector<PaperQslRow> rows;
    bool ok = false;
    {
        RawStatement q(db, "select id,datetime,time,callsign,band,mode,rsttx,qsl,manager,dxcc,satname,satmode,"
                           "satrxband,qrg from logbook where qsl='R' or qsl='W' order by datetime");
        if (q.ok()) {
            // Older files hold a single NUL character for an empty field.
            auto text = [&q](int c) {
                QString t = q.text(c);
                // Only a text of exactly one NUL is emptied; longer texts pass unchanged.
                if (t.size() == 1 && t.at(0).isNull()) t.clear();
                return t;
            };
            int rc;
            while ((rc = q.step()) == SQLITE_ROW) {
                PaperQslRow r;
                r.id = q.integer(0);
                r.datetime = text(1);
                r.time = text(2);
                r.callsign = text(3);
                r.band = text(4);
                r.mode = text(5);
                r.rsttx = text(6);
                r.qsl = text(7);
                r.manager = text(8);
                r.dxcc = text(9);
                r.satname = text(10);
                r.satmode = text(11);
                r.satrxband = text(12);
                r.qrg = text(13);
                rows.push_back(std::move(r));
            }
            ok = rc == SQLITE_DONE;
        }
    }
    db.Close();
    if (!ok) return std::nullopt;
    return rows;
}

// Unlike MarkQSLsSent, this has no state condition: every id found is marked and dated, whatever
// its `qsl` held. 'R' or 'X' in either case gives 'X', anything else, NULL included, gives 'S'.
std::optional<int> MarkPaperQSLsSent(const QList<qint64>& ids, const QDate& date) {
    if (ids.isEmpty()) return 0;
    if (!DBase() || !OpenDB()) return std::nullopt;
    // The first opening only proves that the log can be reached before the trigger is touched. The
    // log is closed again here, so it is closed at both the switching off and the switching on of
    // the trigger.
    DBase()->Close();
    DisableModTrigger();
    if (!OpenDB()) {
        // Each way out after DisableModTrigger has to pass EnableModTrigger, or the trigger would
        // stay off for later edits.
        EnableModTrigger();
        return std::nullopt;
    }
    // The numbered placeholders tie the values to updateEach's binding order, id as 1 and date as
    // 2, although the date comes first in the SQL.
    const auto marked = updateEach(*DBase(),
                                   "update logbook set qsl=case when upper(qsl)='R' or upper(qsl)='X' then 'X' "
                                   "else 'S' end, qsloutdate=?2 where id=?1",
                                   ids, date.toString(Qt::ISODate));
    DBase()->Close();
    EnableModTrigger();
    return marked;
}

} // namespace DBModul
