#pragma once

// The spot database: QSL managers and IOTA references taken from cluster spots, kept in the SQLite
// file "Cluster.rsd" of the data folder and searched by call. No connection stays open between
// operations; each checks the file's kind marker after opening it. Saves are written on the thread
// of the store's writer; everything else runs on the window's thread.

#include "logbook/db/SpotStore_Queries.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace SQLite {
class Database;
}

namespace DXSpots {

// Days back from UTC midnight that the manager and IOTA hints count (0: no limit).
extern int ManagerLimit, IotaLimit;
// Whether SaveDX stores spots.
extern bool SaveSpots;

// One row of the table `dxspot`. A null value of `iota`, `datetime` or `spot` is stored as NULL;
// `dxcall` and `manager` are always written as text.
using DxSpotRecord = SpotStoreQueries::SpotRow;

// The store's full path.
QString StorePath();

// Creates the store with its schema and marker, built aside and moved into place whole; an existing
// file is never written. Failures are shown.
void CreateDxDB();

// Takes "'" out of the record's call and manager (also with saving off), then, with saving on,
// stores it. The saves of one turn of the event loop are handed to the store's writer
// (DXSpots::Writer, DXSpots_Writer.h) right after that turn, in the order they were made, so a slow
// disk or a busy store holds no window. Without an event loop or without a writer the save is
// written before SaveDX returns; while the writer ends it is handed over at once. Failures are shown
// on the window's thread.
void SaveDX(DxSpotRecord& record);
// Waits until every save made so far is written (at most 3 s), then shows the failures and runs the
// saved handler; Spots() and the import do this first (the hints count the saves not written yet
// instead of waiting for them).
void Flush();
// The saves made and not written yet; whether the window's thread is waiting for the store now.
size_t Unwritten();
bool WindowWaitsForStore();
// A stored row.
using StoredSpot = SpotStoreQueries::StoredSpotRow;
// The stored spots in the order they were saved, of one call when `call` is not empty (waiting
// saves are written first). Empty when there is no store or it is no store.
std::vector<StoredSpot> Spots(const QString& call = {});

// Runs on the window's thread after the writes of saves that reached the store (the saved-spots
// window's refresh): once for what was written since it last ran.
void setSavedHandler(std::function<void()> handler);

// The kind marker of an open store, read by the fixed query. `error` gets the engine's message
// when the query fails.
enum class Marker { Ok, QueryFailed, NoRow, Other };
// `code` gets the engine's result code then.
Marker ReadMarker(SQLite::Database& db, QString* error = nullptr, int* code = nullptr);

// Merges the spots of another store that this one lacks: the walk runs in slices between other
// events, each in a transaction of its own, shown in the progress window; the count of spots added
// is shown at the end. Only rows present before the start count as duplicates. A second import is
// refused while one runs.
void ImportDxSpots(const QString& file);
bool ImportRunning();

// The managers / IOTA references the stored spots and the saves not written yet named for the
// call, each as "value (n)" or "value (>99)", the most frequent last.
QStringList SearchForQSLInfoInSpots(const QString& call);
QStringList SearchForIotaInfoInSpots(const QString& call);
// The counting of the hints: distinct values (letter case ignored, the first one's kept), by
// ascending count, then value.
QStringList CountHints(const QStringList& values);
// The cut-off of a day limit: UTC midnight `days` back from the UTC date of `utcNow`, as SQL text;
// empty for no limit.
QString CutOff(int days, const QDateTime& utcNow);

// --- The saved-spots window's reading and deleting ----------------------------------------------
//
// A row of the window's list: "id", "DX-Call", "Manager", "Iota", "Logged at", "Island Group",
// "Full Spot"; the views write and the window reads a cell by its column's name.
namespace ViewColumn {
enum Index : int { Id, DxCall, Manager, Iota, LoggedAt, IslandGroup, FullSpot, Count };
} // namespace ViewColumn
using ViewRow = std::array<QString, ViewColumn::Count>;
// The simple view: per call (ascending) its managers, then its IOTA references, of the rows whose
// `datetime` is not before `cutOff` (empty: all), each "value  (count)", "X" in the last column
// when the call has several; calls containing `filter` (an SQL LIKE pattern, ASCII case ignored)
// when it is not empty. A call with one stored spot of all times gives its rows that spot's rowid.
// Null when the store is missing, does not open or is no store.
std::optional<std::vector<ViewRow>> SimpleView(const QString& filter, const QString& cutOff);
// The all view: the spots of exactly `call` by time; without a call those containing `filter` by
// time, or without a filter all of them by call and time.
std::optional<std::vector<ViewRow>> AllView(const QString& call, const QString& filter, const QString& cutOff);

// What one selected row deletes: the spot `id` when it is 1 or more, else the spots of the call with
// that manager (when not empty) or that IOTA reference, of every age.
using DeleteKey = SpotStoreQueries::DeleteKey;
enum class DeleteResult { NoStore, Deleted, Failed };
// Deletes in one transaction: on a failure nothing is deleted and `error` gets the engine's message.
DeleteResult DeleteSpots(const std::vector<DeleteKey>& keys, QString* error = nullptr);

// The island group's name of an IOTA reference from "IOTA.rsd" of the data folder: empty for 5
// characters or fewer or without the file, "Unknown reference number" when the file lacks it. The
// file opens at the first look-up and stays open as long as the object (one view's run).
class IslandNames {
public:
    IslandNames();
    ~IslandNames();
    IslandNames(const IslandNames&) = delete;
    IslandNames& operator=(const IslandNames&) = delete;
    QString name(const QString& reference);

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

// At start-up: what the last quit's end could not tell the operator of the spots it gave up on, as a
// notice, once.
void TellWhatTheLastQuitLost();

// Forgets the failures already shown and the saves not yet written (the state of a new run); a
// write under way ends first.
void reset();

} // namespace DXSpots
