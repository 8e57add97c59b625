#include "testing/TelnetNode.h"

#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A cluster terminal's side: a socket and what it read, piece by piece.
struct Terminal {
    QTcpSocket socket;
    QByteArray text;
    QList<QByteArray> pieces;

    explicit Terminal(quint16 port) {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            const QByteArray b = socket.readAll();
            pieces << b;
            text += b;
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    bool waitFor(const QByteArray& marker, int timeoutMs = 5000) {
        return QTest::qWaitFor([&] { return text.contains(marker); }, timeoutMs);
    }
    void send(const QByteArray& b) {
        socket.write(b);
        socket.flush();
    }
};

} // namespace

TEST(TelnetNode, LoginThenPushedLinesAndWhatTheTerminalSent) {
    TelnetNode node;
    ASSERT_TRUE(node.isListening());
    Terminal t(node.port());
    ASSERT_TRUE(t.waitFor("login: "));
    EXPECT_EQ(t.text, "login: ");
    node.push("DX de EA8XYZ:    14025.0  DL1ABC       cq                  1200Z"); // waits for the login
    QTest::qWait(50);
    EXPECT_EQ(t.text, "login: ");
    EXPECT_EQ(node.pendingLines(), 1);

    t.send("dl1abc\r\n");
    ASSERT_TRUE(node.waitForLogin());
    EXPECT_EQ(node.call(), "DL1ABC");
    ASSERT_TRUE(t.waitFor("1200Z\r\n"));
    EXPECT_TRUE(
        t.text.startsWith("login: Hello DL1ABC, this is TEST-1\r\nDL1ABC de TEST-1 >\r\nDX de EA8XYZ:"));
    EXPECT_EQ(node.pendingLines(), 0);

    node.push("WWV de W0MU <18>:   SFI=150, A=5, K=1, No Storms -> No Storms");
    ASSERT_TRUE(t.waitFor("No Storms\r\n"));
    t.send("sh/dx 5\r\n");
    ASSERT_TRUE(node.waitForReceived("sh/dx 5"));
    EXPECT_EQ(node.receivedLines(), (QList<QByteArray>{"dl1abc", "sh/dx 5"}));
    // A bare line end, the terminal's keep-alive probe, gets the prompt as from a real node.
    const qsizetype before = t.text.size();
    t.send("\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.text.size() > before; }, 5000));
    EXPECT_EQ(t.text.mid(before), "DL1ABC de TEST-1 >\r\n");
}

TEST(TelnetNode, CallPromptPasswordAndAWrongPassword) {
    TelnetNode node;
    node.setPrompt(TelnetNode::kCallPrompt);
    node.setPassword("s3cret");
    {
        Terminal t(node.port());
        ASSERT_TRUE(t.waitFor("Please enter your call: "));
        t.send("K1ABC\r");
        ASSERT_TRUE(t.waitFor("password: "));
        EXPECT_FALSE(node.loggedIn());
        t.send("s3cret\r");
        ASSERT_TRUE(node.waitForLogin());
        EXPECT_EQ(node.call(), "K1ABC");
    }
    TelnetNode strict;
    strict.setPassword("right");
    Terminal wrong(strict.port());
    ASSERT_TRUE(wrong.waitFor("login: "));
    wrong.send("G4ABC\n");
    ASSERT_TRUE(wrong.waitFor("password: "));
    wrong.send("wrong\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return wrong.socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(wrong.text.endsWith("Sorry, wrong password\r\n"));
    EXPECT_FALSE(strict.loggedIn());
}

TEST(TelnetNode, SplitWritesRateSilenceClosingAndRefusing) {
    TelnetNode node;
    node.setSplit(1, 3); // every byte its own write
    Terminal t(node.port());
    ASSERT_TRUE(t.waitFor("login: "));
    EXPECT_GE(t.pieces.size(), 5); // the prompt came byte by byte
    node.setSplit(0);
    t.send("DL1ABC\r\n");
    ASSERT_TRUE(t.waitFor(">\r\n"));

    // Two lines a second: each leaves at a tick of the rate, the first half a second after the
    // rate began and the second a second after, as the node's own clock saw it leave: a late
    // reader or a late tick can only make that later, never sooner.
    node.setRate(2);
    node.push("line one");
    node.push("line two");
    ASSERT_TRUE(t.waitFor("line one\r\nline two\r\n"));
    ASSERT_EQ(node.rateSendTimes().size(), 2);
    EXPECT_GE(node.rateSendTimes()[0], 475);
    EXPECT_GE(node.rateSendTimes()[1], 950);
    node.setRate(0);

    // Silent: nothing arrives until it speaks again.
    node.setSilent(true);
    node.push("held back");
    const qsizetype lineEnds = node.received().count("\r\n");
    t.send("\r\n"); // no prompt either
    ASSERT_TRUE(QTest::qWaitFor([&] { return node.received().count("\r\n") > lineEnds; }, 5000));
    QTest::qWait(100);
    EXPECT_FALSE(t.text.contains("held back"));
    EXPECT_FALSE(t.text.endsWith("de TEST-1 >\r\n"));
    node.setSilent(false);
    ASSERT_TRUE(t.waitFor("held back\r\n"));

    node.closeClients();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.socket.state() == QAbstractSocket::UnconnectedState; }, 5000));

    node.setRefuse(true);
    Terminal refused(node.port());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return refused.socket.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(refused.text.isEmpty());

    // Once stopped, the node takes no connection: the system refuses it, or (the port free now)
    // another program that took the port meanwhile answers it.
    const quint16 port = node.port();
    const int accepted = node.connectionsAccepted();
    node.stop();
    QTcpSocket gone;
    gone.connectToHost(QHostAddress::LocalHost, port);
    if (gone.waitForConnected(2000)) {
        QTest::qWait(100);
    } else {
        EXPECT_EQ(gone.error(), QAbstractSocket::ConnectionRefusedError);
    }
    EXPECT_EQ(node.connectionsAccepted(), accepted);
}

