// Tuning to a frequency and a mode together, in the order and with the pauses of the radio's type.
#include "logbook/rig/TRCVR_Tune.h"

#include "common/platform/Resets.h"
#include "logbook/app/MainWindow.h"
#include "logbook/rig/StepSequencer.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TRCVR_Internal.h"
#include "logbook/rig/TransceiverPorts.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

namespace TRCVR {

namespace {

// What a spot tuning leaves between its last command and what follows it.
constexpr int kSpotCloseMs = 60;

QElapsedTimer& monotonic() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}

// The count of tunings (a waiting step runs only while its tuning is the newest), and the moment on
// `monotonic` before which a tuning's first command waits: the closing pause of the tuning whose
// command went out last.
int gSequence = 0;
qint64 gFreeAt = 0;
int gCloseMs = 0; // that tuning's closing pause

// Runs `step` after `ms` while tuning `seq` is the newest and `w` still the main window.
void later(QMainWindow* w, int ms, int seq, std::function<void()> step) {
    QPointer<QMainWindow> guard(w);
    QTimer::singleShot(ms, w, [guard, seq, step = std::move(step)] {
        if (guard && guard == MainWindow::Widget() && seq == gSequence) step();
    });
}

int activeTransceiver() {
    const TransceiverPorts* ports = TransceiverPorts::Current();
    return ports ? ports->Active() : 0;
}

const Resets::Registration kReset(QStringLiteral("TRCVR tuning"), [] {
    gFreeAt = 0;
    gCloseMs = 0;
});

} // namespace

void Tune(double kHz, const QString& mode, TuneFrom from, std::function<void()> then) {
    QMainWindow* w = MainWindow::Widget();
    if (!w) {
        if (then) then();
        return;
    }
    const int close = from == TuneFrom::Spot ? kSpotCloseMs : 0;
    const int trx = activeTransceiver();
    if (trx == 0 && !then) return;
    const int seq = ++gSequence;
    if (trx == 0) {
        later(w, close, seq, std::move(then));
        return;
    }
    // The radio counts as there from now on, not only once the second command has gone out after
    // its pause: the form reset that follows a typed frequency, and a QSO logged meanwhile, take it.
    KeepTuning(trx, kHz, mode);
    const RigType* row = RigTypeOf(trx == 1 ? TRXType : TRXType2);
    const TuneSteps steps = row ? row->tune : TuneSteps{};
    // Out to the line now, so the radio sees the whole pause that follows: left to the event loop,
    // a command could wait behind repaints and the call analysis and reach the radio closer to the
    // next one than the pause.
    auto send = [trx, close](bool frequency, double kHz, const QString& mode) {
        if (frequency)
            SetVFOAOn(trx, kHz);
        else
            SetModeOn(trx, mode);
        FlushPort(trx);
        gFreeAt = monotonic().elapsed() + close;
        gCloseMs = close;
    };
    const bool frequencyFirst = steps.frequencyFirst;
    const int pause = steps.pauseMs(from);
    auto run = [w, seq, send, frequencyFirst, pause, close, kHz, mode, then = std::move(then)] {
        send(frequencyFirst, kHz, mode);
        StepSequencer::notePause(pause);
        later(w, pause, seq, [w, seq, send, frequencyFirst, close, kHz, mode, then] {
            send(!frequencyFirst, kHz, mode);
            if (then) later(w, close, seq, then);
        });
    };
    // The closing pause of the tuning whose command went out last stands between that command and
    // this tuning's first, whether or not it has passed yet.
    if (gCloseMs > 0) StepSequencer::notePause(gCloseMs);
    const qint64 wait = gFreeAt - monotonic().elapsed();
    if (wait <= 0)
        run();
    else
        later(w, int(wait), seq, std::move(run));
}

} // namespace TRCVR
