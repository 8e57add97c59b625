#include "common/platform/SingleInstance.h"
#include "testing/ChildTest.h"
#include "testing/TempXdg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <memory>

#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Private folders and a private runtime folder, so the sockets meet no running program.
struct SingleInstanceTest : ::testing::Test {
    TempXdg xdg;
    QTemporaryDir runtime;
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");

    void SetUp() override { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())); }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", oldRuntime); }
};

} // namespace

void PrintTo(SingleInstance::Outcome outcome, std::ostream* os) {
    static const char* const names[] = {"Running", "Forwarded", "Failed", "Ending", "Stopped"};
    *os << names[int(outcome)];
}

TEST(SingleInstanceRequest, FilesTravelWholeAndAnythingElseIsRefused) {
    const QStringList files{"/home/op/My Log.rsd", "/tmp/odd\nname%41.rsd",
                            QString::fromUtf8("/tmp/Jörg.rsd")};
    QStringList back;
    ASSERT_TRUE(SingleInstance::parseRequest(SingleInstance::request(files), &back));
    EXPECT_EQ(back, files);
    ASSERT_TRUE(SingleInstance::parseRequest(SingleInstance::request({}), &back));
    EXPECT_TRUE(back.isEmpty());

    for (const QByteArray& bad :
         {QByteArray("activate\n/tmp/a.rsd\n"), QByteArray("activate\nrelative.rsd\n\n"),
          QByteArray("open\n/tmp/a.rsd\n\n"), QByteArray()})
        EXPECT_FALSE(SingleInstance::parseRequest(bad, &back)) << bad.toStdString();
}

