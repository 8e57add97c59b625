#pragma once

#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "testing/RecordingNotifier.h"
#include "testing/TempXdg.h"

#include <QDateTime>

// What every test of the programs' code starts from: the state of a freshly started program
// (Resets::all()), private XDG folders, a recording Notifier, a recorder of outside actions and a
// clock standing still at a known moment. On destruction the hooks are taken out and every global
// is reset again, so the next test cannot see this one's state.
//
//     TEST(Thing, Does) {
//         TestSession s;
//         ...
//         EXPECT_EQ(s.notifier.messages, QStringList{"Done"});
//     }
class TestSession {
public:
    // The moment the clock stands at: 2024-06-01 12:00:00 UTC.
    static QDateTime defaultMoment();

    TestSession();
    ~TestSession();
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    // Stops the clock at another moment (a local time in its own zone or offset) / moves it on.
    void fixClock(const QDateTime& moment) { Clock::fix(moment); }
    void advanceClock(qint64 msecs) { Clock::advance(msecs); }

    TempXdg xdg;
    RecordingNotifier notifier;
    ExternalActions::Recorder actions;
};
