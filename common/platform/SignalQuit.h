#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM (what the desktop sends every program at logout and shutdown), SIGHUP (the terminal that
// started the program is gone) and SIGINT (Ctrl+C) become the program's ordinary quit, the one its
// Quit menu item runs, instead of ending it on the spot.
//
// The signal handler only writes the signal's number into a pipe; a QSocketNotifier on the pipe's
// other end hands each signal to `take` on the thread that created this object, inside its event
// loop (or at checkNow()), after marking the quit as signalled (ProgramQuit::signalled: nobody may
// be there to answer from then on). What the signal runs, and when, is the owner's (ProgramStart).
// One object per process; its end puts the handlers back that were there before it.
class SignalQuit : public QObject {
public:
    explicit SignalQuit(std::function<void(int signal)> take, QObject* parent = nullptr);
    ~SignalQuit() override;
    SignalQuit(const SignalQuit&) = delete;
    SignalQuit& operator=(const SignalQuit&) = delete;

    // Whether the handlers are in place (false when the pipe could not be made: the signals then
    // keep their usual effect).
    bool installed() const { return installed_; }
    // Reads the signals that came meanwhile now, outside the event loop (a start that waits).
    void checkNow() { readPipe(); }
    // Closes the boxes shown now as their close button would (a message's OK, a question's cancel):
    // a box at start-up waits for a click that may never come.
    static void closeBoxes();

private:
    void readPipe();

    std::function<void(int)> take_;
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};
