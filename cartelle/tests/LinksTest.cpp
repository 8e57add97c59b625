#include "cartelle/tests/CartelleTest.h"
#include "common/platform/LocalLink.h"
#include "testing/PlainPeer.h"
#include "testing/WindowDriver.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>

using namespace cartelle;
using namespace cartelle::test;

namespace {

const QByteArray kReloadBytes = QByteArray("\x0F", 1) + "ReloadDXCCList,";

// Reads what arrives on a plain descriptor while the program's events run, until `count` bytes.
QByteArray readPlain(int fd, qsizetype count) {
    QByteArray got;
    WindowDriver::waitUntil([&] {
        char buf[64];
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) got.append(buf, n);
        return got.size() >= count;
    });
    return got;
}

struct Links {
    Links() {
        e.win->SetLinkPaths(talvor, pindral);
    }
    ~Links() {
        QFile::remove(talvor);
        QFile::remove(pindral);
    }
    Editor e{QStringLiteral("small.sql"), false};
    QString talvor = linkPath("log"), pindral = linkPath("pindral");
};

} // namespace

TEST(CartelleLinks, TheDesignPathsAreTheSiblingsOnes) {
    Editor e(QStringLiteral("small.sql"), false);
    App app2;
    WinMain fresh(app2);
    EXPECT_EQ(fresh.IPCTalvor->path(), "/tmp/CartelletoLog");
    EXPECT_EQ(fresh.IPCPindral->path(), "/tmp/CartelletoPindral");
}

TEST(CartelleLinks, AReloadClickSendsTheMessageAndTheButtonsFollowTheirLinks) {
    Links l;
    LocalLink logbook(l.talvor);
    ASSERT_TRUE(logbook.listen());
    QList<QByteArray> messages;
    QObject::connect(&logbook, &LocalLink::messageReceived, [&](const QByteArray& m) { messages << m; });
    l.e.win->Event_Open();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return l.e.win->PushRelodLog->isEnabled(); }));
    // Nobody at Pindral's path: the editor listens there, owner-only.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return l.e.win->IPCPindral->state() == LocalLink::State::Listening; }));
    EXPECT_FALSE(l.e.win->PushRelodPindral->isEnabled());
    EXPECT_EQ(QFileInfo(l.pindral).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);

    l.e.win->PushRelodLog->click();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QList<QByteArray>{"ReloadDXCCList,"});
    // What the logbook sends is not read.
    logbook.send("ReloadDXCCList,");
    QTest::qWait(50);
    EXPECT_TRUE(l.e.session.notifier.messages.isEmpty());

    // The logbook goes: the button follows, and the editor listens on the path.
    logbook.close();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !l.e.win->PushRelodLog->isEnabled(); }));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return l.e.win->IPCTalvor->state() == LocalLink::State::Listening; }));

    // A sibling that is no Qt program connects to the listening editor and gets exactly 16 bytes.
    for (auto [path, button] : {std::pair{l.talvor, l.e.win->PushRelodLog}, {l.pindral, l.e.win->PushRelodPindral}}) {
        const int fd = connectPlain(path);
        ASSERT_GE(fd, 0) << path.toStdString();
        ASSERT_TRUE(WindowDriver::waitUntil([&, button = button] { return button->isEnabled(); }));
        button->click();
        EXPECT_EQ(readPlain(fd, 16), kReloadBytes);
        QTest::qWait(20);
        char extra[8];
        EXPECT_LT(::recv(fd, extra, sizeof extra, MSG_DONTWAIT), 1);
        ::close(fd);
        ASSERT_TRUE(WindowDriver::waitUntil([&, button = button] { return !button->isEnabled(); }));
    }
}

TEST(CartelleLinks, AnotherUsersPeerIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    Links l;
    l.e.win->Event_Open();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return l.e.win->IPCTalvor->state() == LocalLink::State::Listening; }));
    // Even through a socket file opened to everybody, the editor takes no other user's peer.
    ::chmod(QFile::encodeName(l.talvor).constData(), 0777);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(5);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int fd = connectPlain(l.talvor);
        if (fd < 0) ::_exit(0);
        char c;
        const ssize_t n = ::recv(fd, &c, 1, 0); // the editor drops the connection: end of stream
        ::_exit(n <= 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10000));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    QTest::qWait(50);
    EXPECT_FALSE(l.e.win->PushRelodLog->isEnabled());
}