TEST_F(SingleInstanceTest, ASecondClaimHandsItsFilesToTheFirstAndEnds) {
    SingleInstance first(QStringLiteral("Talvor"));
    ASSERT_EQ(first.claim({}), SingleInstance::Outcome::Running);
    QFileInfo socket(first.path());
    ASSERT_TRUE(socket.exists());
    // The profile's guard: in its settings folder, whatever the runtime folder.
    EXPECT_EQ(socket.path(), xdg.configFolder());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(first.path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    SingleInstance second(QStringLiteral("Talvor"));
    // Both live in this one thread: the first answers only once the loop runs, after the wait.
    EXPECT_EQ(second.claim({"/tmp/Other Log.rsd"}, 300), SingleInstance::Outcome::Forwarded);
    ASSERT_TRUE(asked.wait(5000));
    EXPECT_EQ(asked.at(0).at(0).toStringList(), QStringList{"/tmp/Other Log.rsd"});

    // Another program, or the same program with other settings folders, is another instance.
    SingleInstance editor(QStringLiteral("Cartelle"));
    EXPECT_EQ(editor.claim({}), SingleInstance::Outcome::Running);
    TempXdg otherFolders;
    EXPECT_NE(SingleInstance::socketPath(QStringLiteral("Talvor")), first.path());
}

TEST_F(SingleInstanceTest, AStaleSocketIsReplacedAndAFileThatIsNoSocketIsLeftAlone) {
    const QString path = SingleInstance::socketPath(QStringLiteral("Pontaleur"));
    {
        // What a program that died leaves behind: the socket file, nobody listening.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        ASSERT_LT(size_t(p.size()), sizeof a.sun_path);
        memcpy(a.sun_path, p.constData(), size_t(p.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::close(fd);
    }
    {
        SingleInstance router(QStringLiteral("Pontaleur"));
        EXPECT_EQ(router.claim({}), SingleInstance::Outcome::Running);
    }
    EXPECT_FALSE(QFileInfo::exists(path)); // the running one removes its socket when it ends

    QFile plain(path);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("mine");
    plain.close();
    SingleInstance router(QStringLiteral("Pontaleur"));
    EXPECT_EQ(router.claim({}, 300), SingleInstance::Outcome::Failed);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_EQ(plain.readAll(), "mine");
}

// A settings folder whose path leaves no room for a socket's name puts the socket in the runtime
// folder, and without a private one in a folder of the user's own in /tmp, whatever TMPDIR says
// (two starts with different ones are still one): what another user plants in the shared temporary
// folder neither turns it off nor goes unsaid. The locks stay in the settings folder.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheGuardKeepsToAPrivateFolder) {
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(xdg.path(QString(100, QLatin1Char('c')))));
    Paths::reset();
    EXPECT_EQ(QFileInfo(SingleInstance::lockPath("Talvor")).absolutePath(), Paths::preferencesFolder());
    QTemporaryDir shared, otherTmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    ::chmod(QFile::encodeName(shared.path()).constData(), 01777);
    const QString own = "/tmp/talvor-" + QString::number(::geteuid());
    for (const QByteArray& runtimeDir : {QByteArray(), QFile::encodeName(shared.path())}) {
        SCOPED_TRACE(runtimeDir.toStdString());
        // None, or one open to everybody: neither is where the guard may live.
        qputenv("XDG_RUNTIME_DIR", runtimeDir);
        qputenv("TMPDIR", QFile::encodeName(shared.path()));
        EXPECT_EQ(SingleInstance::guardFolder(), own);
        // The lock name a guard in the shared folder would take, planted by someone else.
        const QString planted =
            "/tmp/" + QFileInfo(SingleInstance::socketPath("Talvor")).fileName() + ".lock";
        {
            QFile f(planted);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("99999\nTalvor\nelsewhere\n");
        }
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), 54321, 54321), 0);
        }

        SingleInstance first(QStringLiteral("Talvor"));
        ASSERT_EQ(first.claim({}, 300), SingleInstance::Outcome::Running) << first.failure().toStdString();
        EXPECT_EQ(QFileInfo(first.path()).absolutePath(), own);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // Another TMPDIR: the same guard.
        qputenv("TMPDIR", QFile::encodeName(otherTmp.path()));
        SingleInstance second(QStringLiteral("Talvor"));
        EXPECT_EQ(second.claim({}, 300), SingleInstance::Outcome::Forwarded);
        QFile::remove(planted);
    }

    // A folder of that name that someone else made (here nobody's) is not used, nor is the guard
    // off: the socket has that name in the abstract namespace, where a start of another user is
    // refused as before.
    if (::geteuid() == 0) {
        qputenv("XDG_RUNTIME_DIR", QByteArray());
        const QString own = SingleInstance::guardFolder();
        QDir(own).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(own));
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        {
            SingleInstance third(QStringLiteral("Talvor"));
            ASSERT_EQ(third.claim({}, 300), SingleInstance::Outcome::Running) << third.failure().toStdString();
            EXPECT_EQ(third.path(), "@" + own + "/" + QFileInfo(third.path()).fileName());
            EXPECT_EQ(QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
                << "the other user's folder was used";
            QSignalSpy asked(&third, &SingleInstance::activationRequested);

            // Another user's start reaches the name (no file keeps it out) and is not heard.
            QProcess stranger;
            stranger.setProcessChannelMode(QProcess::MergedChannels);
            stranger.start("setpriv", {"--reuid=" + QString::number(nobody->pw_uid),
                                       "--regid=" + QString::number(nobody->pw_gid), "--clear-groups", "socat", "-",
                                       "ABSTRACT-CONNECT:" + third.path().mid(1)});
            ASSERT_TRUE(stranger.waitForStarted(10000));
            stranger.write(SingleInstance::request({"/tmp/stranger.rsd"}));
            stranger.closeWriteChannel();
            ASSERT_TRUE(QTest::qWaitFor([&] { return stranger.state() == QProcess::NotRunning; }, 20000))
                << "the other user's start was not cut off";
            QCoreApplication::processEvents();
            EXPECT_EQ(asked.count(), 0) << stranger.readAll().toStdString();

            SingleInstance fourth(QStringLiteral("Talvor"));
            EXPECT_EQ(fourth.claim({"/tmp/mine.rsd"}, 300), SingleInstance::Outcome::Forwarded)
                << fourth.failure().toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return asked.count() == 1; }, 5000));
            EXPECT_EQ(asked.first().first().toStringList(), QStringList({"/tmp/mine.rsd"}));
        }
        // Once the folder is the user's again, the socket goes back into it.
        ::chown(QFile::encodeName(own).constData(), ::geteuid(), ::getegid());
        EXPECT_EQ(QFileInfo(SingleInstance::socketPath("Talvor")).absolutePath(), own);
    }
    qputenv("TMPDIR", oldTmp);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    Paths::reset();
}

