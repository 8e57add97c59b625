#include "logbook/cluster/ReconnectPolicy.h"

#include <algorithm>

void ReconnectPolicy::attemptStarted(qint64) {
    running_ = true;
    wasConnected_ = false;
}

void ReconnectPolicy::connected(qint64 now) {
    wasConnected_ = true;
    connectedAt_ = now;
}

void ReconnectPolicy::ended(qint64 now) {
    if (!running_) return;
    running_ = false;
    endedAt_ = now;
    if (wasConnected_ && now - connectedAt_ >= qint64(kHealthyMs * scale_))
        failures_ = 0;
    else
        ++failures_;
}

void ReconnectPolicy::clear() {
    running_ = false;
    endedAt_ = -1;
    failures_ = 0;
}

qint64 ReconnectPolicy::waitMs() const {
    if (failures_ == 0) return 0;
    qint64 wait = kFirstWaitMs;
    for (int i = 1; i < failures_ && wait < kMaxWaitMs; ++i)
        wait *= 2;
    return qint64(std::min(wait, kMaxWaitMs) * scale_);
}

bool ReconnectPolicy::mayAttempt(qint64 now) const {
    if (running_) return false;
    if (endedAt_ < 0) return true;
    return now - endedAt_ >= waitMs();
}
