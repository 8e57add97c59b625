#pragma once

#include "logbook/formats/Pindral.h"

#include <QObject>
#include <QString>

#include <memory>

class OwnedThread;

namespace Imports {

// The sibling program's log as the import window checks it and its run reads it: the check (the
// copy of the file, its marker and its count) and the reading of the rows (the sort by date-time
// and every row) take as long as the log is large, so they run on a thread of this object's,
// while the window keeps answering. The window hears the check's end (checked()); the run takes
// the rows as they come, a bounded number held at a time, and hears when more are there after it
// found none (rowsReady()).
//
// The thread is this object's (an OwnedThread, whose work shares the log and the rows with it):
// it ends when the object goes, when stop() is called and when the program's event loop ends (a
// quit), within a few milliseconds of work (a copy's piece, a step of the database, which is
// interrupted), and at most kEndMs. The log and its copy are let go of on a thread too
// (OwnedThread::LetGo): a large copy's close takes its time.
class SiblingLog : public QObject {
    Q_OBJECT
public:
    // The rows held at most between the thread and the run.
    static constexpr std::size_t kMostRowsHeld = 4096;
    // How long stop() waits for the thread's work to end.
    static constexpr int kEndMs = 3000;

    explicit SiblingLog(QObject* parent = nullptr);
    ~SiblingLog() override;

    // Starts the check of the file `path`; checked() follows, on this object's thread.
    void check(const QString& path);
    bool checking() const { return checking_; }
    // The bytes of the file copied so far (while the check runs, too).
    qint64 copied() const;

    // The check's outcome, once checked() came.
    Pindral::LogFile::Check result() const { return result_; }
    // What the window says of a failed check; empty for Ok.
    QString message() const { return message_; }
    bool isOpen() const;
    qint32 maxQSO() const;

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
    // What the thread's work and this object share: the log, and the rows between them.
    struct Shared;

    bool checking_ = false;
    bool rowsStarted_ = false;
    bool stopped_ = false;
    Pindral::LogFile::Check result_ = Pindral::LogFile::Check::NoDatabaseFile;
    QString message_;
    qint64 given_ = 0;

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<OwnedThread> thread_; // last: what it hands back goes to the members above
};

} // namespace Imports
