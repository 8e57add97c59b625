#pragma once

// The sibling QSO program's logs: its log file (an SQLite database of its own, only ever read) and
// its QSO text list.

#include "common/records/QSO.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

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

// Loads a list; the number of QSOs GetPindralQSO will hand out, -1 when the file cannot be read.
int PindralInit(const QString& file);
// The next QSO of the list; nothing when the list is exhausted. A line whose date or time does not
// read is passed over and kept in Rejected().
std::optional<QSO> GetPindralQSO();
// The lines passed over since PindralInit, each followed by ": " and why.
const QStringList& Rejected();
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

// The sibling's log file, opened read-only: the file is never written, nor a journal beside it.
//
// Where the sibling is not running (no "-wal" file beside the log), the file's bytes are read
// once, whole, when it is opened, and the check's count and every row come from those bytes: a
// file another program writes over, cuts or renames over afterwards changes nothing of what is
// read. Where it runs, the file is read where it lies, under the database's own locks and its
// journal.
class LogFile {
public:
    enum class Check { Ok, NoDatabaseFile, WrongDatabaseFile, NoPindralLogfile, CountFailed };

    LogFile();
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens the file and checks it: a database, with table `prefs`, whose "AppName" row holds the
    // marker "Pindral2011" (letter case ignored), and a table `logbook` that can be counted.
    Check Open(const QString& path);
    // The fixed message of a failed check; empty for Ok. A failed count says "Wrong Database File!".
    static QString Message(Check check);
    bool IsOpen() const { return db_ != nullptr; }
    qint32 maxQSO() const { return maxQSO_; }

    // The rows in date-time order, one at a time. False when the select cannot run.
    bool SelectAll();
    // The next row; false at the end or when reading failed (Failed() tells which).
    bool NextRow(Row& row);
    bool Failed() const { return failed_; }
    QString ErrorMessage() const { return error_; }
    void Close();

private:
    QByteArray bytes_; // the file as it was read, which db_ reads (where the sibling is not running)
    std::unique_ptr<SQLite::Database> db_;
    std::unique_ptr<SQLite::Statement> rows_;
    qint32 maxQSO_ = 0;
    bool failed_ = false;
    QString error_;
};

} // namespace Pindral
