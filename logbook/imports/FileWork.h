#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class OwnedThread;

namespace Imports {

// Work on a file that takes as long as the file is large (a count before an import), as a signal's
// sender: OwnedThread with done() for its result. The work is given the flag that it reads
// between its pieces: set, the work ends early. It ends when the object goes, at stop() and when
// the program's event loop ends (a quit, which does not delete the window that owns the work),
// within kEndMs; what it works on is shared with it (its captures), never the window's own.
class FileWork : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(const std::atomic<bool>& stop)>;
    // How long an end waits for the work to reach its next piece.
    static constexpr int kEndMs = 3000;

    explicit FileWork(QObject* parent = nullptr);
    ~FileWork() override;

    // Starts `work` on the thread; done() follows on this object's thread, unless stopped first.
    // False when work runs already (or the thread cannot start).
    bool start(Work work);
    // From start() until done() (or stop()).
    bool running() const { return running_; }
    // Ends the work: the flag is set and the work waited for (at most kEndMs); done() no longer
    // follows.
    void stop();

signals:
    void done();

private:
    bool running_ = false;
    std::unique_ptr<OwnedThread> thread_;
};

} // namespace Imports
