#pragma once

// Tuning the active transceiver to a frequency and a mode together: the one place that knows in
// which order a radio takes the two commands and how long it is given between them.

#include "logbook/rig/RigTypeTable.h"

#include <QString>

#include <functional>

namespace TRCVR {

// Tunes the active transceiver (transceiver 1 when its button is down, else transceiver 2 when
// its button is down, else none) to `kHz` and `mode`: the two commands in the order of its type's
// row, the second after the row's pause for `from` (TuneSteps), each out to the line before the
// pause that follows it. The transceiver is chosen once, so both commands reach the radio whose
// type decided their order, however the buttons change meanwhile. An empty mode sends no mode
// command; the pause stays.
//
// A spot tuning ends with a pause of 60 ms, also with no transceiver active, and then runs `then`;
// a typed frequency's tuning runs `then` right after its last command. Each tuning supersedes the
// steps still waiting of an earlier one (its second command, its `then`), so the commands of two
// tunings never interleave, and its first command keeps the earlier one's closing pause after the
// last command that went out. Returns at once; the steps run on the main window's timers and are
// dropped when that window is gone. With no transceiver active and nothing to run after, nothing
// happens at all.
void Tune(double kHz, const QString& mode, TuneFrom from, std::function<void()> then = {});

} // namespace TRCVR