TEST(TelnetNode, SplitOnceRepliesAndFixedColumnLines) {
    TelnetNode node;
    node.setPrompt(TelnetNode::kCallPrompt);
    node.splitNextWriteAt(9);
    node.setReply("sh/dx", {TelnetNode::showDxLine(14025.0, "JA1XYZ", "19-Dec-2026", "0712Z", "CW", "K1TTT-#")});
    Terminal t(node.port());
    ASSERT_TRUE(t.waitFor(TelnetNode::kCallPrompt));
    EXPECT_EQ(t.pieces.first(), "Please en");
    EXPECT_EQ(node.connectionsAccepted(), 1);
    t.send("dl1abc\rsh/dx/50\r\n");
    ASSERT_TRUE(t.waitFor("<K1TTT-#>\r\n"));
    EXPECT_TRUE(t.text.contains("\r\n  14025.0  JA1XYZ      19-Dec-2026 0712Z CW"));
    EXPECT_EQ(node.receivedTimes().size(), 2);

    const QByteArray spot = TelnetNode::spotLine("K1TTT-#", 14025.0, "JA1XYZ", "CW 22 dB", "1231Z");
    EXPECT_TRUE(spot.startsWith("DX de K1TTT-#:"));
    EXPECT_EQ(spot.mid(16, 9), "  14025.0");
    EXPECT_TRUE(spot.endsWith(" 1231Z"));
    EXPECT_EQ(spot.indexOf("JA1XYZ"), 27);
    EXPECT_EQ(TelnetNode::talkLine("DL1ABC", "G4ABC", "hi"), "DL1ABC de G4ABC: hi");
    EXPECT_EQ(TelnetNode::announcement("G4ABC", "qrt"), "To ALL de G4ABC: qrt");
}

// A node that pauses in its greeting: what it writes meanwhile follows the pause, and a log-in line
// that came before the prompt asking for it went out whole is told apart from one that answers it.
TEST(TelnetNode, APauseInTheGreetingAndLinesSentBeforeTheNodeAsked) {
    TelnetNode node;
    node.setPrompt("Last login: never.\r\nlogin: ");
    node.setPassword("s3cret");
    node.setPasswordPrompt("Hello\r\npassword: ");
    node.setHold(12, 1000); // far longer than the client takes to answer, however busy the machine
    Terminal t(node.port());
    ASSERT_TRUE(t.waitFor("Last login: "));
    EXPECT_EQ(t.text, "Last login: ") << "the rest waits for the pause";
    t.send("K1ABC\r\n"); // before the node asked
    ASSERT_TRUE(t.waitFor("password: "));
    EXPECT_EQ(t.text, "Last login: never.\r\nlogin: Hello\r\npassword: ");
    t.send("s3cret\r\n");
    ASSERT_TRUE(node.waitForLogin());
    EXPECT_EQ(node.unasked(), QList<QByteArray>{"K1ABC"});
}

// A log-in line sent in the node's pause, before it sent the prompt, is unasked; with a pause given,
// it is judged by the silence the node really left before it, which here lasts as long as the
// node's loop stood still.
TEST(TelnetNode, ALogInLineIsJudgedByTheSilenceTheNodeReallyLeft) {
    TelnetNode node;
    node.setPrompt("Last login: never.\r\nlogin: ");
    node.setHold(12, 2000);
    Terminal t(node.port());
    ASSERT_TRUE(t.waitFor("Last login: "));
    ASSERT_EQ(t.text, "Last login: ") << "the rest waits for the pause";
    t.send("K1ABC\r\n");
    // Nothing of the node runs meanwhile: it writes nothing, however its pause was meant.
    QThread::msleep(2500);
    ASSERT_TRUE(node.waitForReceived("K1ABC"));
    ASSERT_TRUE(t.waitFor("never.\r\nlogin: ")) << "the rest after the pause";
    EXPECT_EQ(node.unasked(), QList<QByteArray>{"K1ABC"});
    EXPECT_EQ(node.unasked(2500), QList<QByteArray>{}) << "the node's silence before the line";
    EXPECT_EQ(node.unasked(3600 * 1000), QList<QByteArray>{"K1ABC"});
}
