#pragma once

#include "common/platform/SignalQuit.h"
#include "common/platform/SingleInstance.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

// The start and the quit of a program, the same for each: the quit signals are taken from the first
// moment (held until the program can quit, see SignalQuit), the program claims its single instance,
// a start that meets a quitting instance waits for it with a line on standard error and a small
// notice, and what the start has to say before its windows exist is said through the Notifier.
//
// Whatever comes first, a quit signal ends the program: during the claim and its boxes the start
// ends at once (exit code 0); once setQuit() has been called the signal runs the program's own
// quit, and run() enters the event loop only while no quit has ended the program already.
class ProgramStart {
public:
    explicit ProgramStart(const QString& program);
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // Claims the single instance for `files`: nothing when this start goes on, else the exit code
    // it ends with (handed to the running instance, the quitting one did not end in time, a quit
    // signal). A guard that cannot be used is said, and the start goes on. The Notifier that shows
    // the boxes is installed before.
    std::optional<int> claim(const QStringList& files = {});

    // The program's own quit, from now on the one a quit signal runs. `atStartUp`: the quit also
    // copes with a start-up that has not reached the event loop (it ends what start-up shows);
    // otherwise a signal before run() is held until run() enters the loop, and a box shown
    // meanwhile is closed. A signal that came before setQuit runs it on the loop's next turn.
    void setQuit(std::function<void()> quit, bool atStartUp = false);
    // The program's quit has begun (its quit sequence says so): what holds the windows for a
    // moment (a keyring call at start-up) no longer keeps them from closing, or the quit would stop.
    static void quitBegins();
    static bool quitHasBegun();
    // Says in the log that the main window is up (what a script or a test waits for).
    static void mainWindowShown();
    // The event loop; a quit held for it runs on its first turn.
    int run();

    SingleInstance& instance() { return instance_; }

    // What a start says while it waits for a quitting instance.
    static QString waitingText(const QString& program);

private:
    bool waitStep(bool first);

    QString program_;
    SignalQuit signals_;
    SingleInstance instance_;
    std::unique_ptr<QWindow> notice_;
    std::function<void()> quit_;
    bool inLoop_ = false, heldForLoop_ = false;
};
