#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

namespace Imports {

// Work on a file that takes as long as the file is large (a count before an import), on a thread
// of its own, while the window keeps answering. The work is given a flag that it reads between
// its pieces: set, the work ends early. The thread is this object's: it ends when the object goes,
// at stop() and when the program's event loop ends (a quit, which does not delete the window that
// owns the work).
class FileWork : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(const std::atomic<bool>& stop)>;

    explicit FileWork(QObject* parent = nullptr);
    ~FileWork() override;

    // Starts `work` on the thread; done() follows on this object's thread, unless stopped first.
    // False when work runs already (or the thread cannot start).
    bool start(Work work);
    bool running() const { return running_; }
    // Ends the work: the flag is set and the thread waited for, within one piece of the work.
    void stop();

signals:
    void done();

private:
    bool running_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace Imports
