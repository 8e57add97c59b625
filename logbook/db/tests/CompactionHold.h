#pragma once

// What the tests of the compaction's rebuilds share: the compaction held at one of its steps, and
// the window's loop turning meanwhile.
#include "logbook/db/DBModul_Compaction.h"
#include "logbook/db/tests/DbTestSupport.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace dbtest {

// The compaction held at one step of its statements (`holdAt`: the file held by it) while `hold` is
// set, until the window's connection waits for the file, an upgrade step begins, or the work is
// stopped; and while `slow` is set, each other step takes a while, as in a large log, so that a
// compaction that did not give way would keep a save waiting beyond its bound.
inline std::atomic<bool> hold{false}, slow{false};
inline std::atomic<int> held{0};
inline std::atomic<int> holdAt{50}; // past a rebuild's first statements, inside its copy
inline void holdInside(const QString&, const std::atomic<bool>& stop, int step) {
    if (step != holdAt.load()) {
        if (slow.load()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return;
    }
    if (!hold.load()) return;
    ++held;
    for (int ms = 0; ms < 30000 && hold.load() && !stop.load() && !DBModul::Compaction::GivesWay(); ++ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A log test with the compaction observed by holdInside, let go and ended after each test.
class CompactionHeldTest : public DbTest {
protected:
    // The window's loop: turns of a timer of its own.
    int ticks = 0;
    QTimer ticker;

    void SetUp() override {
        DbTest::SetUp();
        DBModul::Compaction::SetObserver(holdInside);
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [this] { ++ticks; });
        ticker.start();
    }
    void TearDown() override {
        hold = slow = false;
        holdAt = 50;
        DBModul::Compaction::program().end();
        DBModul::Compaction::SetObserver(nullptr);
        ticker.stop();
        DbTest::TearDown();
    }
};

} // namespace dbtest
