#pragma once

#include <QNetworkInformation>

#include <optional>

// Whether a network connection is up, from the desktop's network information. An unknown state
// (no backend, or a backend that cannot tell) counts as available: a request then simply fails,
// which is better than refusing to try.
class NetworkStatus {
public:
    static bool available();
    // What a reachability means for available().
    static bool fromReachability(QNetworkInformation::Reachability r);
    // Tests fix the answer (nullopt: ask the desktop again).
    static void setFixed(std::optional<bool> up);
};
