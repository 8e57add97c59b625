#include "logbook/db/DBModul_MediaStore.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Resets.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/db/DBModul_IndexTry.h"
#include "logbook/db/DBModul_StopHandlers.h"
#include "logbook/texts/Localisations.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace DBModul {
namespace {

// Connects the log for one operation; false when none is open or it cannot be connected (the
// connection failure has been told).
LogDatabase* connect() {
    LogDatabase* db = DBase();
    return db && OpenDB() ? db : nullptr;
}

// The attachments asked to be deleted and not deleted yet, per log (window's thread): the lists
// leave them out, so that they are gone from sight at once.
QHash<QString, QSet<qint64>>& pendingDeletions() {
    static QHash<QString, QSet<qint64>> ids;
    return ids;
}
const Resets::Registration kReset(QStringLiteral("DBModul.MediaDeletions"), [] { pendingDeletions().clear(); });

bool pending(const QString& file, qint64 id) {
    const auto it = pendingDeletions().constFind(file);
    return it != pendingDeletions().cend() && it->contains(id);
}

// The row of the log's settings table that records the attachments asked to be deleted and not
// deleted yet, so that a deletion the quit (or a kill) cut goes on at the log's next opening and
// they stay out of the lists meanwhile: their ids, runs of neighbours as "first-last", a bounded
// number of them (those beyond wait in this run's memory until the record has room).
constexpr const char* kOwedEntry = "mediadeletionsowed";
constexpr std::size_t kMostOwed = 2048;

// The ids a record names; nothing when it is no such list (written by something else), which
// names none then.
std::optional<std::set<qint64>> owedIn(const QString& text) {
    std::set<qint64> ids;
    if (text.isEmpty()) return ids;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        bool firstOk = false, lastOk = false;
        const qint64 first = part.left(dash < 0 ? part.size() : dash).toLongLong(&firstOk);
        const qint64 last = dash < 0 ? first : part.mid(dash + 1).toLongLong(&lastOk);
        if (!firstOk || (dash >= 0 && !lastOk) || first <= 0 || last < first ||
            ids.size() + std::size_t(last - first) >= kMostOwed)
            return std::nullopt;
        for (qint64 id = first; id <= last; ++id)
            ids.insert(id);
    }
    return ids;
}

QString owedText(const std::set<qint64>& ids) {
    QStringList runs;
    std::size_t taken = 0;
    for (auto it = ids.begin(); it != ids.end() && taken < kMostOwed;) {
        const qint64 first = *it;
        qint64 last = first;
        for (++it, ++taken; it != ids.end() && *it == last + 1 && taken < kMostOwed; ++it, ++taken)
            last = *it;
        runs << (last == first ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last));
    }
    return runs.join(QLatin1Char(','));
}

// The record's text; nothing when the log has none (or no settings table).
std::optional<QString> owedRecord(SQLite::Database& db) {
    SQLite::Statement q(db, "select value from prefs where entry=?");
    q.bind(1, kOwedEntry);
    if (!q.executeStep()) return std::nullopt;
    return QString::fromUtf8(q.getColumn(0).getText());
}

// Whether a failure of the record's statements passes (the log held, the read or the step cut):
// read again later, the step run again. Any other means the log cannot hold the record.
bool givesWay(const SQLite::Exception& e) {
    const int code = e.getErrorCode() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_INTERRUPT;
}

// The ids the log records as owed, read on `db`: none when it records none (a log without the
// settings table, a record that is no list); nothing when the log is held or the read was cut,
// and the list is not read then either, so that no owed row shows.
std::optional<std::set<qint64>> owedOf(SQLite::Database& db) {
    try {
        const std::optional<QString> text = owedRecord(db);
        return text ? owedIn(*text).value_or(std::set<qint64>()) : std::set<qint64>();
    } catch (const SQLite::Exception& e) {
        if (givesWay(e)) return std::nullopt;
        return std::set<qint64>();
    }
}

