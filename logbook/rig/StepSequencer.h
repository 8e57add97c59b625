#pragma once

// Runs a list of actions one after another with a pause after each, on single-shot precise timers
// of the event loop (no nested loop): the caller returns after the first action, and the loop
// delivers every other event during the pauses. A pause is a minimum: a timer that fires early is
// set again for the rest. start() and cancel() drop whatever an earlier run still had to do, also
// from inside one of its own actions.

#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <vector>

class StepSequencer {
public:
    struct Step {
        std::function<void()> act;
        int pauseMs = 0;
    };

    StepSequencer() = default;
    StepSequencer(const StepSequencer&) = delete;
    StepSequencer& operator=(const StepSequencer&) = delete;

    // Runs steps[0] now and the others after their pauses; an earlier run is cancelled first.
    void start(std::vector<Step> steps);
    // Adds steps after those still to come (runs them now when nothing is running).
    void append(std::vector<Step> steps);
    void cancel();
    // Steps (or a last pause) still to come.
    bool busy() const { return run_ != nullptr; }

    // Every pause the rig code begins after what it has sent, with its length, told as it begins
    // (this class's pauses and the tuning's): tests check a pause where it is made instead of
    // timing the line. None by default; null removes it.
    static void observePauses(std::function<void(int ms)> observer);
    static void notePause(int ms);

private:
    struct Run {
        std::vector<Step> steps;
        std::size_t next = 0;
        QElapsedTimer since; // since the last action
        qint64 dueNs = 0;
    };
    void advance(const std::shared_ptr<Run>& run);
    void schedule(const std::shared_ptr<Run>& run, qint64 remainingNs);

    std::shared_ptr<Run> run_;
};
