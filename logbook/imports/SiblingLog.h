#pragma once

#include "logbook/formats/Pindral.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Imports {

// The sibling program's log as the import window checks it and its run reads it: the check (the
// copy of the file, its marker and its count) and the reading of the rows (the sort by date-time
// and every row) take as long as the log is large, so they run on a thread of this object's,
// while the window keeps answering. The window hears the check's end (checked()); the run takes
// the rows as they come, a bounded number held at a time, and hears when more are there after it
// found none (rowsReady()).
//
// The thread is this object's: it ends when the object goes, when stop() is called and when the
// program's event loop ends (a quit), within a few milliseconds of work (a copy's piece, a step
// of the database, which is interrupted).
class SiblingLog : public QObject {
    Q_OBJECT
public:
    // The rows held at most between the thread and the run.
    static constexpr std::size_t kMostRowsHeld = 4096;

    explicit SiblingLog(QObject* parent = nullptr);
    ~SiblingLog() override;

    // Starts the check of the file `path`; checked() follows, on this object's thread.
    void check(const QString& path);
    bool checking() const { return checking_; }
    // The bytes of the file copied so far (while the check runs, too).
    qint64 copied() const { return log_.Copied(); }

    // The check's outcome, once checked() came.
    Pindral::LogFile::Check result() const { return result_; }
    // What the window says of a failed check; empty for Ok.
    QString message() const { return message_; }
    bool isOpen() const { return !checking_ && result_ == Pindral::LogFile::Check::Ok && log_.IsOpen(); }
    qint32 maxQSO() const { return checking_ ? 0 : log_.maxQSO(); }

    // Starts reading the rows in date-time order on the thread; false unless a check passed (and
    // only once).
    bool startRows();
    enum class Next {
        Row,    // `row` holds the next row
        Wait,   // none yet: rowsReady() follows when there is one, or the end
        End,    // every row was read
        Failed, // the reading failed (errorMessage()): the select, or a row after `rowsGiven()`
    };
    // The next row, without waiting. On the thread that called startRows().
    Next next(Pindral::Row& row);
    qint64 rowsGiven() const { return given_; }
    QString errorMessage() const;

    // Ends the thread's work now, within a few milliseconds of it: a check not yet done ends as
    // Stopped, the reading as Failed. The object is of no further use.
    void stop();

signals:
    void checked();
    void rowsReady();

private:
    void checkDone(); // on this object's thread
    void readRows();  // on the thread
    // Tells the run (on this object's thread) that the rows it waits for are there.
    void wake(std::unique_lock<std::mutex>& lock);

    Pindral::LogFile log_;
    bool checking_ = false;
    bool rowsStarted_ = false;
    Pindral::LogFile::Check result_ = Pindral::LogFile::Check::NoDatabaseFile;
    QString message_;
    qint64 given_ = 0;

    mutable std::mutex mutex_; // guards the members below
    std::condition_variable room_;
    std::deque<Pindral::Row> rows_;
    bool ended_ = false, failed_ = false;
    bool wanted_ = false; // the run found no row and waits for rowsReady()
    QString error_;
    std::atomic<bool> stop_{false};

    std::thread thread_; // last: it works on the members above
};

} // namespace Imports
