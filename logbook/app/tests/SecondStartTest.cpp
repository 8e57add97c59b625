// Two real starts of each program with the same folders: the second ends at once with exit code 0,
// the first keeps running, and the logbook's first start opens the log named on the second command
// line.
#include "common/platform/ProgramStart.h"
#include "common/platform/SingleInstance.h"
#include "common/prefs/plist.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/db/DBModul.h"
#include "testing/SqliteLock.h"
#include "testing/TelnetNode.h"
#include "testing/TempXdg.h"
#include "testing/WindowDriver.h"
#include "testing/SignalChild.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <SQLiteCpp/SQLiteCpp.h>

#include <unistd.h>

namespace {

// Start-up of a program built with the sanitizers takes a few seconds.
constexpr int kStartMs = 60000;

class SecondStartTest : public ::testing::Test {
public:
    TempXdg xdg;
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> started;

    void SetUp() override {
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        // The programs' links apart from those of the programs other tests run meanwhile: another
        // test's logbook that quits tells the router it linked to to quit too.
        env.insert("TALVOR_LINK_FOLDER", runtime.path());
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
    // `errors`: what the program writes on standard error is gathered there instead of passed on.
    QProcess* start(const char* name, const QStringList& arguments = {}, const QString& folder = {},
                    QByteArray* errors = nullptr) {
        return run(program(name), arguments, folder, errors);
    }
    QProcess* run(const QString& command, const QStringList& arguments = {}, const QString& folder = {},
                  QByteArray* errors = nullptr) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(errors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        if (errors)
            QObject::connect(p.get(), &QProcess::readyReadStandardError, p.get(),
                             [errors, q = p.get()] { *errors += q->readAllStandardError(); });
        p->setStandardOutputFile(QProcess::nullDevice());
        if (!folder.isEmpty()) p->setWorkingDirectory(folder);
        p->start(command, arguments);
        started.push_back(std::move(p));
        return started.back().get();
    }
    // The first start is up once its socket is there.
    void startFirst(const char* name, QProcess** first, QByteArray* errors = nullptr) {
        *first = start(name, {}, {}, errors);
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
    QString settingsFile(const char* name) const {
        return Paths::preferencesFile(QString::fromLatin1(name) + QStringLiteral("Own.plist"));
    }
    QString logName() const {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        return p.root->GetString(QStringLiteral("LogName"), QString());
    }
    // A new log, "Station", closed again and remembered in the settings as the one to open: a start
    // then shows no first-start box. Its whole path.
    QString rememberStationLog() {
        EXPECT_TRUE(DBModul::CreateDBFile(xdg.path("Station")).has_value());
        const QString station = DBModul::DBase() ? DBModul::DBase()->file() : QString();
        DBModul::ClearDBase();
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetString(QStringLiteral("LogName"), station);
        p.Save();
        return station;
    }
};

} // namespace

TEST_F(SecondStartTest, TheLogbookRunsOnceAndTheFirstOpensTheLogTheSecondNames) {
    ASSERT_TRUE(DBModul::CreateDBFile(xdg.path("Contest")).has_value());
    const QString contest = DBModul::DBase()->file();
    DBModul::ClearDBase();
    const QString station = rememberStationLog();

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

// A sandbox that gives the user another user id (a user namespace mapping them to root, or root to
// another id) and a runtime folder of its own, on the same settings folder: the editor started
// there and one started outside never run side by side, whichever comes first; the second is
// handed to the first and ends.
TEST_F(SecondStartTest, AStartUnderAnotherUserIdOnTheSameProfileIsHandedToTheFirst) {
    const QStringList mapped = {"unshare", "--user", ::geteuid() == 0 ? "--map-user=4242" : "--map-root-user"};
    if (QProcess::execute(mapped.first(), mapped.mid(1) + QStringList{"true"}) != 0)
        GTEST_SKIP() << "no user namespace can be made here (unprivileged user namespaces off?)";
    QTemporaryDir sandboxRuntime;
    const QProcessEnvironment outside = env;
    const auto inSandbox = [&] {
        env.insert("XDG_RUNTIME_DIR", sandboxRuntime.path());
        QProcess* p = run(mapped.first(), mapped.mid(1) + QStringList{program("Cartelle")});
        env = outside;
        return p;
    };
    const QString socket = SingleInstance::socketPath(QStringLiteral("Cartelle"));
    const auto upAndListening = [&](QProcess* p) {
        return WindowDriver::waitUntil([&] { return QFileInfo::exists(socket) || p->state() == QProcess::NotRunning; },
                                       kStartMs) &&
               p->state() == QProcess::Running;
    };
    for (const bool sandboxFirst : {true, false}) {
        SCOPED_TRACE(sandboxFirst ? "the sandbox's start first" : "the start outside first");
        QProcess* first = sandboxFirst ? inSandbox() : start("Cartelle");
        ASSERT_TRUE(upAndListening(first)) << "the first start's guard";
        expectEndsAtOnce(sandboxFirst ? start("Cartelle") : inSandbox());
        EXPECT_EQ(first->state(), QProcess::Running);
        first->kill();
        ASSERT_TRUE(first->waitForFinished(kStartMs));
        // The killed start's socket stays, with nobody listening: the next first start takes its place.
        QFile::remove(socket);
    }
}

// As a sandbox or a container starts a program: a PID namespace of its own, where the program is
// process 1, and so is its next start there. Each program killed there (SIGKILL) starts again in a
// fresh one at once, its window up, with no wait for the one killed; a start in a third one while
// that one lives is handed to it and ends.
TEST_F(SecondStartTest, EachProgramKilledInASandboxStartsAgainInAFreshOneAtOnce) {
    const QStringList sandbox = {"unshare", "--pid", "--fork", "--kill-child", "--mount-proc", "--map-root-user"};
    if (QProcess::execute(sandbox.first(), sandbox.mid(1) + QStringList{"true"}) != 0)
        GTEST_SKIP() << "no PID namespace can be made here (unprivileged user namespaces off?)";
    env.insert("QT_LOGGING_RULES", "talvor.platform.info=true");
    // Not a first start: no box before the window.
    rememberStationLog();
    for (const char* name : {"Talvor", "Cartelle", "Pontaleur"}) {
        SCOPED_TRACE(name);
        const auto inSandbox = [&](QByteArray* said) {
            return run(sandbox.first(), sandbox.mid(1) + QStringList{program(name)}, {}, said);
        };
        // Until the window is up.
        const auto startInSandbox = [&](QByteArray* said) {
            QProcess* p = inSandbox(said);
            EXPECT_TRUE(WindowDriver::waitUntil(
                [&] { return said->contains("the main window is shown") || p->state() == QProcess::NotRunning; },
                kStartMs))
                << said->toStdString();
            EXPECT_EQ(p->state(), QProcess::Running) << said->toStdString();
            return p;
        };
        // The program is the sandbox's child; the sandbox ends with it.
        const auto signalProgram = [](QProcess* sandboxed, int signal) {
            QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(sandboxed->processId()));
            const qint64 pid = children.open(QIODevice::ReadOnly) ? children.readAll().trimmed().toLongLong() : 0;
            EXPECT_EQ(SignalChild(pid, signal), 0) << "the program in its sandbox";
            EXPECT_TRUE(sandboxed->waitForFinished(kStartMs));
        };
        QByteArray firstSaid, secondSaid, thirdSaid;
        QProcess* first = startInSandbox(&firstSaid);
        ASSERT_FALSE(HasFailure());
        signalProgram(first, SIGKILL);

        QProcess* second = startInSandbox(&secondSaid);
        ASSERT_FALSE(HasFailure());
        EXPECT_FALSE(secondSaid.contains("waiting for the quitting instance")) << secondSaid.toStdString();

        QProcess* third = inSandbox(&thirdSaid);
        expectEndsAtOnce(third);
        EXPECT_FALSE(thirdSaid.contains("the main window is shown")) << thirdSaid.toStdString();
        EXPECT_EQ(second->state(), QProcess::Running);
        signalProgram(second, SIGTERM);
        EXPECT_EQ(second->exitCode(), 0) << secondSaid.toStdString();
    }
}

// SIGTERM (the desktop's at logout), SIGHUP and SIGINT end each program through its own quit: it
// ends as after its Quit command, with exit code 0 and what that quit saves in its settings file.
TEST_F(SecondStartTest, QuitSignalsEndEachProgramAsItsQuitCommandDoes) {
    const struct {
        const char* program;
        int signal;
        const char* keySavedAtTheQuit;
    } cases[] = {
        {"Talvor", SIGTERM, "WinAddBandmapIsOpen_1"}, {"Talvor", SIGHUP, "WinAddBandmapIsOpen_1"},
        {"Talvor", SIGINT, "WinAddBandmapIsOpen_1"},  {"Cartelle", SIGTERM, "WinMain"},
        {"Pontaleur", SIGTERM, "WinMain"},
    };
    env.insert("QT_LOGGING_RULES", "talvor.platform.info=true");
    const QString station = rememberStationLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + strsignal(c.signal));
        QFile::remove(settingsFile(c.program));
        // Not a first start: no box before the window.
        if (c.program == std::string("Talvor")) {
            plist p(settingsFile(c.program));
            p.root->SetString(QStringLiteral("LogName"), station);
            p.Save();
        }
        QProcess* first = nullptr;
        QByteArray said;
        startFirst(c.program, &first, &said);
        // Once the window is up, as the Quit command finds it (a quit before that leaves what is
        // remembered of the windows as it was).
        ASSERT_TRUE(WindowDriver::waitUntil(
            [&] {
                return said.contains("the main window is shown") || first->state() == QProcess::NotRunning;
            },
            kStartMs))
            << said.toStdString();
        ASSERT_EQ(SignalChild(first->processId(), c.signal), 0);
        ASSERT_TRUE(first->waitForFinished(kStartMs)) << "the quit's end";
        EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first->exitCode(), 0);
        plist p(settingsFile(c.program));
        EXPECT_TRUE(p.root->Exists(QString::fromLatin1(c.keySavedAtTheQuit)));
    }
}