// Inside a transaction of the caller's: the record says `ids` (none: the row goes).
void writeOwed(SQLite::Database& db, const std::set<qint64>& ids) {
    SQLite::Statement del(db, "delete from prefs where entry=?");
    del.bind(1, kOwedEntry);
    del.exec();
    if (ids.empty()) return;
    SQLite::Statement ins(db, "insert into prefs(entry, value) values(?, ?)");
    ins.bind(1, kOwedEntry);
    ins.bind(2, owedText(ids).toStdString());
    ins.exec();
}

// Inside a transaction of the caller's: the record with `add` in and `done` out; a record that is
// no list is dropped for what is written now.
void changeOwed(SQLite::Database& db, const std::vector<qint64>& add, const std::vector<qint64>& done) {
    const std::optional<QString> text = owedRecord(db);
    const std::optional<std::set<qint64>> before = text ? owedIn(*text) : std::set<qint64>();
    std::set<qint64> ids = before.value_or(std::set<qint64>());
    ids.insert(add.begin(), add.end());
    for (qint64 id : done)
        ids.erase(id);
    if (before && ids == *before) return;
    writeOwed(db, ids);
}

// The bytes one transaction of a deletion overwrites or frees at most, and the time it holds the
// log at most besides: a save of the window's waits for no more than one such transaction.
constexpr qint64 kSliceBytes = qint64(4) << 20;
constexpr std::chrono::milliseconds kSliceTime{25};

// A deletion under way: the attachments left (from `next` on), how much of the one at `next` is
// overwritten already, and why it stopped when it failed; whether the log records them as owed
// (`recorded`: the window's connection wrote it, or the first step did; `unrecorded`: the log
// cannot take the record), and whether the last run left it owed (`resumed`: its ids come from the
// record at its first step).
struct Deletion {
    QString file;
    std::vector<qint64> ids;
    std::size_t next = 0;
    qint64 wiped = 0;
    QString why;
    bool recorded = false;
    bool unrecorded = false;
    bool resumed = false;
};

// One transaction of a deletion, on the compaction's connection; throws to give way to the window
// (SQLITE_BUSY) or on a failure. Its `length` is -1 when the row is gone.
qint64 lengthOf(SQLite::Database& db, qint64 id) {
    SQLite::Statement q(db, "select length(data) from data where id=?");
    q.bind(1, static_cast<int64_t>(id));
    return q.executeStep() ? q.getColumn(0).getInt64() : -1;
}

// Commits a transaction of the deletion, which changes no QSO: a count of the log's QSOs the window
// knows stays known past it (handed to the window's thread, after what the compaction handed
// before). `from` is the file's fingerprint under the transaction's write lock.
void commitKeepingTheCount(SQLite::Transaction& t, const QString& file, const QString& from) {
    t.commit();
    const QString to = Fingerprint(file);
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [file, from, to] { CarryKnownQSOCountPastLayoutChange(file, from, to); }, Qt::QueuedConnection);
}

// Before the first slice: a resumed deletion takes its ids from the record (one that names none,
// or is no list, is dropped, told to nobody: it names nothing this program asked for), and one
// whose record the window could not write (the log was held) writes it now, in a short
// transaction of its own.
void recordFirst(SQLite::Database& db, Deletion& d) {
    try {
        if (d.resumed) {
            const std::optional<QString> text = owedRecord(db);
            const std::optional<std::set<qint64>> ids = text ? owedIn(*text) : std::nullopt;
            if (ids) d.ids.assign(ids->begin(), ids->end());
            if (text && (!ids || ids->empty())) {
                qCDebug(lcDb()) << "the record of the attachments owed in" << d.file << "names none: dropped";
                if (Compaction::GivesWay())
                    throw SQLite::Exception("the window waits for the log", SQLITE_BUSY);
                SQLite::Transaction t(db, SQLite::TransactionBehavior::IMMEDIATE);
                const QString from = Fingerprint(d.file);
                writeOwed(db, {});
                commitKeepingTheCount(t, d.file, from);
            }
        } else if (!d.ids.empty()) {
            if (Compaction::GivesWay()) throw SQLite::Exception("the window waits for the log", SQLITE_BUSY);
            SQLite::Transaction t(db, SQLite::TransactionBehavior::IMMEDIATE);
            const QString from = Fingerprint(d.file);
            changeOwed(db, d.ids, {});
            commitKeepingTheCount(t, d.file, from);
        }
        d.recorded = true;
    } catch (const SQLite::Exception& e) {
        if (givesWay(e)) throw;
        qCWarning(lcDb()) << "the attachments owed in" << d.file << "not recorded:" << e.what();
        d.recorded = true;
        d.unrecorded = true;
    }
}

