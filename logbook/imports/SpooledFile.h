#pragma once

#include "common/platform/PrivateCopy.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class OwnedThread;

namespace Imports {

// A file to import that is not a regular file (a named pipe, /dev/stdin, a terminal) can be read
// only once: it is read to its real end into a private copy (PrivateCopy), which the count and the
// run then read as often as they need. The copy runs on a thread of its own, so the window stays
// served however slowly the other end writes; it gives up (with the reason) past kMostBytes, after
// kIdleMs without a byte, before the copies' folder runs short of space (PrivateCopy's margin),
// and when the object goes.
//
// The copy never has a name: it lives as long as this object holds it, and it is read through
// this process's descriptor path. However the program ends (a kill included), the system takes it
// back with the process, so no stale copy is ever left for a later start to find. The copy runs as
// an OwnedThread's work, on data shared with it; the object lets go of the copy on a thread too
// (OwnedThread::LetGo): a large one's close takes its time.
class SpooledFile : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMostBytes = qint64(1) << 31;
    static constexpr int kIdleMs = 60000;

    // What made the copy fail: the file that was read, or the copies' folder that was written.
    enum class Failure { None, File, Folder };

    // Whether `path` names something other than a regular file (a link to one is one).
    static bool Needed(const QString& path);

    // How long the end waits for the copy to stop (it looks every tenth of a second).
    static constexpr int kEndMs = 3000;

    explicit SpooledFile(const QString& path, QObject* parent = nullptr);
    // Stops a copy still running (within a tenth of a second, at most kEndMs); so does the end of
    // the program's event loop.
    ~SpooledFile() override;

    // Starts the copy; finished() follows on this object's thread.
    void start();
    bool isFinished() const { return finished_; }
    // The bytes copied so far (while the copy runs, too).
    qint64 copied() const { return copied_ ? copied_->load() : 0; }
    Failure failure() const { return failure_; }
    // Why the copy failed; empty when it succeeded. For Failure::File the reason alone (the caller
    // says which file); for Failure::Folder a whole sentence that names the copies' folder.
    QString errorString() const { return error_; }
    // What the import windows tell of a failed copy: "The file cannot be read: " and why, or the
    // sentence that names the copies' folder; empty when it succeeded.
    QString refusal() const;
    // The path the copy is read through once finished without error, good while this object
    // lives (whoever reads the copy keeps it); empty otherwise.
    QString copyPath() const;

signals:
    void finished();

private:
    struct Outcome {
        Failure failure = Failure::None;
        QString error;
    };
    // The work: copies from `from` (which it closes) into `copy`, counting in `copied`, until
    // `stop` is set.
    static Outcome Copy(int from, PrivateCopy& copy, std::atomic<qint64>& copied,
                        const std::atomic<bool>& stop);
    void done(Failure failure, const QString& error);

    const QString path_;
    // Shared with the work, which writes them while it runs.
    std::shared_ptr<PrivateCopy> copy_;
    std::shared_ptr<std::atomic<qint64>> copied_;
    bool finished_ = false;
    Failure failure_ = Failure::None;
    QString error_;
    std::unique_ptr<OwnedThread> thread_; // last: what it hands back goes to the members above
};

} // namespace Imports
