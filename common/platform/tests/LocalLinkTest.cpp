/*
 * Checks the framing of LocalLink's messages and its behaviour as both listener and connector on a
 * Unix socket. The framing tests work on byte buffers alone; the socket tests use a path in a
 * temporary directory, with a second link, a bare descriptor or a forked process at the other end.
 * Links and test share one thread, so accepting, reading and error reports advance only while the
 * event loop runs. That is why the tests wait with qWaitFor or qWait instead of blocking, and why
 * a check that nothing happened comes after a short wait.
 */
#include "common/platform/LocalLink.h"
#include "testing/PlainPeer.h"
#include "testing/RecordingNotifier.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {


// A stream socket may take fewer bytes than offered, so the loop goes on from where the last write
// stopped. Empty input writes nothing, which the splits at either end rely on. A failed assertion
// leaves only this helper, not the calling test.
void writeAll(int fd, const QByteArray& b) {
    qsizetype done = 0;
    while (done < b.size()) {
        const ssize_t n = ::write(fd, b.constData() + done, size_t(b.size() - done));
        ASSERT_GT(n, 0);
        done += n;
    }
}

// A message over 255 bytes would vanish from the result, since its frame is empty.
QByteArray stream(const QList<QByteArray>& messages) {
    QByteArray out;
    for (const QByteArray& m : messages)
        out += LocalLink::frame(m);
    return out;
}

// Covers the awkward cases: an empty message, which is a lone zero length byte on the wire, and a
// byte that is not valid UTF-8. Framed, the five take 17 + 1 + 6 + 10 + 16 = 50 bytes.
const QList<QByteArray> kMessages{QByteArray("CheckCall,dl1abc"), QByteArray(), QByteArray("TRX:,", 5),
                                  QByteArray("CWSpeed,\xff", 9), QByteArray("ReloadDXCCList,")};

// GoogleTest builds a new fixture for each test, so no socket file carries over from one test to
// the next.
struct LocalLinkSocket : ::testing::Test {
    QTemporaryDir dir;
    QString path(const char* name = "link") const { return dir.path() + '/' + name; }
};

} // namespace

TEST(LocalLinkFrame, LengthByteThenBytesAndRefusesLongTexts) {
    // The text has 11 bytes, hence the leading 0x0b. The escape ends there because Q is no hex
    // digit.
    EXPECT_EQ(LocalLink::frame("Quit,Talvor"), QByteArray("\x0bQuit,Talvor"));
    EXPECT_EQ(LocalLink::frame(QByteArray(255, 'x')).size(), 256);
    // 256 does not fit the single length byte; an empty result marks the refusal, as a valid frame
    // has at least one byte.
    EXPECT_TRUE(LocalLink::frame(QByteArray(256, 'x')).isEmpty());
}

TEST(LocalLinkFrame, EverySplitGivesTheSameMessages) {
    const QByteArray all = stream(kMessages);
    // Both ends are included, so one part may be empty. A cut at 20 yields the first two messages
    // and leaves the length byte 5 and a "T" in the buffer, which the second call must complete.
    for (qsizetype cut = 0; cut <= all.size(); ++cut) {
        QByteArray buffer = all.left(cut);
        QList<QByteArray> got = LocalLink::takeMessages(buffer);
        buffer += all.mid(cut);
        got += LocalLink::takeMessages(buffer);
        EXPECT_EQ(got, kMessages) << "cut at " << cut;
        EXPECT_TRUE(buffer.isEmpty());
    }
}

