#pragma once

// What the program left of a log at its last clean close. A log it opened as sound and closed
// without a cut-off transaction is recorded in the settings by its fingerprint (device, inode,
// size, modification and status-change times to the nanosecond, and the database header with its
// change counter). An opening that finds the file exactly so need not read every page to learn
// whether it is damaged: any write since (by SQLite or by anything else), a copy or a restore
// changes the fingerprint, and a journal or write-ahead log beside the file means a transaction
// was cut off.
#include <QString>

#include <functional>
#include <optional>

namespace DBModul {

// True when `file` is, by its fingerprint, what the last clean close recorded.
bool UnchangedSinceCleanClose(const QString& file);
// Records `file` as closed cleanly now (it must be closed by every connection of the program),
// with the number of its QSOs when that is known for the file as it is now.
void RecordCleanClose(const QString& file);

// The number of QSOs in `file`'s logbook as last counted, while the file is, by its fingerprint,
// still as it was then (a count of a log unchanged since its last clean close is that close's);
// -1 when unknown. Counting a large log reads all of its index, some milliseconds a 100,000 QSOs.
qint64 KnownQSOCount(const QString& file);
// The number of QSOs in `file`'s logbook: the known count, or else `count`'s (-1 when it fails),
// kept with the fingerprint the file had before it counted.
qint64 QSOCount(const QString& file, const std::function<qint64()>& count);
// A commit of `file` from the fingerprint `from` (under its write lock) to `to` (after it) that moved
// pages but changed no QSO (an index made, a compaction's slice): a count known for `from` is kept
// for `to`. On the thread that counts (the window's).
void CarryKnownQSOCountPastLayoutChange(const QString& file, const QString& from, const QString& to);
// A transaction of the window's own connection committed on `file` (CountOwnQSOChanges), which held
// the fingerprint `before` once it had taken the write lock and `after` once it was done, and
// added `delta` QSOs (nullopt: an unknown number): a count known for `before` is kept for `after`,
// changed by `delta`. On the thread that counts (the window's).
//
// Both carries chain by the header's change counter: a commit is carried only when the file went
// through it alone (the counter moved by one at most, the file itself the same one), and one told
// before the commit that leads to it (a save of the window's that followed a compaction's slice
// whose carry is still on its way through the window's loop) waits, a few at most, until the count
// reaches it. A commit the count never reaches (another program's write between) leaves the count
// unknown, never wrong.
void CarryKnownQSOCountPastOwnCommit(const QString& file, const QString& before, const QString& after,
                                     std::optional<qint64> delta);
// A count of `file`'s QSOs taken elsewhere (off the window's thread) while the file had the
// fingerprint `fingerprint`: known from now on while the file stays so. On the window's thread.
void SetKnownQSOCount(const QString& file, const QString& fingerprint, qint64 qsos);
// Forgets the last count, as a new start of the program knows none but the last clean close's.
void ForgetKnownQSOCount();
// The fingerprint of `file` as it is now; empty when it cannot be read whole or a journal or
// write-ahead log lies beside it.
QString Fingerprint(const QString& file);

// The health of the file's pages, read before anything of it is changed. Empty when the file is
// sound or when it is no SQLite database at all (that is the version check's to say); otherwise
// what the database reports, three problems at most.
QString DamageReport(const QString& file);
// The same, asking `goOn` every few thousand of SQLite's steps: false stops the check, which then
// reports nothing (the caller drops it).
QString DamageReport(const QString& file, const std::function<bool()>& goOn);

} // namespace DBModul
