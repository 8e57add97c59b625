// DXSpots_Writer: the thread that writes the spot saves, its retries at a busy store and its end.
#include "logbook/cluster/DXSpots_Writer.h"
#include "logbook/cluster/DXSpots_Internal.h"

#include "common/platform/Logging.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace DXSpots {

namespace {

// The writers alive, oldest first; the newest takes the saves.
std::vector<Writer*>& writers() {
    static std::vector<Writer*> list;
    return list;
}

// The pause before a refused write is tried again: growing from the first to the last, so a lock
// that clears at once costs little and a long one costs no busy thread.
constexpr int kFirstPauseMs = 50, kLastPauseMs = 1000;

} // namespace

struct Batch {
    QString path;
    std::vector<DxSpotRecord> records;
    quint64 generation = 0;
};

struct Writer::Shared {
    mutable std::mutex m;
    std::condition_variable wake, written;
    std::deque<Batch> queue;
    // The batch being written, and the rowid of its last row once inserted (0 before).
    std::shared_ptr<const Batch> current;
    qint64 currentLastRowid = 0;
    size_t inFlight = 0;
    int waiters = 0;
    // stop: end once everything is written; abandoned: end now, what waits is dropped.
    bool stop = false, abandoned = false, deliveryPosted = false;
    quint64 generation = 0;
    std::vector<Outcome> outcomes;
    QString refusal;
    // The temporary files of a store being built aside.
    QString building;
    // The writer object, read and written on the window's thread only.
    Writer* owner = nullptr;

    bool allWritten() const { return queue.empty() && inFlight == 0; }

    // Removes a store being built aside with its journal (under the lock).
    void removeBuilding() {
        if (building.isEmpty()) return;
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-journal"));
        building.clear();
    }
};

namespace {

void run(const std::shared_ptr<Writer::Shared>& d) {
    std::unique_lock lock(d->m);
    int pauseMs = 0;
    const BuildWatch watch{
        [d](const QString& temp) {
            std::lock_guard inner(d->m);
            if (d->abandoned) return false;
            d->building = temp;
            return true;
        },
        [d](const std::function<void()>& moveIntoPlace) {
            // Under the lock, so that an end that gives up either removes the file or finds it
            // in place, never half of each.
            std::lock_guard inner(d->m);
            if (d->abandoned) return false;
            moveIntoPlace();
            return true;
        },
        [d] {
            std::lock_guard inner(d->m);
            d->building.clear();
        },
    };
    for (;;) {
        if (pauseMs > 0)
            d->wake.wait_for(lock, std::chrono::milliseconds(pauseMs), [&] { return d->abandoned; });
        d->wake.wait(lock, [&] { return d->abandoned || d->stop || !d->queue.empty(); });
        if (d->abandoned || d->queue.empty()) break;
        auto batch = std::make_shared<Batch>(std::move(d->queue.front()));
        d->queue.pop_front();
        while (!d->queue.empty() && d->queue.front().path == batch->path &&
               d->queue.front().generation == batch->generation) {
            for (DxSpotRecord& r : d->queue.front().records)
                batch->records.push_back(std::move(r));
            d->queue.pop_front();
        }
        d->inFlight = batch->records.size();
        d->current = batch;
        d->currentLastRowid = 0;
        lock.unlock();
        // Only read from here on, also by the window's thread (unwrittenBeyond).
        std::vector<Outcome> outcomes = WriteRecords(
            batch->path, batch->records,
            [&d](qint64 lastRowid) {
                std::lock_guard inner(d->m);
                // Given up meanwhile: the operator has been told these spots are not saved, so
                // they are not (the transaction is rolled back, its journal with it).
                if (d->abandoned) throw std::runtime_error("the store's writing has ended");
                d->currentLastRowid = lastRowid;
            },
            watch);
        lock.lock();
        d->inFlight = 0;
        d->current.reset();
        const bool refused = !outcomes.empty() && outcomes.back().kind == Outcome::Busy;
        if (batch->generation != d->generation || d->abandoned) {
            pauseMs = 0;
        } else if (refused) {
            // Kept at the head, so it goes before every later save; the saves queued meanwhile
            // join it at the next try.
            d->refusal = outcomes.back().detail;
            d->queue.push_front(std::move(*batch));
            pauseMs = std::clamp(pauseMs * 2, kFirstPauseMs, kLastPauseMs);
            qCDebug(lcCluster) << "spot store busy, tried again in" << pauseMs << "ms:" << d->refusal;
        } else {
            pauseMs = 0;
            d->refusal.clear();
            for (Outcome& o : outcomes)
                d->outcomes.push_back(std::move(o));
            if (!d->deliveryPosted)
                if (QCoreApplication* app = QCoreApplication::instance()) {
                    d->deliveryPosted = true;
                    std::weak_ptr<Writer::Shared> weak = d;
                    QMetaObject::invokeMethod(
                        app,
                        [weak] {
                            if (const auto s = weak.lock(); s && s->owner) s->owner->written();
                        },
                        Qt::QueuedConnection);
                }
        }
        d->written.notify_all();
    }
    d->written.notify_all();
}

} // namespace

Writer::Writer()
    : d_(std::make_shared<Shared>())
    , context_(std::make_unique<QObject>()) {
    d_->owner = this;
    thread_ = std::thread([d = d_] { run(d); });
    writers().push_back(this);
}

