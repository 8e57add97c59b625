#include "logbook/db/LogDatabase.h"

#include "logbook/db/DBModul_CleanClose.h"
#include "logbook/texts/Localisations.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DBModul {

namespace {

QVariant columnValue(SQLite::Statement& st, int i) {
    const SQLite::Column c = st.getColumn(i);
    switch (c.getType()) {
    case SQLITE_INTEGER:
        return QVariant(qint64(c.getInt64()));
    case SQLITE_FLOAT:
        return QVariant(c.getDouble());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(c.getBlob()), c.getBytes()));
    case SQLITE_NULL:
        return QVariant();
    default: {
        const char* p = c.getText();
        return QVariant(QString::fromUtf8(p, c.getBytes()));
    }
    }
}

} // namespace

int RecordSet::column(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString RecordSet::text(int row, int column) const {
    const QVariant& v = value(row, column);
    return v.isNull() ? QString() : v.toString();
}

QString RecordSet::text(int row, const QString& name) const {
    const int c = column(name);
    return c < 0 ? QString() : text(row, c);
}

qint64 RecordSet::integer(int row, int column) const {
    const QVariant& v = value(row, column);
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::LongLong) return v.toLongLong();
    return v.toString().trimmed().toLongLong();
}

qint64 RecordSet::integer(int row, const QString& name) const {
    const int c = column(name);
    return c < 0 ? 0 : integer(row, c);
}

namespace {

// When a connection without a busy handler of its own last waited for another's lock (steady clock,
// milliseconds; 0 for never).
std::atomic<qint64> lastWait{0};

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The wait of such a connection (the window's): two seconds in all, as before, and it says that it
// waits, so that a long write of another thread's (an import's batch) commits early and lets it in.
constexpr int kWaitMs = 2000, kWaitPauseMs = 5;
static_assert(kWaitMs / kWaitPauseMs == LogDatabase::kWindowWaitPauses);
thread_local LogDatabase::Waits threadWaits;
std::function<void(int)>& waitObserver() {
    static std::function<void(int)> observer;
    return observer;
}
int waitAndTell(void*, int count) {
    lastWait = nowMs();
    if (waitObserver()) waitObserver()(count);
    if (count == 0) ++threadWaits.begun;
    threadWaits.longestPauses = std::max(threadWaits.longestPauses, count);
    if (count * kWaitPauseMs >= kWaitMs) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kWaitPauseMs));
    return 1;
}

} // namespace

bool LogDatabase::SomeoneWaited(int withinMs) {
    const qint64 at = lastWait.load();
    return at != 0 && nowMs() - at <= withinMs;
}

void LogDatabase::WaitsAsTheWindowDoes(sqlite3* handle) {
    sqlite3_busy_handler(handle, waitAndTell, nullptr);
}

void LogDatabase::WaitForLocks(bool wait) {
    if (!db_) return;
    if (!wait)
        sqlite3_busy_handler(db_->getHandle(), nullptr, nullptr);
    else
        sqlite3_busy_handler(db_->getHandle(), busy_ ? busy_ : waitAndTell, busy_ ? busyContext_ : nullptr);
}

LogDatabase::Waits LogDatabase::ThreadWaits() {
    return threadWaits;
}

void LogDatabase::ResetThreadWaits() {
    threadWaits = {};
}

void LogDatabase::SetWaitObserver(std::function<void(int pauses)> observer) {
    waitObserver() = std::move(observer);
}

LogDatabase::LogDatabase(const QString& file)
    : file_(file) {}

LogDatabase::~LogDatabase() {
    Close();
}

void LogDatabase::ClearError() {
    error_ = false;
    errorMessage_.clear();
}

void LogDatabase::SetError(const QString& message) {
    // A statement that failed inside a transaction may have been undone in part: what the row
    // changes counted so far no longer says what the transaction will commit.
    if (inTransaction_) qsoDeltaUnknown_ = true;
    error_ = true;
    errorMessage_ = message;
}

QString LogDatabase::ErrorText(const QString& file, int code, const char* what) {
    // SQLite's own words for a file it opened but may not write ("attempt to write a readonly
    // database") say nothing of where the log lies or what to do. A file removed or renamed under
    // an open connection fails so too, and keeps SQLite's words: it is another fault.
    if ((code & 0xff) == SQLITE_READONLY && code != SQLITE_READONLY_DBMOVED)
        return Localisations::Msg_Logcannotbewrittenthere_().arg(file);
    return QString::fromUtf8(what);
}

