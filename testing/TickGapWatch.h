#pragma once

#include "testing/RunQueueWait.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// A timer ticking on the event loop while code under test runs, to show that the loop keeps
// turning. Tests judge ticks(): how often the loop turned while the work was pending, which a loop
// held for the whole work (a nested wait, a synchronous call, a flood worked off in one turn) keeps
// near zero on any machine. The gaps are for the log and the benches: each is counted less the
// time this thread spent waiting in the scheduler's run queue, yet a busy machine still stretches
// them, so no test bounds them.
class TickGapWatch {
public:
    explicit TickGapWatch(int intervalMs = 100) {
        timer_.setInterval(intervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }

    // Ticks for which `counts` gives false are not measured (nor the gap that ends at them).
    void start(std::function<bool()> counts = {}) {
        counts_ = std::move(counts);
        clock_.start();
        lastMs_ = -1;
        longestMs_ = 0;
        ticks_ = 0;
        turns_ = 0;
        timer_.start();
    }
    void stop() { timer_.stop(); }

    // The longest gap between two measured ticks, and how far it lies beyond the interval.
    qint64 longestGapMs() const { return longestMs_; }
    qint64 worstLatenessMs() const { return std::max<qint64>(0, longestMs_ - timer_.interval()); }
    // How many measured ticks came: the loop turned at least that often while `counts` held.
    int ticks() const { return ticks_; }
    // Every tick since start(), measured or not, readable on any thread: work that runs on a
    // thread of its own can wait there for the loop to turn, which a loop held by that work never
    // does.
    int turns() const { return turns_.load(); }
    // On another thread: waits until the loop has turned `count` more times, at most `timeoutMs`.
    bool waitForTurns(int count, int timeoutMs) const {
        const int until = turns() + count;
        QElapsedTimer waited;
        waited.start();
        while (turns() < until) {
            if (waited.elapsed() > timeoutMs) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Nanoseconds this thread has been runnable but waiting for a CPU, since it started.
    static qint64 runQueueWaitNs() { return ::runQueueWaitNs(); }

private:

    void tick() {
        ++turns_;
        const qint64 now = clock_.elapsed(), waited = runQueueWaitNs();
        const bool counts = !counts_ || counts_();
        if (counts) ++ticks_;
        if (counts && lastMs_ >= 0)
            longestMs_ = std::max(longestMs_, now - lastMs_ - (waited - lastWaitNs_) / 1000000);
        lastMs_ = counts ? now : -1;
        lastWaitNs_ = waited;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    std::function<bool()> counts_;
    qint64 lastMs_ = -1, lastWaitNs_ = 0, longestMs_ = 0;
    int ticks_ = 0;
    std::atomic<int> turns_{0};
};
