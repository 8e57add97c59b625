#include "common/platform/OwnedThread.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

struct OwnedThread::Job::State {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    // Null once the owner has ended the work: nothing is handed to it any more. Read and cleared
    // under the mutex, so that nothing is posted to an owner that goes meanwhile.
    QObject* receiver = nullptr;
    // Set on the owner's thread: what was posted before the end is dropped when it arrives.
    bool dropped = false;
};

bool OwnedThread::Job::stopping() const {
    return state_->stop.load();
}

const std::atomic<bool>& OwnedThread::Job::stopFlag() const {
    return state_->stop;
}

namespace {

// Under the state's mutex.
void postLocked(const std::shared_ptr<OwnedThread::Job::State>& state, std::function<void()> f) {
    if (!state->receiver || !f) return;
    QMetaObject::invokeMethod(
        state->receiver,
        [state, f = std::move(f)] {
            if (!state->dropped) f();
        },
        Qt::QueuedConnection);
}

} // namespace

void OwnedThread::Job::post(std::function<void()> f) const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    postLocked(state_, std::move(f));
}

OwnedThread::OwnedThread(QObject* owner, int endBoundMs)
    : owner_(owner)
    , endBoundMs_(endBoundMs) {}

OwnedThread::~OwnedThread() {
    end(endBoundMs_);
}

bool OwnedThread::running() const {
    if (!state_) return false;
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return !state_->done;
}

bool OwnedThread::start(std::function<std::function<void()>(const Job&)> work) {
    if (running()) return false;
    // An earlier work has ended: its thread is past its last step, or returning from it.
    if (thread_.joinable()) thread_.join();
    auto state = std::make_shared<Job::State>();
    state->receiver = owner_;
    try {
        thread_ = std::thread([state, work = std::move(work)]() mutable {
            std::function<void()> last = work(Job(state));
            // What the work holds goes before it counts as ended: its owner may rely on it.
            work = nullptr;
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->done = true;
            state->ended.notify_all();
            postLocked(state, std::move(last));
        });
    } catch (const std::system_error&) {
        return false;
    }
    state_ = std::move(state);
    return true;
}

void OwnedThread::stop() {
    if (state_) state_->stop = true;
}

bool OwnedThread::end(int ms) {
    if (!state_) return true;
    const std::shared_ptr<Job::State> state = std::move(state_);
    state->stop = true;
    state->dropped = true;
    bool done;
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        state->receiver = nullptr;
        done = state->ended.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)),
                                     [&] { return state->done; });
    }
    if (done)
        thread_.join();
    else
        thread_.detach(); // it owns what it works on; its end touches nothing of ours
    return done;
}

void EndWithTheLoop(QObject* owner, std::function<void()> end) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, owner, std::move(end));
}
