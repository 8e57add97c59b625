#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// A thread that belongs to one owner, an object of the window's thread: work that grows with a
// file runs there while the window answers, hands what it found back to the owner's thread, and
// ends with the owner. The owner's end asks the work to stop and waits for it at most a bound; a
// work still inside one step after that (a disk that does not answer) is left to end on its own:
// what it works on is its own, shared with it, and nothing it hands back arrives any more.
class OwnedThread {
public:
    // What the work sees of its thread.
    class Job {
    public:
        // The owner asks the work to end: it gives up at its next step.
        bool stopping() const;
        const std::atomic<bool>& stopFlag() const;
        // Runs `f` on the owner's thread, from its event loop, unless the owner has ended the work
        // (or gone) before it runs.
        void post(std::function<void()> f) const;

        struct State;

    private:
        friend class OwnedThread;
        explicit Job(std::shared_ptr<State> state)
            : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    // `owner` receives what the work hands back and outlives this object (a member of it).
    OwnedThread(QObject* owner, int endBoundMs);
    ~OwnedThread(); // end(endBoundMs)
    OwnedThread(const OwnedThread&) = delete;
    OwnedThread& operator=(const OwnedThread&) = delete;

    // Starts `work` on a thread of its own; what it gives back at its end is run on the owner's
    // thread as Job::post runs it, once the work counts as ended (so it may start the next one).
    // False (nothing started) while an earlier work runs or the thread cannot be made.
    bool start(std::function<std::function<void()>(const Job&)> work);
    bool running() const;
    // Asks the work under way to stop at its next step; what it hands back still arrives.
    void stop();
    // Asks the work under way to stop, drops what it has handed back and not yet delivered, and
    // waits at most `ms` for it to end; true when it has ended (or none ran).
    bool end(int ms);
    int endBoundMs() const { return endBoundMs_; }

private:
    QObject* owner_;
    int endBoundMs_;
    std::shared_ptr<Job::State> state_;
    std::thread thread_;
};

// Calls `end` when the program's event loop ends (a quit), unless `owner` has gone: a window, or a
// run it owns, is not deleted at a quit, but a thread it owns ends with the loop.
void EndWithTheLoop(QObject* owner, std::function<void()> end);
