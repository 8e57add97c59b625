#include "logbook/media/MediaListIndex.h"

#include "common/platform/Logging.h"
#include "logbook/db/DBModul_MediaStore.h"
#include "logbook/db/LogDatabase.h"

#include <chrono>
#include <thread>

namespace {

// A wait of the window's for the log as recent as this ends the build.
constexpr int kWaitedMs = 100;

} // namespace

MediaListIndex& MediaListIndex::of(QObject* window) {
    if (auto* index = window->findChild<MediaListIndex*>(QString(), Qt::FindDirectChildrenOnly)) return *index;
    return *new MediaListIndex(window);
}

MediaListIndex::MediaListIndex(QObject* window)
    : QObject(window)
    , thread_(this, kEndMs) {
    EndWithTheLoop(this, [this] { thread_.end(kEndMs); });
}

void MediaListIndex::build(const QString& logFile) {
    thread_.end(kEndMs);
    const std::function<void()> observer = stepObserver;
    thread_.start([logFile, observer](const OwnedThread::Job& job) -> std::function<void()> {
        const auto keepGoing = [&job, &observer] {
            if (observer) observer();
            return !job.stopping() && !DBModul::LogDatabase::SomeoneWaited(kWaitedMs);
        };
        for (;;) {
            const DBModul::ListIndex made = DBModul::AddMediaListIndex(logFile, keepGoing);
            if (made != DBModul::ListIndex::Later) {
                qCDebug(lcMedia) << "attachment list index of" << logFile
                                 << (made == DBModul::ListIndex::There ? "there" : "not made");
                return {};
            }
            for (int waited = 0; waited < kRetryMs; waited += 20) {
                if (job.stopping()) return {};
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    });
}
