#include "common/platform/Clock.h"
#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "common/platform/Resets.h"
#include "testing/RecordingNotifier.h"

#include <QTimeZone>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A released clock reads the system's: its time lies between two readings of the system clock
// taken around it, however long the thread waited in between.
void expectSystemTime() {
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime running = Clock::nowUtc();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    const std::string read = running.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_LE(before, running) << read;
    EXPECT_LE(running, after) << read;
    EXPECT_EQ(running.timeSpec(), Qt::UTC);
}

} // namespace

TEST(Clock, FixedClockKeepsItsOffsetAndAdvancesOnlyWhenTold) {
    Clock::release();
    EXPECT_FALSE(Clock::isFixed());
    expectSystemTime();

    // A local time in +05:30 stays in that offset; its UTC moment is five and a half hours earlier.
    const QDateTime local(QDate(2024, 6, 1), QTime(12, 0), QTimeZone(5 * 3600 + 1800));
    Clock::fix(local);
    EXPECT_TRUE(Clock::isFixed());
    EXPECT_EQ(Clock::now(), local);
    EXPECT_EQ(Clock::now().offsetFromUtc(), 5 * 3600 + 1800);
    EXPECT_EQ(Clock::nowUtc(), QDateTime(QDate(2024, 6, 1), QTime(6, 30), QTimeZone::utc()));
    EXPECT_EQ(Clock::nowUtc().timeSpec(), Qt::UTC);

    // Across midnight UTC and back.
    Clock::advance(18 * 3600 * 1000);
    EXPECT_EQ(Clock::nowUtc(), QDateTime(QDate(2024, 6, 2), QTime(0, 30), QTimeZone::utc()));
    Clock::advance(-18 * 3600 * 1000 - 1);
    EXPECT_EQ(Clock::now(), local.addMSecs(-1));

    Clock::release();
    EXPECT_FALSE(Clock::isFixed());
    Clock::advance(3600 * 1000); // nothing to move
    expectSystemTime();
}

TEST(Resets, AllRunsEveryRegisteredResetInOrderAndTheGlobalsOfThisLibraryAreAmongThem) {
    const QStringList names = Resets::names();
    for (const char* name : {"Clock", "Notifier", "Paths", "ExternalActions"})
        EXPECT_TRUE(names.contains(name)) << name;

    // The resets stay registered for the rest of the program: they hold what they record.
    auto ran = std::make_shared<QStringList>();
    Resets::add("first", [ran] { *ran << "first"; });
    Resets::add("second", [ran] { *ran << "second"; });
    RecordingNotifier notifier;
    Notifier::install(&notifier);
    ExternalActions::Recorder recorder;
    ExternalActions::installRecorder(&recorder);
    Clock::fix(QDateTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc()));

    Resets::all();
    EXPECT_EQ(*ran, (QStringList{"first", "second"}));
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_NE(&Notifier::current(), &notifier);
    MsgBox("after the reset");
    EXPECT_TRUE(notifier.messages.isEmpty());
    ExternalActions::ActivateTalvor();
    EXPECT_TRUE(recorder.launches.isEmpty());
    EXPECT_EQ(Resets::names().mid(names.size()), (QStringList{"first", "second"}));
    Resets::all();
    EXPECT_EQ(ran->size(), 4);
}