// Inside a slice's transaction, which deleted those of `d` before `taken`: they go out of the
// record with it, and those still owed go in as far as it has room.
void takeOutOfTheRecord(SQLite::Database& db, Deletion& d, std::size_t taken) {
    if (d.unrecorded) return;
    const auto begin = d.ids.begin();
    const std::vector<qint64> done(begin + std::ptrdiff_t(d.next), begin + std::ptrdiff_t(taken));
    const std::vector<qint64> left(begin + std::ptrdiff_t(taken),
                                   begin + std::ptrdiff_t(std::min(d.ids.size(), taken + kMostOwed)));
    changeOwed(db, left, done);
}

// Deletes what is left of `d` in short transactions, each attachment's bytes overwritten with
// zeros before its pages are freed, so that nothing of it is readable in the file from its
// deletion on. A large attachment is overwritten a slice at a time (incremental blob I/O) and then
// deleted without writing its freed pages again. True when it deleted an attachment.
bool deleteSome(SQLite::Database& db, Deletion& d) {
    sqlite3* h = db.getHandle();
    // A slice's pages stay in the cache until its commit: a spill would take the whole file,
    // keeping even the window's reads out.
    db.exec("PRAGMA cache_size=-" + std::to_string(4 * kSliceBytes / 1024));
    static const QByteArray zeros(int(kSliceBytes), '\0');
    bool deleted = false;
    try {
        if (!d.recorded) recordFirst(db, d);
        while (d.next < d.ids.size()) {
            if (Compaction::GivesWay()) throw SQLite::Exception("the window waits for the log", SQLITE_BUSY);
            SQLite::Transaction t(db, SQLite::TransactionBehavior::IMMEDIATE);
            const QString from = Fingerprint(d.file);
            const qint64 length = lengthOf(db, d.ids[d.next]);
            if (length > kSliceBytes && d.wiped < length) {
                sqlite3_blob* blob = nullptr;
                int rc = sqlite3_blob_open(h, "main", "data", "data", d.ids[d.next], 1, &blob);
                const int n = int(std::min(kSliceBytes, length - d.wiped));
                if (rc == SQLITE_OK) rc = sqlite3_blob_write(blob, zeros.constData(), n, int(d.wiped));
                sqlite3_blob_close(blob);
                if (rc != SQLITE_OK) throw SQLite::Exception(h, rc);
                Compaction::SliceWritten();
                commitKeepingTheCount(t, d.file, from);
                d.wiped += n;
                continue;
            }
            if (length > kSliceBytes) {
                // Its bytes are zeros already: only the row's own page is overwritten as it goes.
                db.exec("PRAGMA secure_delete=FAST");
                db.exec("delete from data where id=" + std::to_string(d.ids[d.next]));
                takeOutOfTheRecord(db, d, d.next + 1);
                commitKeepingTheCount(t, d.file, from);
                ++d.next;
                d.wiped = 0;
                deleted = true;
                continue;
            }
            // Small ones together, as many as one slice takes.
            db.exec("PRAGMA secure_delete=ON");
            SQLite::Statement del(db, "delete from data where id=?");
            const auto begun = std::chrono::steady_clock::now();
            std::size_t taken = d.next;
            qint64 bytes = 0;
            for (; taken < d.ids.size(); ++taken) {
                const qint64 l = taken == d.next ? length : lengthOf(db, d.ids[taken]);
                if (taken > d.next && (l > kSliceBytes || bytes + l > kSliceBytes ||
                                       std::chrono::steady_clock::now() - begun > kSliceTime ||
                                       Compaction::GivesWay()))
                    break;
                bytes += std::max<qint64>(l, 0);
                if (l < 0) continue;
                del.bind(1, static_cast<int64_t>(d.ids[taken]));
                del.exec();
                del.reset();
                deleted = true;
                if (taken == d.next) Compaction::SliceWritten();
            }
            takeOutOfTheRecord(db, d, taken);
            commitKeepingTheCount(t, d.file, from);
            d.next = taken;
        }
    } catch (const SQLite::Exception& e) {
        d.why = LogDatabase::ErrorText(d.file, e);
        throw;
    }
    return deleted;
}

} // namespace