QString LogDatabase::ErrorText(const QString& file, const std::exception& e) {
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&e);
    return sqlite ? ErrorText(file, sqlite->getExtendedErrorCode(), e.what()) : QString::fromUtf8(e.what());
}

void LogDatabase::SetError(const std::exception& e) {
    SetError(ErrorText(file_, e));
}

bool LogDatabase::sameFileStillThere() const {
    struct stat st {};
    return ::stat(QFile::encodeName(file_).constData(), &st) == 0 && quint64(st.st_dev) == device_ &&
           quint64(st.st_ino) == inode_;
}

bool LogDatabase::open(int flags) {
    ClearError();
    if (connected_) return true;
    if (db_ && sameFileStillThere()) {
        connected_ = true;
        return true;
    }
    // Another file under the name is not the one the opening checked.
    if (db_) foundSound_ = false;
    db_.reset();
    try {
        // The connection is used by the thread that owns the log only: SQLite's own mutex, which
        // every step and every column read would take, is left out.
        db_ = std::make_unique<SQLite::Database>(QFile::encodeName(file_).toStdString(),
                                                 flags | SQLite::OPEN_NOMUTEX);
        // Every connection waits for another's lock through a busy handler of ours.
        sqlite3_busy_handler(db_->getHandle(), busy_ ? busy_ : waitAndTell, busy_ ? busyContext_ : nullptr);
        if (countsQSOs_) sqlite3_update_hook(db_->getHandle(), onRowChange, this);
        // A file that is no database fails on its first read, so read the schema now.
        db_->exec("select count(*) from sqlite_master");
        // Enough pages for the status scans of a large log to stay in memory between operations.
        db_->exec("PRAGMA cache_size=-65536");
        struct stat st {};
        const QByteArray path = QFile::encodeName(file_);
        if (::stat(path.constData(), &st) == 0) {
            device_ = quint64(st.st_dev);
            inode_ = quint64(st.st_ino);
            // A log that another program made keeps the mode it gave (often readable by all);
            // the log holds the station's data and is the user's own, as the files we create are.
            if ((flags & SQLite::OPEN_READWRITE) && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
                (st.st_mode & 0777) != 0600)
                ::chmod(path.constData(), 0600);
        }
        connected_ = true;
        return true;
    } catch (const SQLite::Exception& e) {
        db_.reset();
        SetError(e);
        return false;
    }
}

bool LogDatabase::Connect() {
    return open(SQLite::OPEN_READWRITE);
}

bool LogDatabase::ConnectToRead() {
    return open(SQLite::OPEN_READONLY);
}

