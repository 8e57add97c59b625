/*
 * Turns one operation's steps into a single batch for the step sequencer.
 */
#include "logbook/rig/TrxCommandQueue.h"

void TrxCommandQueue::send(const QList<TRCVR::CatStep>& steps, Writer write) {
    if (steps.isEmpty()) return;
    std::vector<StepSequencer::Step> run;
    run.reserve(steps.size());
    for (const TRCVR::CatStep& s : steps) {
        std::function<void()> act;
        // A Wait step keeps its action empty and contributes only its pause.
        if (s.route != TRCVR::CatStep::Wait) act = [write, s] { write(s); };
        run.push_back({std::move(act), s.pauseMs});
    }
    seq_.append(std::move(run));
}
