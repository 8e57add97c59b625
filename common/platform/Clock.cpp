#include "common/platform/Clock.h"

#include "common/platform/Resets.h"

#include <mutex>
#include <optional>

namespace Clock {

namespace {

std::mutex gMutex;
std::optional<QDateTime> gFixed;

const Resets::Registration kReset(QStringLiteral("Clock"), [] { release(); });

} // namespace

QDateTime now() {
    {
        std::lock_guard lock(gMutex);
        if (gFixed) return *gFixed;
    }
    return QDateTime::currentDateTime();
}

QDateTime nowUtc() {
    return now().toUTC();
}

void fix(const QDateTime& moment) {
    std::lock_guard lock(gMutex);
    gFixed = moment;
}

void advance(qint64 msecs) {
    std::lock_guard lock(gMutex);
    if (gFixed) *gFixed = gFixed->addMSecs(msecs);
}

void release() {
    std::lock_guard lock(gMutex);
    gFixed.reset();
}

bool isFixed() {
    std::lock_guard lock(gMutex);
    return gFixed.has_value();
}

} // namespace Clock
