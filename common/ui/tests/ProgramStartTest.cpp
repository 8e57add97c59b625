// A quit signal and the program's start and quit: a signal before the event loop runs is held (the
// boxes shown then and later are closed, nobody is asked) and runs the program's quit once, on the
// loop's first turn; a quit the program declines ends the signalled way of answering, and the
// next question is the installed Notifier's again.
#include "common/platform/ProgramStart.h"
#include "common/platform/Notifier.h"
#include "common/platform/ProgramQuit.h"
#include "common/platform/Resets.h"
#include "testing/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <csignal>

#include <unistd.h>

namespace {

// Whether the signal has reached the program (its pipe is read in the event loop).
bool waitSignalled() {
    return QTest::qWaitFor([] { return ProgramQuit::isSignalled(); }, 5000);
}

} // namespace

TEST(ProgramStart, ASignalBeforeTheLoopIsHeldAndRunsTheQuitOnTheLoopsFirstTurn) {
    Resets::all();
    RecordingNotifier installed;
    Notifier::install(&installed);
    int quits = 0;
    {
        ProgramStart start(QStringLiteral("ProgramStartTest"));
        start.setQuit([&] {
            ++quits;
            ProgramQuit::begin();
            ProgramQuit::finish(0);
            return true;
        });
        // The box start-up shows when the signal comes.
        QDialog showing;
        showing.setModal(true);
        showing.show();
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        ASSERT_TRUE(waitSignalled()) << "the signal read";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !showing.isVisible(); }, 5000))
            << "the box shown then closed";
        EXPECT_EQ(quits, 0) << "held for the loop";
        EXPECT_TRUE(ProgramQuit::isComing());
        // What start-up says from now on goes to standard error, and a box it shows is closed once
        // its own loop runs, instead of waiting for a click.
        MsgBox(QStringLiteral("said meanwhile"));
        EXPECT_TRUE(installed.messages.isEmpty());
        QDialog later;
        QTimer::singleShot(3000, &later, &QDialog::accept); // only reached when nothing closes it
        EXPECT_EQ(later.exec(), QDialog::Rejected);
        EXPECT_EQ(quits, 0);
        EXPECT_EQ(start.run(), 0);
        EXPECT_EQ(quits, 1);
    }
    Notifier::install(nullptr);
    Resets::all();
}

TEST(ProgramStart, AQuitTheProgramDeclinesAsksOnScreenAgainAndTheNextSignalRunsItAgain) {
    Resets::all();
    RecordingNotifier installed;
    Notifier::install(&installed);
    QStringList asked;
    int quits = 0;
    {
        ProgramStart start(QStringLiteral("ProgramStartTest"));
        start.setQuit([&] {
            ++quits;
            ProgramQuit::begin();
            asked << (Notifier::speaksToStandardError() ? "standard error" : "on screen");
            if (quits > 1) {
                ProgramQuit::finish(0);
                return true;
            }
            // Declined (a question answered No): what the program asks next, and then a second signal.
            QTimer::singleShot(0, [&] {
                Notifier::current().question(QStringLiteral("Save?"), {QStringLiteral("OK")});
                ::kill(::getpid(), SIGHUP);
            });
            return false;
        });
        QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
        QTimer::singleShot(30000, [] { QCoreApplication::exit(1); }); // only when no quit ends the loop
        EXPECT_EQ(start.run(), 0);
    }
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(asked, QStringList({"standard error", "standard error"}));
    ASSERT_EQ(installed.questions.size(), 1u) << "asked on screen between the signals";
    EXPECT_EQ(installed.questions[0].text, QStringLiteral("Save?"));
    Notifier::install(nullptr);
    Resets::all();
}