QString MediaListStatement(bool oneCall) {
    // No order is asked for: the index holding the listed columns answers without the rows (and
    // their content), where an order by id would walk the table and every attachment's pages.
    return oneCall ? QStringLiteral("select id, callsign, type, name, datetime from data where callsign=?")
                   : QStringLiteral("select id, callsign, type, name, datetime from data");
}

IndexMade AddMediaListIndex(const QString& logFile) {
    // Inside a migration the log is the window's alone: the index is made in one piece.
    IndexBuildProgress progress;
    progress.readAll = true;
    return BuildIndexGivingWay(logFile, MediaListIndexSpec(), progress, {});
}

namespace {

// The listed rows of `rs` but those `hidden` says of, in the order they were stored.
template <class Hidden> std::vector<MediaRow> listedRows(const RecordSet& rs, Hidden hidden) {
    std::vector<MediaRow> rows;
    rows.reserve(std::size_t(rs.rowCount()));
    for (int r = 0; r < rs.rowCount(); ++r)
        if (!hidden(rs.integer(r, 0)))
            rows.push_back({rs.integer(r, 0), rs.text(r, 1), rs.text(r, 2), rs.text(r, 3), rs.text(r, 4)});
    // The index gives them by call, type and name: the list shows them in the order they were stored.
    std::sort(rows.begin(), rows.end(), [](const MediaRow& a, const MediaRow& b) { return a.id < b.id; });
    return rows;
}

std::optional<RecordSet> selectListed(LogDatabase& db, const QString& call) {
    return call.isEmpty() ? db.SQLSelect(MediaListStatement(false))
                          : db.SQLSelect(MediaListStatement(true), Values{call});
}

} // namespace

std::optional<std::vector<MediaRow>> MediaRows(const QString& call) {
    LogDatabase* db = connect();
    if (!db) return std::nullopt;
    // The record first: a slice of the deletion that commits between the two reads takes its rows
    // out of both.
    const std::optional<std::set<qint64>> owed = owedOf(*db->handle());
    const std::optional<RecordSet> rs = owed ? selectListed(*db, call) : std::nullopt;
    db->Close();
    if (!rs) return std::nullopt;
    return listedRows(*rs, [db, &owed](qint64 id) { return owed->contains(id) || pending(db->file(), id); });
}

std::optional<std::vector<MediaRow>> MediaRowsOfLog(const QString& logFile, const QString& call,
                                                    const QSet<qint64>& hidden, const std::atomic<bool>& stop) {
    if (stop.load()) return std::nullopt;
    LogDatabase db(logFile);
    auto* stopFlag = const_cast<std::atomic<bool>*>(&stop);
    db.SetBusyHandler(WaitUnlessStopped, stopFlag);
    if (!db.ConnectToRead()) {
        qCDebug(lcDb()) << "the attachment list of" << logFile << "not read now:" << db.ErrorMessage();
        return std::nullopt;
    }
    sqlite3* h = db.handle()->getHandle();
    sqlite3_progress_handler(h, 1000, InterruptWhenStopped, stopFlag);
    const std::optional<std::set<qint64>> owed = owedOf(*db.handle());
    const std::optional<RecordSet> rs = owed ? selectListed(db, call) : std::nullopt;
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    db.Close();
    if (!rs) return std::nullopt;
    return listedRows(*rs, [&hidden, &owed](qint64 id) { return hidden.contains(id) || owed->contains(id); });
}

