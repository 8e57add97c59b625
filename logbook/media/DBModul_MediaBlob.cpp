/*
 * Moves attachment content between the log's `data` table and private copies or files on disk, one
 * piece at a time, over a connection opened for that one call. Writing inserts a row with a
 * zero-filled value of the final size and then fills it inside the same transaction. Reading goes
 * through ReadMediaContent, which hands each piece to a sink; the copy, save and PDF functions
 * differ in their sink and in how they discard a partial result. The optional stop flag is looked
 * at between pieces and while waiting for a lock.
 */
#include "logbook/media/DBModul_MediaBlob.h"

#include "common/platform/Logging.h"
#include "common/platform/PrivateCopy.h"
#include "logbook/texts/Localisations.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace DBModul {

namespace {

// How long a connection waits for another one's lock on the log, in all, before it gives up.
constexpr int kLockWaitMs = 10000;

// The argument SQLite passes back to waitForLock; `stop` may be null, and then the time limit
// alone ends the wait.
struct LockWait {
    const std::atomic<bool>* stop;
};

// SQLite's busy handler: a pause of 20 ms at a time, until the lock clears, the owner asks the
// work to stop, or kLockWaitMs has passed.
int waitForLock(void* p, int count) {
    const auto* wait = static_cast<const LockWait*>(p);
    // `count` is the number of earlier calls for the same lock, starting at 0. At 500, 500 * 20
    // reaches 10000 and the wait ends; returning 0 makes the blocked statement fail as busy.
    if ((wait->stop && wait->stop->load()) || count * 20 >= kLockWaitMs) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return 1;
}

// A connection of its own to a log file that exists; the connection ends with the object.
class OwnConnection {
public:
    // `flags` come without SQLITE_OPEN_CREATE from the callers here, so a missing log is an error
    // and no empty one is made.
    OwnConnection(const QString& logFile, int flags, const std::atomic<bool>* stop)
        : wait_{stop} {
        const QByteArray file = QFile::encodeName(logFile);
        if (sqlite3_open_v2(file.constData(), &h_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            // The message belongs to the handle, so it is copied before the close. SQLite leaves
            // the handle null when it could not allocate one, hence the fallback text.
            message_ =
                h_ ? QString::fromUtf8(sqlite3_errmsg(h_)) : Localisations::Msg_Thelogfileisnotconnected();
            sqlite3_close(h_);
            h_ = nullptr;
            return;
        }
        // SQLite keeps the address of `wait_`, so the object must stay where it is while the
        // connection is open; this is one reason copying is deleted.
        sqlite3_busy_handler(h_, waitForLock, &wait_);
        sqlite3_extended_result_codes(h_, 1);
    }
    ~OwnConnection() {
        // A read transaction still open, as ReadMediaContent leaves it on every return, ends with
        // this close.
        if (h_) sqlite3_close_v2(h_);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    sqlite3* handle() const { return h_; }
    QString error() const { return h_ ? QString::fromUtf8(sqlite3_errmsg(h_)) : message_; }
    bool exec(const char* sql) { return h_ && sqlite3_exec(h_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    LockWait wait_;
    sqlite3* h_ = nullptr;
    QString message_;
};

} // namespace

// The outcome becomes Stored only after the COMMIT has succeeded; until then each exit after BEGIN
// rolls the row back.
MediaWritten WriteMediaFile(const QString& logFile, const QString& call, const QString& name,
                            const QString& type, const QDateTime& utc, const PrivateCopy& copy,
                            const std::atomic<bool>* stop) {
    using Outcome = MediaWritten::Outcome;
    OwnConnection db(logFile, SQLITE_OPEN_READWRITE, stop);
    const auto stopped = [stop] { return stop && stop->load(); };
    MediaWritten out;
    if (!db.handle()) {
        out.message = db.error();
        return out;
    }
    // The row and its content are one transaction: stopped or failed anywhere, nothing remains.
    if (!db.exec("BEGIN IMMEDIATE")) {
        // BEGIN IMMEDIATE takes the write lock now, so waiting for another writer happens here and
        // not halfway through the content.
        out.outcome = stopped() ? Outcome::Stopped : Outcome::Failed;
        out.message = db.error();
        return out;
    }
    const auto fail = [&](sqlite3_blob* blob) {
        out.outcome = stopped() ? Outcome::Stopped : Outcome::Failed;
        // The error text is taken before the blob is closed and the rollback runs, since either
        // call would replace it.
        out.message = db.error();
        if (blob) sqlite3_blob_close(blob);
        db.exec("ROLLBACK");
        return out;
    };
    sqlite3_stmt* st = nullptr;
    const char* sql = "insert into data(callsign, name, type, datetime, data) values(?,?,?,?,?)";
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr) != SQLITE_OK) return fail(nullptr);
    // These arrays must live until sqlite3_step has run: SQLITE_STATIC makes SQLite use their
    // bytes in place.
    const QByteArray c = call.toUtf8(), n = name.toUtf8(), t = type.toUtf8(),
                     d = utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, n.constData(), int(n.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 3, t.constData(), int(t.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 4, d.constData(), int(d.size()), SQLITE_STATIC);
    // Room for the content, written below a piece at a time: the content never passes through
    // memory whole (a bound blob would be copied whole, and whole again into its row).
    sqlite3_bind_zeroblob64(st, 5, sqlite3_uint64(copy.size()));
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(nullptr);
    const sqlite3_int64 row = sqlite3_last_insert_rowid(db.handle());
    // An empty file needs no blob handle: its row already holds a value of zero bytes.
    if (copy.size() > 0) {
        sqlite3_blob* blob = nullptr;
        // The 1 opens the value for writing. A blob handle can overwrite bytes but not change the
        // length, which is why the insert reserved the full size.
        if (sqlite3_blob_open(db.handle(), "main", "data", "data", row, 1, &blob) != SQLITE_OK)
            return fail(blob);
        std::vector<char> piece(static_cast<std::size_t>(PrivateCopy::kPiece));
        for (qint64 at = 0; at < copy.size();) {
            if (stopped()) return fail(blob);
            const qint64 got = copy.read(at, piece.data(), qint64(piece.size()));
            // Zero counts as failure too, as the loop would otherwise never advance. The message
            // is set here because SQLite has no error to report for it.
            if (got <= 0) {
                out.outcome = stopped() ? Outcome::Stopped : Outcome::Failed;
                out.message = QStringLiteral("The copy of the file could not be read back");
                sqlite3_blob_close(blob);
                db.exec("ROLLBACK");
                return out;
            }
            // The offset fits an int because SQLite holds no value longer than 2147483647 bytes.
            if (sqlite3_blob_write(blob, piece.data(), int(got), int(at)) != SQLITE_OK) return fail(blob);
            at += got;
        }
        // The handle is released even when closing reports an error, so `fail` gets null and does
        // not close it twice.
        if (sqlite3_blob_close(blob) != SQLITE_OK) return fail(nullptr);
    }
    if (stopped() || !db.exec("COMMIT")) return fail(nullptr);
    out.outcome = Outcome::Stored;
    qCDebug(lcMedia()).noquote() << "attachment" << name << "of" << call << "stored," << copy.size()
                                 << "bytes";
    return out;
}

// The sink may have received some pieces before a failure, so a caller must discard what it
// collected unless the result is Done.
MediaRead ReadMediaContent(const QString& logFile, qint64 id, const std::atomic<bool>* stop,
                           const std::function<bool(const char* data, qint64 n, QString* why)>& sink,
                           QString* why) {
    const auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return MediaRead::Failed;
    };
    OwnConnection db(logFile, SQLITE_OPEN_READONLY, stop);
    if (!db.handle()) return fail(db.error());
    // One read transaction: the row cannot change between the look at it and the last piece.
    if (!db.exec("BEGIN")) return fail(db.error());
    sqlite3_stmt* st = nullptr;
    // typeof() looks at the column's type alone; "data is null" would load the content whole.
    if (sqlite3_prepare_v2(db.handle(), "select typeof(data) from data where id=?", -1, &st, nullptr) !=
        SQLITE_OK)
        return fail(db.error());
    sqlite3_bind_int64(st, 1, id);
    const int rc = sqlite3_step(st);
    // The type is compared before the finalize, which frees the text it points to.
    const bool empty =
        rc == SQLITE_ROW && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "null") == 0;
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) {
        if (why) *why = QStringLiteral("The attachment is no longer in the log");
        return MediaRead::NoRow;
    }
    if (rc != SQLITE_ROW) return fail(db.error());
    // A null value counts as read with no content: the sink is never called, and a caller ends up
    // with an empty copy or file.
    if (empty) return MediaRead::Done;
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db.handle(), "main", "data", "data", id, 0, &blob) != SQLITE_OK) {
        if (blob) sqlite3_blob_close(blob);
        return fail(db.error());
    }
    const qint64 size = sqlite3_blob_bytes(blob);
    std::vector<char> piece(static_cast<std::size_t>(std::min(size, PrivateCopy::kPiece)));
    QString reason;
    for (qint64 at = 0; at < size;) {
        // The last piece is cut to what remains: with pieces of 100 bytes and a size of 250, the
        // reads are 100, 100 and 50.
        const int n = int(std::min<qint64>(qint64(piece.size()), size - at));
        const bool stopped = stop && stop->load();
        if (stopped || sqlite3_blob_read(blob, piece.data(), n, int(at)) != SQLITE_OK ||
            !sink(piece.data(), n, &reason)) {
            // A reason given by the sink wins; otherwise the stop or SQLite's error is named,
            // before the blob is closed.
            if (reason.isEmpty()) reason = stopped ? QStringLiteral("the read was stopped") : db.error();
            sqlite3_blob_close(blob);
            return fail(reason);
        }
        at += n;
    }
    sqlite3_blob_close(blob);
    return MediaRead::Done;
}

