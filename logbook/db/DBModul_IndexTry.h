#pragma once

#include <QString>

#include <functional>

// One try at making an index that a log written by an older version lacks, on a connection of its
// own, giving way to the window; the indexes made so. The thread that repeats the tries until the
// index is there is the IndexBuilder's (DBModul_IndexBuilder.h). Building one reads a whole table: in a log of a
// million QSOs or of gigabytes of attachments (whose indexed columns lie behind the content) that
// takes seconds, most of it reading the file. So the build works in two parts:
// - it first reads the indexed columns of the table in slices of a few rows, each slice a read of
//   its own, so that the file's pages are read while it holds no more than a reader's lock, which
//   keeps no writer out and ends at once when the window waits to commit;
// - then it makes the index in one short transaction, from pages read already. Its pages stay in
//   memory until the commit (none written into the file before it, which would keep every reader
//   out), and at the commit it waits for the log's readers only a moment, then gives up, undone.
// Whenever the window waits for the log, or `keepGoing` says no, the build gives up at its next
// step (Later), undone; the caller tries again a moment later, the slices read kept in `progress`.
namespace DBModul {

enum class IndexMade { There, Later, Never };

struct IndexSpec {
    const char* name;    // the index, as sqlite_master names it
    const char* table;   // the table it indexes
    const char* columns; // the indexed columns, as the read-ahead selects them
    int sliceRows;       // rows per slice of the read-ahead
    QString create;      // the statement that makes it ("CREATE INDEX IF NOT EXISTS ..."), and what
                         // goes with it in the same transaction
    // A second index the statement makes: the build is done once both are there.
    const char* alsoName = nullptr;
};

// The indexes of the log that the opening builds this way.
const IndexSpec& MediaListIndexSpec();
const IndexSpec& StatusIndexSpec();
// The Club Log queue's sent deletions (PrepareQueueTriggers) and those waiting to be sent
// (QueuedDeletions).
const IndexSpec& DeletionQueueIndexSpec();

// How far the read-ahead of one index's build has come, kept between its tries.
struct IndexBuildProgress {
    long long readTo = 0; // the rows up to this rowid were read
    bool readAll = false;
    // The file's fingerprint (CleanClose) right before the index was made and right after: the
    // build changes no QSO, so a count of the log's QSOs known for the one holds for the other.
    QString madeFrom, madeTo;
};

// One try of the build of `spec` in `logFile`. There when the log has the index (made now or
// before), Later when it gave way or another connection kept it out, Never for a log that cannot
// take it (read only): such a log goes without, only slower. `keepGoing` is asked between the
// build's steps; `insideStep` (tests) is called each time it is asked while SQLite works on the log
// for the build (holding a reader's lock in the read-ahead, the write lock while it makes the index).
IndexMade BuildIndexGivingWay(const QString& logFile, const IndexSpec& spec, IndexBuildProgress& progress,
                              const std::function<bool()>& keepGoing,
                              const std::function<void()>& insideStep = {});

// Whether the window's connection waited for the log so recently that a build gives way.
bool WindowWaitsForTheLog();

} // namespace DBModul