QSet<qint64> PendingMediaDeletions(const QString& logFile) {
    return pendingDeletions().value(logFile);
}

bool MediaDataAvailable(const QString& call) {
    if (call.isEmpty() || !DBase()) return false;
    LogDatabase* db = connect();
    if (!db) return false;
    const std::optional<std::set<qint64>> owed = owedOf(*db->handle());
    const std::optional<RecordSet> rs =
        owed ? db->SQLSelect(QStringLiteral("select id from data where callsign=?"), Values{call})
             : std::nullopt;
    db->Close();
    if (!rs) return false;
    for (int r = 0; r < rs->rowCount(); ++r)
        if (!owed->contains(rs->integer(r, 0)) && !pending(db->file(), rs->integer(r, 0))) return true;
    return false;
}

qint64 MediaSizeLimit() {
    LogDatabase* db = connect();
    if (!db || !db->handle()) return 0;
    const qint64 limit = sqlite3_limit(db->handle()->getHandle(), SQLITE_LIMIT_LENGTH, -1);
    db->Close();
    return limit;
}

MediaStored StoreMedia(const QString& call, const QString& name, const QString& type, const QVariant& content,
                       const QDateTime& utc, QString* why) {
    LogDatabase* db = connect();
    if (!db) return MediaStored::NoLog;
    const bool ok = db->SQLExecute(
        QStringLiteral("insert into data(callsign, name, type, datetime, data) values(?,?,?,?,?)"),
        Values{call, name, type, utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), content});
    MediaStored result = MediaStored::Stored;
    if (!ok || !db->Commit()) {
        if (why) {
            *why = Localisations::Msg_Databaseerror() + QLatin1Char('\n') + db->ErrorMessage();
            db->Rollback();
        } else {
            ErrorRollback(*db);
        }
        result = MediaStored::Failed;
    }
    db->Close();
    qCDebug(lcDb()).noquote() << "attachment" << name << "of" << call << (result == MediaStored::Stored ? "stored" : "not stored");
    return result;
}

std::optional<QByteArray> MediaContent(qint64 id) {
    LogDatabase* db = connect();
    if (!db) return std::nullopt;
    const std::optional<RecordSet> rs = db->SQLSelect(QStringLiteral("select data from data where id=?"), Values{id});
    db->Close();
    if (!rs || rs->empty()) return std::nullopt;
    const QVariant& v = rs->value(0, 0);
    if (v.isNull()) return QByteArray();
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}

std::optional<qint64> MediaSize(qint64 id) {
    LogDatabase* db = connect();
    if (!db) return std::nullopt;
    const std::optional<RecordSet> rs =
        db->SQLSelect(QStringLiteral("select length(data) from data where id=?"), Values{id});
    db->Close();
    if (!rs || rs->empty()) return std::nullopt;
    return rs->integer(0, 0);
}

void UpdateFieldInData(const QString& column, qint64 id, const QString& value) {
    // The column name goes into the statement, so only the two the media window edits are taken.
    if (column != QLatin1String("callsign") && column != QLatin1String("name")) return;
    LogDatabase* db = connect();
    if (!db) return;
    if (db->SQLExecute(QStringLiteral("update data set %1=? where id=?").arg(column), Values{value, id}))
        db->Commit();
    db->Close();
}

