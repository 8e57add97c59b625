#pragma once

#include "common/platform/ProgramQuit.h"
#include "common/platform/SignalQuit.h"
#include "common/platform/SingleInstance.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

// The start and the quit of a program, the same for each: the quit signals are taken from the first
// moment, the program claims its single instance, a start that meets a quitting instance waits for
// it with a line on standard error and a small notice, and what the start has to say before its
// windows exist is said through the Notifier. The quit's state is ProgramQuit's; what this object
// holds is the one early signal.
//
// Whatever comes first, a quit signal ends the program: during the claim and its boxes the start
// ends at once (exit code 0). Before the event loop runs, a signal is held: the box shown at that
// moment is closed, and so is every box start-up shows while the quit waits, what would hold the
// start-up waits no longer (ProgramQuit), and the program's quit runs on the loop's first turn.
// Start-up asks ProgramQuit::isComing() before it opens its windows. Once the loop runs, a signal
// runs the program's quit at once.
class ProgramStart : public QObject {
public:
    explicit ProgramStart(const QString& program);
    ~ProgramStart() override;
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // Claims the single instance for `files`: nothing when this start goes on, else the exit code
    // it ends with (handed to the running instance, the quitting one did not end in time, a quit
    // signal). A guard that cannot be used is said, and the start goes on. The Notifier that shows
    // the boxes is installed before.
    std::optional<int> claim(const QStringList& files = {});

    // The program's quit, from now on the one a quit signal runs; it answers whether the quit goes
    // on (false: the program declined it, a question answered No, and runs on: the signalled quit's
    // way of answering ends with it). A signal held meanwhile runs it on the loop's first turn.
    void setQuit(std::function<bool()> quit);
    // Says in the log that the main window is up (what a script or a test waits for).
    static void mainWindowShown();
    // The event loop, entered only while no quit has ended the program already; a quit held for it
    // runs on its first turn. A quit that ended the program before the loop closes what start-up
    // showed since. The program's exit code.
    int run();

    SingleInstance& instance() { return instance_; }

    // What a start says while it waits for a quitting instance.
    static QString waitingText(const QString& program);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool waitStep(bool first);
    void take(int signal);
    void runQuit();
    // A quit that comes before the loop runs: the boxes shown now close, and every one shown later
    // until the loop runs.
    void closeBoxesUntilTheLoop();

    QString program_;
    SignalQuit signals_;
    SingleInstance instance_;
    std::unique_ptr<QWindow> notice_;
    std::function<bool()> quit_;
    // The early signal: one came before the loop, and the quit has not run for it yet.
    bool held_ = false;
    bool closingBoxes_ = false;
    ProgramQuit::Watch watch_;
};
