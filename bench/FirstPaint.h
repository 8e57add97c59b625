// The moment a start-up bench stops its clock: the window's first exposure handled, which paints it.
// Polling for the exposure with a time-boxed processEvents would go on handling events for up to its
// time box after the paint, so work a program queues for after its first paint would be counted as
// part of the start.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace bench {

// The CPU time the calling thread has used since it began, in milliseconds. Called on the main
// thread it counts the dynamic loader's work before main as well, and none of the waits for the
// display server or for other threads: on a loaded machine it moves far less than the wall clock.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Runs `painted` right after the first exposure of `w`'s window has been handled (the window is
// painted then), from inside that event, so nothing queued meanwhile has run yet. `painted` is
// expected to end the process; if the window is not painted within `limitMs`, it returns false.
inline bool atFirstPaint(QWidget* w, const QElapsedTimer& since, qint64 limitMs,
                         const std::function<void()>& painted) {
    struct Watch : QObject {
        QWindow* window = nullptr;
        std::function<void()> painted;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o != window || e->type() != QEvent::Expose) return false;
            // The window handles the event itself here (its own filters included), so the paint is
            // done when this returns; the original delivery then stops at this filter.
            window->removeEventFilter(this);
            QCoreApplication::sendEvent(window, e);
            if (window->isExposed()) painted();
            else window->installEventFilter(this);
            return true;
        }
    } watch;
    watch.painted = painted;
    while (!w->windowHandle() && since.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!w->windowHandle()) return false;
    watch.window = w->windowHandle();
    // Already exposed before the watch was on: it was painted then.
    if (watch.window->isExposed()) {
        painted();
        return true;
    }
    watch.window->installEventFilter(&watch);
    while (since.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    watch.window->removeEventFilter(&watch);
    return false;
}

// A reference window's end: at its first paint the time since `since`, the window's width and the
// main thread's CPU time are printed for the bench that launched it, and the process ends. Returns
// only if it was not painted.
inline int reportFirstPaint(QWidget* w, const QElapsedTimer& since) {
    atFirstPaint(w, since, 60000, [&since, w] {
        std::printf("%f %d %f\n", double(since.nsecsElapsed()) / 1e6, w->width(), threadCpuMs());
        std::fflush(stdout);
        std::_Exit(0);
    });
    return 1;
}

} // namespace bench
