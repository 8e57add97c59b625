#include "common/platform/ProgramQuit.h"

#include "common/platform/Resets.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <map>
#include <utility>

namespace ProgramQuit {

namespace {

struct State {
    bool begun = false;
    // Read by the Notifier, which any thread may ask.
    std::atomic<bool> signalled = false;
    bool finished = false;
    int code = 0;
    bool loopRuns = false;
    QElapsedTimer came; // since the quit came; invalid while none has
    QElapsedTimer signalledAt; // since the first signal; invalid while none has
};

State& state() {
    static State s;
    return s;
}

std::map<int, std::function<void()>>& watches() {
    static std::map<int, std::function<void()>> all;
    return all;
}
int gNextWatch = 0;

void clear(State& s) {
    s.begun = s.finished = s.loopRuns = false;
    s.signalled = false;
    s.code = 0;
    s.came.invalidate();
    s.signalledAt.invalidate();
}

const Resets::Registration kReset(QStringLiteral("ProgramQuit"), [] { reset(); });

void tellWatches() {
    const auto now = watches();
    for (const auto& [id, then] : now)
        if (watches().count(id) && then) then();
}

// The quit has come (begun or signalled): the first time since the program ran on, what waits is
// told. A watch may end another one meanwhile, so a copy is walked.
void came() {
    State& s = state();
    if (s.came.isValid()) return;
    s.came.start();
    tellWatches();
}

} // namespace

bool begin() {
    State& s = state();
    if (s.begun) return false;
    s.begun = true;
    came();
    return true;
}

bool hasBegun() {
    return state().begun;
}

const bool& begunFlag() {
    return state().begun;
}

void signalled() {
    State& s = state();
    s.signalled = true;
    const bool firstSignal = !s.signalledAt.isValid();
    if (firstSignal) s.signalledAt.start();
    if (!s.came.isValid()) return came();
    // A signal after an operator's quit: what waited for that quit waits only the signal's bound
    // from now on, so it is told again.
    if (firstSignal) tellWatches();
}

bool isSignalled() {
    return state().signalled;
}

bool isComing() {
    const State& s = state();
    return s.begun || s.signalled || s.finished;
}

qint64 msSinceItCame() {
    const State& s = state();
    return s.came.isValid() ? s.came.elapsed() : 0;
}

qint64 msSinceSignalled() {
    const State& s = state();
    return s.signalledAt.isValid() ? s.signalledAt.elapsed() : 0;
}

void decline() {
    State& s = state();
    if (s.finished) return;
    s.begun = false;
    s.signalled = false;
    s.came.invalidate();
    s.signalledAt.invalidate();
}

void finish(int code) {
    State& s = state();
    s.finished = true;
    s.code = code;
    came();
    if (s.loopRuns) QCoreApplication::exit(code);
}

bool isFinished() {
    return state().finished;
}

int exitCode() {
    return state().code;
}

void setLoopRunning(bool running) {
    state().loopRuns = running;
}

bool loopRuns() {
    return state().loopRuns;
}

void reset() {
    clear(state());
}

Watch::Watch(std::function<void()> then)
    : id_(++gNextWatch) {
    watches().emplace(id_, std::move(then));
}

Watch::~Watch() {
    watches().erase(id_);
}

} // namespace ProgramQuit
