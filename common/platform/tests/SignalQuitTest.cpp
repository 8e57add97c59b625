// The quit signals reach the program on its event loop, in the order they came, and the process
// goes on; once the object is gone the signals have their earlier handlers again.
#include "common/platform/SignalQuit.h"
#include "common/platform/Notifier.h"
#include "common/platform/ProgramQuit.h"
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
    Resets::all();
}

// A signal marks the quit as signalled before anything runs for it: from then on nobody is asked
// (messages go to standard error) until the quit ends.
TEST(SignalQuit, ASignalMarksTheQuitSignalledAtOnce) {
    int taken = 0;
    {
        SignalQuit handler([&](int) {
            EXPECT_TRUE(Notifier::speaksToStandardError()) << "marked before it is taken";
            ++taken;
        });
        ASSERT_TRUE(handler.installed());
        EXPECT_FALSE(ProgramQuit::isSignalled());
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        handler.checkNow();
        EXPECT_EQ(taken, 1);
        EXPECT_TRUE(ProgramQuit::isSignalled());
        EXPECT_FALSE(ProgramQuit::hasBegun()) << "the program's sequence begins the quit";
    }
    Resets::all();
    EXPECT_FALSE(Notifier::speaksToStandardError());
}
