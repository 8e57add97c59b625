// The quit signals reach the program's own quit on its event loop, in the order they came, and the
// process goes on; once the object is gone the signals have their earlier handlers again.
#include "common/platform/SignalQuit.h"
#include "common/platform/Notifier.h"
#include "common/platform/Resets.h"

#include <gtest/gtest.h>

#include <QTest>

#include <csignal>
#include <vector>

#include <unistd.h>

namespace {

int gEarlier = 0;
extern "C" void earlier(int signal) {
    gEarlier = signal;
}

} // namespace

TEST(SignalQuit, TermHupAndIntRunTheQuitOnTheEventLoop) {
    struct sigaction before {};
    struct sigaction mine {};
    mine.sa_handler = earlier;
    sigemptyset(&mine.sa_mask);
    ASSERT_EQ(::sigaction(SIGHUP, &mine, &before), 0);
    std::vector<int> quits;
    {
        SignalQuit handler([&](int signal) { quits.push_back(signal); });
        ASSERT_TRUE(handler.installed());
        for (const int signal : {SIGTERM, SIGHUP, SIGINT})
            ASSERT_EQ(::kill(::getpid(), signal), 0);
        // Nothing runs inside the handler: the quit comes from the event loop.
        EXPECT_TRUE(quits.empty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return quits.size() == 3; }, 5000)) << "the three quits";
        EXPECT_EQ(quits, (std::vector<int>{SIGTERM, SIGHUP, SIGINT}));
    }
    // The earlier handler is back.
    ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
    EXPECT_EQ(gEarlier, SIGHUP);
    EXPECT_EQ(quits.size(), 3u);
    ::sigaction(SIGHUP, &before, nullptr);
}

// A signal that comes before the program can quit is held: the start sees it, nothing is asked of
// anyone from then on (messages go to standard error), and the quit set later runs once, on the
// event loop; a second signal runs the quit again, which the program's quit ignores.
TEST(SignalQuit, ASignalBeforeTheQuitIsHeldUntilTheQuitIsSet) {
    std::vector<int> quits;
    {
        SignalQuit handler;
        ASSERT_TRUE(handler.installed());
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        handler.checkNow();
        EXPECT_TRUE(handler.received());
        EXPECT_TRUE(Notifier::speaksToStandardError());
        QTest::qWait(50);
        handler.setQuit([&](int signal) { quits.push_back(signal); });
        EXPECT_TRUE(quits.empty()) << "not inside setQuit";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !quits.empty(); }, 5000)) << "the held quit";
        ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return quits.size() == 2; }, 5000)) << "the second signal's";
        EXPECT_EQ(quits, (std::vector<int>{SIGTERM, SIGHUP}));
    }
    Resets::all();
    EXPECT_FALSE(Notifier::speaksToStandardError());
}
