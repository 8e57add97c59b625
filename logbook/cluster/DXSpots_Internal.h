#pragma once

// What the parts of the spot database share and nobody else needs.

#include "logbook/cluster/DXSpots.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace DXSpots {

// How long an operation waits for another connection's write to end.
constexpr int kBusyMs = 2000;
// How long one write of the writer waits for the lock before it is tried again later: short, so
// that the writer knows soon why it waits, and its end sees the reason.
constexpr int kWriteBusyMs = 250;
// Whether the engine's result code says another connection holds the lock (tried again later).
bool isBusy(int code);
// A path as the engine takes it.
std::string nativePath(const QString& path);
// Runs the handler of setSavedHandler() (new rows are in the store).
void SavedNow();
// The saves made for the store at `path` that a reader whose view of it ends at the row
// `newestRowid` does not see, in the order they were made: those waiting, and the one being written
// unless its rows are in that view. Asked while the reader's view is held (its read transaction
// open), so the write under way cannot end in between.
std::vector<DxSpotRecord> UnwrittenSaves(const QString& path, qint64 newestRowid);

// The failures of saving, each shown once until a save succeeds again.
enum Failure { CreateFile, ConnectNew, Open, MarkerQuery, NoMarker, OtherMarker, Insert };

// What one write of the store came to: saved, refused for now because another connection holds the
// store's lock (the write is tried again), or a failure with the engine's message (for an insert,
// the whole message).
struct Outcome {
    enum Kind { Saved, Busy, Failed } kind = Saved;
    Failure failure = Open;
    QString detail;
};

// Where a store built aside is watched: `begin` is told its temporary path before the file is
// made (false: make none), `link` runs the move into place unless the writing was given up meanwhile
// (then the temporary files are gone already and it returns false), and `end` is told that the
// temporary path is gone.
struct BuildWatch {
    std::function<bool(const QString& temp)> begin;
    std::function<bool(const std::function<void()>& moveIntoPlace)> link;
    std::function<void()> end;
};

// One write of the store at `path`, on the writing thread: the records in one transaction, after
// creating the store when it is missing and checking its marker. `beforeCommit` gets the rowid of
// the last row inserted before the commit.
std::vector<Outcome> WriteRecords(const QString& path, const std::vector<DxSpotRecord>& records,
                                  const std::function<void(qint64)>& beforeCommit, const BuildWatch& watch);
// Shows what the writes came to (`quiet`: into the log only) and runs the saved handler after saves.
void DeliverOutcomes(std::vector<Outcome> outcomes, bool quiet);
// The saves of this turn of the event loop not handed to the writer yet, taken away.
std::vector<DxSpotRecord> TakeWaitingSaves();

// How long the box of a quit's give-up waits for the operator's OK before it closes by itself.
constexpr int kToldBoxMs = 30000;
// Tells the operator what the quit's end gave up on: in a box now, when one can be shown and is
// answered; else (a quit that speaks to standard error, a box closed unanswered or by a signal, a
// process killed meanwhile) once more at the next start (TellWhatTheLastQuitLost).
void TellNotSaved(const QString& text);

} // namespace DXSpots
