#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

namespace DBModul {

// Values bound to the placeholders of a statement, in order. A null QVariant binds NULL; integers
// and Booleans bind as integers, doubles as reals, QByteArray as a blob, everything else as text.
using Values = std::vector<QVariant>;

// That rule, for every kind of statement: hands the value to the one call of `bind` that stores
// it, as bind(nullptr), bind(qint64), bind(double), bind(const QByteArray&) or bind(const QString&).
template <class Bind> void BindValue(const QVariant& v, Bind&& bind) {
    if (v.isNull()) {
        bind(nullptr);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        bind(qint64(v.toLongLong()));
        break;
    case QMetaType::Double:
        bind(v.toDouble());
        break;
    case QMetaType::QByteArray:
        bind(v.toByteArray());
        break;
    default:
        bind(v.toString());
        break;
    }
}

// A set of call operators from lambdas, for the calls of BindValue.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

// A statement together with the values bound to its placeholders.
struct Statement {
    QString sql;
    Values values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The rows of one select, read whole: it stays valid after the connection is closed. NULL reads as
// the empty text and as 0.
class RecordSet {
public:
    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return int(columns_.size()); }
    bool empty() const { return rows_.empty(); }
    const QString& columnName(int column) const { return columns_[std::size_t(column)]; }
    // Index of a column by name (letter case ignored), -1 when absent.
    int column(const QString& name) const;

    // A row or column outside the set (a column name the file does not have, say) reads as NULL.
    const QVariant& value(int row, int column) const {
        static const QVariant null;
        if (row < 0 || column < 0 || std::size_t(row) >= rows_.size() ||
            std::size_t(column) >= rows_[std::size_t(row)].size())
            return null;
        return rows_[std::size_t(row)][std::size_t(column)];
    }
    QString text(int row, int column) const;
    QString text(int row, const QString& name) const;
    qint64 integer(int row, int column) const;
    qint64 integer(int row, const QString& name) const;
    bool isNull(int row, int column) const { return value(row, column).isNull(); }

private:
    friend class LogDatabase;
    QStringList columns_;
    std::vector<std::vector<QVariant>> rows_;
};

// One log file and, while connected, its SQLite connection.
//
// A change begins a transaction when none is open, holding the write lock from its start;
// Commit() makes it permanent, Rollback() or Close() without a commit discards it. Each operation
// clears the error state and sets it when it fails (Error(), ErrorMessage()); nothing throws.
class LogDatabase {
public:
    explicit LogDatabase(const QString& file);
    ~LogDatabase();
    LogDatabase(const LogDatabase&) = delete;
    LogDatabase& operator=(const LogDatabase&) = delete;

    const QString& file() const { return file_; }

    // Connects the existing file for reading and writing; a connected database stays connected.
    // Never creates a file.
    bool Connect();
    // Connects, creating the file when it is missing (new log files only).
    bool ConnectCreate();
    // Connects the existing file for reading only: a connection of a thread's own beside the
    // window's, which never writes.
    bool ConnectToRead();
    // For such a connection: how it waits for another connection's lock on the file (SQLite's busy
    // handler), from the connection's first read on, instead of the wait of the others: two
    // seconds in all, telling SomeoneWaited meanwhile.
    void SetBusyHandler(int (*handler)(void*, int), void* context) {
        busy_ = handler;
        busyContext_ = context;
    }
    bool IsConnected() const { return connected_; }
    // While false, the connection does not wait for another's lock at all (a short write of the
    // window's that another connection can make instead when the log is held); true gives it its
    // wait again.
    void WaitForLocks(bool wait);
    // Whether a connection without a busy handler of its own (the window's) waited for another's
    // lock within the last `withinMs`: a long write on another thread then ends its transaction.
    static bool SomeoneWaited(int withinMs);
    // What the connections of the calling thread without a busy handler of their own have waited
    // for another's lock: how many waits began, and the longest one in the wait's pauses (a count,
    // which a busy machine stretches in time but not in number).
    struct Waits {
        int begun = 0;
        int longestPauses = 0;
    };
    // The pauses of one such wait at most: its bound.
    static constexpr int kWindowWaitPauses = 400;
    static Waits ThreadWaits();
    static void ResetThreadWaits();
    // A connection of the log's own (not a LogDatabase) that waits for another's lock as the
    // window's connections do: a look at a file another connection holds a moment then reads it
    // instead of failing at once.
    static void WaitsAsTheWindowDoes(sqlite3* handle);
    // Tests: called on the waiting thread at each turn of such a wait (0 as it begins, then once
    // after every pause), so that a test can tell what another thread did while this one waited.
    static void SetWaitObserver(std::function<void(int pauses)> observer);
    // Discards an open transaction and closes the connection.
    void Close();
    // The opening found the file sound; a clean release of such a file is recorded, so the next
    // opening need not read all of it again. A file replaced meanwhile is not vouched for.
    void MarkFoundSound() { foundSound_ = true; }
    // The window's connection to the open log: the QSOs its own transactions add and remove are
    // counted as they go, so that a count of the log's QSOs known before such a write stays known
    // after it (CarryKnownQSOCountPastOwnCommit) and no list refresh counts a long log again. A
    // transaction in which a statement failed or a savepoint was rolled back counts as unknown.
    void CountOwnQSOChanges() { countsQSOs_ = true; }
    void MarkQSOCountUnknown() { qsoDeltaUnknown_ = true; }
    // Closes the SQLite connection itself (a transaction still open is discarded). True when the
    // file was found sound, is still the connection's file and closed without a transaction cut
    // off.
    bool Release();

