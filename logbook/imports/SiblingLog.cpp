#include "logbook/imports/SiblingLog.h"

#include "common/platform/EndWithTheLoop.h"
#include "common/platform/OwnedThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace Imports {

namespace {

// The rows the thread has ready before it wakes a run that waits: one turn of the loop takes
// many rows rather than one each.
constexpr std::size_t kWakeRows = 256;

} // namespace

struct SiblingLog::Shared {
    Pindral::LogFile log;
    std::mutex mutex; // guards the members below
    std::condition_variable room;
    std::deque<Pindral::Row> rows;
    bool ended = false, failed = false;
    bool wanted = false; // the run found no row and waits for rowsReady()
    bool stop = false;
    QString error;

    // On the thread: reads the rows, waking the run through `job`. Nothing of `owner` is touched
    // there: it only receives what `job` hands back.
    void readRows(SiblingLog* owner, const OwnedThread::Job& job);
    // Tells the run (on the owner's thread) that the rows it waits for are there; under `mutex`.
    void wake(SiblingLog* owner, const OwnedThread::Job& job);
};

SiblingLog::SiblingLog(QObject* parent)
    : QObject(parent)
    , shared_(std::make_shared<Shared>())
    , thread_(std::make_unique<OwnedThread>(this, kEndMs)) {
    // The window and the run that own this object may outlive the event loop (the program's end
    // does not delete them); the thread never does.
    EndWithTheLoop(this, [this] { stop(); });
}

SiblingLog::~SiblingLog() {
    stop();
    // The log's copy may be large: its close is no work for the window's thread.
    OwnedThread::LetGo(std::move(shared_));
}

qint64 SiblingLog::copied() const {
    return shared_->log.Copied();
}

bool SiblingLog::isOpen() const {
    return !checking_ && result_ == Pindral::LogFile::Check::Ok && shared_->log.IsOpen();
}

qint32 SiblingLog::maxQSO() const {
    return checking_ ? 0 : shared_->log.maxQSO();
}

void SiblingLog::stop() {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->room.notify_all();
    shared_->log.Interrupt();
    thread_->end(kEndMs);
    stopped_ = true;
    if (checking_) {
        checking_ = false;
        result_ = Pindral::LogFile::Check::Stopped;
        message_.clear();
    }
}

void SiblingLog::check(const QString& path) {
    if (checking_ || rowsStarted_ || thread_->running() || stopped_) return;
    checking_ = true;
    const bool started =
        thread_->start([this, path, shared = shared_](const OwnedThread::Job&) -> std::function<void()> {
            const Pindral::LogFile::Check result = shared->log.Open(path);
            // On this object's thread, unless it ended the check first.
            return [this, result] {
                checking_ = false;
                result_ = result;
                message_ = shared_->log.Refusal();
                emit checked();
            };
        });
    if (started) return;
    // After check() has returned, as a check's end comes.
    QMetaObject::invokeMethod(
        this,
        [this] {
            checking_ = false;
            result_ = Pindral::LogFile::Check::Unreadable;
            message_ = QStringLiteral("The file cannot be read: no thread could be started for the check");
            emit checked();
        },
        Qt::QueuedConnection);
}

bool SiblingLog::startRows() {
    if (!isOpen() || rowsStarted_ || stopped_) return false;
    rowsStarted_ = true;
    const bool started =
        thread_->start([this, shared = shared_](const OwnedThread::Job& job) -> std::function<void()> {
            shared->readRows(this, job);
            return nullptr;
        });
    if (!started) {
        const std::lock_guard lock(shared_->mutex);
        shared_->failed = true;
        shared_->error = QStringLiteral("no thread could be started for the rows");
    }
    return true;
}

void SiblingLog::Shared::readRows(SiblingLog* owner, const OwnedThread::Job& job) {
    const bool selected = log.SelectAll();
    Pindral::Row row;
    for (;;) {
        const bool got = selected && log.NextRow(row);
        std::unique_lock lock(mutex);
        if (!got) {
            if (!selected || log.Failed()) {
                failed = true;
                error = log.ErrorMessage();
            } else {
                ended = true;
            }
            wake(owner, job);
            return;
        }
        room.wait(lock, [&] { return rows.size() < kMostRowsHeld || stop; });
        if (stop) {
            failed = true;
            error = QStringLiteral("interrupted");
            return;
        }
        rows.push_back(std::move(row));
        wake(owner, job);
    }
}

void SiblingLog::Shared::wake(SiblingLog* owner, const OwnedThread::Job& job) {
    if (!wanted || (rows.size() < kWakeRows && !ended && !failed)) return;
    wanted = false;
    job.post([owner] { emit owner->rowsReady(); });
}

SiblingLog::Next SiblingLog::next(Pindral::Row& row) {
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->rows.empty()) {
        row = std::move(shared_->rows.front());
        shared_->rows.pop_front();
        ++given_;
        // Half empty: the thread (which waits once the rows held are many) reads on.
        if (shared_->rows.size() == kMostRowsHeld / 2) shared_->room.notify_one();
        return Next::Row;
    }
    if (shared_->failed) return Next::Failed;
    if (shared_->ended) return Next::End;
    shared_->wanted = true;
    return Next::Wait;
}

QString SiblingLog::errorMessage() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->error;
}

} // namespace Imports
