#include "logbook/db/DBModul_MigrationRun.h"

#include "common/platform/ChildOf.h"
#include "common/platform/EndWithTheLoop.h"
#include "common/platform/OwnedThread.h"

namespace DBModul {

MigrationRun& MigrationRun::of(QObject* owner) {
    return ChildOf<MigrationRun>(owner);
}

MigrationRun::MigrationRun(QObject* owner)
    : QObject(owner)
    , thread_(std::make_unique<OwnedThread>(this, kEndMs)) {
    EndWithTheLoop(this, [this] { thread_->end(kEndMs); });
}

MigrationRun::~MigrationRun() = default;

bool MigrationRun::running() const {
    return thread_->running();
}

bool MigrationRun::start(const QString& file, int version, std::function<void(const MigrationResult&)> done) {
    if (thread_->running()) return false;
    auto away = std::make_shared<detail::StepAway>(detail::StepAwayFromHere());
    return thread_->start([file, version, away, done = std::move(done)](
                              const OwnedThread::Job& job) -> std::function<void()> {
        away->stop = &job.stopFlag();
        away->post = [&job](std::function<void()> f) { job.post(std::move(f)); };
        const MigrationResult r = detail::StepFromAway(file, version, *away);
        away->post = {};
        away->stop = nullptr;
        return [away, r, done] {
            for (const std::function<void()>& f : std::exchange(away->later, {}))
                f();
            if (done) done(r);
        };
    });
}

} // namespace DBModul
