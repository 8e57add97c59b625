#include "common/platform/NetworkStatus.h"
#include "common/platform/Resets.h"

#include <gtest/gtest.h>

using R = QNetworkInformation::Reachability;

TEST(NetworkStatus, OnlyADisconnectedNetworkIsDown) {
    const struct {
        R reachability;
        bool available;
    } cases[] = {{R::Unknown, true}, {R::Disconnected, false}, {R::Local, true}, {R::Site, true}, {R::Online, true}};
    for (const auto& c : cases)
        EXPECT_EQ(NetworkStatus::fromReachability(c.reachability), c.available) << int(c.reachability);
}

TEST(NetworkStatus, AFixedAnswerHoldsUntilTheReset) {
    NetworkStatus::setFixed(false);
    EXPECT_FALSE(NetworkStatus::available());
    NetworkStatus::setFixed(true);
    EXPECT_TRUE(NetworkStatus::available());
    NetworkStatus::setFixed(false);
    Resets::all();
    // Back to the desktop's answer; without a backend that is "available".
    if (!QNetworkInformation::loadDefaultBackend()) {
        EXPECT_TRUE(NetworkStatus::available());
    }
    EXPECT_TRUE(Resets::names().contains("NetworkStatus"));
}
