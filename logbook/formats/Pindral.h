#pragma once

// The sibling QSO program's logs: its log file (an SQLite database of its own, only ever read) and
// its QSO text list.

#include "common/records/QSO.h"
#include "logbook/formats/CopyLines.h"
#include "logbook/formats/TextLines.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class PrivateCopy;

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

namespace Pindral {

// --- The QSO text list ---------------------------------------------------------------------------
//
// The first line is a heading; empty lines are dropped; every other line but the last one kept is
// a QSO: fields separated by blanks (skipped, date "05-Mar-2011", time "1425", call, band without
// its "m", mode, paper QSL received and sent markers, each set when longer than 6 characters).
//
// A list is read a piece at a time into a private copy on disk (PrivateCopy) as its lines are
// counted, and its QSOs are then read from the copy: the memory a list takes does not grow with
// the file, and a file written over after its count changes nothing of what is handed out.
class QSOList {
public:
    // The rejected lines kept for the message (the others are only counted).
    static constexpr int kKeptRejected = 20;

    QSOList();
    ~QSOList();
    QSOList(const QSOList&) = delete;
    QSOList& operator=(const QSOList&) = delete;

    // Reads the list: the number of QSOs Next() will hand out, -1 when the file cannot be read
    // (no regular file, or the copy cannot be made) or holds no line but its heading. Takes as
    // long as the file is large: a caller with a window runs it on a thread of its own. `stop`,
    // when given and set, ends it between pieces (-1).
    int Load(const QString& file, const std::atomic<bool>* stop = nullptr);
    // The next QSO; nothing when the list is exhausted. A line whose date or time does not read is
    // passed over and counted among the rejected.
    std::optional<QSO> Next();
    // The QSO lines handed out or passed over so far.
    qint64 Passed() const { return passed_; }
    // The first kKeptRejected lines passed over, each followed by ": " and why, and how many.
    const QStringList& Rejected() const { return rejected_; }
    qint64 RejectedCount() const { return rejectedCount_; }
    // Set when the copy could not be read back: Next() ended early.
    bool Failed() const { return failed_; }
    // What a test may watch: called by Load, on its thread, before each piece of the file is read.
    static void SetPieceObserver(std::function<void()> observer);

private:
    // The next line kept (not empty) of the copy; false at its end.
    bool nextKept(QString& line);

    std::unique_ptr<PrivateCopy> copy_;
    CopyLines lines_; // of the copy
    bool headingTaken_ = false;
    qint64 count_ = 0; // the QSO lines
    qint64 passed_ = 0;
    QStringList rejected_;
    qint64 rejectedCount_ = 0;
    bool failed_ = false;
};

// The module's own list, as the list's one user reads it.
// Loads a list; the number of QSOs GetPindralQSO will hand out, -1 when the file cannot be read.
int PindralInit(const QString& file);
// The next QSO of the list; nothing when the list is exhausted. A line whose date or time does not
// read is passed over and kept in Rejected().
std::optional<QSO> GetPindralQSO();
// The first QSOList::kKeptRejected lines passed over since PindralInit, each followed by ": " and
// why, and how many lines were passed over.
const QStringList& Rejected();
qint64 RejectedCount();
// The date of a date field ("05-Mar-2011", month letter case ignored); invalid when it does not
// read as a date.
QDate PindralDate2SqlDate(const QString& text);
// Back to the state at program start.
void Reset();

// --- The log file --------------------------------------------------------------------------------

// The fixed texts of the file check.
inline constexpr const char* kNoDatabaseFile = "No Database File!";
inline constexpr const char* kWrongDatabaseFile = "Wrong Database File!";
inline constexpr const char* kNoPindralLogfile = "No Pindral Logfile!";

// One row of the sibling's table `logbook`, every value as text.
struct Row {
    QString callsign, datetime, band, mode, qrgtx, qrgrx, rstrx, rsttx;
};

// The QSO of a row: date-time with seconds 00, the frequency when it lies on the row's band (one
// decimal) or the band's default, the country at the QSO's date, LoTW and eQSL "W", the prefix.
// Nothing, with `error` set, when the date-time is not SQL date-time text.
std::optional<QSO> GetNextQSO(const Row& row, QString* error = nullptr);

// The sibling's log file, only ever read: the file is never written, nor a journal beside it.
//
// What the check counts and what the rows are read from is a private copy of the log on disk
// (PrivateCopy), made when it is opened: a file another program writes over, cuts or renames over
// afterwards changes nothing of what is read, and the memory the reader holds does not grow with
// the log. Where the sibling is not running (no "-wal" file beside the log) the copy is the file's
// bytes; where it runs, one snapshot of the log and its journal, read under the log's own locks.
// What cannot be copied is refused with the reason: a file that is no database is known by its
// first bytes, before anything is copied.
//
// Open and the row reading take as long as the log is large: they run on a thread of their own
// (Imports::SiblingLog), one at a time, and Interrupt() ends them from any thread.
class LogFile {
public:
    enum class Check {
        Ok,
        NoDatabaseFile,    // no such file, or no regular file
        WrongDatabaseFile, // no database: its first bytes, or the select of the marker failed
        NoPindralLogfile,
        CountFailed,
        Unreadable, // the file could not be read (the reason in Refusal())
        NoRoom,     // the temporary folder cannot hold the copy (the reason in Refusal())
        Stopped,    // Interrupt() ended the check
    };
    // What a test may watch, on the thread that does it: a piece of the copy about to be read,
    // the select's first step (the sort) about to run.
    enum class Work { CopyPiece, FirstRow };
    static void SetWorkObserver(std::function<void(Work)> observer);

    LogFile();
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Copies the file and checks the copy: a database, with table `prefs`, whose "AppName" row
    // holds the marker "Pindral2011" (letter case ignored), and a table `logbook` that can be
    // counted.
    Check Open(const QString& path);
    // The fixed message of a failed check; empty for Ok. A failed count says "Wrong Database File!".
    static QString Message(Check check);
    // The message for the last Open: the fixed one, or the reason for Unreadable and NoRoom.
    QString Refusal() const { return refusal_; }
    bool IsOpen() const { return db_ != nullptr; }
    qint32 maxQSO() const { return maxQSO_; }
    // The bytes copied so far by Open (read on any thread).
    qint64 Copied() const { return copied_.load(); }

    // The rows in date-time order, one at a time. False when the select cannot run.
    bool SelectAll();
    // The next row; false at the end or when reading failed (Failed() tells which).
    bool NextRow(Row& row);
    bool Failed() const { return failed_; }
    QString ErrorMessage() const { return error_; }
    void Close();
    // Ends the copy, the check or the step that runs, and every later one of this object, soon;
    // from any thread.
    void Interrupt();

private:
    // Keeps the message of a failed check (Stopped once interrupted, whatever failed).
    Check refuse(Check check, const QString& text = QString());
    // Makes the copy of the open file `fd` (the file `path`, `size` bytes) and opens it; the
    // refusal when it cannot.
    std::optional<Check> copy(const QString& path, int fd, qint64 size);
    // The connection Interrupt() reaches (null for none).
    void setActive(SQLite::Database* db);

    std::unique_ptr<PrivateCopy> copy_; // what db_ reads
    std::unique_ptr<SQLite::Database> db_;
    std::unique_ptr<SQLite::Statement> rows_;
    qint32 maxQSO_ = 0;
    bool failed_ = false;
    bool firstRow_ = false;
    QString error_;
    QString refusal_;
    std::atomic<qint64> copied_{0};
    std::atomic<bool> stop_{false};
    std::mutex activeMutex_;
    SQLite::Database* active_ = nullptr;
};

} // namespace Pindral
