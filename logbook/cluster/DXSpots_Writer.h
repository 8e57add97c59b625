#pragma once

// The thread that writes the spot saves into the store, so that a slow disk or another program
// holding the store's lock never holds the window. Its owner (the application object) creates it
// and ends it in the quit sequence; SaveDX hands its saves to the newest writer that exists.
//
// The window's thread hands the saves of each event-loop turn over in order; the thread writes them
// in that order, what waited meanwhile together in one transaction. A write refused because another
// connection holds the store's lock is kept at the head of the queue and tried again, in order,
// until it is written: nothing is lost while the lock clears in time. Only when the end's bound
// passes with saves still unwritten is the operator told, once.

#include "logbook/cluster/DXSpots.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace DXSpots {

struct Outcome;

class Writer {
public:
    // How long the end of a writer (the quit) waits for the store, in all.
    static constexpr int kEndMs = 10000;

    Writer();
    // Ends what End has not: without End, waits for the saves handed over at most kEndMs; after an
    // End (a quit whose program ended before the end did), no more than what is left of its bound,
    // and then finishes that end as End would, telling the operator and running its `done`. A
    // thread still inside a write then is left to the end of the process (its state goes with it),
    // with no half-built store left in the data folder.
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The writer SaveDX hands its saves to: the newest one alive, or none.
    static Writer* current();

    // The quit's end: hands over the saves waiting for this turn (and at once any save made from now
    // on), and runs `done` on the window's thread once every save is written or `boundMs` has
    // passed, whichever comes first; the window's thread keeps running meanwhile. When the bound
    // passes first, the operator is told once how many spots were not saved and why, and a store
    // that was being built aside is removed. With nothing to write, `done` runs before End returns.
    // A second End only adds its `done` to the first's.
    void End(std::function<void()> done, int boundMs = kEndMs);
    // End has been called / has finished.
    bool ending() const { return ending_; }
    bool ended() const { return ended_; }

    // --- For the store (DXSpots_Store) ---------------------------------------------------------
    // Queues the saves for `path`.
    void handOver(const QString& path, std::vector<DxSpotRecord> records);
    // Waits on the calling thread until every save handed over so far is written, at most `ms`;
    // false when some are not.
    bool waitWritten(int ms);
    // The saves handed over and not written yet; see UnwrittenSaves().
    size_t unwritten() const;
    std::vector<DxSpotRecord> unwrittenBeyond(const QString& path, qint64 newestRowid) const;
    // Whether the window's thread waits for the store now.
    bool windowWaits() const;
    // Drops what waits to be written and the outcomes not yet taken, also those of the write under
    // way (a new run of the program).
    void forget();
    // The outcomes of the writes since the last call.
    std::vector<Outcome> takeOutcomes();
    // The reason the head of the queue waits: the engine's message of the last refused write, empty
    // while nothing was refused.
    QString refusal() const;
    // The thread's state, shared with the thread (which may outlive the object, see above), and
    // what runs on the window's thread after the thread has written.
    struct Shared;
    void written();

private:
    void finishEnd();
    // The saves of this turn of the event loop that SaveDX holds, handed over now (the newest
    // writer only: it is the one SaveDX hands to).
    void handOverThisTurn();
    void giveUp();

    std::shared_ptr<Shared> d_;
    std::thread thread_;
    // Timers of the end, on the window's thread; gone with the writer.
    std::unique_ptr<QObject> context_;
    std::vector<std::function<void()>> endDone_;
    bool ending_ = false, ended_ = false;
    QDeadlineTimer deadline_; // of End
    int boundMs_ = kEndMs;
};

} // namespace DXSpots
