#pragma once

// One test of this same test program run again in a process of its own, for what a test cannot do
// to its own process: kill it in the middle of a write, signal it as the desktop does, give it
// another environment (no session bus, a sandbox, a display), or see how it ends.
//
// The child is the program with `--gtest_filter=<Suite.Name>`, told its role by an environment
// variable the test sets; its test skips unless the variable is there. The parent here starts it,
// collects what it says on both channels, and waits for it only within bounds (a line it says,
// its end), each wait naming what it waited for when it gives up. While it waits this process's events are handled (a peer or
// a server of the parent's answers the child meanwhile). A child still running when this goes, or
// past the bound of a wait for its end, is killed.
//
//     ChildTest child("PlistKill.ChildHeldInASave");
//     child.set(kFileVar, path);
//     ASSERT_TRUE(child.start());
//     ASSERT_TRUE(child.says("holding", 60000, "the save's hold"));
//     ASSERT_TRUE(child.kill());

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ChildTest {
public:
    // A child's start: a program built with the sanitizers takes a few seconds, a busy machine more.
    static constexpr int kStartMs = 60000;
    // A killed child's end (the system reaps it; a busy machine can take a while).
    static constexpr int kKillMs = 20000;

    // `test`: the one test the child runs, "Suite.Name".
    explicit ChildTest(QString test);
    ~ChildTest();
    ChildTest(const ChildTest&) = delete;
    ChildTest& operator=(const ChildTest&) = delete;

    // What goes before start(). The child's environment is this process's at start(), changed so.
    ChildTest& set(const QString& name, const QString& value);
    ChildTest& unset(const QString& name);
    // A command the program runs inside, such as {"unshare", "--pid", ...} or {"dbus-run-session", "--"}.
    ChildTest& inside(const QStringList& command);
    // Separate channels unless told (merged; or standard error to this process's).
    ChildTest& channels(QProcess::ProcessChannelMode mode);
    // The child gets `signal` when this process ends, however it ends (a runner's time-out).
    ChildTest& endsWithThisProcess(int signal);

    ::testing::AssertionResult start(int ms = kStartMs);
    // Until the child has said a line holding `word` on standard output (to its end); fails when it
    // ends first or `ms` pass.
    // `meanwhile` runs at every turn of the wait (every millisecond or so).
    ::testing::AssertionResult says(const QByteArray& word, int ms, const char* what,
                                    const std::function<void()>& meanwhile = {});
    // Until the child has ended; at the bound it is killed, and the wait fails.
    ::testing::AssertionResult endsWithin(int ms, const char* what = "its end");
    // start() and endsWithin() in one, both within `ms`.
    ::testing::AssertionResult run(int ms, const char* what = "its end");
    // SIGKILL, and the end it brings within `ms`.
    ::testing::AssertionResult kill(int ms = kKillMs);
    // For a child inside a command that forks it (a sandbox's `unshare --fork`): SIGKILL to the
    // program there, and the command's end it brings within `ms`.
    ::testing::AssertionResult killInside(int ms = kKillMs);
    // Sends `signal` (0 when sent, as kill(2)); a child that has ended is not signalled.
    int signal(int signal);

    bool running() const;
    // The child's process id while it runs, else 0.
    qint64 pid() const;
    int exitCode() const;
    QProcess::ExitStatus exitStatus() const;
    // Its test ran to its end and passed (gtest's summary line).
    bool passed() const;
    // It ended by itself with 0, its test passed, and no sanitizer reported on standard error.
    ::testing::AssertionResult passedCleanly() const;
    // What it said on standard output from `word` on to that line's end (the word included); empty
    // when it said no such thing.
    QByteArray line(const QByteArray& word) const;
    // Both channels, for a failure's message (gtest's skip mark defused, so that ctest does not
    // take the parent's failure for a skip).
    std::string said() const;
    // For what the runner does not say (its standard input, the id of a process in a sandbox).
    QProcess& process() { return process_; }

    // What it has said so far on each channel (merged or forwarded: all in out, or none in err).
    QByteArray out, err;

private:
    // Handles events and reads the child until `done` holds or `ms` pass, looking again at least
    // every `sliceMs`; true when it held.
    bool turnUntil(const std::function<bool()>& done, int ms, int sliceMs = 5);
    void collect();
    ::testing::AssertionResult failed(const char* what, int ms, const char* how) const;

    QString test_;
    std::vector<std::pair<QString, QString>> sets_;
    QStringList unsets_, inside_;
    QProcess::ProcessChannelMode mode_ = QProcess::SeparateChannels;
    int deathSignal_ = 0;
    QProcess process_;
};
