#pragma once

#include <QtGlobal>

#include <functional>

// The program's quit, one per process, whoever asks for it: the Quit command, the main window's
// close, a quit signal (the desktop's SIGTERM at logout, SIGHUP, Ctrl+C's SIGINT), a start-up that
// has to end the program. Everything that behaves differently while the program ends reads this
// state; nothing keeps a copy of its own.
//
// A quit begins once, when the program's quit sequence starts, and ends in one of two ways: the
// program ends (finish), or the program declined it (a question answered No) and runs on as before
// (decline). A quit signal marks the quit as signalled from the moment it comes, even before the
// program can run its sequence: nobody may be there to answer, so from then on every message and
// question of the Notifier goes to standard error instead of a window (Notifier::current), and
// what would hold the program waits no longer (a keyring call gives up). That mode belongs to the
// quit: it ends when the quit is declined, so a program that runs on shows its questions again.
namespace ProgramQuit {

// Begins the quit sequence: false when one has begun already (the sequence then does not run a
// second time).
bool begin();
bool hasBegun();
// The flag itself, to read, for the logbook's `App.appquitt`, which names the same state. Only
// the verbs here change it.
const bool& begunFlag();

// A quit signal came: the quit is signalled until it is declined or the program ends.
void signalled();
bool isSignalled();
// The quit begun, or a signal that asks for one: what waits for something slow gives up now.
bool isComing();
// Milliseconds since the quit came (begun or signalled); 0 while none has.
qint64 msSinceItCame();
// Milliseconds since the first quit signal came; 0 while none has. A signal after an operator's
// quit has its own bound, counted from it: nobody may be there from then on.
qint64 msSinceSignalled();

// The program declined the quit (its question answered No, or what the quit had to do first could
// not be done): the program runs on, and a signalled quit's way of answering ends.
void decline();

// The quit's work is done and the program ends with `code`: the event loop returns; before the
// loop runs, it is not entered (ProgramStart::run).
void finish(int code = 0);
bool isFinished();
int exitCode();

// Whether the event loop runs now (ProgramStart::run says so): a quit finished before it would be
// dropped by the toolkit.
void setLoopRunning(bool running);
bool loopRuns();

// Back to the state a program starts in (no quit begun, signalled or finished): the reset a test
// runs when it lives a second program's life in the same process.
void reset();

// Runs `then` on the window's thread each time a quit comes (begins, or a signal asks for it), for
// as long as the object lives: a wait that would hold the quit ends.
class Watch {
public:
    explicit Watch(std::function<void()> then);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    int id_;
};

} // namespace ProgramQuit