TEST_F(LocalLinkSocket, ListensOwnerOnlyAndPlainPeerMessagesArriveWhateverTheSplit) {
    LocalLink link(path());
    QSignalSpy up(&link, &LocalLink::connected);
    QList<QByteArray> got;
    QObject::connect(&link, &LocalLink::messageReceived, [&got](const QByteArray& m) { got << m; });
    ASSERT_TRUE(link.listen());
    struct stat st {};
    // lstat does not follow a symbolic link, so the socket itself must stand at the path.
    ASSERT_EQ(::lstat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const int fd = connectPlain(path());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return up.count() == 1; }, 5000));
    EXPECT_TRUE(link.isConnected());

    const QByteArray all = stream(kMessages);
    for (qsizetype cut = 0; cut <= all.size(); ++cut) {
        got.clear();
        writeAll(fd, all.left(cut));
        // Gives the link a chance to read the first part by itself; written back to back, both
        // parts could arrive in one read.
        QTest::qWait(2);
        writeAll(fd, all.mid(cut));
        ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() >= kMessages.size(); }, 5000)) << cut;
        EXPECT_EQ(got, kMessages) << "cut at " << cut;
    }

    // And back: what the link sends arrives framed.
    EXPECT_TRUE(link.send("Quit,Talvor"));
    EXPECT_FALSE(link.send(QByteArray(256, 'x')));
    char buf[32] = {};
    // Without data recv returns -1 at once and the event loop runs on. The 12 bytes are the length
    // byte and 11 of text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::recv(fd, buf, sizeof buf, MSG_DONTWAIT) == 12; }, 5000));
    EXPECT_EQ(QByteArray(buf, 12), QByteArray("\x0bQuit,Talvor"));

    // The peer drops: reported once, then the link can listen again on the same path.
    QSignalSpy down(&link, &LocalLink::errorOccurred);
    ::close(fd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return down.count() >= 1; }, 5000));
    // Time for a second report to show up, which the count would then catch.
    QTest::qWait(20);
    EXPECT_EQ(down.count(), 1);
    link.recoverByListening();
    EXPECT_EQ(link.state(), LocalLink::State::Listening);
    const int again = connectPlain(path());
    EXPECT_GE(again, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return link.isConnected(); }, 5000));
    ::close(again);
}

TEST_F(LocalLinkSocket, WhoeverStartsFirstListensAndTheLaterOneConnects) {
    LocalLink first(path()), second(path());
    QSignalSpy failed(&first, &LocalLink::errorOccurred);
    // Turns a failed connect into listening. It stays in place, so the later loss of the peer also
    // brings this link back to listening.
    QObject::connect(&first, &LocalLink::errorOccurred, &first, &LocalLink::recoverByListening);
    first.connectToPeer(); // nobody there yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.state() == LocalLink::State::Listening; }, 5000));
    EXPECT_EQ(failed.count(), 1);

    QList<QByteArray> atFirst;
    QObject::connect(&first, &LocalLink::messageReceived, [&](const QByteArray& m) { atFirst << m; });
    second.connectToPeer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isConnected() && second.isConnected(); }, 5000));
    EXPECT_TRUE(second.send("AddToMap,EA8XYZ"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !atFirst.isEmpty(); }, 5000));
    EXPECT_EQ(atFirst.front(), QByteArray("AddToMap,EA8XYZ"));

    // A message for a link that is down is dropped, not queued.
    second.close();
    EXPECT_FALSE(second.send("lost"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.state() == LocalLink::State::Listening; }, 5000));
}

TEST_F(LocalLinkSocket, AReportQueuedBeforeAListenOrCloseIsDropped) {
    for (const bool thenListen : {true, false}) {
        SCOPED_TRACE(thenListen);
        LocalLink link(path());
        QSignalSpy failed(&link, &LocalLink::errorOccurred);
        // The spy can't have seen the failure yet, so the listen or close that follows must cancel
        // a report already on its way.
        link.connectToPeer(); // nobody there: refused, its report waits for the event loop
        if (thenListen)
            ASSERT_TRUE(link.listen());
        else
            link.close();
        QTest::qWait(20);
        EXPECT_EQ(failed.count(), 0);
        EXPECT_EQ(link.state(), thenListen ? LocalLink::State::Listening : LocalLink::State::Closed);
    }
}

TEST_F(LocalLinkSocket, StaleSocketOfOursIsRemovedOtherFilesAreNot) {
    {
        LocalLink crashed(path());
        ASSERT_TRUE(crashed.listen());
    }
    // A socket file left behind (as by a crashed program): bind one and leave it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path("stale"));
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    // bind creates the socket file, and closing the descriptor does not remove it. Nobody listens
    // behind it any more, which is the state the next listen has to clear.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    LocalLink stale(path("stale"));
    EXPECT_TRUE(stale.listen());

    // A plain file at the path is somebody's data: never removed, the listen waits and retries.
    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("data");
    plain.close();
    LocalLink blocked(path("plain"));
    blocked.setRetryInterval(20);
    EXPECT_FALSE(blocked.listen());
    EXPECT_TRUE(QFile::exists(path("plain")));
    QFile::remove(path("plain"));
    // No second call to listen: the 20 ms retry alone must bring the link up once the file is
    // gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return blocked.state() == LocalLink::State::Listening; }, 5000));
}

