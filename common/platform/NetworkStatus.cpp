#include "common/platform/NetworkStatus.h"

#include "common/platform/Resets.h"

namespace {

std::optional<bool> gFixed;
const Resets::Registration kReset(QStringLiteral("NetworkStatus"), [] { gFixed.reset(); });

} // namespace

bool NetworkStatus::fromReachability(QNetworkInformation::Reachability r) {
    return r != QNetworkInformation::Reachability::Disconnected;
}

bool NetworkStatus::available() {
    if (gFixed) return *gFixed;
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) return true;
    const QNetworkInformation* info = QNetworkInformation::instance();
    return !info || fromReachability(info->reachability());
}

void NetworkStatus::setFixed(std::optional<bool> up) {
    gFixed = up;
}
