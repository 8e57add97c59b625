#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace RunLoop {

// Runs the event loop until `done` holds or `timeoutMs` passes, checking every millisecond.
// Unlike QTest::qWaitFor, which sleeps between its rounds, the loop never stands still, so a
// pty's reader stamps each piece when it arrives.
inline bool until(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QElapsedTimer clock;
    clock.start();
    bool ok = done();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        ok = done();
        if (ok || clock.elapsed() > timeoutMs) loop.quit();
    });
    if (!ok) {
        check.start(1);
        loop.exec();
    }
    return ok;
}

} // namespace RunLoop
