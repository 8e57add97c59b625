#include "logbook/db/DBModul_IndexBuilder.h"

#include "logbook/db/DBModul_CleanClose.h"

#include "common/platform/EndWithTheLoop.h"
#include "common/platform/Logging.h"
#include "common/platform/OwnedThread.h"

#include <chrono>
#include <thread>

namespace DBModul {

IndexBuilder::IndexBuilder(QObject* window, const IndexSpec& spec)
    : QObject(window)
    , spec_(spec)
    , thread_(std::make_unique<OwnedThread>(this, kEndMs)) {
    EndWithTheLoop(this, [this] { thread_->end(kEndMs); });
}

IndexBuilder::~IndexBuilder() = default;

bool IndexBuilder::building() const {
    return thread_->running();
}

void IndexBuilder::build(const QString& logFile, std::function<void()> there) {
    const std::function<void()> observer = stepObserver;
    const IndexSpec& spec = spec_;
    // A build for the log opened before gives way at its next step, and this one starts after it.
    thread_->startNewest([logFile, observer, &spec,
                          there = std::move(there)](const OwnedThread::Job& job) -> std::function<void()> {
        const auto keepGoing = [&job] { return !job.stopping(); };
        IndexBuildProgress progress;
        for (;;) {
            const IndexMade made = BuildIndexGivingWay(logFile, spec, progress, keepGoing, observer);
            if (made != IndexMade::Later) {
                qCDebug(lcDb()) << spec.name << "of" << logFile
                                << (made == IndexMade::There ? "there" : "not made");
                const bool carry = !progress.madeFrom.isEmpty() && !progress.madeTo.isEmpty();
                // Told only of an index this build made: one the log had already changes nothing
                // the opening did not see.
                const bool tell = made == IndexMade::There && there && !progress.madeTo.isEmpty();
                if (!carry && !tell) return {};
                // The count of the log's QSOs the opening took (the count line) still holds: kept,
                // the next opening need not count a million QSOs on the window's thread again.
                return [logFile, from = progress.madeFrom, to = progress.madeTo, carry, tell, there] {
                    if (carry) CarryKnownQSOCountPastLayoutChange(logFile, from, to);
                    if (tell) there();
                };
            }
            for (int waited = 0; waited < kRetryMs; waited += 20) {
                if (job.stopping()) return {};
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    });
}

} // namespace DBModul
