#pragma once

// The module's own statements for the loops over many rows (bulk saves, the recount, the lists):
// prepared once, texts bound as UTF-8 (the file's encoding) from a buffer of the statement's own.
#include "common/records/DXCC.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/texts/Localisations.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QString>
#include <QVariant>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DBModul::detail {

class RawStatement {
public:
    RawStatement(LogDatabase& db, const char* sql) {
        sqlite3* h = db.handle() ? db.handle()->getHandle() : nullptr;
        log_ = &db;
        if (!h || sqlite3_prepare_v2(h, sql, -1, &st_, nullptr) != SQLITE_OK) {
            message_ = h ? failure(h) : Localisations::Msg_Thelogfileisnotconnected();
            if (st_) sqlite3_finalize(st_);
            st_ = nullptr;
        }
        db_ = h;
        if (st_) {
            owner_ = &db;
            db.RegisterStatement(&st_);
            // Sized once: a buffer never moves while SQLite holds its text.
            utf8_.resize(std::size_t(sqlite3_bind_parameter_count(st_)));
        }
    }
    ~RawStatement() {
        if (owner_) owner_->UnregisterStatement(&st_);
        if (st_) sqlite3_finalize(st_);
    }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    bool ok() const { return st_ != nullptr; }
    const QString& message() const { return message_; }

    // Texts go in as UTF-8, the file's own encoding: bound as UTF-16, SQLite converts each one
    // itself, allocating under its memory mutex, which a bulk save pays for every cell.
    // Each placeholder has a buffer of its own that stays until it is bound again, so SQLite reads
    // the text in place rather than copying it.
    void bind(int i, const QString& text) {
        if (i < 1 || std::size_t(i) > utf8_.size()) return; // no such placeholder
        std::string& buffer = utf8_[std::size_t(i) - 1];
        toUtf8(text, buffer);
        sqlite3_bind_text(st_, i, buffer.data(), int(buffer.size()), SQLITE_STATIC);
    }
    void bind(int i, qint64 n) { sqlite3_bind_int64(st_, i, n); }
    void bind(int i, const QVariant& v) {
        BindValue(v, Overloaded{
                         [&](std::nullptr_t) { bindNull(i); },
                         [&](qint64 n) { bind(i, n); },
                         [&](double d) { sqlite3_bind_double(st_, i, d); },
                         [&](const QByteArray& b) {
                             sqlite3_bind_blob(st_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                         },
                         [&](const QString& t) { bind(i, t); },
                     });
    }
    void bind(const Values& values) {
        for (std::size_t k = 0; k < values.size(); ++k)
            bind(int(k) + 1, values[k]);
    }
    void bindNull(int i) { sqlite3_bind_null(st_, i); }

    // One step: SQLITE_ROW, SQLITE_DONE, or an error (then message() holds the database's text).
    int step() {
        const int rc = sqlite3_step(st_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) message_ = failure(db_);
        return rc;
    }
    bool run() { // a statement without rows; resets it for the next run
        const int rc = step();
        sqlite3_reset(st_);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    void reset() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }

    sqlite3_stmt* handle() const { return st_; }
    int columnCount() const { return sqlite3_column_count(st_); }
    QString columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(st_, i)); }
    bool isNull(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }
    QString text(int i) const {
        // The stored UTF-8, decoded by Qt: asking SQLite for UTF-16 has it convert and allocate
        // (under its memory mutex) for every cell, which dominates reading a large log list.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        if (!p) return QString();
        QString t = QString::fromUtf8(p, sqlite3_column_bytes(st_, i));
        return t.isNull() ? QStringLiteral("") : t;
    }
    qint64 integer(int i) const { return sqlite3_column_int64(st_, i); }
    // The column's UTF-8 bytes, valid until the next step.
    std::string_view utf8(int i) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        return p ? std::string_view(p, std::size_t(sqlite3_column_bytes(st_, i))) : std::string_view();
    }

private:
    // The connection's last failure, as the log tells it.
    QString failure(sqlite3* h) const {
        return LogDatabase::ErrorText(log_->file(), sqlite3_extended_errcode(h), sqlite3_errmsg(h));
    }

    // The UTF-8 of a text. Plain ASCII, the usual case, is narrowed without Qt's converter: one
    // pass finds whether any character needs more than a byte, a second copies (both loops free of
    // early exits, so the compiler runs them on whole vectors). The characters are read through
    // constData(): utf16() copies a literal or a null text to give it its terminating zero.
    static void toUtf8(const QString& text, std::string& out) {
        const std::size_t n = std::size_t(text.size());
        const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
        char16_t any = 0;
        for (std::size_t k = 0; k < n; ++k)
            any |= p[k];
        if (any >= 0x80) {
            const QByteArray b = text.toUtf8();
            out.assign(b.constData(), std::size_t(b.size()));
            return;
        }
        out.resize(n);
        char* o = out.data();
        for (std::size_t k = 0; k < n; ++k)
            o[k] = char(p[k]);
    }

    std::vector<std::string> utf8_;
    sqlite3* db_ = nullptr;
    LogDatabase* owner_ = nullptr;
    const LogDatabase* log_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    QString message_;
};

