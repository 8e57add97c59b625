#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

// SIGTERM (what the desktop sends every program at logout and shutdown), SIGHUP (the terminal that
// started the program is gone) and SIGINT (Ctrl+C) become the program's ordinary quit, the one its
// Quit menu item runs, instead of ending it on the spot.
//
// The signal handler only writes the signal's number into a pipe; a QSocketNotifier on the pipe's
// other end runs `quit` on the thread that created this object, inside its event loop. A signal
// that comes before the event loop runs waits in the pipe until it does. One object per process;
// its end puts the handlers back that were there before it.
class SignalQuit : public QObject {
public:
    explicit SignalQuit(std::function<void(int signal)> quit, QObject* parent = nullptr);
    ~SignalQuit() override;
    SignalQuit(const SignalQuit&) = delete;
    SignalQuit& operator=(const SignalQuit&) = delete;

    // Whether the handlers are in place (false when the pipe could not be made: the signals then
    // keep their usual effect).
    bool installed() const { return installed_; }

private:
    void readPipe();

    std::function<void(int)> quit_;
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};
