#pragma once

// The commands waiting for one transceiver. Frequency and mode setting, the K3's cross-mode
// macro and the mirroring all hand their commands here, each operation's steps together, so the
// commands of one transceiver go out one operation after another with their pauses, never
// interleaved by an event handled during a pause. The pauses run on timers: the caller returns
// after the first command, and the event loop delivers replies meanwhile.

#include "logbook/rig/StepSequencer.h"
#include "logbook/rig/TrxDecode.h"

#include <functional>

class TrxCommandQueue {
public:
    using Writer = std::function<void(const TRCVR::CatStep&)>;

    TrxCommandQueue() = default;
    TrxCommandQueue(const TrxCommandQueue&) = delete;
    TrxCommandQueue& operator=(const TrxCommandQueue&) = delete;

    // Queues one operation's steps behind those still waiting; the first goes out now when
    // nothing waits. `write` gets each step that carries bytes.
    void send(const QList<TRCVR::CatStep>& steps, Writer write);
    // Drops what still waits (the transceiver's session ends).
    void clear() { seq_.cancel(); }
    bool busy() const { return seq_.busy(); }

private:
    StepSequencer seq_;
};
