#include "common/platform/OwnedThread.h"

#include "common/platform/LeftRunning.h"
#include "common/platform/Logging.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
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
    // Set under the mutex when the owner's end gave up waiting: the work counts among those left
    // running until it has let go of what it holds.
    bool leftRunning = false;
};

namespace {

struct LeftRunningWorks {
    std::mutex mutex;
    std::condition_variable none;
    int count = 0;
};

// Never destroyed: a work left running may end while the program's statics go.
LeftRunningWorks& leftRunningWorks() {
    static LeftRunningWorks* works = new LeftRunningWorks;
    return *works;
}

void countLeftRunning(int change) {
    LeftRunningWorks& works = leftRunningWorks();
    const std::lock_guard<std::mutex> lock(works.mutex);
    works.count += change;
    if (works.count == 0) works.none.notify_all();
}

} // namespace

bool LeftRunning::EndedWithin(int ms) {
    LeftRunningWorks& works = leftRunningWorks();
    std::unique_lock<std::mutex> lock(works.mutex);
    return works.none.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)), [&] { return works.count == 0; });
}

int LeftRunning::Count() {
    LeftRunningWorks& works = leftRunningWorks();
    const std::lock_guard<std::mutex> lock(works.mutex);
    return works.count;
}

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
    , endBoundMs_(endBoundMs)
    , alive_(std::make_shared<OwnedThread*>(this)) {}

OwnedThread::~OwnedThread() {
    alive_.reset();
    end(endBoundMs_);
}

bool OwnedThread::threadRunning() const {
    if (!state_) return false;
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return !state_->done;
}

bool OwnedThread::running() const {
    return kept_ || threadRunning();
}

bool OwnedThread::startNewest(Work work) {
    if (!threadRunning()) {
        kept_ = nullptr;
        return start(std::move(work));
    }
    kept_ = std::move(work);
    // The work under way gives way; its end starts the kept one (startKept).
    state_->stop = true;
    state_->dropped = true;
    return true;
}

void OwnedThread::startKept() {
    if (!kept_ || threadRunning()) return;
    Work work = std::move(kept_);
    kept_ = nullptr;
    if (!start(std::move(work))) qCWarning(lcPlatform) << "no thread for the work asked for last; it is dropped";
}

bool OwnedThread::start(Work work) {
    if (running()) return false;
    // An earlier work has ended: its thread is past its last step, or returning from it.
    if (thread_.joinable()) thread_.join();
    auto state = std::make_shared<Job::State>();
    state->receiver = owner_;
    try {
        thread_ = std::thread([state, work = std::move(work), alive = std::weak_ptr(alive_)]() mutable {
            std::function<void()> last = work(Job(state));
            // What the work holds goes before it counts as ended: its owner may rely on it.
            work = nullptr;
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->done = true;
            state->ended.notify_all();
            postLocked(state, std::move(last));
            last = nullptr;
            // After what it hands back: a work kept meanwhile starts now. Not dropped with the
            // results, only with the owner's end.
            if (state->receiver)
                QMetaObject::invokeMethod(
                    state->receiver,
                    [alive = std::move(alive)] {
                        if (const std::shared_ptr<OwnedThread*> self = alive.lock()) (*self)->startKept();
                    },
                    Qt::QueuedConnection);
            if (state->leftRunning) countLeftRunning(-1);
        });
    } catch (const std::system_error&) {
        return false;
    }
    state_ = std::move(state);
    return true;
}

void OwnedThread::stop() {
    kept_ = nullptr;
    if (state_) state_->stop = true;
}

bool OwnedThread::end(int ms) {
    kept_ = nullptr;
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
        if (!done && toolkit_) {
            state->leftRunning = true;
            countLeftRunning(1);
        }
    }
    if (done)
        thread_.join();
    else
        thread_.detach(); // it owns what it works on; its end touches nothing of ours
    return done;
}

namespace {

// What LetGo was handed and not yet let go of. Never destroyed: its thread may still be letting go
// when the program's statics go.
struct LettingGo {
    std::mutex mutex;
    std::condition_variable handed, done;
    std::deque<std::shared_ptr<const void>> queue;
    bool busy = false;
    bool started = false;
};

LettingGo& lettingGo() {
    static LettingGo* state = new LettingGo;
    return *state;
}

void letGoInTurn(LettingGo& state) {
    std::unique_lock<std::mutex> lock(state.mutex);
    for (;;) {
        state.handed.wait(lock, [&] { return !state.queue.empty(); });
        std::shared_ptr<const void> last = std::move(state.queue.front());
        state.queue.pop_front();
        state.busy = true;
        lock.unlock();
        last.reset();
        lock.lock();
        state.busy = false;
        if (state.queue.empty()) state.done.notify_all();
    }
}

} // namespace

void OwnedThread::LetGo(std::shared_ptr<const void> last) {
    if (!last) return;
    LettingGo& state = lettingGo();
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.started) {
            try {
                std::thread([&state] { letGoInTurn(state); }).detach();
                state.started = true;
            } catch (const std::system_error&) {
            }
            // The quit waits for what is being let go, within its bound.
            if (state.started)
                if (QCoreApplication* app = QCoreApplication::instance())
                    EndWithTheLoop(app, [] { LetGoDone(kLetGoEndMs); });
        }
        if (state.started) {
            state.queue.push_back(std::move(last));
            state.handed.notify_one();
            return;
        }
    }
    last.reset(); // no thread: here, as before
}

bool OwnedThread::LetGoDone(int ms) {
    LettingGo& state = lettingGo();
    std::unique_lock<std::mutex> lock(state.mutex);
    return state.done.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)),
                               [&] { return state.queue.empty() && !state.busy; });
}
