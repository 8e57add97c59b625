/*
 * Runs one piece of work at a time on an OwnedThread, with running_ refusing a second start until
 * done() or stop().
 */
#include "logbook/imports/FileWork.h"

#include "common/platform/EndWithTheLoop.h"
#include "common/platform/OwnedThread.h"

namespace Imports {

FileWork::FileWork(QObject* parent)
    : QObject(parent)
    , thread_(std::make_unique<OwnedThread>(this, kEndMs)) {
    EndWithTheLoop(this, [this] { stop(); });
}

FileWork::~FileWork() {
    stop();
}

bool FileWork::start(Work work) {
    if (running_) return false;
    running_ =
        thread_->start([this, work = std::move(work)](const OwnedThread::Job& job) -> std::function<void()> {
            work(job.stopFlag());
            return [this] {
                // Cleared before the signal, so a directly connected slot already finds running()
                // false.
                running_ = false;
                emit done();
            };
        });
    return running_;
}

void FileWork::stop() {
    thread_->end(kEndMs);
    // After an end the returned function no longer runs, so the flag is cleared here.
    running_ = false;
}

} // namespace Imports
