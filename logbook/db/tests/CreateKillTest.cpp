// A new log's creation killed while it builds the file under its work name: the next creation of
// that log removes what the killed one left beside it.
#include "logbook/db/tests/DbTestSupport.h"
#include "testing/ChildTest.h"

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <csignal>
#include <thread>

using namespace dbtest;

namespace {

constexpr const char* kFolderVar = "TALVOR_CREATEKILL_FOLDER";

using CreateKill = DbTest;

QStringList workFiles(const QDir& folder) {
    return folder.entryList({QStringLiteral(".Log*.rsd.new-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

// The child: creates one log after the other until it is killed (or, should the parent be gone,
// for 60 s).
TEST_F(CreateKill, ChildCreatingUntilKilled) {
    const QString folder = qEnvironmentVariable(kFolderVar);
    if (folder.isEmpty()) GTEST_SKIP() << "only run as the child of AKilledCreationLeavesNothingForTheNext";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::printf("creating\n");
    std::fflush(stdout);
    for (int k = 0; std::chrono::steady_clock::now() < end; ++k) {
        DBModul::CreateDBFile(folder + QStringLiteral("/Log%1").arg(k));
        DBModul::Reset();
    }
    _exit(0);
}

TEST_F(CreateKill, AKilledCreationLeavesNothingForTheNext) {
    const QDir folder(xdg.path(QStringLiteral("logs")));
    ASSERT_TRUE(QDir(xdg.root()).mkdir(QStringLiteral("logs")));
    int caught = 0;
    for (int round = 0; round < 10 && caught < 2; ++round) {
        ChildTest child(QStringLiteral("CreateKill.ChildCreatingUntilKilled"));
        child.set(kFolderVar, folder.path());
        ASSERT_TRUE(child.start(20000));
        ASSERT_TRUE(child.says("creating", 30000, "the creations' start"));
        // Killed once a creation's work file is there.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (workFiles(folder).isEmpty() && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
        ASSERT_TRUE(child.kill(20000));
        const QStringList left = workFiles(folder);
        if (left.isEmpty()) continue; // the kill came between two creations
        ++caught;
        // The next creation of each log whose creation was killed.
        for (const QString& work : left) {
            const QString log = work.mid(1, work.indexOf(QLatin1String(".rsd.new-")) - 1);
            SCOPED_TRACE(log.toStdString());
            DBModul::CreateDBFile(folder.filePath(log));
            DBModul::Reset();
            EXPECT_TRUE(folder
                            .entryList({QLatin1Char('.') + log + QStringLiteral(".rsd.new-*")},
                                       QDir::Files | QDir::Hidden)
                            .isEmpty());
            EXPECT_TRUE(QFileInfo::exists(folder.filePath(log + QStringLiteral(".rsd"))));
        }
    }
    EXPECT_GT(caught, 0) << "no kill landed inside a creation";
}
