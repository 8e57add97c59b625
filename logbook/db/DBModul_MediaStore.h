#pragma once

#include "logbook/db/DBModul_IndexTry.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// The log's attachments, table `data`: pictures, movies, sounds, PDF documents and text clips per
// call sign. Every operation connects the log, works and closes it again; nothing here holds a
// statement open across the event loop, so a window filling a list from these rows can never have
// the connection closed under it.
namespace DBModul {

struct MediaRow {
    qint64 id = 0;
    QString callsign, type, name, datetime;
};

// The statement that lists the attachments of one call (`oneCall`, its call bound) or of all.
QString MediaListStatement(bool oneCall);
// Gives the log `logFile` the index the list is read from (its listed columns) when it has none:
// the list is then read without the attachments' content, whatever they hold. For a log being
// migrated, on the window's thread; a log opened as it is gets it off the window's thread
// (MediaListIndex). Never for a log that cannot take it (read only), which is listed all the same,
// only slower.
IndexMade AddMediaListIndex(const QString& logFile);
// The attachments of `call` (exact letter case), or of every call when it is empty, in the order
// they were stored (ascending id). Nothing when no log is open or it cannot be read.
std::optional<std::vector<MediaRow>> MediaRows(const QString& call);
// The same rows of the log `logFile`, for a work off the window's thread: read on a connection of
// the work's own, which waits for another connection's lock at most as long as the window's would
// (and not at all once `stop` is set, which also ends the select under way), so that nothing the
// window's connection waits for is waited for here. `hidden` are left out: the attachments pending
// deletion when the list was asked for (PendingMediaDeletions), and so are those the log records
// as owed (DeleteMediaRecords). Nothing when it cannot be read.
std::optional<std::vector<MediaRow>> MediaRowsOfLog(const QString& logFile, const QString& call,
                                                    const QSet<qint64>& hidden, const std::atomic<bool>& stop);
// The attachments of `logFile` asked to be deleted in this run and not deleted yet, which the lists
// leave out (window's thread); those the log records as owed the lists read from the log itself.
QSet<qint64> PendingMediaDeletions(const QString& logFile);
// Whether `call` has an attachment (the index Call2Idx answers); false for an empty call.
bool MediaDataAvailable(const QString& call);
// The most bytes one attachment may hold (SQLite's length limit of the log's connection); 0 when
// no log is open.
qint64 MediaSizeLimit();

enum class MediaStored { NoLog, Stored, Failed };
// Stores one attachment in one transaction: a file's bytes (a QByteArray) or a clip's text (a
// QString), both unchanged. A failed insert leaves nothing; its words go to `why` ("Database
// error:" and the engine's message) for the caller's one message of it, or, without `why`, are
// shown.
MediaStored StoreMedia(const QString& call, const QString& name, const QString& type, const QVariant& content,
                       const QDateTime& utc, QString* why = nullptr);
// The stored content of one attachment; nothing when no log is open or no row has that id.
std::optional<QByteArray> MediaContent(qint64 id);
// How many bytes one attachment holds (its content is not read); nothing when no log is open or
// no row has that id.
std::optional<qint64> MediaSize(qint64 id);
// Sets column "callsign" or "name" of one attachment (any other column name changes nothing).
void UpdateFieldInData(const QString& column, qint64 id, const QString& value);
// Deletes the attachments off the window's thread, on the compaction's (Compaction), then has the
// log's free pages given back: the lists leave them out from the call on; they go in short
// transactions that give way to the window, each attachment's bytes overwritten with zeros as
// its pages are freed. `done` runs on the window's thread once that has ended (true: every one
// deleted; false: a failure, told in a notice, left the rest in the log, still owed); neither when
// the quit cut it (those not deleted yet stay in the log). False when no log is open.
//
// The log records the ids it owes as they are asked (in its settings table, a bounded number of
// them), each transaction of the deletion taking those it deleted out of the record: a deletion
// the quit or a kill cut is left owed in the log itself, its rows out of every list meanwhile, and
// its next opening finishes it (ResumeOwedMediaDeletions).
bool DeleteMediaRecords(const std::vector<qint64>& ids, std::function<void(bool deleted)> done = {});
// At a log's opening: the deletion its record owes goes on off the window's thread (the record
// read again there), without a word to the operator, who asked for it in an earlier run.
void ResumeOwedMediaDeletions();

} // namespace DBModul
