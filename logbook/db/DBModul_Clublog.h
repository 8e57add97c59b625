#pragma once

#include "common/records/QSO.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The Club Log change queue's reads and writes for the exchange: the QSO columns a record carries,
// ready rows written and marked sent in one transaction each, queued deletions, and the ready rows
// read on a connection of the caller's own (the upload worker's thread). Values all go in bound.
namespace DBModul {

// One queue row: the QSO's id and the row's text (a record, a modification record or a deletion key).
struct QueueRow {
    qint64 id = 0;
    QString text;
};

// Which QSOs a preparation reads.
enum class ClublogSet { All, New, Modified };
// The QSOs of `set` (new: queue state "W", modified: "M") with the columns a Club Log record carries
// (call, date-time, band, QRG, mode, QSL dates, QSL and LoTW letters; the entity number in the
// country's ADIF field, its key empty), in id order. With `ids`, only those QSOs. Nothing when the
// log cannot be read.
std::optional<std::vector<std::pair<qint64, QSO>>> ReadClublogQsos(ClublogSet set,
                                                                    const std::vector<qint64>* ids = nullptr);
// Writes each row's text with state "R" in one transaction. The number of rows that had no queue
// row (nothing written for them), or nothing when the log could not be written.
std::optional<int> WriteReadyRows(const std::vector<QueueRow>& rows);
// Marks sent ("X", text emptied) the rows that are still "R" with the text the upload read, in one
// transaction. False when the log could not be written.
bool MarkRowsSent(const std::vector<QueueRow>& rows);
// The queued deletions ("D") with their keys, in id order.
std::optional<std::vector<QueueRow>> QueuedDeletions();
// "D" to "DS" for the row whose deletion is posted now.
bool MarkDeletionPosted(qint64 id);
// The answered deletion's row goes, when it is still "DS".
bool RemoveAnsweredDeletion(qint64 id);
// The ready rows ("R") of the log file `file`, read on a read-only connection of this call's own
// (any thread); a write on the main connection meanwhile waits for it. Nothing on failure, with
// the database's message in `error`.
std::optional<std::vector<QueueRow>> ReadReadyRows(const QString& file, QString* error);

} // namespace DBModul
