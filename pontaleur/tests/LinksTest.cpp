// The three local links: either side first, a peer that goes away, another user's peer, and the
// routing of what the keyer reports.
#include "pontaleur/tests/RouterTestSupport.h"

#include "testing/LocalPeer.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

namespace {

struct LinkOf {
    const char* name;
    LocalLink* pontaleur::WinMain::*link;
    FormLabel* pontaleur::WinMain::*label;
};

const LinkOf kLinks[] = {
    {"Talvor", &pontaleur::WinMain::IPCTalvor, &pontaleur::WinMain::StaticTalvor},
    {"Mavrette", &pontaleur::WinMain::IPCMavrette, &pontaleur::WinMain::StaticMavrette},
    {"Ferrick7000", &pontaleur::WinMain::IPCFerrick7000, &pontaleur::WinMain::StaticFerrick7K},
};

const QColor kGreen(0, 170, 0), kRed(255, 0, 0);

} // namespace

TEST_F(RouterTest, RouterFirstListensAndGreetsEachLaterPeer) {
    for (const LinkOf& l : kLinks)
        EXPECT_EQ(((*w).*l.label)->textColour(), QColor(0, 0, 0)) << l.name;
    start(18);
    for (const LinkOf& l : kLinks) {
        SCOPED_TRACE(l.name);
        LocalLink* link = (*w).*l.link;
        FormLabel* label = (*w).*l.label;
        EXPECT_EQ(log().count(QStringLiteral("%1 Connection Lost\n").arg(l.name)), 1);
        EXPECT_EQ(label->textColour(), kRed);
        auto p = peer(link);
        EXPECT_TRUE(log().endsWith(QStringLiteral("%1 Connected\n").arg(l.name)));
        EXPECT_EQ(label->textColour(), kGreen);
    }
}

TEST_F(RouterTest, PeerFirstIsConnectedAtOnce) {
    LocalPeer logbook(path("Talvor"));
    ASSERT_TRUE(logbook.isListening());
    start(18);
    ASSERT_TRUE(logbook.waitForConnection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->IPCTalvor->isConnected(); }, 2000));
    EXPECT_TRUE(log().contains("Talvor Connected\n"));
    EXPECT_FALSE(log().contains("Talvor Connection Lost"));
    EXPECT_EQ(w->StaticTalvor->textColour(), kGreen);
    // Commands arrive from the listening side as well.
    logbook.write(LocalLink::frame("PTT,1"));
    EXPECT_TRUE(keyer.waitFor([&] { return keyer.channel(FakeKeyer::Channel::Status) == "\x04"; }));
}

TEST_F(RouterTest, KilledPeerTurnsRedAndTheNextPeerIsServed) {
    start(18);
    auto first = peer(w->IPCFerrick7000);
    w->EditIn->clear();
    first->close();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w->IPCFerrick7000->state() == LocalLink::State::Listening; }, 2000));
    EXPECT_EQ(log(), "Ferrick7000 Connection Lost\n");
    EXPECT_EQ(w->StaticFerrick7K->textColour(), kRed);
    auto next = peer(w->IPCFerrick7000);
    EXPECT_EQ(w->StaticFerrick7K->textColour(), kGreen);
    next->send("PTT,1");
    ASSERT_TRUE(keyer.waitFor([&] { return keyer.channel(FakeKeyer::Channel::Status) == "\x04"; }));
    keyer.sendRadio("ok");
    ASSERT_TRUE(next->waitForMessages(2));
    EXPECT_EQ(next->messages(), (QList<QByteArray>{"TRX:o", "TRX:k"}));
}

TEST_F(RouterTest, StaleSocketFileIsReplaced) {
    // A socket file of an earlier run, nobody behind it.
    const QByteArray p = QFile::encodeName(path("Talvor"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    start(18);
    auto logbook = peer(w->IPCTalvor);
    EXPECT_TRUE(log().contains("Talvor Connected"));
}

TEST_F(RouterTest, AnotherUsersPeerIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    start(18);
    const QByteArray p = QFile::encodeName(w->IPCTalvor->path());
    // Open the socket file (and the folder it is in) to everyone, so the refusal is the link's own
    // check of the peer.
    ASSERT_EQ(::chmod(QFile::encodeName(session.xdg.root()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(p.constData(), 0666), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // As nobody: the link must not take this peer.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int fd = connectPlain(QString::fromLocal8Bit(p));
        if (fd < 0) ::_exit(2);
        char c;
        // Refused: the router closes the connection at once.
        ::_exit(::recv(fd, &c, 1, 0) <= 0 ? 0 : 1);
    }
    int status = 0;
    bool done = false;
    (void)QTest::qWaitFor([&] { return (done = ::waitpid(child, &status, WNOHANG) == child); }, 5000);
    ASSERT_TRUE(done);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(w->IPCTalvor->state(), LocalLink::State::Listening);
    EXPECT_FALSE(log().contains("Talvor Connected"));
    // The own user's peer is still taken.
    auto mine = peer(w->IPCTalvor);
    EXPECT_TRUE(mine->ok());
}

TEST_F(RouterTest, KeyerReportsGoOnToThePeersThatAreThere) {
    start(18);
    // Only Ferrick: transceiver bytes still reach it; nothing is kept for the others.
    auto ferrick = peer(w->IPCFerrick7000);
    keyer.sendRadio("1");
    keyer.send(FakeKeyer::winKeyFrame('E'));
    ASSERT_TRUE(ferrick->waitForMessages(1));
    auto logbook = peer(w->IPCTalvor);
    keyer.send(FakeKeyer::winKeyFrame('F'));
    keyer.sendRadio("2");
    ASSERT_TRUE(logbook->waitForMessages(2));
    ASSERT_TRUE(ferrick->waitForMessages(2));
    EXPECT_EQ(ferrick->messages(), (QList<QByteArray>{"TRX:1", "TRX:2"}));
    EXPECT_EQ(logbook->messages(), (QList<QByteArray>{"CWEcho,F", "TRX:2"}));
}
