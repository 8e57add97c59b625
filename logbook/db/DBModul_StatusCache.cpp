// Reading the whole country status cache at once, for the statistics that list every country.
#include "logbook/db/DBModul_StatusCache.h"

#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_IndexTry.h"
#include "logbook/db/DBModul_Sql.h"

namespace DBModul {

using detail::RawStatement;

QHash<QString, QString> GetAllDXCCInfo() {
    QHash<QString, QString> all;
    if (!OpenDB()) return all;
    LogDatabase& db = *DBase();
    {
        detail::RawStatement q(db, "select dxcc, info from dxlist");
        if (q.ok()) {
            // The same texts as the look-up by key: a null status reads as the empty text.
            while (q.step() == SQLITE_ROW)
                if (!q.isNull(0)) all.insert(q.text(0), q.text(1));
        }
    }
    db.Close();
    return all;
}

namespace {

// The marks live as rows of the log's settings table, one per operation.
constexpr const char* kMarkPrefix = "statuscacheunsure-";

QString markEntry(const char* operation) {
    return QString::fromLatin1(kMarkPrefix) + QString::fromLatin1(operation);
}

} // namespace

namespace detail {

bool MarkStatusCacheUnsure(LogDatabase& db, const char* operation) {
    RawStatement del(db, "delete from prefs where entry=?");
    RawStatement ins(db, "insert into prefs(entry, value) values(?, '1')");
    for (RawStatement* st : {&del, &ins}) {
        if (!st->ok()) {
            db.SetError(st->message());
            return false;
        }
        st->bind(1, markEntry(operation));
        if (!st->run()) {
            db.SetError(st->message());
            return false;
        }
    }
    return true;
}

bool ClearStatusCacheMark(LogDatabase& db, const char* operation) {
    RawStatement del(db, "delete from prefs where entry=?");
    if (!del.ok()) {
        db.SetError(del.message());
        return false;
    }
    del.bind(1, markEntry(operation));
    if (!del.run()) {
        db.SetError(del.message());
        return false;
    }
    return true;
}

} // namespace detail

void PrepareStatusIndex() {
    if (!DBase() || !OpenDB()) return;
    LogDatabase& db = *DBase();
    if (!db.SQLExecute(StatusIndexSpec().create) || !db.Commit())
        db.Rollback();
    db.Close();
}

bool RepairStatusCache() {
    if (!DBase() || !OpenDB()) return false;
    LogDatabase& db = *DBase();
    const QString pattern = QString::fromLatin1(kMarkPrefix) + QLatin1Char('%');
    bool marked = false;
    QStringList keys;
    {
        RawStatement q(db, "select 1 from prefs where entry like ? limit 1");
        if (q.ok()) {
            q.bind(1, pattern);
            marked = q.step() == SQLITE_ROW;
        }
    }
    if (marked) {
        // Every key the cache holds and every key the QSOs have: rows of countries without QSOs go.
        RawStatement q(db, "select dxcc from dxlist union select distinct dxcc from logbook");
        if (q.ok())
            while (q.step() == SQLITE_ROW)
                if (!q.isNull(0)) keys << q.text(0);
    }
    bool rebuilt = false;
    if (marked)
        rebuilt = detail::WriteInTransaction(db, [&] {
            if (!detail::RefreshStatuses(db, keys)) return false;
            RawStatement del(db, "delete from prefs where entry like ?");
            if (!del.ok()) return false;
            del.bind(1, pattern);
            return del.run();
        });
    db.Close();
    return rebuilt;
}

} // namespace DBModul