namespace {

// Whether process `pid` has the file open now.
bool hasOpen(qint64 pid, const QString& file) {
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == canonical) return true;
    return false;
}

QStringList storedCalls(const QString& store) {
    QStringList calls;
    SQLite::Database db(QFile::encodeName(store).toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT dxcall FROM dxspot ORDER BY rowid");
    while (q.executeStep())
        calls << QString::fromStdString(q.getColumn(0).getString());
    return calls;
}

// The logbook runs with a cluster terminal on `node` and saves spots; another program holds the
// spot store's lock, and five spots come meanwhile, which the logbook tries to store.
void spotsAtALockedStore(SecondStartTest& t, TelnetNode& node, QProcess** first,
                         std::unique_ptr<SqliteLock>* lock, QStringList* spots, QByteArray* errors = nullptr,
                         SqliteLock::Kind kind = SqliteLock::Kind::Exclusive) {
    t.rememberStationLog();
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetBoolean(QStringLiteral("WinTerminalIsOpen"), true);
        p.root->SetBoolean(QStringLiteral("AutoConnect"), true);
        p.root->SetBoolean(QStringLiteral("SaveDxSpots"), true);
        p.root->child(QStringLiteral("Cluster"))
            ->SetString(QStringLiteral("0"), QStringLiteral("Test#127.0.0.1#%1##").arg(node.port()));
        p.root->SetInteger(QStringLiteral("ClusterIndex"), 1);
        p.root->SetString(QStringLiteral("ClusterInitCmd"), QStringLiteral("sh/dx/50"));
        p.Save();
    }
    const QString store = DXSpots::StorePath();
    DXSpots::CreateDxDB();
    ASSERT_TRUE(QFileInfo::exists(store));

    t.startFirst("Talvor", first, errors);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50", kStartMs)) << "the terminal's start-up command";
    *lock = std::make_unique<SqliteLock>(store, kind);
    ASSERT_TRUE((*lock)->waitLocked()) << "the other program's lock";
    for (int i = 0; i < 5; ++i) {
        *spots << QStringLiteral("E7%1Q").arg(i);
        node.push(QStringLiteral("DX de SQ5AM:      %1  E7%2Q         up 2 qsl via DL1ZZZ           1117Z")
                      .arg(7010.5 + i, 0, 'f', 1)
                      .arg(i)
                      .toLatin1());
    }
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return hasOpen((*first)->processId(), store); }, kStartMs))
        << "the logbook trying to store the spots";
}

} // namespace