bool LogDatabase::ConnectCreate() {
    if (!connected_ && !QFile::exists(file_)) {
        // Log files are the user's own: create them readable by nobody else.
        const int fd =
            ::open(QFile::encodeName(file_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    return open(SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

void LogDatabase::Close() {
    if (!connected_) return;
    prepared_.clear();
    for (sqlite3_stmt** slot : raw_) {
        sqlite3_finalize(*slot);
        *slot = nullptr;
    }
    raw_.clear();
    if (inTransaction_) db_->tryExec("ROLLBACK");
    inTransaction_ = false;
    connected_ = false;
}

bool LogDatabase::Release() {
    const bool cutOff = connected_ && inTransaction_;
    Close();
    if (!db_) return false;
    const bool same = sameFileStillThere();
    db_.reset();
    return foundSound_ && same && !cutOff;
}

void LogDatabase::Begin() {
    if (!connected_ || inTransaction_) return;
    // The write lock at once, waited for through the busy handler: a transaction that first reads
    // and then asks for the lock while another connection (an import's writer) holds it is refused
    // at once, without any wait.
    qsoDelta_ = 0;
    qsoDeltaUnknown_ = false;
    db_->exec("BEGIN IMMEDIATE");
    inTransaction_ = true;
    // Under the write lock: no other connection commits between this and the commit.
    if (countsQSOs_) beforeWrite_ = Fingerprint(file_);
}

void LogDatabase::onRowChange(void* self, int op, const char* database, const char* table, long long) {
    auto* db = static_cast<LogDatabase*>(self);
    if (std::strcmp(database, "main") != 0 || sqlite3_stricmp(table, "logbook") != 0) return;
    // A write outside a transaction of Begin()'s has no fingerprint before it: the count of the
    // file it leaves is unknown, as any other program's write leaves it.
    if (!db->inTransaction_) return;
    if (op == SQLITE_INSERT) ++db->qsoDelta_;
    else if (op == SQLITE_DELETE) --db->qsoDelta_;
}

void LogDatabase::Bind(SQLite::Statement& st, const Values& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int index = int(i) + 1;
        BindValue(values[i], Overloaded{
                                 [&](std::nullptr_t) { st.bind(index); },
                                 [&](qint64 n) { st.bind(index, int64_t(n)); },
                                 [&](double d) { st.bind(index, d); },
                                 [&](const QByteArray& b) { st.bind(index, b.constData(), int(b.size())); },
                                 [&](const QString& t) { st.bind(index, t.toStdString()); },
                             });
    }
}

bool LogDatabase::SQLExecute(const QString& sql, const Values& values) {
    ClearError();
    if (!connected_) {
        SetError(Localisations::Msg_Thelogfileisnotconnected());
        return false;
    }
    try {
        Begin();
        SQLite::Statement st(*db_, sql.toStdString());
        Bind(st, values);
        st.exec();
        return true;
    } catch (const SQLite::Exception& e) {
        SetError(e);
        return false;
    }
}

std::optional<RecordSet> LogDatabase::SQLSelect(const QString& sql, const Values& values) {
    ClearError();
    if (!connected_) {
        SetError(Localisations::Msg_Thelogfileisnotconnected());
        return std::nullopt;
    }
    try {
        SQLite::Statement st(*db_, sql.toStdString());
        Bind(st, values);
        RecordSet rs;
        const int n = st.getColumnCount();
        for (int i = 0; i < n; ++i)
            rs.columns_ << QString::fromUtf8(st.getColumnName(i));
        while (st.executeStep()) {
            std::vector<QVariant> row;
            row.reserve(std::size_t(n));
            for (int i = 0; i < n; ++i)
                row.push_back(columnValue(st, i));
            rs.rows_.push_back(std::move(row));
        }
        return rs;
    } catch (const SQLite::Exception& e) {
        SetError(e);
        return std::nullopt;
    }
}

bool LogDatabase::Commit() {
    ClearError();
    if (!connected_ || !inTransaction_) return true;
    // Statements still stepping would keep the commit from finishing.
    for (auto& [sql, st] : prepared_)
        st->reset();
    const int rc = db_->tryExec("COMMIT");
    if (rc != SQLITE_OK) {
        SetError(ErrorText(file_, sqlite3_extended_errcode(db_->getHandle()), sqlite3_errmsg(db_->getHandle())));
        // SQLite keeps the transaction open after a failed commit (busy); a later commit may finish it.
        inTransaction_ = !sqlite3_get_autocommit(db_->getHandle());
        return false;
    }
    inTransaction_ = false;
    if (countsQSOs_)
        CarryKnownQSOCountPastOwnCommit(file_, beforeWrite_, Fingerprint(file_),
                                        qsoDeltaUnknown_ ? std::nullopt : std::optional<qint64>(qsoDelta_));
    return true;
}

void LogDatabase::Rollback() {
    if (!connected_ || !inTransaction_) return;
    for (auto& [sql, st] : prepared_)
        st->reset();
    db_->tryExec("ROLLBACK");
    inTransaction_ = false;
}

void LogDatabase::RegisterStatement(sqlite3_stmt** slot) {
    raw_.push_back(slot);
}

void LogDatabase::UnregisterStatement(sqlite3_stmt** slot) {
    std::erase(raw_, slot);
}

SQLite::Statement& LogDatabase::Prepared(const char* sql) {
    auto it = prepared_.find(sql);
    if (it == prepared_.end())
        it = prepared_.emplace(sql, std::make_unique<SQLite::Statement>(*db_, sql)).first;
    it->second->reset();
    it->second->clearBindings();
    return *it->second;
}

} // namespace DBModul
