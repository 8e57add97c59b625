#pragma once

// The statements of the spot database (the cluster's own SQLite file, table `dxspot`) and of the
// IOTA data file's island names. SQL text lives in logbook/db: the cluster opens the files, checks
// them and shows what fails, and hands only values here, each bound to a placeholder, never spliced
// into the text. Every function throws the engine's exception as the statement fails; the caller
// decides what the failure means.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

namespace SpotStoreQueries {

// One row of `dxspot`. A null value of `iota`, `datetime` or `spot` is stored as NULL; `dxcall`
// and `manager` are always written as text.
struct SpotRow {
    QString dxcall, manager, iota, datetime, spot;
};
struct StoredSpotRow {
    qint64 rowid = 0;
    SpotRow record;
};

// ---- The store itself ----------------------------------------------------------------------------

// Writes the schema and the kind marker `marker` into an empty database.
void CreateSchema(SQLite::Database& db, const QString& marker);
// The kind marker's value: nothing without the row, a null text when the row has no value column.
std::optional<QString> KindMarker(SQLite::Database& db);
// Stores the rows in one transaction, with the lighter disk synchronisation; `beforeCommit`, when
// given, gets the rowid of the last row inserted before the transaction commits.
void InsertSpots(SQLite::Database& db, const std::vector<SpotRow>& rows,
                 const std::function<void(qint64 lastRowid)>& beforeCommit = {});
// Appends the stored rows in the order they were saved, of exactly `call` when it is not empty.
void AppendSpots(SQLite::Database& db, const QString& call, std::vector<StoredSpotRow>& out);

// ---- The hints of the entry form -----------------------------------------------------------------

// The managers (or IOTA references) the rows of exactly `call` name, not empty, in the engine's
// order; of the rows whose `datetime` is not before `cutOff` when that is not empty.
QStringList HintValues(SQLite::Database& db, bool managers, const QString& call, const QString& cutOff);

// ---- The saved-spots window -----------------------------------------------------------------------

// What a view reads: the rows whose `datetime` is not before `cutOff` (empty: all), of the calls
// containing `callPart` (an SQL LIKE pattern, ASCII case ignored) when that is not empty.
struct SpotFilter {
    QString callPart, cutOff;
};
// Per call and value (managers, or IOTA references) the count of rows naming it.
void ForEachValueCount(
    SQLite::Database& db, bool managers, const SpotFilter& filter,
    const std::function<void(const std::string& call, const std::string& value, qint64 count)>& row);
// The calls with exactly one row of all times (the filter's cut-off is not applied), with that
// row's rowid.
void ForEachSingleSpotCall(SQLite::Database& db, const QString& callPart,
                           const std::function<void(const std::string& call, qint64 rowid)>& row);
// The rows of exactly `call` by time; without a call those of the filter by time, or with an empty
// call part too by call and time.
void ForEachViewSpot(SQLite::Database& db, const QString& call, const SpotFilter& filter,
                     const std::function<void(const StoredSpotRow&)>& row);

// What one selected row deletes: the row `id` when it is 1 or more, else the rows of the call with
// that manager (when not empty) or that IOTA reference.
struct DeleteKey {
    qint64 id = 0;
    QString call, manager, iota;
};
// Deletes in one transaction: a failure leaves every row in place.
void DeleteSpots(SQLite::Database& db, const std::vector<DeleteKey>& keys);

// ---- Merging another store ------------------------------------------------------------------------

// The largest rowid of the store (0 when empty), and the number of its rows.
qint64 LastRowid(SQLite::Database& db);
int SpotCount(SQLite::Database& db);

// Indexes the rows up to `bound` once, in temporary tables of `store`, so each row's look-up during
// the merge is one index step: their received lines by their first 60 characters, and the values
// of the rows whose line is empty or `operatorLine`.
void IndexPresentRows(SQLite::Database& store, qint64 bound, const QString& operatorLine);

// The statements of one slice of the merge, prepared once for the slice: the source's rows in
// batches, the look-ups among the indexed rows and the insert into the store.
class MergeSlice {
public:
    MergeSlice(SQLite::Database& source, SQLite::Database& store);
    ~MergeSlice();
    MergeSlice(const MergeSlice&) = delete;
    MergeSlice& operator=(const MergeSlice&) = delete;

    // Starts the next batch of up to 100 source rows after `rowid`.
    void batchAfter(qint64 rowid);
    // The next row of the batch; false at its end.
    bool nextRow();
    // The current row's rowid, and its column `i` (1 dxcall … 5 spot) with NULL as a null text.
    qint64 rowid();
    QString text(int i);
    // Whether an indexed row's line begins with `prefix` (letters compared as the index folds them).
    bool linePresent(const std::string& prefix);
    // Whether an indexed row has the current row's call, manager, IOTA and time (NULL as "").
    bool valuesPresent();
    // Inserts the current row into the store, its NULLs kept.
    void insertCurrent();

private:
    std::unique_ptr<SQLite::Statement> rows_, byLine_, byValues_, insert_;
};

// ---- The island names of the IOTA data file -------------------------------------------------------

// The look-up of an island group's name, prepared once on the open IOTA data file.
class IslandQuery {
public:
    explicit IslandQuery(SQLite::Database& iotaFile);
    ~IslandQuery();
    IslandQuery(const IslandQuery&) = delete;
    IslandQuery& operator=(const IslandQuery&) = delete;
    // The reference's name (NULL as a null text), or nothing when the file lacks the reference.
    std::optional<QString> name(const QString& reference);

private:
    std::unique_ptr<SQLite::Statement> q_;
};

} // namespace SpotStoreQueries