// One read transaction across the selects of its lifetime on the connected log, where none is open:
// outside a transaction every statement takes and drops the file's shared lock and checks its page
// cache anew, which costs a run of small index probes more than the probes themselves. Nothing is
// written in it, so its end only lets the lock go.
class ReadTransaction {
public:
    explicit ReadTransaction(LogDatabase& db) {
        sqlite3* h = db.handle() ? db.handle()->getHandle() : nullptr;
        if (h && !db.InTransaction() && sqlite3_get_autocommit(h) &&
            sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
            db_ = h;
    }
    ~ReadTransaction() {
        if (db_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    sqlite3* db_ = nullptr;
};

// Removes the queue rows above the largest QSO id that wait for nothing (CheckAuxTable), inside the
// caller's transaction or in one of its own; false after setting the log's error.
bool DeleteStaleAuxRows(LogDatabase& db);

// Runs `work` (true when it succeeded, false after it set the log's error) in one transaction of
// the connected log and commits it. An SQLite exception's text becomes the log's error; a failure
// rolls everything back and tells the user. The caller closes the log. Returns whether it committed.
template <class Work> bool WriteInTransaction(LogDatabase& db, Work&& work) {
    bool failed = false;
    try {
        db.Begin();
        failed = !work();
    } catch (const SQLite::Exception& e) {
        db.SetError(e);
        failed = true;
    }
    if (!failed && !db.Commit()) failed = true;
    if (failed) ErrorRollback(db);
    return !failed;
}

// Recomputes the cached status of `key` ("" and "??" have none) from the QSOs as this connection
// sees them, inside the caller's open transaction: a writer of QSOs changes the cache in the same
// transaction as the QSOs, so a crash leaves both as they were or both changed. False after
// setting the log's error. The country tables of `state` number new rows; without it, those that
// stand now (the main thread).
bool RefreshStatus(LogDatabase& db, const QString& key, const SaveState& state);
bool RefreshStatus(LogDatabase& db, const QString& key);
// The same for several keys, each once.
bool RefreshStatuses(LogDatabase& db, const QStringList& keys);
// An operation that writes QSOs in several transactions and brings the country status cache up to
// date only in its last one marks the cache in each of its transactions, inside the caller's open
// transaction (`operation`: a fixed name); its last transaction clears the mark. A mark that is
// still there when the log opens next means the operation was cut off (RepairStatusCache).
bool MarkStatusCacheUnsure(LogDatabase& db, const char* operation);
bool ClearStatusCacheMark(LogDatabase& db, const char* operation);
// The cached status of the countries of `count` QSOs just inserted with the ids from `firstId` on,
// inside the caller's transaction: each country's cached status takes in its new QSOs; a country
// without a cached status is counted from its new QSOs when it has no earlier one, else recomputed.
// `state` as for RefreshStatus.
bool MergeStatuses(LogDatabase& db, const QSO* qsos, std::size_t count, qint64 firstId, const SaveState& state);
// What of a stored QSO its country's status counts.
struct StatusRow {
    QString key, band, mode, qsl, lotwqsl;
};
// The cached status after an edit turned the row `before` into `after`, inside the caller's
// transaction (the row as `after` already written): what the row adds is merged into the cached
// status; a cell the row left or lost a confirmation in is decided anew from the rows left in it.
// A country without a usable cached status is counted anew.
bool EditStatus(LogDatabase& db, const StatusRow& before, const StatusRow& after);
// The same after the rows `removed` were deleted.
bool RemovedStatus(LogDatabase& db, const std::vector<StatusRow>& removed);
// The row of `id` as its country's status counts it; nothing when there is no such row (or on an
// error, which is then the log's error).
std::optional<StatusRow> ReadStatusRow(LogDatabase& db, qint64 id);

// How far into its select a lazy list reads rows by their position; further rows are read through
// the select's ids. A setting of its own so the tests can reach both ways with a small log.
inline int& LazyPositionLimit() {
    static int positions = 20000;
    return positions;
}

// A text that is the single NUL character stands for no value in the lists.
inline bool isNulText(const QString& t) {
    return t.size() == 1 && t[0] == QChar(0);
}

} // namespace DBModul::detail