Writer::~Writer() {
    if (ending_ && !ended_) {
        // The quit's end, which the program left to here (its event loop has returned): what is
        // left of its bound is waited for on this thread, and the end is told as End tells it.
        waitWritten(int(deadline_.remainingTime()));
        finishEnd();
    } else if (!ended_) {
        // An owner that ends without its quit: what waits is written first, within the bound.
        handOverThisTurn();
        waitWritten(kEndMs);
        DeliverOutcomes(takeOutcomes(), true);
        if (const size_t n = unwritten(); n > 0) {
            qCWarning(lcCluster) << n
                                 << "spot(s) not saved: the store did not finish writing within the bound";
            giveUp();
        }
    }
    bool idle = false;
    {
        std::unique_lock lock(d_->m);
        d_->stop = true;
        d_->wake.notify_all();
        // A write that another connection's lock refuses ends within the engine's own wait and is
        // rolled back, its journal with it: that long is waited for, or the process would end in
        // the middle and leave the journal beside the store. A write the disk holds is not.
        if (d_->inFlight > 0 && !d_->refusal.isEmpty())
            d_->written.wait_for(lock, std::chrono::milliseconds(2 * kWriteBusyMs),
                                 [this] { return d_->inFlight == 0; });
        idle = d_->inFlight == 0;
    }
    if (idle) {
        thread_.join();
    } else {
        // Inside a write that the disk does not finish: the thread keeps its state and ends with the
        // process; nothing it builds is moved into place any more.
        giveUp();
        thread_.detach();
    }
    d_->owner = nullptr;
    std::erase(writers(), this);
}

Writer* Writer::current() {
    return writers().empty() ? nullptr : writers().back();
}

void Writer::End(std::function<void()> done, int boundMs) {
    if (done) endDone_.push_back(std::move(done));
    if (ended_) {
        finishEnd();
        return;
    }
    if (ending_) return;
    ending_ = true;
    boundMs_ = boundMs;
    deadline_.setRemainingTime(boundMs);
    handOverThisTurn();
    {
        std::lock_guard lock(d_->m);
        if (d_->allWritten()) {
            // Nothing left: the quit goes on at once.
        } else {
            QTimer::singleShot(boundMs, context_.get(), [this] { finishEnd(); });
            return;
        }
    }
    finishEnd();
}

void Writer::written() {
    DeliverOutcomes(takeOutcomes(), false);
    if (ending_ && !ended_ && unwritten() == 0) finishEnd();
}

void Writer::finishEnd() {
    if (!ended_) {
        ended_ = true;
        DeliverOutcomes(takeOutcomes(), false);
        if (const size_t n = unwritten(); n > 0) {
            const QString store = QFileInfo(StorePath()).fileName();
            // The engine's refusal names the store already; the message names it once.
            QString why = refusal();
            if (why.startsWith(store + QStringLiteral(": "))) why = why.mid(store.size() + 2);
            if (why.isEmpty())
                why = QStringLiteral("the disk did not finish writing within %1 s").arg(boundMs_ / 1000.0);
            giveUp();
            qCWarning(lcCluster).noquote() << n << "spot(s) not saved at the quit:" << why;
            TellNotSaved(QStringLiteral("%1 spot(s) could not be saved in %2: %3").arg(n).arg(store, why));
        }
        std::lock_guard lock(d_->m);
        d_->stop = true;
        d_->wake.notify_all();
    }
    for (auto& done : std::exchange(endDone_, {}))
        if (done) done();
}

void Writer::handOverThisTurn() {
    if (current() != this) return;
    std::vector<DxSpotRecord> waiting = TakeWaitingSaves();
    if (!waiting.empty()) handOver(StorePath(), std::move(waiting));
}

void Writer::giveUp() {
    std::lock_guard lock(d_->m);
    d_->abandoned = true;
    d_->queue.clear();
    d_->removeBuilding();
    d_->wake.notify_all();
}

void Writer::handOver(const QString& path, std::vector<DxSpotRecord> records) {
    std::lock_guard lock(d_->m);
    if (d_->abandoned) {
        // The give-up has been told once; the spots that still come until the program ends are
        // counted in the debug log only.
        qCDebug(lcCluster) << records.size() << "spot(s) not saved: the store's writing has ended";
        return;
    }
    d_->queue.push_back({path, std::move(records), d_->generation});
    d_->wake.notify_one();
}

bool Writer::waitWritten(int ms) {
    std::unique_lock lock(d_->m);
    ++d_->waiters;
    const bool done = d_->written.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)),
                                           [this] { return d_->allWritten() || d_->abandoned; });
    --d_->waiters;
    return done && d_->allWritten();
}

size_t Writer::unwritten() const {
    std::lock_guard lock(d_->m);
    size_t n = d_->inFlight;
    for (const Batch& b : d_->queue)
        n += b.records.size();
    return n;
}

std::vector<DxSpotRecord> Writer::unwrittenBeyond(const QString& path, qint64 newestRowid) const {
    std::vector<DxSpotRecord> out;
    std::lock_guard lock(d_->m);
    if (d_->current && d_->current->path == path &&
        (d_->currentLastRowid == 0 || d_->currentLastRowid > newestRowid))
        out = d_->current->records;
    for (const Batch& b : d_->queue)
        if (b.path == path) out.insert(out.end(), b.records.begin(), b.records.end());
    return out;
}

bool Writer::windowWaits() const {
    std::lock_guard lock(d_->m);
    return d_->waiters > 0;
}

void Writer::forget() {
    std::lock_guard lock(d_->m);
    d_->queue.clear();
    d_->outcomes.clear();
    d_->refusal.clear();
    ++d_->generation;
}

std::vector<Outcome> Writer::takeOutcomes() {
    std::lock_guard lock(d_->m);
    d_->deliveryPosted = false;
    return std::exchange(d_->outcomes, {});
}

QString Writer::refusal() const {
    std::lock_guard lock(d_->m);
    return d_->refusal;
}

} // namespace DXSpots