// However long the settings folder's path, a start becomes the running instance and a second start
// reaches it: the socket lies in the settings folder while Qt's listen has room for its path there
// (a leading and a trailing NUL, and first the temporary name it binds), else in the runtime
// folder, and where a long runtime folder has no room either, in the user's own folder in /tmp.
TEST_F(SingleInstanceTest, AGuardPathOfAnyLengthIsListenedOnAndReached) {
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString own = "/tmp/talvor-" + QString::number(::geteuid());
    // A private runtime folder whose path leaves a socket's name no room.
    const QString longRuntime = runtime.path() + "/" + QString(90 - runtime.path().size(), QLatin1Char('r'));
    ASSERT_EQ(::mkdir(QFile::encodeName(longRuntime).constData(), 0700), 0);
    struct Case {
        int guardBytes; // of "<settings>/.Talvor.instance"
        bool longRuntime;
        enum { Settings, Runtime, Own } where;
    };
    const Case cases[] = {
        {100, false, Case::Settings}, {106, false, Case::Settings}, {107, false, Case::Runtime},
        {108, false, Case::Runtime},  {140, false, Case::Runtime},  {140, true, Case::Own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.guardBytes << " bytes" << (c.longRuntime ? ", a long runtime folder" : ""));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(c.longRuntime ? longRuntime : runtime.path()));
        QString padding = QString::number(c.guardBytes);
        for (int i = 0; i < 2; ++i) {
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(xdg.path(padding)));
            Paths::reset();
            padding += QString(c.guardBytes - int(QFile::encodeName(SingleInstance::lockPath("Talvor")).size()),
                               QLatin1Char('c'));
        }
        ASSERT_EQ(QFile::encodeName(SingleInstance::lockPath("Talvor")).size(), c.guardBytes);

        SingleInstance first(QStringLiteral("Talvor"));
        ASSERT_EQ(first.claim({}, 300), SingleInstance::Outcome::Running) << first.failure().toStdString();
        const QString folder = QFileInfo(first.path()).absolutePath();
        EXPECT_EQ(folder, c.where == Case::Settings  ? Paths::preferencesFolder()
                          : c.where == Case::Runtime ? runtime.path()
                                                     : own);
        SingleInstance second(QStringLiteral("Talvor"));
        EXPECT_EQ(second.claim({}, 300), SingleInstance::Outcome::Forwarded);
    }
    qputenv("XDG_CONFIG_HOME", oldConfig);
    Paths::reset();
}