// Spots come while another program holds the spot store's lock, then SIGTERM: the quit waits for
// the lock (its windows closed and its settings written already), takes no start's request, and a
// start during it waits for the quitting process to end, then runs. Every spot received is in the
// store.
TEST_F(SecondStartTest, ASignalledQuitStoresEverySpotAndAStartMeanwhileWaitsForIt) {
    TelnetNode node;
    ASSERT_TRUE(node.isListening());
    QProcess* first = nullptr;
    std::unique_ptr<SqliteLock> held;
    QStringList spots;
    spotsAtALockedStore(*this, node, &first, &held, &spots);
    ASSERT_FALSE(HasFatalFailure());
    SqliteLock& lock = *held;
    const QString store = DXSpots::StorePath();

    const QString socket = SingleInstance::socketPath(QStringLiteral("Talvor"));
    ASSERT_EQ(SignalChild(first->processId(), SIGTERM), 0);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !QFileInfo::exists(socket); }, kStartMs))
        << "the quit taking no more requests";
    EXPECT_EQ(first->state(), QProcess::Running) << "the quit waits for the store";

    auto secondOwn = std::make_unique<QProcess>();
    QProcess* second = secondOwn.get();
    started.push_back(std::move(secondOwn));
    QProcessEnvironment secondEnv = env;
    secondEnv.insert("QT_LOGGING_RULES", "talvor.platform.info=true");
    second->setProcessEnvironment(secondEnv);
    second->setStandardOutputFile(QProcess::nullDevice());
    QByteArray said;
    QObject::connect(second, &QProcess::readyReadStandardError, [&] { said += second->readAllStandardError(); });
    second->start(program("Talvor"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return said.contains("waiting for the quitting instance"); }, kStartMs))
        << said.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_FALSE(QFileInfo::exists(socket));

    lock.release();
    ASSERT_TRUE(first->waitForFinished(kStartMs)) << "the quit's end";
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_EQ(storedCalls(store), spots);
    // The waiting start runs now.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return QFileInfo::exists(socket) || second->state() != QProcess::Running; },
                                        kStartMs));
    EXPECT_EQ(second->state(), QProcess::Running) << said.toStdString();
    SignalChild(second->processId(), SIGTERM);
    ASSERT_TRUE(second->waitForFinished(kStartMs));
    EXPECT_EQ(second->exitCode(), 0) << said.toStdString();
}

