/*
 * Callbacks for SQLite with opposite results: 0 from a busy handler gives up the lock, 0 from a
 * progress handler lets the statement go on.
 */
#include "logbook/db/DBModul_StopHandlers.h"

#include "logbook/db/LogDatabase.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace DBModul {

namespace {
constexpr int kPauseMs = 5;
constexpr int kLockWaitMs = LogDatabase::kWindowWaitPauses * kPauseMs;
} // namespace

int WaitUnlessStopped(void* stop, int count) {
    // SQLite passes 0 at a lock's first call, so at most kWindowWaitPauses sleeps pass before it
    // reports busy.
    if (count * kPauseMs >= kLockWaitMs || static_cast<const std::atomic<bool>*>(stop)->load()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    return 1;
}

int InterruptWhenStopped(void* stop) {
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

int WaitWhileWanted(void* goOn, int count) {
    // The limit is tested first, so `goOn` isn't called once the wait is used up.
    if (count * kPauseMs >= kLockWaitMs || !(*static_cast<const std::function<bool()>*>(goOn))()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    return 1;
}

int InterruptUnlessWanted(void* goOn) {
    return (*static_cast<const std::function<bool()>*>(goOn))() ? 0 : 1;
}

} // namespace DBModul