std::shared_ptr<PrivateCopy> CopyMediaContent(const QString& logFile, qint64 id,
                                              const std::atomic<bool>* stop, QString* why) {
    auto copy = std::make_shared<PrivateCopy>();
    if (!copy->create()) {
        if (why) *why = copy->errorString();
        return nullptr;
    }
    const auto append = [&copy](const char* data, qint64 n, QString* reason) {
        if (copy->append(data, n)) return true;
        *reason = copy->errorString();
        return false;
    };
    // A missing row and a failed read both give null; `why` alone tells them apart.
    return ReadMediaContent(logFile, id, stop, append, why) == MediaRead::Done ? copy : nullptr;
}

namespace {

// Writes the content into `out`, opened already; false with the device's words.
MediaRead writeInto(QIODevice& out, const QString& logFile, qint64 id, const std::atomic<bool>* stop,
                    QString* why) {
    const auto write = [&out](const char* data, qint64 n, QString* reason) {
        // A short write, as on a full disk, counts as a failure and ends the read.
        if (out.write(data, n) == n) return true;
        *reason = out.errorString();
        return false;
    };
    return ReadMediaContent(logFile, id, stop, write, why);
}

} // namespace

MediaRead WriteMediaContent(const QString& logFile, qint64 id, const QString& path,
                            const std::atomic<bool>* stop, QString* why) {
    // QSaveFile writes to a temporary file and puts it in place of `path` at commit, so a failed
    // or stopped read leaves an existing file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        if (why) *why = out.errorString();
        return MediaRead::Failed;
    }
    const MediaRead read = writeInto(out, logFile, id, stop, why);
    if (read != MediaRead::Done) {
        out.cancelWriting();
        return read;
    }
    if (!out.commit()) {
        if (why) *why = out.errorString();
        return MediaRead::Failed;
    }
    return read;
}

MediaRead WritePDFCopy(const QString& logFile, qint64 id, const QString& folder, QString* path,
                       const std::atomic<bool>* stop, QString* why) {
    QDir().mkpath(folder);
    // The folder is closed to other users before the copy is created in it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The X's are replaced to give a unique name; EmptyMediaCache finds the copies by the
    // "Talvor_" prefix, so the two must agree.
    QTemporaryFile copy(folder + QStringLiteral("/Talvor_XXXXXX.pdf"));
    // The file has to outlast this object, as the viewer opens it after the return; failures
    // therefore remove it explicitly below.
    copy.setAutoRemove(false);
    if (!copy.open()) {
        if (why) *why = copy.errorString();
        return MediaRead::Failed;
    }
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    MediaRead read = writeInto(copy, logFile, id, stop, why);
    // Bytes still buffered are written out now, so a write error shows before the path is handed
    // on.
    if (read == MediaRead::Done && !copy.flush()) {
        if (why) *why = copy.errorString();
        read = MediaRead::Failed;
    }
    if (read != MediaRead::Done) {
        copy.remove();
        return read;
    }
    if (path) *path = copy.fileName();
    return read;
}

} // namespace DBModul