// Once the running instance's quit begins it takes no request: one it has not answered yet is cut
// off, and a start meanwhile does not hand its request to it but waits for its process to end,
// saying so when it does not end in time; once it has ended, a start runs.
TEST_F(SingleInstanceTest, AQuittingInstanceTakesNoRequestAndAStartWaitsForItsEnd) {
    auto first = std::make_unique<SingleInstance>(QStringLiteral("Talvor"));
    ASSERT_EQ(first->claim({}), SingleInstance::Outcome::Running);
    const QString path = first->path();
    QSignalSpy asked(first.get(), &SingleInstance::activationRequested);
    // A start whose request is only half there when the quit begins.
    QLocalSocket half;
    half.connectToServer(path);
    ASSERT_TRUE(half.waitForConnected(5000));
    half.write("activate\n/tmp/a.rsd\n");
    ASSERT_TRUE(half.waitForBytesWritten(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first->findChildren<QLocalSocket*>().isEmpty(); }, 5000))
        << "the request taken in";

    first->StopServing();
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return half.state() == QLocalSocket::UnconnectedState; }, 5000))
        << "the unanswered request cut off";
    half.write("\n");
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.count(), 0);

    SingleInstance second(QStringLiteral("Talvor"));
    EXPECT_EQ(second.claim({"/tmp/Other Log.rsd"}, 300, 400), SingleInstance::Outcome::Ending);
    EXPECT_TRUE(second.failureText("Talvor").contains("is quitting and has not ended"))
        << second.failureText("Talvor").toStdString();
    EXPECT_FALSE(QFileInfo::exists(path)) << "the waiting start took no socket";
    EXPECT_EQ(asked.count(), 0);

    first.reset(); // its process has ended
    SingleInstance third(QStringLiteral("Talvor"));
    EXPECT_EQ(third.claim({}, 300, 400), SingleInstance::Outcome::Running);
    EXPECT_TRUE(QFileInfo::exists(path));
}

