#include "logbook/rig/StepSequencer.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

std::function<void(int)>& pauseObserver() {
    static std::function<void(int)> observer;
    return observer;
}

} // namespace

void StepSequencer::observePauses(std::function<void(int ms)> observer) {
    pauseObserver() = std::move(observer);
}

void StepSequencer::notePause(int ms) {
    if (pauseObserver()) pauseObserver()(ms);
}

void StepSequencer::start(std::vector<Step> steps) {
    cancel();
    if (steps.empty()) return;
    auto run = std::make_shared<Run>();
    run->steps = std::move(steps);
    run_ = run;
    advance(run);
}

void StepSequencer::append(std::vector<Step> steps) {
    if (!run_) {
        start(std::move(steps));
        return;
    }
    for (Step& s : steps)
        run_->steps.push_back(std::move(s));
}

void StepSequencer::cancel() {
    run_.reset();
}

void StepSequencer::advance(const std::shared_ptr<Run>& run) {
    while (run_ == run) {
        if (run->next >= run->steps.size()) {
            run_.reset();
            return;
        }
        // A copy: the action may append to the list it comes from.
        const Step step = run->steps[run->next++];
        if (step.act) step.act();
        // The action may have cancelled this run or started another.
        if (run_ != run) return;
        if (step.pauseMs > 0) {
            notePause(step.pauseMs);
            run->since.start();
            run->dueNs = qint64(step.pauseMs) * 1000000;
            schedule(run, run->dueNs);
            return;
        }
    }
}

void StepSequencer::schedule(const std::shared_ptr<Run>& run, qint64 remainingNs) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Rounded up to whole milliseconds, so the timer is not asked to fire before the pause ends.
    const int ms = int((remainingNs + 999999) / 1000000);
    const std::weak_ptr<Run> weak = run;
    QTimer::singleShot(ms, Qt::PreciseTimer, app, [this, weak] {
        const std::shared_ptr<Run> r = weak.lock();
        if (!r || r != run_) return;
        const qint64 left = r->dueNs - r->since.nsecsElapsed();
        if (left > 0) {
            schedule(r, left);
            return;
        }
        advance(r);
    });
}
