#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace RunLoop {

// Runs the event loop until `done` holds or `timeoutMs` passes, checking every millisecond, and
// says whether `done` holds at its return. Unlike QTest::qWaitFor, which sleeps between its
// rounds, the loop never stands still, so a pty's reader stamps each piece when it arrives.
inline bool until(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    if (done()) return true;
    const auto over = [&] { return clock.elapsed() > timeoutMs; };
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || over()) loop.quit();
    });
    check.start(1);
    loop.exec();
    // The program's quit (QCoreApplication::exit) ends every event loop, this one with it, often
    // in the same turn that makes `done` hold, and any loop started after it returns at once: the
    // wait then turns the events by hand up to its own end.
    while (!done() && !over())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

} // namespace RunLoop
