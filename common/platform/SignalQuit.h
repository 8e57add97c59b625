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
// that comes before the event loop runs waits in the pipe until it does (or until checkNow()).
//
// Nobody may be there to answer once a signal came (a logout): from then on every message and
// question of the Notifier goes to standard error and the log instead of a window. A signal that
// comes while there is no quit yet (the program cannot quit before its windows exist) is held: the
// box shown at that moment is closed, received() says so, so the start-up ends at its next step,
// and setQuit() runs the quit once the program can quit. One object per process; its end puts the
// handlers back that were there before it.
class SignalQuit : public QObject {
public:
    explicit SignalQuit(std::function<void(int signal)> quit = {}, QObject* parent = nullptr);
    ~SignalQuit() override;
    SignalQuit(const SignalQuit&) = delete;
    SignalQuit& operator=(const SignalQuit&) = delete;

    // Whether the handlers are in place (false when the pipe could not be made: the signals then
    // keep their usual effect).
    bool installed() const { return installed_; }

    // The quit from now on. A signal held meanwhile runs it once, on the next turn of the event
    // loop (so that a quit asked for at start-up meets the windows the start-up shows).
    void setQuit(std::function<void(int signal)> quit);
    // Whether a quit signal has come.
    bool received() const { return received_ != 0; }
    // Reads the signals that came meanwhile now, outside the event loop (a start that waits).
    void checkNow() { readPipe(); }
    // Closes the boxes shown now as their close button would (a message's OK, a question's cancel):
    // a box at start-up waits for a click that may never come.
    static void closeBoxes();

private:
    void readPipe();
    void take(int signal);

    std::function<void(int)> quit_;
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
    int received_ = 0;  // the first signal, 0 before
    bool held_ = false; // one came while there was no quit
};