// A path that is not ours keeps the link down; the user hears once which path and whose it is.
TEST_F(LocalLinkSocket, ATakenPathIsToldOnceWithItsOwner) {
    ScopedRecordingNotifier rec;
    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const passwd* nobody = ::getpwnam("nobody");
    // Giving a file to another user takes root, so otherwise the file stays our own and the check
    // for the owner's name is left out.
    const bool asOther = ::geteuid() == 0 && nobody;
    if (asOther) {
        ASSERT_EQ(::chown(QFile::encodeName(path("plain")).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    LocalLink blocked(path("plain"));
    blocked.setRetryInterval(10);
    EXPECT_FALSE(blocked.listen());
    // Many retries, one message.
    QTest::qWait(200);
    // At 10 ms a retry, the wait leaves room for up to about 20 attempts, all blocked for the same
    // reason.
    ASSERT_EQ(rec->messages.size(), 1) << rec->messages.join(" / ").toStdString();
    EXPECT_TRUE(rec->messages[0].contains(path("plain"))) << rec->messages[0].toStdString();
    EXPECT_TRUE(rec->messages[0].contains("a regular file of user")) << rec->messages[0].toStdString();
    if (asOther) {
        EXPECT_TRUE(rec->messages[0].contains("nobody")) << rec->messages[0].toStdString();
    }
    EXPECT_EQ(rec->notices, rec->messages) << "told at a retry, not at a command: a notice";
    // Once the path is free the link comes up; a later block is told again.
    QFile::remove(path("plain"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocked.state() == LocalLink::State::Listening; }, 5000));
    EXPECT_EQ(rec->messages.size(), 1);
    EXPECT_TRUE(LocalLink::describeTakenPath(path("none")).isEmpty());
}

TEST_F(LocalLinkSocket, PeerOfAnotherUserIsRefused) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root to run a peer as another user";
    LocalLink link(path());
    ASSERT_TRUE(link.listen());
    // Open the way through the file system, so only the peer check stands between.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(path()).constData(), 0666);
    // Everything the child needs is made before the fork: it only makes system calls.
    const QByteArray m = LocalLink::frame("CheckCall,INTRUDER");
    const QByteArray p = QFile::encodeName(path());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: after setuid the process is no longer root and could not change
        // it. The exit codes tell the failures apart: 2 for the change of user, 3 for the
        // connection, 4 for a read that got data.
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) ::_exit(3);
        (void)::write(fd, m.constData(), size_t(m.size()));
        char c;
        // The logbook closes the connection: read ends.
        const ssize_t n = ::read(fd, &c, 1);
        ::_exit(n <= 0 ? 0 : 4);
    }
    QList<QByteArray> got;
    QObject::connect(&link, &LocalLink::messageReceived, [&](const QByteArray& m) { got << m; });
    int status = 0;
    // Polls with WNOHANG because the child sits in read until the link closes the connection, and
    // the link does so only from this process's event loop. A blocking waitpid would leave each
    // waiting for the other.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 5000));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    QTest::qWait(20);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(link.state(), LocalLink::State::Listening);
    // Our own user still gets in.
    const int fd = connectPlain(path());
    EXPECT_TRUE(QTest::qWaitFor([&] { return link.isConnected(); }, 5000));
    ::close(fd);
}

TEST(LocalLinkPeer, CheckFunctionSeesTheUserOfEitherEnd) {
    int pair[2];
    // One process makes both ends, so the peer is our own user. The invalid descriptor below has
    // no peer to ask about and must count as a stranger.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(LocalLink::peerIsOwnUser(pair[0]));
    EXPECT_FALSE(LocalLink::peerIsOwnUser(-1));
    ::close(pair[0]);
    ::close(pair[1]);
}
