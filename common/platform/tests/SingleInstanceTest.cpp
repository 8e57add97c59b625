#include "common/platform/SingleInstance.h"
#include "testing/TempXdg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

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
    EXPECT_TRUE(socket.path() == runtime.path());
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

// Without a private runtime folder the guard lives in a folder of the user's own in /tmp, whatever
// TMPDIR says (two starts with different ones are still one): what another user plants in the
// shared temporary folder neither turns it off nor goes unsaid.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheGuardKeepsToAPrivateFolder) {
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

    // A folder of that name that someone else made is not used, and the user is told why.
    if (::geteuid() == 0) {
        qputenv("XDG_RUNTIME_DIR", QByteArray());
        const QString own = SingleInstance::guardFolder();
        QDir(own).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(own));
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 54321, 54321), 0);
        SingleInstance third(QStringLiteral("Talvor"));
        EXPECT_EQ(third.claim({}, 300), SingleInstance::Outcome::Failed);
        EXPECT_TRUE(third.failureText("Talvor").contains(own)) << third.failureText("Talvor").toStdString();
        EXPECT_TRUE(third.failureText("Talvor").contains("another user"));
        ::chown(QFile::encodeName(own).constData(), ::geteuid(), ::getegid());
    }
    qputenv("TMPDIR", oldTmp);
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
