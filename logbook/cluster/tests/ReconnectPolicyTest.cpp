#include "logbook/cluster/ReconnectPolicy.h"

#include <gtest/gtest.h>

namespace {

TEST(ReconnectPolicy, QuickDeathsDoubleTheWaitUpToFiveMinutes) {
    ReconnectPolicy p;
    qint64 now = 0;
    EXPECT_TRUE(p.mayAttempt(now));
    const qint64 expected[] = {10000, 20000, 40000, 80000, 160000, 300000, 300000};
    for (const qint64 wait : expected) {
        p.attemptStarted(now);
        EXPECT_FALSE(p.mayAttempt(now)) << "never two attempts at a time";
        p.connected(now + 100);
        p.ended(now + 500); // the node closed at once
        EXPECT_EQ(p.waitMs(), wait);
        EXPECT_FALSE(p.mayAttempt(now + 500 + wait - 1));
        EXPECT_TRUE(p.mayAttempt(now + 500 + wait));
        now += 500 + wait;
    }
}

TEST(ReconnectPolicy, AHealthyConnectionStartsOver) {
    ReconnectPolicy p;
    p.attemptStarted(0);
    p.ended(10); // refused
    p.attemptStarted(20000);
    p.ended(20010);
    EXPECT_EQ(p.waitMs(), 20000);
    p.attemptStarted(50000);
    p.connected(50100);
    p.ended(50100 + ReconnectPolicy::kHealthyMs);
    EXPECT_EQ(p.waitMs(), 0);
    EXPECT_EQ(p.failures(), 0);
}

TEST(ReconnectPolicy, ClearAllowsAnAttemptAtOnce) {
    ReconnectPolicy p;
    p.attemptStarted(0);
    p.ended(1);
    EXPECT_FALSE(p.mayAttempt(2));
    p.clear();
    EXPECT_TRUE(p.mayAttempt(2));
}

TEST(ReconnectPolicy, ScaledForTests) {
    ReconnectPolicy p;
    p.setScale(0.01);
    p.attemptStarted(0);
    p.ended(1);
    EXPECT_EQ(p.waitMs(), 100);
}

} // namespace
