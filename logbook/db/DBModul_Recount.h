#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class OwnedThread;

namespace DXCC {
struct TablesSnapshot;
}

namespace DBModul {

class RecountView;

// The recount of every QSO's country (Log › Recount DXCCs), off the window's thread on a
// connection of its own: it reads the log in slices (each a short read, giving way while the
// window waits for the log), resolves every QSO again by the country tables as they stood at its
// start, then writes the QSOs whose country changed in slices (each a short transaction of at most
// kWriteSliceRows QSOs, committed early once the window waits for the log, so that a save of the
// window's waits for one row and a commit) and the whole status cache in one last short
// transaction. From the first slice to that last transaction the cache is marked unsure
// (RepairStatusCache). A QSO edited meanwhile keeps its edit; the statuses come from the rows read
// only when no other connection wrote to the log since the read, otherwise from a read of the log
// again (in slices too, before the cache's transaction begins). What it reports reaches `view` on
// the owner's thread: its progress once a slice of kSliceRows QSOs is resolved, the list of changes
// at most kChangesPerTurn rows a turn of the loop. A cancel (the view's BreakSet, or cancel()) or
// the owner's end (a quit, within kEndMs) gives up at the next row or statement, a transaction
// under way rolled back: before the write the log and the cache are as they were; during it the
// QSOs of the slices committed keep their new country and the cache its mark, and a cancel has the
// program's status renewal count the cache again at once (a quit leaves that to the next opening).
class Recount final : public QObject {
    Q_OBJECT
public:
    static constexpr int kEndMs = 1000;
    static constexpr int kChangesPerTurn = 500;
    static constexpr int kSliceRows = 2000;
    static constexpr int kWriteSliceRows = 500;

    // The recount of `owner` (the recount window), made at its first use.
    static Recount& of(QObject* owner);
    explicit Recount(QObject* owner);
    ~Recount() override;

    // Starts the recount of the log open now; `view` (may be null, lives as long as the owner)
    // hears of it, and `done` runs on the owner's thread once: as soon as the log is written
    // (before the changes reach the view), once the recount ended otherwise (cancelled or failed),
    // or as the owner goes while it runs or lists (so `done` must not need the owner); not at the
    // quit. False (nothing started) while one runs.
    bool start(bool keepZones, RecountView* view, std::function<void()> done = {});
    // Asks the recount under way to give up.
    void cancel();
    // A recount runs, or hands its list of changes to the view.
    bool running() const;

    // Where a test sees the work on its thread: after each slice is counted (`rows` counted so
    // far), after each slice is resolved (`rows` resolved so far), after each slice of the statuses
    // read again when the log changed since its read (`rows` resolved), and inside a slice of the
    // write's transactions after each QSO written (`rows` written so far); `stopping` is the work's
    // stop request. Empty unless a test sets it.
    enum class Step { Counted, Resolved, StatusesRead, Writing };
    using Observer = std::function<void(Step step, std::size_t rows, const std::atomic<bool>& stopping)>;
    static void SetObserver(Observer observer);

    struct Change {
        QString call, oldKey, newKey;
    };
    struct Result {
        enum class End { NoLog, Stopped, Failed, Written } end = End::NoLog;
        QString error;               // Failed: the database's text
        std::vector<Change> changes; // Written: the QSOs whose key changed, in the log's order
        int keys = 0;                // Written: the countries of the rebuilt cache
        bool rewritten = false;      // a slice of QSOs was committed (the cache marked until Written)
    };
    // What the work reports while it runs, on its own thread.
    struct Progress {
        std::function<void(qint64 total)> counted;
        std::function<void(qint64 done)> resolved;
    };
    // The work itself on the calling thread, through a connection of its own on `file` (a bench
    // measures it so; the program runs it on the recount's thread).
    static Result Run(const QString& file, bool keepZones, const DXCC::TablesSnapshot& tables,
                      const std::atomic<bool>& stop, const Progress& progress = {});

private:
    void finish();
    void feedChanges();

    std::unique_ptr<OwnedThread> thread_;
    RecountView* view_ = nullptr;
    std::function<void()> done_;
    std::shared_ptr<const Result> result_;
    qint64 total_ = 0;
    std::size_t fed_ = 0;
    bool feeding_ = false;
};

} // namespace DBModul
