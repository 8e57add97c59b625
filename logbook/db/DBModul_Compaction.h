#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class OwnedThread;

namespace SQLite {
class Database;
}

// Giving a log's free pages back to the disk, and rebuilding a file so that nothing of what was
// freed in it stays readable, off the window's thread. A VACUUM rewrites the whole file (seconds for
// a large log, half a minute for one full of movies) and holds it against every other connection
// meanwhile, so it never runs inside a click:
// - one file at a time on the compaction's own thread and connection, in the order asked;
// - a log whose pages can be given back piece by piece (SQLite's incremental vacuum) is compacted
//   in short slices, each a transaction of its own; one that cannot yet gets one VACUUM that makes
//   it so, and every later compaction of it is sliced (an open log's VACUUM waits for the log's
//   next opening: Kind::LogFreePages);
// - a rebuild (Kind::Whole) is made of such slices too, on every file it is asked for: a log open
//   for logging, one about to be opened (an upgrade's) and the backups alike;
// - the window comes first: while its connection waits for the file (or an upgrade step runs), the
//   statement under way gives up (SQLite rolls it back, the file as it was) and the compaction holds
//   until the window has not waited for a second, then begins that statement again (only a
//   VACUUM's last copy into the file cannot be cut: a wait of the window's that comes then waits for
//   it, within its bound, once per log at its switch);
// - no QSO changes: a count of the log's QSOs the window knows stays known across it;
// - the quit ends it within kEndMs: the statement under way is cut, the file as it was before it
//   (a VACUUM in its last copy, which SQLite cannot cut, is left to end on its own; a kill then
//   leaves the journal that puts the file back at its next opening); the compactions it cut or
//   dropped never say they ended, so that whoever asked keeps them owed (a password's rebuilds:
//   DBModul_MyInfo.h).
// Whoever must see that it runs (the media window) watches `changed` and `running`.
namespace DBModul {

class Compaction final : public QObject {
    Q_OBJECT
public:
    static constexpr int kEndMs = 2000;

    enum class Kind {
        // The free pages of a file that is no log go back to the disk (after a deletion).
        FreePages,
        // The whole file is rebuilt, so that older copies of rows left in its free space go too
        // (after a password was blanked): the settings rows written anew, every free page
        // overwritten with zeros, each a slice of its own, and the pages given back after when the
        // file gives them back piece by piece. A quit between two slices leaves the file sound,
        // the rebuild owed, and its next run (or any compaction of the file) ends what it left.
        Whole,
        // A log's free pages go back (after its attachments were deleted) while it is open for
        // logging: piece by piece. A log that cannot yet (auto_vacuum 0, as every older log) is not
        // rebuilt then, since that rebuild holds the file against the window's saves for as long
        // as it copies: the log records in itself that it owes the switch (SwitchOwed), and its
        // next opening runs it (Switch) before the log opens.
        LogFreePages,
        // The owed switch of a log to pages given back piece by piece: one VACUUM, then the debt
        // taken out of the log. Run at the log's opening, while no connection of the window's
        // uses it; a quit that cuts it leaves the log as it was and the switch owed.
        Switch,
    };
    // Whether `file` owes its switch (its own record of the debt, and its pages not yet given back
    // piece by piece). False too when it cannot be read now: the debt then stays in it for a
    // later opening.
    static bool SwitchOwed(const QString& file);
    // Run on the compaction's connection before the file is compacted (a row to blank, attachments
    // to delete, in transactions of their own); the file is compacted only when it gives true. It
    // may be run again when it gave way to the window (by a statement cut, or by throwing an
    // SQLite::Exception of SQLITE_BUSY once GivesWay holds), so it goes on where it stopped.
    using Before = std::function<bool(SQLite::Database&)>;
    // Run on the window's thread once the file's compaction has ended (done, or the file gone);
    // never when the quit cut it or it was given up, so that what is owed stays owed.
    using Ended = std::function<void()>;
    // Run on the window's thread, in place of `ended`, when the compaction was given up (a full
    // disk, a file that is no database), with SQLite's words: what was asked stays owed.
    using GaveUp = std::function<void(const QString& why)>;

    // The program's compaction (a child of the application, ended at the quit).
    static Compaction& program();
    explicit Compaction(QObject* owner);
    ~Compaction() override;

    // Compacts `file` once what is asked before it has ended. A file already waiting for the same
    // compaction is not asked twice (its `ended` then runs with the waiting one's).
    void compact(const QString& file, Kind kind, Before before = {}, Ended ended = {}, GaveUp gaveUp = {});
    // A compaction runs or waits (of `file`, or of any file when it is empty).
    bool running(const QString& file = {}) const;
    // Ends the compaction under way within kEndMs and drops those waiting.
    void end();

    // A connection of the window's own (not a LogDatabase, which says so itself) waits for a file:
    // the compaction under way gives way to it as to the window's log.
    static void Wanted();
    // Whether a compaction gives way now: the window waits for a file, or an upgrade step runs;
    // on the compaction's thread also once its work is asked to stop (the quit), so that a step
    // before the compaction that writes in slices ends between two of them.
    static bool GivesWay();

    // Tests: called on the compaction's thread at each of its statements' steps (inside it, the
    // file held; `step` 0 as the statement begins), with the work's stop flag, before the step asks
    // whether it must give way.
    using Observer = void (*)(const QString& file, const std::atomic<bool>& stop, int step);
    static void SetObserver(Observer observer);
    // A step before the compaction that writes in slices (a deletion) calls this inside each of
    // its slices' transactions, on the compaction's thread: the observer sees it as this step.
    static constexpr int kSliceStep = -1;
    static void SliceWritten();

signals:
    // A compaction began, or the last one ended.
    void changed();

private:
    struct Job {
        QString file;
        Kind kind;
        Before before;
        std::vector<Ended> ended;
        std::vector<GaveUp> gaveUp;
    };
    void next();

    std::deque<Job> waiting_;
    QString current_;
    std::unique_ptr<OwnedThread> thread_;
};

// While alive, what the connection frees (a deleted row, the old value of an updated one) is
// overwritten with zeros, so that it is not readable in the file before a compaction takes it.
class SecureDelete {
public:
    explicit SecureDelete(SQLite::Database& db);
    ~SecureDelete();
    SecureDelete(const SecureDelete&) = delete;
    SecureDelete& operator=(const SecureDelete&) = delete;

private:
    SQLite::Database& db_;
    int before_;
};

} // namespace DBModul