namespace {

// Records `ids` as owed in the log on the window's connection, in one short transaction that waits
// for nobody: false when the log is held (or the window's connection has a transaction of its own
// open), and the deletion's first step records them instead.
bool recordAtOnce(LogDatabase& db, const std::vector<qint64>& ids) {
    if (db.InTransaction() || !db.handle()) return false;
    db.WaitForLocks(false);
    const auto again = qScopeGuard([&db] { db.WaitForLocks(true); });
    try {
        db.Begin();
        changeOwed(*db.handle(), ids, {});
    } catch (const SQLite::Exception& e) {
        qCDebug(lcDb()) << "the attachments owed in" << db.file() << "recorded later:" << e.what();
        db.Rollback();
        db.ClearError();
        return false;
    }
    if (db.Commit()) return true;
    qCDebug(lcDb()) << "the attachments owed in" << db.file() << "recorded later:" << db.ErrorMessage();
    db.Rollback();
    db.ClearError();
    return false;
}

// Hands `deletion` to the compaction; `done` as DeleteMediaRecords says.
void deleteOffTheWindow(const std::shared_ptr<Deletion>& deletion, std::function<void(bool deleted)> done) {
    const QString file = deletion->file;
    // On the compaction's thread, before the pages go back: it may give way and be run again,
    // going on where it stopped.
    Compaction::Before remove = [deletion](SQLite::Database& c) { return deleteSome(c, *deletion); };
    // Its end, done or not (the step given up: a full disk, a log that cannot be written): the rows
    // hidden meanwhile are the list's again, but for those the log still records as owed, whose
    // deletion its next opening tries again; what was not deleted is told once.
    const auto finish = [file, deletion, done = std::move(done)](const QString& why, bool gaveUp) {
        auto it = pendingDeletions().find(file);
        if (it != pendingDeletions().end()) {
            for (qint64 id : deletion->ids)
                it->remove(id);
            if (it->isEmpty()) pendingDeletions().erase(it);
        }
        const bool all = !gaveUp && deletion->next >= deletion->ids.size();
        if (!all) {
            qCWarning(lcDb()) << "attachments of" << file << "not deleted:" << why;
            // It comes after the operator went on: a notice, which leaves the keyboard alone. One
            // the last run asked for that only stopped stays recorded for a later opening: not told.
            const bool owed = deletion->recorded && !deletion->unrecorded;
            if (gaveUp || !deletion->resumed)
                Notice(Localisations::Msg_Databaseerror() + QLatin1Char('\n') + why +
                       (owed ? QLatin1Char('\n') + Localisations::Msg_Attachmentsstayowed() : QString()));
        }
        if (done) done(all);
    };
    Compaction::Ended ended = [finish, deletion] { finish(deletion->why, false); };
    Compaction::GaveUp gaveUp = [finish](const QString& why) { finish(why, true); };
    Compaction::program().compact(file, Compaction::Kind::LogFreePages, std::move(remove), std::move(ended),
                                  std::move(gaveUp));
}

} // namespace

bool DeleteMediaRecords(const std::vector<qint64>& ids, std::function<void(bool deleted)> done) {
    if (ids.empty()) return true;
    LogDatabase* db = connect();
    if (!db) return false;
    const QString file = db->file();
    auto deletion = std::make_shared<Deletion>();
    deletion->file = file;
    deletion->ids = ids;
    // In the log as it is asked, so that a quit (or a kill) before the deletion has ended leaves it
    // owed to the log's next opening.
    deletion->recorded = recordAtOnce(*db, ids);
    db->Close();
    QSet<qint64>& hidden = pendingDeletions()[file];
    for (qint64 id : ids)
        hidden.insert(id);
    deleteOffTheWindow(deletion, std::move(done));
    return true;
}

void ResumeOwedMediaDeletions() {
    LogDatabase* db = DBase();
    if (!db) return;
    const QString file = db->file();
    // A look that waits for nobody (a log another program holds is resumed at a later opening)
    // and writes nothing: the record's ids are read again, and deleted, on the compaction's thread.
    try {
        SQLite::Database look(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        if (!owedRecord(look)) return;
    } catch (const std::exception& e) {
        qCDebug(lcDb()) << "the attachments owed in" << file << "not looked at:" << e.what();
        return;
    }
    auto deletion = std::make_shared<Deletion>();
    deletion->file = file;
    deletion->resumed = true;
    deleteOffTheWindow(deletion, {});
}

} // namespace DBModul
