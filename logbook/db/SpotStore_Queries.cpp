#include "logbook/db/SpotStore_Queries.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <utility>

namespace SpotStoreQueries {

namespace {

QString text(const SQLite::Column& c) {
    return c.isNull() ? QString() : QString::fromStdString(c.getString());
}

// ASCII letters folded as SQLite's LIKE and NOCASE fold them; other bytes kept.
std::string folded(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The conditions of the time window and the call filter, as bound names ":cut" and ":like"; only
// these fixed texts go into the statement, the values are bound.
std::string conditions(const SpotFilter& filter) {
    std::string where = " WHERE 1";
    if (!filter.cutOff.isEmpty()) where += " AND datetime >= :cut";
    if (!filter.callPart.isEmpty()) where += " AND dxcall LIKE :like";
    return where;
}

void bindConditions(SQLite::Statement& q, const SpotFilter& filter) {
    if (!filter.cutOff.isEmpty()) q.bind(":cut", filter.cutOff.toStdString());
    if (!filter.callPart.isEmpty()) q.bind(":like", (u'%' + filter.callPart + u'%').toStdString());
}

} // namespace

void CreateSchema(SQLite::Database& db, const QString& marker) {
    db.exec(
        "CREATE TABLE dxspot(rowid integer PRIMARY KEY AUTOINCREMENT, dxcall VarChar, manager VarChar, iota "
        "VarChar, datetime VarChar, spot VarChar)");
    db.exec("CREATE TABLE prefs(entry VarChar, value VarChar, PRIMARY KEY(entry))");
    db.exec("CREATE INDEX DxCallIdx ON dxspot(dxcall)");
    SQLite::Transaction t(db);
    SQLite::Statement row(db, "INSERT INTO prefs(entry, value) VALUES(?, ?)");
    for (const auto& [entry, value] :
         {std::pair{"appname", marker.toStdString()}, std::pair{"dbversion", std::string("1")}}) {
        row.bind(1, entry);
        row.bind(2, value);
        row.exec();
        row.reset();
    }
    t.commit();
}

std::optional<QString> KindMarker(SQLite::Database& db) {
    SQLite::Statement q(db, "Select * from prefs where entry='appname'");
    if (!q.executeStep()) return std::nullopt;
    return q.getColumnCount() > 1 ? QString::fromStdString(q.getColumn(1).getString()) : QString();
}

void InsertSpots(SQLite::Database& db, const std::vector<SpotRow>& rows,
                 const std::function<void(qint64 lastRowid)>& beforeCommit) {
    // One wait for the disk less per save; a crash of the program still loses nothing.
    db.exec("PRAGMA synchronous=NORMAL");
    // The write lock at once: a connection that reads first and writes then can be refused the
    // write at once, where this one waits its turn.
    SQLite::Transaction t(db, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement insert(
        db, "INSERT INTO dxspot(dxcall, manager, iota, datetime, spot) VALUES(?, ?, ?, ?, ?)");
    for (const SpotRow& r : rows) {
        insert.bind(1, r.dxcall.toStdString());
        insert.bind(2, r.manager.toStdString());
        int column = 3;
        for (const QString* v : {&r.iota, &r.datetime, &r.spot}) {
            if (v->isNull())
                insert.bind(column);
            else
                insert.bind(column, v->toStdString());
            ++column;
        }
        insert.exec();
        insert.reset();
    }
    if (beforeCommit) beforeCommit(db.getLastInsertRowid());
    t.commit();
}

void AppendSpots(SQLite::Database& db, const QString& call, std::vector<StoredSpotRow>& out) {
    std::string sql = "SELECT rowid, dxcall, manager, iota, datetime, spot FROM dxspot";
    if (!call.isEmpty()) sql += " WHERE dxcall = ?1";
    sql += " ORDER BY rowid";
    SQLite::Statement q(db, sql);
    if (!call.isEmpty()) q.bind(1, call.toStdString());
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(),
                       {text(q.getColumn(1)), text(q.getColumn(2)), text(q.getColumn(3)),
                        text(q.getColumn(4)), text(q.getColumn(5))}});
}

QStringList HintValues(SQLite::Database& db, bool managers, const QString& call, const QString& cutOff) {
    // The column's name cannot be bound: one of two fixed texts.
    std::string sql = managers ? "SELECT manager FROM dxspot WHERE dxcall = ?1 AND manager <> ''"
                               : "SELECT iota FROM dxspot WHERE dxcall = ?1 AND iota <> ''";
    if (!cutOff.isEmpty()) sql += " AND datetime >= ?2";
    SQLite::Statement q(db, sql);
    q.bind(1, call.toStdString());
    if (!cutOff.isEmpty()) q.bind(2, cutOff.toStdString());
    QStringList values;
    while (q.executeStep())
        values << QString::fromStdString(q.getColumn(0).getString());
    return values;
}

void ForEachValueCount(SQLite::Database& db, bool managers, const SpotFilter& filter,
                       const std::function<void(const std::string&, const std::string&, qint64)>& row) {
    // The column's name cannot be bound: one of two fixed texts.
    const std::string column = managers ? "manager" : "iota";
    SQLite::Statement q(db, "SELECT dxcall, " + column + ", count(*) FROM dxspot" + conditions(filter) +
                                " AND " + column + " <> '' GROUP BY dxcall, " + column);
    bindConditions(q, filter);
    while (q.executeStep())
        row(q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getInt64());
}

void ForEachSingleSpotCall(SQLite::Database& db, const QString& callPart,
                           const std::function<void(const std::string&, qint64)>& row) {
    const SpotFilter filter{callPart, {}};
    SQLite::Statement q(db, "SELECT dxcall, min(rowid) FROM dxspot" + conditions(filter) +
                                " GROUP BY dxcall HAVING count(*) = 1");
    bindConditions(q, filter);
    while (q.executeStep())
        row(q.getColumn(0).getString(), q.getColumn(1).getInt64());
}

void ForEachViewSpot(SQLite::Database& db, const QString& call, const SpotFilter& filter,
                     const std::function<void(const StoredSpotRow&)>& row) {
    // With a call the call part plays no role.
    const SpotFilter applied = call.isEmpty() ? filter : SpotFilter{{}, filter.cutOff};
    std::string sql = "SELECT rowid, dxcall, manager, iota, datetime, spot FROM dxspot" + conditions(applied);
    if (!call.isEmpty())
        sql += " AND dxcall = :call ORDER BY datetime, rowid";
    else
        sql += filter.callPart.isEmpty() ? " ORDER BY dxcall, datetime, rowid" : " ORDER BY datetime, rowid";
    SQLite::Statement q(db, sql);
    bindConditions(q, applied);
    if (!call.isEmpty()) q.bind(":call", call.toStdString());
    StoredSpotRow r;
    while (q.executeStep()) {
        r.rowid = q.getColumn(0).getInt64();
        r.record = {text(q.getColumn(1)), text(q.getColumn(2)), text(q.getColumn(3)), text(q.getColumn(4)),
                    text(q.getColumn(5))};
        row(r);
    }
}

void DeleteSpots(SQLite::Database& db, const std::vector<DeleteKey>& keys) {
    // The transaction's end rolls every deletion back when one fails.
    SQLite::Transaction t(db);
    SQLite::Statement byId(db, "DELETE FROM dxspot WHERE rowid = ?1");
    SQLite::Statement byManager(db, "DELETE FROM dxspot WHERE dxcall = ?1 AND manager = ?2");
    SQLite::Statement byIota(db, "DELETE FROM dxspot WHERE dxcall = ?1 AND iota = ?2");
    for (const DeleteKey& k : keys) {
        SQLite::Statement& q = k.id >= 1 ? byId : !k.manager.isEmpty() ? byManager : byIota;
        if (k.id >= 1) {
            q.bind(1, static_cast<int64_t>(k.id));
        } else {
            q.bind(1, k.call.toStdString());
            q.bind(2, (k.manager.isEmpty() ? k.iota : k.manager).toStdString());
        }
        q.exec();
        q.reset();
    }
    t.commit();
}

qint64 LastRowid(SQLite::Database& db) {
    return db.execAndGet("select max(rowid) from dxspot").getInt64();
}

int SpotCount(SQLite::Database& db) {
    return db.execAndGet("select count() from dxspot").getInt();
}

void IndexPresentRows(SQLite::Database& store, qint64 bound, const QString& operatorLine) {
    store.exec("DROP TABLE IF EXISTS temp.import_lines");
    store.exec("DROP TABLE IF EXISTS temp.import_values");
    store.exec("CREATE TEMP TABLE import_lines(k COLLATE NOCASE)");
    store.exec("CREATE TEMP TABLE import_values(c, m, i, d)");
    SQLite::Statement lines(store,
                            "INSERT INTO temp.import_lines SELECT substr(spot, 1, 60) FROM main.dxspot "
                            "WHERE rowid <= ?1 AND spot IS NOT NULL AND spot <> ''");
    lines.bind(1, static_cast<int64_t>(bound));
    lines.exec();
    SQLite::Statement values(store,
                             "INSERT INTO temp.import_values SELECT ifnull(dxcall, ''), ifnull(manager, ''), "
                             "ifnull(iota, ''), ifnull(datetime, '') FROM main.dxspot WHERE rowid <= ?1 AND "
                             "(spot IS NULL OR spot = '' OR spot = ?2)");
    values.bind(1, static_cast<int64_t>(bound));
    values.bind(2, operatorLine.toStdString());
    values.exec();
    store.exec("CREATE INDEX temp.import_lines_k ON import_lines(k)");
    store.exec("CREATE INDEX temp.import_values_cmid ON import_values(c, m, i, d)");
}

MergeSlice::MergeSlice(SQLite::Database& source, SQLite::Database& store)
    : rows_(std::make_unique<SQLite::Statement>(source,
                                                "SELECT rowid, dxcall, manager, iota, datetime, spot FROM "
                                                "dxspot WHERE rowid > ?1 ORDER BY rowid LIMIT 100"))
    // In NOCASE order the lines beginning with a text follow it at once: the first line not before
    // it tells.
    , byLine_(std::make_unique<SQLite::Statement>(
          store, "SELECT k FROM temp.import_lines WHERE k >= ?1 ORDER BY k LIMIT 1"))
    , byValues_(std::make_unique<SQLite::Statement>(
          store, "SELECT 1 FROM temp.import_values WHERE c = ?1 AND m = ?2 AND i = ?3 AND d = ?4 LIMIT 1"))
    , insert_(std::make_unique<SQLite::Statement>(
          store, "INSERT INTO dxspot(dxcall, manager, iota, datetime, spot) VALUES(?1, ?2, ?3, ?4, ?5)")) {}

MergeSlice::~MergeSlice() = default;

void MergeSlice::batchAfter(qint64 rowid) {
    rows_->reset();
    rows_->bind(1, static_cast<int64_t>(rowid));
}

bool MergeSlice::nextRow() {
    return rows_->executeStep();
}

qint64 MergeSlice::rowid() {
    return rows_->getColumn(0).getInt64();
}

QString MergeSlice::text(int i) {
    return SpotStoreQueries::text(rows_->getColumn(i));
}

bool MergeSlice::linePresent(const std::string& prefix) {
    byLine_->reset();
    byLine_->bind(1, prefix);
    const bool known =
        byLine_->executeStep() && folded(byLine_->getColumn(0).getString()).starts_with(folded(prefix));
    byLine_->reset();
    return known;
}

bool MergeSlice::valuesPresent() {
    byValues_->reset();
    for (int i = 1; i <= 4; ++i)
        byValues_->bind(i, text(i).toStdString());
    const bool known = byValues_->executeStep();
    byValues_->reset();
    return known;
}

void MergeSlice::insertCurrent() {
    insert_->reset();
    for (int i = 1; i <= 5; ++i) {
        const SQLite::Column c = rows_->getColumn(i);
        if (c.isNull())
            insert_->bind(i);
        else
            insert_->bind(i, c.getString());
    }
    insert_->exec();
}

IslandQuery::IslandQuery(SQLite::Database& iotaFile)
    : q_(std::make_unique<SQLite::Statement>(iotaFile,
                                             "SELECT name FROM islands WHERE reference = ?1 LIMIT 1")) {}

IslandQuery::~IslandQuery() = default;

std::optional<QString> IslandQuery::name(const QString& reference) {
    q_->reset();
    q_->bind(1, reference.toStdString());
    if (!q_->executeStep()) return std::nullopt;
    return text(q_->getColumn(0));
}

} // namespace SpotStoreQueries
