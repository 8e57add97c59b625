// The desktop's SIGTERM while a contest log is imported, in a process of its own that takes the
// signal as the program does (ProgramStart, the application object's quit sequence, which closes
// the Import window): the quit ends the run, and standard error, where the program's log goes,
// says how many of the file's QSOs were saved, as many as the log holds.
#include "common/platform/ProgramQuit.h"
#include "common/platform/ProgramStart.h"
#include "logbook/app/App.h"
#include "logbook/app/imports/WinCabrillo.h"
#include "logbook/imports/tests/ImportTestSupport.h"
#include "testing/ChildTest.h"
#include "testing/LogCatcher.h"
#include "testing/WindowDriver.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <poll.h>
#include <unistd.h>

using importtest::ImportTest;

namespace {

constexpr const char* kChildVar = "TALVOR_IMPORT_QUIT_CHILD";
constexpr int kLines = 20000;

// The child: the log in the parent's folder, the Cabrillo window importing 20,000 lines. Once a
// thousand QSOs are in the log it says "saving" and waits (the window's loop held) until the
// parent has sent the signal and says "go"; then the program's loop runs, and the signal with it.
class CabrilloQuit : public ImportTest {};

TEST_F(CabrilloQuit, ChildImportingWhenTheQuitComes) {
    const QString dir = qEnvironmentVariable(kChildVar);
    if (dir.isEmpty()) GTEST_SKIP() << "only run as the child of the import quit test";
    DBModul::Reset();
    const auto made = DBModul::CreateDBFile(dir + QStringLiteral("/Log"));
    ASSERT_TRUE(made.has_value());
    log = *made;
    App program;
    program.linkPaths = {dir + QStringLiteral("/router"), dir + QStringLiteral("/mavrette"),
                         dir + QStringLiteral("/cartelle")};
    program.networkAvailable = [] { return true; };
    ProgramStart start(QStringLiteral("TalvorImportQuitTest"));
    start.setQuit([&program] { return program.menu_FileQuit_Action(); });

    session.notifier.files.push_back(writeFile(QStringLiteral("contest.cbr"), importtest::contestLines(kLines)));
    QPointer<WinCabrillo> w = WinCabrillo::showModal();
    WindowDriver d(w);
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("StaticCount") == QStringLiteral("%1 QSOs to import").arg(kLines); }, 120000))
        << d.text("StaticCount").toStdString();
    d.click("PushOkay");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return count(QStringLiteral("select count(*) from logbook")) >= 1000; },
                                        120000));
    std::printf("log %s\nsaving\n", qPrintable(log));
    std::fflush(stdout);
    pollfd in{STDIN_FILENO, POLLIN, 0};
    int ready = 0;
    do // the signal comes first and cuts the wait short
        ready = ::poll(&in, 1, 120000);
    while (ready < 0 && errno == EINTR);
    ASSERT_EQ(ready, 1) << "the parent never said go";
    EXPECT_EQ(start.run(), 0);
}

TEST(ImportQuit, AQuitDuringACabrilloImportSaysHowManyOfItsQSOsWereSaved) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ChildTest child(QStringLiteral("CabrilloQuit.ChildImportingWhenTheQuitComes"));
    child.set(QString::fromLatin1(kChildVar), dir.path());
    ASSERT_TRUE(child.start(20000));
    ASSERT_TRUE(child.says("saving", 240000, "the import's first thousand QSOs"));
    ASSERT_EQ(child.signal(SIGTERM), 0);
    child.process().write("go\n");
    ASSERT_TRUE(child.endsWithin(120000, "the end after the quit"));
    const QByteArray& out = child.out;
    const QString said = QString::fromLocal8Bit(child.err);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString() << said.toStdString();
    const qsizetype at = out.indexOf("log ");
    ASSERT_GE(at, 0) << out.toStdString();
    const QString log = QString::fromLocal8Bit(out.mid(at + 4, out.indexOf('\n', at) - at - 4));
    SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY);
    const qint64 stored = db.execAndGet("select count(*) from logbook").getInt64();
    EXPECT_GE(stored, 1000);
    EXPECT_LT(stored, kLines) << "the quit did not end the run";
    EXPECT_TRUE(said.contains(QStringLiteral("signal 15 received: quitting"))) << said.toStdString();
    EXPECT_TRUE(said.contains(
        QStringLiteral("The program ended during an import: %1 of %2 QSOs were saved.").arg(stored).arg(kLines)))
        << said.toStdString();
}

// The quit's close of the Import window cancels the Cabrillo run while the program's loop still
// turns, so the run reaches its end before the loop does (as when the quit's other steps wait):
// the run says how many of the file's QSOs were saved all the same.
TEST_F(CabrilloQuit, AQuitThatEndsTheRunBeforeTheLoopSaysHowManyWereSaved) {
    session.notifier.files.push_back(writeFile(QStringLiteral("contest.cbr"), importtest::contestLines(kLines)));
    QPointer<WinCabrillo> w = WinCabrillo::showModal();
    WindowDriver d(w);
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return d.text("StaticCount") == QStringLiteral("%1 QSOs to import").arg(kLines); }, 120000));
    d.click("PushOkay");
    QPointer<Imports::ImportRun> run = w->run();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return count(QStringLiteral("select count(*) from logbook")) >= 1000; },
                                        120000));
    LogCatcher said;
    ASSERT_TRUE(ProgramQuit::begin());
    w->close();
    const bool ended = WindowDriver::waitUntil([&] { return !run; }, 60000);
    ProgramQuit::decline();
    ASSERT_TRUE(ended);
    const qint64 stored = count(QStringLiteral("select count(*) from logbook"));
    EXPECT_LT(stored, kLines);
    EXPECT_EQ(said.warnings().filter(QStringLiteral("The program ended during an import")),
              QStringList{QStringLiteral("The program ended during an import: %1 of %2 QSOs were saved.")
                              .arg(stored)
                              .arg(kLines)})
        << said.warnings().join('\n').toStdString();
}

} // namespace