    // Runs one statement that changes the file (or its schema), beginning a transaction first.
    bool SQLExecute(const QString& sql, const Values& values = {});
    // Runs one select; nothing when it cannot be prepared or run. Does not begin a transaction.
    std::optional<RecordSet> SQLSelect(const QString& sql, const Values& values = {});
    bool Commit();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }

    bool Error() const { return error_; }
    // SQLite's message, or in the program's words where the program has them (a log that lies
    // where it may be read but not written: a read-only drive or folder).
    const QString& ErrorMessage() const { return errorMessage_; }
    void ClearError();
    void SetError(const QString& message);
    // A failure caught from SQLite (or any other), told as ErrorMessage() says.
    void SetError(const std::exception& e);
    // What ErrorMessage() says of SQLite's failure `code` (extended) with its own words `what` on
    // the log `file`, and of a failure caught from SQLite (or any other) there.
    static QString ErrorText(const QString& file, int code, const char* what);
    static QString ErrorText(const QString& file, const std::exception& e);

    // For the module's own bulk work: the open connection (nullptr when not connected), a prepared
    // statement kept for the connection's lifetime (reset, bindings cleared), and the start of a
    // transaction, which takes the write lock at once (waiting for another writer within the
    // connection's wait). Callers catch SQLite::Exception themselves.
    SQLite::Database* handle() { return connected_ ? db_.get() : nullptr; }
    SQLite::Statement& Prepared(const char* sql);
    void Begin();

    // Statements of the module's own on this connection; Close() finalizes those still alive and
    // clears their slot, so closing never fails on a statement left open.
    void RegisterStatement(sqlite3_stmt** slot);
    void UnregisterStatement(sqlite3_stmt** slot);

    // Binds `values` to `st` from placeholder 1 on.
    static void Bind(SQLite::Statement& st, const Values& values);

private:
    bool open(int flags);
    bool sameFileStillThere() const;

    QString file_;
    // The SQLite connection outlives a Close() while the file stays the same file, so its page
    // cache serves the next operation; a file removed or replaced meanwhile is connected afresh.
    std::unique_ptr<SQLite::Database> db_;
    bool connected_ = false;
    quint64 device_ = 0, inode_ = 0;
    std::map<std::string, std::unique_ptr<SQLite::Statement>> prepared_;
    std::vector<sqlite3_stmt**> raw_;
    bool inTransaction_ = false;
    bool foundSound_ = false;
    int (*busy_)(void*, int) = nullptr;
    void* busyContext_ = nullptr;
    bool error_ = false;
    QString errorMessage_;
    bool countsQSOs_ = false;
    // The QSOs the open transaction added less those it removed, and the file's fingerprint once
    // it held the write lock.
    qint64 qsoDelta_ = 0;
    bool qsoDeltaUnknown_ = false;
    QString beforeWrite_;
    static void onRowChange(void* self, int op, const char* database, const char* table, long long rowid);
};

} // namespace DBModul
