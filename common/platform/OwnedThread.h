#pragma once

#include "common/platform/EndWithTheLoop.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The one form of work off the window's thread. Work that grows with a file or a log (a copy, a
// count, a read of rows, a write of a large attachment) runs here, so that the window answers
// meanwhile:
// - started by its owner (start), one work at a time per OwnedThread;
// - progress: the work posts what the window shows (Job::post), or keeps a counter the window
//   reads (an atomic of its own);
// - cancel: stop() asks the work to give up at its next step (Job::stopping, or the flag handed on
//   to a copier or a reader);
// - end within the quit's bound: the owner's end (end(), the destructor, EndWithTheLoop at a quit)
//   waits at most endBoundMs and then leaves a work still inside one step to end on its own — so
//   the work owns what it works on (its captures: shared data, never the owner's members);
// - result to the window: what the work returns runs on the owner's thread once it has ended,
//   unless the owner ended it first;
// - and what is large goes on a thread too: a private copy's, a buffer's last reference is handed
//   to LetGo, as closing a large file whose pages reached the disk takes its time.
// Users that want a signal for the result (Imports::FileWork), or that keep data between the
// thread and the window (Imports::SiblingLog's rows, Imports::SpooledFile's copy), are thin
// objects around one OwnedThread; so are the search list's reading of a result's ids, the custom
// search, the Club Log upload, the HTML view's reading of a large page, the start's reading of the
// user lists, the mail client's sending (SMTPsecure), the exports of the log list and the search
// window (Imports::ExportRun), the paper QSL queue's ADIF file, the log's index builds
// (DBModul::IndexBuilder), the status renewal after an import and the DXCC recount (DBModul::
// StatusRenewal, DBModul::Recount), the compactions that give a log's free pages back
// (DBModul::Compaction), an older log's migration steps (DBModul::MigrationRun), fldigi's
// log import (Imports::FldigiImportRun), the award windows' fills (AwardWindow), every HTTP
// transfer of the three programs (HttpTransfer), the media window's and the drop's picture
// decodes, the HTML view's page pictures, and Cartelle's ADIF read.
//
// The keyring waits on no thread: every read answers in a handler on the window's thread (the
// start's, the log's opening and its services' through WinMain_Online::WithLogPasswords, the
// settings window's, the signed upload's, the mail alerts', the terminal's), and every write and
// removal is handed over (CredentialStore::writeLater, its outcome in a handler): the saves of the
// settings window and the log's station data, the moves of an older log's rows and an older
// settings file's copies (a copy leaves only once the store holds it), the look-ups' session keys.
// The quit waits for what was handed over through CredentialStore::afterWrites: an operator's quit
// up to CredentialStore::kQuitKeepWaitMs (the keyring's unlock prompt is theirs to answer), a
// signalled one up to CredentialStore::kQuitWaitMs from the signal.
//
// What still waits on the window's thread, and why it may:
// - the message boxes and dialogs the operator answers (Notifier): the program waits for the
//   operator's answer, and the keyboard is theirs meanwhile;
// - single turns of the event loop (DoEventsOnce, ProgramStart's
//   wait for a quitting instance before any window): one pass of what is queued, no work;
// - work bounded by the program's own data, not the operator's log or files: the most-wanted
//   list's template (a few hundred entities), Cartelle's check and write of its country lists.
//
// Threads of their own that stay outside the form, and why:
// - the ADIF reader's scan threads (ADIF::detail::SegmentRead): a few threads scanning pieces of
//   one file for the reader's next(), which takes their records in file order while it waits for
//   them; they are steps of the reader's own read, with nothing to hand to a window. Their end is
//   bounded as this form's is: the reader's end stops them at their next record and waits at most
//   SegmentRead::kEndMs, and a thread still inside a read after that ends on its own with what it
//   shares with the read.
// - the ADIF writer's flusher (AdifFileWriter::Flusher): writes the last full buffer while the
//   writer fills the next; the writer waits for it before each buffer and at its end, so it is the
//   writer's own write cut in two. Each of those waits ends within AdifFileWriter::kFlushWaitMs (or
//   at the writer's stop), the file then failed; a thread still inside a write after that ends on
//   its own with the buffer and the descriptor it holds.
// - the font configuration's warm-up (FontConfigWarmUp): reads the system's font configuration from
//   the program's first line, before there is a window or an event loop; its end waits for it.
// - the country tables' load (DXCC::DXCCInitInBackground): reads the program's own country data
//   (about a megabyte, not the operator's log or a file of theirs), and the first use of the tables
//   on the window's thread takes its result at once, which a hand-back through the event loop
//   cannot give; the next load or a reset waits for it.
// - the spot store's writer (DXSpots::Writer): its own queue of saves on one thread, sharing its
//   state with it; bounded at the quit (its End waits at most its bound).
// - the media library's player threads (logbook/media/module: PlayerThread, FrameConverter): the
//   media window's player and an operator's sound file live on a thread with an event loop of its
//   own for as long as their owner does, and a movie's frames are converted on one more; they are
//   not works with an end but the player's home. The owner's end lets its thread end on its own,
//   and the program's end waits for those left at most PlayerThread::kEndMs.
// - the proxy choice's libproxy thread (HttpTransfer): libproxy's JavaScript engines are to run on
//   one thread, so the transfers' works hand it their choices and wait for them, each seeing its
//   own stop meanwhile; it holds nothing of anyone's, and the program's end does not wait for it
//   (an auto-configuration file that never comes would hold it for a minute and more).
// - threads of the libraries themselves: SQLite's sorters while an index is built (DBModul's
//   PRAGMA threads, inside one statement).
// Nothing else starts a thread of its own for work that grows with a file or a log.
//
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
    using Work = std::function<std::function<void()>(const Job&)>;
    bool start(Work work);
    // For a work the operator asks for again before the last one has ended (the next picture, the
    // next page, the next result): starts `work` at once when nothing runs; otherwise the work
    // under way is asked to stop, what it hands back is dropped, and `work` is kept to start when
    // it has ended, in place of any work kept before. So one work runs at a time, however fast they
    // are asked for, and the newest one wins. False (nothing started or kept) only when nothing
    // runs and no thread can be made, as start.
    bool startNewest(Work work);
    // A work runs, or one is kept to start after it.
    bool running() const;
    // Asks the work under way to stop at its next step; what it hands back still arrives. A work
    // kept to start after it is dropped.
    void stop();
    // Asks the work under way to stop, drops what it has handed back and not yet delivered and the
    // work kept after it, and waits at most `ms` for it to end; true when it has ended (or none ran).
    bool end(int ms);
    int endBoundMs() const { return endBoundMs_; }
    // For works whose results hold the toolkit's shared state (a text document holds the
    // application's palette): one that end() leaves running is waited for by the program's end
    // before the application object goes (LeftRunning). Other works, a write stuck on a stalled
    // disk among them, do not hold the program's end.
    void holdsToolkitState() { toolkit_ = true; }

    // Lets go of `last` on a thread of its own (one for the program, taking one after the other):
    // when it is the last reference to a large private copy or buffer, the file is closed and its
    // blocks freed there, not on the window's thread. The program's quit waits for what was handed
    // here at most kLetGoEndMs.
    static constexpr int kLetGoEndMs = 3000;
    static void LetGo(std::shared_ptr<const void> last);
    // Waits at most `ms` until everything handed to LetGo has been let go; true when it has.
    static bool LetGoDone(int ms);

private:
    bool threadRunning() const;
    // On the owner's thread, each time a work has ended.
    void startKept();

    QObject* owner_;
    int endBoundMs_;
    std::shared_ptr<Job::State> state_;
    std::thread thread_;
    Work kept_;
    // What a work's end reaches this object through; gone with it, so that an end that arrives
    // after this object has gone starts nothing.
    std::shared_ptr<OwnedThread*> alive_;
    bool toolkit_ = false;
};
