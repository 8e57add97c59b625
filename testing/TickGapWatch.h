#pragma once

#include "testing/RunQueueWait.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

// A timer ticking on the event loop while code under test runs, to show that the loop keeps
// turning. Each gap between two ticks is counted less the time this thread spent waiting in the
// scheduler's run queue: on a loaded machine (the test programs run side by side) a thread that
// could run but was not scheduled is no fault of the code, while a thread that blocks (a nested
// wait, a synchronous call) or computes too long still counts in full.
class TickGapWatch {
public:
    // A gap this long is the loop held up (a nested wait, a synchronous call, a whole flood worked
    // off in one turn), not a slow or busy machine, whose CPU work alone can take several times a
    // quiet machine's. How quickly a window answers is measured in the benches, not here.
    static constexpr qint64 kBlockedMs = 500;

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
        timer_.start();
    }
    void stop() { timer_.stop(); }

    // The longest gap between two measured ticks, and how far it lies beyond the interval.
    qint64 longestGapMs() const { return longestMs_; }
    qint64 worstLatenessMs() const { return std::max<qint64>(0, longestMs_ - timer_.interval()); }
    // How many measured ticks came: the loop turned at least that often while `counts` held.
    int ticks() const { return ticks_; }

    // Nanoseconds this thread has been runnable but waiting for a CPU, since it started.
    static qint64 runQueueWaitNs() { return ::runQueueWaitNs(); }

private:

    void tick() {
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
};