// A quit signal while a start-up box waits for a click (here the guard's: its socket path is taken
// by a file that is no socket) ends each program: the box goes, no main window opens.
TEST_F(SecondStartTest, AQuitSignalDuringAStartUpBoxEndsEachProgram) {
    const struct {
        const char* program;
        int signal;
    } cases[] = {{"Talvor", SIGTERM},  {"Talvor", SIGHUP},     {"Talvor", SIGINT},   {"Cartelle", SIGTERM},
                 {"Cartelle", SIGHUP}, {"Pontaleur", SIGTERM}, {"Pontaleur", SIGINT}};
    env.insert("QT_LOGGING_RULES", "talvor.platform.info=true");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + strsignal(c.signal));
        const QString socket = SingleInstance::socketPath(QLatin1String(c.program));
        QDir().mkpath(QFileInfo(socket).absolutePath());
        {
            QFile taken(socket);
            ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        }
        QByteArray said;
        QProcess* p = start(c.program, {}, {}, &said);
        ASSERT_TRUE(WindowDriver::waitUntil(
            [&] {
                return said.contains("single instance: cannot use") || p->state() == QProcess::NotRunning;
            },
            kStartMs))
            << said.toStdString();
        ASSERT_EQ(p->state(), QProcess::Running);
        // Mostly once the box is up; a signal just before it has the same end (the box is not shown).
        QTest::qWait(200);
        ASSERT_EQ(SignalChild(p->processId(), c.signal), 0);
        ASSERT_TRUE(p->waitForFinished(kStartMs)) << "the start's end; " << said.toStdString();
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
        EXPECT_FALSE(said.contains("the main window is shown")) << said.toStdString();
        QFile::remove(socket);
    }
}

