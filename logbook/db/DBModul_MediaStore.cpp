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
#include <QSet>

#include <algorithm>
#include <chrono>
#include <memory>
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

// The bytes one transaction of a deletion overwrites or frees at most, and the time it holds the
// log at most besides: a save of the window's waits for no more than one such transaction.
constexpr qint64 kSliceBytes = qint64(4) << 20;
constexpr std::chrono::milliseconds kSliceTime{25};

// A deletion under way: the attachments left (from `next` on), how much of the one at `next` is
// overwritten already, and why it stopped when it failed.
struct Deletion {
    QString file;
    std::vector<qint64> ids;
    std::size_t next = 0;
    qint64 wiped = 0;
    QString why;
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
    const std::optional<RecordSet> rs = selectListed(*db, call);
    db->Close();
    if (!rs) return std::nullopt;
    return listedRows(*rs, [db](qint64 id) { return pending(db->file(), id); });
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
    const std::optional<RecordSet> rs = selectListed(db, call);
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    db.Close();
    if (!rs) return std::nullopt;
    return listedRows(*rs, [&hidden](qint64 id) { return hidden.contains(id); });
}

QSet<qint64> PendingMediaDeletions(const QString& logFile) {
    return pendingDeletions().value(logFile);
}

bool MediaDataAvailable(const QString& call) {
    if (call.isEmpty() || !DBase()) return false;
    LogDatabase* db = connect();
    if (!db) return false;
    const std::optional<RecordSet> rs =
        db->SQLSelect(QStringLiteral("select id from data where callsign=?"), Values{call});
    db->Close();
    if (!rs) return false;
    for (int r = 0; r < rs->rowCount(); ++r)
        if (!pending(db->file(), rs->integer(r, 0))) return true;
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

bool DeleteMediaRecords(const std::vector<qint64>& ids, std::function<void(bool deleted)> done) {
    if (ids.empty()) return true;
    LogDatabase* db = connect();
    if (!db) return false;
    const QString file = db->file();
    db->Close();
    QSet<qint64>& hidden = pendingDeletions()[file];
    for (qint64 id : ids)
        hidden.insert(id);
    auto deletion = std::make_shared<Deletion>();
    deletion->file = file;
    deletion->ids = ids;
    // On the compaction's thread, before the pages go back: it may give way and be run again,
    // going on where it stopped.
    Compaction::Before remove = [deletion](SQLite::Database& c) { return deleteSome(c, *deletion); };
    Compaction::Ended ended = [file, deletion, done = std::move(done)] {
        auto it = pendingDeletions().find(file);
        if (it != pendingDeletions().end()) {
            for (qint64 id : deletion->ids)
                it->remove(id);
            if (it->isEmpty()) pendingDeletions().erase(it);
        }
        const bool all = deletion->next >= deletion->ids.size();
        if (!all) {
            qCWarning(lcDb()) << "attachments of" << file << "not deleted:" << deletion->why;
            // It comes after the operator went on: a notice, which leaves the keyboard alone.
            Notice(Localisations::Msg_Databaseerror() + QLatin1Char('\n') + deletion->why);
        }
        if (done) done(all);
    };
    Compaction::program().compact(file, Compaction::Kind::LogFreePages, std::move(remove), std::move(ended));
    return true;
}

} // namespace DBModul
