#include "logbook/imports/FileWork.h"

#include "common/platform/OwnedThread.h"

#include <system_error>

namespace Imports {

FileWork::FileWork(QObject* parent)
    : QObject(parent) {
    EndWithTheLoop(this, [this] { stop(); });
}

FileWork::~FileWork() {
    stop();
}

bool FileWork::start(Work work) {
    if (running_ || thread_.joinable()) return false;
    stop_ = false;
    try {
        thread_ = std::thread([this, work = std::move(work)] {
            work(stop_);
            // On this object's thread, after start() has returned; dropped if the object goes
            // first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (thread_.joinable()) thread_.join();
                    if (!running_) return; // stopped meanwhile
                    running_ = false;
                    emit done();
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        return false;
    }
    running_ = true;
    return true;
}

void FileWork::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    running_ = false;
}

} // namespace Imports
