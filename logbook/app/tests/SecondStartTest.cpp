// Two real starts of each program with the same folders: the second ends at once with exit code 0,
// the first keeps running, and the logbook's first start opens the log named on the second command
// line.
#include "common/platform/SingleInstance.h"
#include "common/prefs/plist.h"
#include "logbook/db/DBModul.h"
#include "testing/TempXdg.h"
#include "testing/WindowDriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Start-up of a program built with the sanitizers takes a few seconds.
constexpr int kStartMs = 60000;

class SecondStartTest : public ::testing::Test {
protected:
    TempXdg xdg;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> started;

    void SetUp() override {
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        // The logbook reads its log's passwords from the credential store at start-up; without a
        // session bus it would wait on its message about that.
        if (!env.contains("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs a session bus (testing/run-tests.sh)";
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void TearDown() override {
        for (auto& p : started) {
            if (p->state() == QProcess::NotRunning) continue;
            p->kill();
            p->waitForFinished(10000);
        }
    }

    static QString program(const char* name) {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
    }
    QProcess* start(const char* name, const QStringList& arguments = {}, const QString& folder = {}) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        if (!folder.isEmpty()) p->setWorkingDirectory(folder);
        p->start(program(name), arguments);
        started.push_back(std::move(p));
        return started.back().get();
    }
    // The first start is up once its socket is there.
    void startFirst(const char* name, QProcess** first) {
        *first = start(name);
        ASSERT_TRUE((*first)->waitForStarted(kStartMs)) << name;
        const QString socket = SingleInstance::socketPath(QLatin1String(name));
        ASSERT_TRUE(WindowDriver::waitUntil(
            [&] { return QFileInfo::exists(socket) || (*first)->state() == QProcess::NotRunning; },
            kStartMs));
        ASSERT_EQ((*first)->state(), QProcess::Running) << name << " ended at start-up";
    }
    static void expectEndsAtOnce(QProcess* second) {
        ASSERT_TRUE(second->waitForFinished(kStartMs));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
    }
    QString logName() const {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        return p.root->GetString(QStringLiteral("LogName"), QString());
    }
};

} // namespace

TEST_F(SecondStartTest, TheLogbookRunsOnceAndTheFirstOpensTheLogTheSecondNames) {
    ASSERT_TRUE(DBModul::CreateDBFile(xdg.path("Station")).has_value());
    const QString station = DBModul::DBase()->file();
    ASSERT_TRUE(DBModul::CreateDBFile(xdg.path("Contest")).has_value());
    const QString contest = DBModul::DBase()->file();
    DBModul::ClearDBase();
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetString(QStringLiteral("LogName"), station);
        p.Save();
    }

    QProcess* first = nullptr;
    startFirst("Talvor", &first);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return logName() == station; }, kStartMs));

    // Named relative to the second start's own folder.
    QProcess* second = start("Talvor", {QFileInfo(contest).fileName()}, QFileInfo(contest).absolutePath());
    expectEndsAtOnce(second);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return logName() == contest; }, kStartMs))
        << logName().toStdString();

    // A start with no file only brings the first to the front; its log stays.
    expectEndsAtOnce(start("Talvor"));
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(logName(), contest);
}

TEST_F(SecondStartTest, TheEditorAndTheRouterRunOnceEach) {
    for (const char* name : {"Cartelle", "Pontaleur"}) {
        SCOPED_TRACE(name);
        QProcess* first = nullptr;
        startFirst(name, &first);
        expectEndsAtOnce(start(name));
        EXPECT_EQ(first->state(), QProcess::Running);
        first->kill();
        first->waitForFinished(10000);
    }
}
