#include "logbook/imports/SiblingLog.h"

#include "common/platform/OwnedThread.h"

#include <system_error>

namespace Imports {

namespace {

// The rows the thread has ready before it wakes a run that waits: one turn of the loop takes
// many rows rather than one each.
constexpr std::size_t kWakeRows = 256;

} // namespace

SiblingLog::SiblingLog(QObject* parent)
    : QObject(parent) {
    // The window and the run that own this object may outlive the event loop (the program's end
    // does not delete them); the thread never does.
    EndWithTheLoop(this, [this] { stop(); });
}

SiblingLog::~SiblingLog() {
    stop();
}

void SiblingLog::stop() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    room_.notify_all();
    log_.Interrupt();
    if (thread_.joinable()) thread_.join();
    if (checking_) {
        checking_ = false;
        result_ = Pindral::LogFile::Check::Stopped;
        message_.clear();
    }
}

void SiblingLog::check(const QString& path) {
    if (checking_ || rowsStarted_ || thread_.joinable() || stop_.load()) return;
    checking_ = true;
    try {
        thread_ = std::thread([this, path] {
            const Pindral::LogFile::Check result = log_.Open(path);
            // On this object's thread, after check() has returned; dropped if the object goes first.
            QMetaObject::invokeMethod(
                this,
                [this, result] {
                    if (thread_.joinable()) thread_.join();
                    checking_ = false;
                    result_ = result;
                    message_ = log_.Refusal();
                    if (!stop_.load()) emit checked();
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error& e) {
        const QString why = QString::fromLocal8Bit(e.what());
        QMetaObject::invokeMethod(
            this,
            [this, why] {
                checking_ = false;
                result_ = Pindral::LogFile::Check::Unreadable;
                message_ = QStringLiteral("The file cannot be read: ") + why;
                emit checked();
            },
            Qt::QueuedConnection);
    }
}

bool SiblingLog::startRows() {
    if (!isOpen() || rowsStarted_ || stop_.load()) return false;
    rowsStarted_ = true;
    if (thread_.joinable()) thread_.join(); // the check's, which has ended
    try {
        thread_ = std::thread([this] { readRows(); });
    } catch (const std::system_error& e) {
        const std::lock_guard lock(mutex_);
        failed_ = true;
        error_ = QString::fromLocal8Bit(e.what());
    }
    return true;
}

void SiblingLog::readRows() {
    const bool selected = log_.SelectAll();
    Pindral::Row row;
    for (;;) {
        const bool got = selected && log_.NextRow(row);
        std::unique_lock lock(mutex_);
        if (!got) {
            if (!selected || log_.Failed()) {
                failed_ = true;
                error_ = log_.ErrorMessage();
            } else {
                ended_ = true;
            }
            wake(lock);
            return;
        }
        room_.wait(lock, [this] { return rows_.size() < kMostRowsHeld || stop_.load(); });
        if (stop_.load()) {
            failed_ = true;
            error_ = QStringLiteral("interrupted");
            return;
        }
        rows_.push_back(std::move(row));
        wake(lock);
    }
}

void SiblingLog::wake(std::unique_lock<std::mutex>&) {
    if (!wanted_ || (rows_.size() < kWakeRows && !ended_ && !failed_)) return;
    wanted_ = false;
    QMetaObject::invokeMethod(
        this, [this] { emit rowsReady(); }, Qt::QueuedConnection);
}

SiblingLog::Next SiblingLog::next(Pindral::Row& row) {
    const std::lock_guard lock(mutex_);
    if (!rows_.empty()) {
        row = std::move(rows_.front());
        rows_.pop_front();
        ++given_;
        // Half empty: the thread (which waits once the rows held are many) reads on.
        if (rows_.size() == kMostRowsHeld / 2) room_.notify_one();
        return Next::Row;
    }
    if (failed_) return Next::Failed;
    if (ended_) return Next::End;
    wanted_ = true;
    return Next::Wait;
}

QString SiblingLog::errorMessage() const {
    const std::lock_guard lock(mutex_);
    return error_;
}

} // namespace Imports