// A quit signal in the first moments after the main window shows ends the program: the quit that
// has begun always ends.
TEST_F(SecondStartTest, AQuitSignalJustAfterTheMainWindowShowsEndsEachProgram) {
    rememberStationLog();
    env.insert("QT_LOGGING_RULES", "talvor.platform.info=true");
    const char* programs[] = {"Talvor", "Cartelle", "Pontaleur"};
    for (const char* program : programs)
        for (const int afterMs : {0, 20, 50, 150, 600}) {
            SCOPED_TRACE(std::string(program) + " " + std::to_string(afterMs) + " ms after the window");
            QByteArray said;
            QProcess* p = start(program, {}, {}, &said);
            ASSERT_TRUE(WindowDriver::waitUntil(
                [&] {
                    return said.contains("the main window is shown") || p->state() == QProcess::NotRunning;
                },
                kStartMs))
                << said.toStdString();
            ASSERT_EQ(p->state(), QProcess::Running) << said.toStdString();
            if (afterMs > 0) QTest::qWait(afterMs);
            ASSERT_EQ(SignalChild(p->processId(), SIGTERM), 0)
                << "ended before the signal (" << p->exitStatus() << ", " << p->exitCode() << "): " << said.toStdString();
            ASSERT_TRUE(p->waitForFinished(kStartMs)) << "the quit's end; " << said.toStdString();
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0);
        }
}

// Another program's read holds the store past the quit's bound, and no one is there to click: a signalled
// quit gives up on the spots, says so once on standard error, leaves no journal and ends; a second signal
// meanwhile makes it no longer. A start during that quit says at once that it waits, and a signal
// ends it.
TEST_F(SecondStartTest, ASignalledQuitAtALockedStoreEndsUnansweredAndAStartMeanwhileSaysItWaits) {
    TelnetNode node;
    ASSERT_TRUE(node.isListening());
    QProcess* first = nullptr;
    std::unique_ptr<SqliteLock> lock;
    QStringList spots;
    QByteArray said;
    // A read held open: the logbook's writes begin, write their journal and are refused at the commit.
    spotsAtALockedStore(*this, node, &first, &lock, &spots, &said, SqliteLock::Kind::Read);
    ASSERT_FALSE(HasFatalFailure());
    const QString socket = SingleInstance::socketPath(QStringLiteral("Talvor"));
    ASSERT_EQ(SignalChild(first->processId(), SIGTERM), 0);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !QFileInfo::exists(socket); }, kStartMs))
        << "the quit taking no more requests";

    QByteArray secondSaid;
    QProcess* second = start("Talvor", {}, {}, &secondSaid);
    const QByteArray waiting = ProgramStart::waitingText(QStringLiteral("Talvor")).toUtf8();
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return secondSaid.contains(waiting) || second->state() == QProcess::NotRunning; }, kStartMs))
        << secondSaid.toStdString();
    ASSERT_EQ(first->state(), QProcess::Running) << "the quit's end came first";
    ASSERT_EQ(SignalChild(second->processId(), SIGTERM), 0);
    ASSERT_TRUE(second->waitForFinished(kStartMs)) << "the waiting start's end";
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(secondSaid.contains("the main window is shown"));

    ASSERT_EQ(SignalChild(first->processId(), SIGHUP), 0);
    // The bound is DXSpots::Writer::kEndMs; this only catches a quit that waits for a click.
    ASSERT_TRUE(first->waitForFinished(kStartMs)) << "the quit's end; " << said.toStdString();
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    EXPECT_TRUE(said.contains("Talvor: 5 spot(s) could not be saved in Cluster.rsd: database is locked\n"))
        << said.toStdString();
    // One line for the person at the terminal: the log's line is the one standard error shows.
    EXPECT_EQ(said.count("spot(s) could not be saved"), 1) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(DXSpots::StorePath() + "-journal"));
    lock.reset();
}
