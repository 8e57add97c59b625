#include "testing/TestSession.h"
#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(TestSession, GivesPrivateFoldersRecordingHooksAFixedClockAndLeavesNothingBehind) {
    const QString outsideConfig = Paths::preferencesFolder();
    int reset = 0;
    auto counter = std::make_shared<int>(0);
    Resets::add("session test", [counter] { ++*counter; });
    {
        TestSession s;
        EXPECT_EQ(*counter, 1); // the globals were reset as the session began
        EXPECT_EQ(Paths::preferencesFolder(), s.xdg.configFolder());
        EXPECT_NE(Paths::preferencesFolder(), outsideConfig);

        MsgBox("Log saved");
        Beep();
        EXPECT_EQ(s.notifier.messages, QStringList{"Log saved"});
        EXPECT_EQ(s.notifier.beeps, 1);

        ExternalActions::ActivateTalvor();
        ASSERT_EQ(s.actions.launches.size(), 1);
        EXPECT_EQ(s.actions.launches[0].action, "ActivateTalvor");

        EXPECT_TRUE(Clock::isFixed());
        EXPECT_EQ(Clock::nowUtc(), TestSession::defaultMoment());
        s.advanceClock(90 * 1000);
        EXPECT_EQ(Clock::nowUtc(), TestSession::defaultMoment().addSecs(90));
        s.fixClock(QDateTime(QDate(2025, 3, 30), QTime(2, 30), QTimeZone(7200)));
        EXPECT_EQ(Clock::nowUtc(), QDateTime(QDate(2025, 3, 30), QTime(0, 30), QTimeZone::utc()));
        reset = *counter;
    }
    EXPECT_EQ(*counter, reset + 1);
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_EQ(Paths::preferencesFolder(), outsideConfig);
    MsgBox("after the session"); // goes to the silent notifier, not the destroyed recorder
    ExternalActions::ActivateTalvor();
}