namespace {

constexpr const char* kChildModeVar = "TALVOR_GUARD_CHILD";
constexpr const char* kChildConfigVar = "TALVOR_GUARD_CHILD_CONFIG";
constexpr const char* kChildWaitVar = "TALVOR_GUARD_CHILD_WAIT";
// As a sandbox or a container starts a program: a PID namespace of its own with its own /proc (and
// a user namespace, which a user who is not root needs for it).
const QStringList kSandbox = {"unshare", "--pid", "--fork", "--kill-child", "--mount-proc", "--map-root-user"};

const QString kChildTest = QStringLiteral("SingleInstanceSandbox.Child");

// This test program's child test in a fresh sandbox (or inside `command`), with the test's
// folders; `mode` is the child's.
::testing::AssertionResult startInSandbox(ChildTest& child, const QString& mode, int endingWaitMs = 0,
                                          const QStringList& command = kSandbox) {
    child.set(kChildModeVar, mode);
    child.set(kChildConfigVar, qEnvironmentVariable("XDG_CONFIG_HOME"));
    child.set(kChildWaitVar, QString::number(endingWaitMs));
    child.channels(QProcess::ForwardedErrorChannel);
    child.inside(command);
    return child.start();
}

// What the child said once it said `word` (its line), or ended; empty when it said nothing so.
QByteArray lineOf(ChildTest& child, const QByteArray& word) {
    child.says(word, 60000, "the line the test waits for");
    return child.line(word);
}

// A claim in a fresh sandbox of its own, with at most `endingWaitMs` for a quitting instance.
SingleInstance::Outcome claimInSandbox(int endingWaitMs) {
    ChildTest child(kChildTest);
    startInSandbox(child, "claim", endingWaitMs);
    const QByteArray line = lineOf(child, "outcome ");
    child.endsWithin(60000, "the claim's end");
    EXPECT_FALSE(line.isEmpty()) << "the claim said no outcome";
    return SingleInstance::Outcome(line.mid(8).toInt());
}

// Kills the holder, the sandbox's process 1, as SIGKILL ends a program: its end is the sandbox's.
void killHolder(ChildTest& sandbox) {
    ASSERT_TRUE(sandbox.killInside(60000));
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The child of the sandbox tests, in its sandbox: "claim" claims the guard and says the outcome;
// "serving" holds the guard as a running instance does, "quitting" as one whose quit has begun, and
// "older" as an older build held it (Qt's lock file), each until it is killed.
TEST(SingleInstanceSandbox, Child) {
    const QString mode = qEnvironmentVariable(kChildModeVar);
    if (mode.isEmpty()) GTEST_SKIP() << "only run as the child of the sandbox tests";
    ::alarm(120); // never outlives a parent that failed to kill it
    qputenv("XDG_CONFIG_HOME", qgetenv(kChildConfigVar));
    Paths::reset();
    SingleInstance instance(QStringLiteral("Cartelle"));
    if (mode == "claim") {
        const SingleInstance::Outcome outcome = instance.claim({}, 5000, qEnvironmentVariableIntValue(kChildWaitVar));
        std::printf("outcome %d\n", int(outcome));
        std::fflush(stdout);
        return;
    }
    std::unique_ptr<QLockFile> older;
    if (mode == "older") {
        older = std::make_unique<QLockFile>(instance.lockBase() + ".alive");
        older->setStaleLockTime(0);
        ASSERT_TRUE(older->tryLock(0));
    } else {
        ASSERT_EQ(instance.claim({}), SingleInstance::Outcome::Running) << instance.failure().toStdString();
        if (mode == "quitting") instance.StopServing();
    }
    std::printf("holding %s\n", QFile::encodeName(instance.lockBase()).constData());
    std::fflush(stdout);
    QEventLoop().exec();
}

// A program in a sandbox of its own is process 1 there, as is its next start in a fresh one: the
// guard of a holder killed in its sandbox lets the next start in at once, whether this build or an
// older one held it, and a live holder in another sandbox keeps it out, running or quitting.
TEST_F(SingleInstanceTest, AHolderInASandboxKeepsOutWhileItLivesAndNotOnceKilled) {
    if (QProcess::execute(kSandbox.first(), kSandbox.mid(1) + QStringList{"true"}) != 0)
        GTEST_SKIP() << "no PID namespace can be made here (unprivileged user namespaces off?)";
    using Outcome = SingleInstance::Outcome;
    const struct {
        const char* holder;
        Outcome whileItLives;
    } cases[] = {{"serving", Outcome::Forwarded}, {"quitting", Outcome::Ending}, {"older", Outcome::Ending}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder);
        ChildTest holder(kChildTest);
        startInSandbox(holder, c.holder);
        const QByteArray held = lineOf(holder, "holding ");
        ASSERT_FALSE(held.isEmpty()) << "the holder never held the guard";
        const QString alive = QFile::decodeName(held.mid(8)) + ".alive";
        EXPECT_EQ(claimInSandbox(400), c.whileItLives);

        killHolder(holder);
        ASSERT_FALSE(HasFatalFailure());
        // What the holder left names process 1, which the next start in a sandbox is too.
        EXPECT_TRUE(readAll(alive).startsWith("1\n")) << readAll(alive).toStdString();
        EXPECT_EQ(claimInSandbox(0), Outcome::Running);
    }
}

// The guard is the profile's: a start in a sandbox whose user namespace gives the user another id
// (root, for a user who is not; another id for root) and a private runtime folder, and a start
// outside it, on one settings folder, never run side by side: the second is handed to the first,
// whichever starts first. Another settings folder is another guard.
TEST_F(SingleInstanceTest, AStartUnderAnotherUserIdOnTheSameProfileIsHandedToTheFirst) {
    const QStringList mapped = {"unshare", "--user", ::geteuid() == 0 ? "--map-user=4242" : "--map-root-user"};
    if (QProcess::execute(mapped.first(), mapped.mid(1) + QStringList{"true"}) != 0)
        GTEST_SKIP() << "no user namespace can be made here (unprivileged user namespaces off?)";
    QTemporaryDir sandboxRuntime;
    const auto startMapped = [&](ChildTest& child, const QString& mode, int endingWaitMs = 0) {
        child.set("XDG_RUNTIME_DIR", sandboxRuntime.path());
        startInSandbox(child, mode, endingWaitMs, mapped);
    };
    {
        // The sandbox's start first: the one outside is handed to it.
        ChildTest holder(kChildTest);
        startMapped(holder, "serving");
        ASSERT_FALSE(lineOf(holder, "holding ").isEmpty()) << "the sandbox's start never held the guard";
        SingleInstance outside(QStringLiteral("Cartelle"));
        EXPECT_EQ(outside.claim({}, 5000, 400), SingleInstance::Outcome::Forwarded) << outside.failure().toStdString();
        ASSERT_TRUE(holder.kill(60000));
    }
    {
        // The start outside first: the sandbox's is handed to it.
        SingleInstance outside(QStringLiteral("Cartelle"));
        ASSERT_EQ(outside.claim({}), SingleInstance::Outcome::Running) << outside.failure().toStdString();
        QSignalSpy asked(&outside, &SingleInstance::activationRequested);
        ChildTest child(kChildTest);
        startMapped(child, "claim", 400);
        // The request reaches this start's event loop while the child waits for its answer.
        ASSERT_TRUE(child.says("outcome ", 60000, "the sandbox's claim's outcome"));
        child.endsWithin(60000, "the claim's end");
        const QByteArray& line = child.out;
        EXPECT_TRUE(line.contains(QByteArray("outcome ") + QByteArray::number(int(SingleInstance::Outcome::Forwarded))))
            << line.toStdString();
        EXPECT_EQ(asked.count(), 1);

        // Another profile, in the sandbox: a guard of its own, which runs.
        TempXdg other;
        ChildTest elsewhere(kChildTest);
        startMapped(elsewhere, "claim", 400);
        const QByteArray said = lineOf(elsewhere, "outcome ");
        elsewhere.endsWithin(60000, "the claim's end");
        EXPECT_EQ(said, QByteArray("outcome ") + QByteArray::number(int(SingleInstance::Outcome::Running)));
    }
}

// An older build's guard file that nobody holds the lock of is judged by the process it names only
// where that answer holds: a process of that id that runs the program named keeps a start out; an
// id that is this very process's (a file written in another PID namespace), an ended process, one
// that runs another program, a file of another boot and one of this build are stale.
TEST_F(SingleInstanceTest, AnOlderBuildsGuardNobodyHoldsIsJudgedByItsProcessOnlyWhereThatHolds) {
    QProcess sleeper, ended;
    sleeper.start("sleep", {"60"});
    ended.start("sleep", {"60"});
    ASSERT_TRUE(sleeper.waitForStarted(60000));
    ASSERT_TRUE(ended.waitForStarted(60000));
    // Its id while it ran (QProcess tells none once it has ended).
    const qint64 endedPid = ended.processId();
    ended.kill();
    ASSERT_TRUE(ended.waitForFinished(60000));
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray boot = QSysInfo::bootUniqueId();
    const QByteArray machine = QSysInfo::machineUniqueId();
    const auto text = [&](qint64 pid, const QByteArray& program, const QByteArray& bootId) {
        return QByteArray::number(pid) + '\n' + program + '\n' + host + '\n' + machine + '\n' + bootId + '\n';
    };
    const QByteArray own = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    const struct {
        const char* what;
        QByteArray text;
        SingleInstance::Outcome outcome;
    } cases[] = {
        {"a live holder", text(sleeper.processId(), "sleep", boot), SingleInstance::Outcome::Ending},
        {"this process", text(QCoreApplication::applicationPid(), own, boot), SingleInstance::Outcome::Running},
        {"an ended one", text(endedPid, "sleep", boot), SingleInstance::Outcome::Running},
        {"another program", text(sleeper.processId(), "Cartelle", boot), SingleInstance::Outcome::Running},
        {"another boot", text(sleeper.processId(), "sleep", "0b"), SingleInstance::Outcome::Running},
        {"this build's", text(sleeper.processId(), "sleep", boot) + "held by its lock\n", SingleInstance::Outcome::Running},
    };
    const QString alive = SingleInstance::lockPath(QStringLiteral("Cartelle")) + ".alive";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(alive).absolutePath()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(alive);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.text);
        }
        SingleInstance start(QStringLiteral("Cartelle"));
        EXPECT_EQ(start.claim({}, 300, 0), c.outcome) << start.failure().toStdString();
        if (c.outcome == SingleInstance::Outcome::Ending) {
            EXPECT_EQ(readAll(alive).toStdString(), c.text.toStdString()) << "a live holder's file is left as it is";
        }
    }
    sleeper.kill();
    sleeper.waitForFinished(10000);
}
