#include "common/platform/CredentialStore.h"
#include "testing/KeyringInHand.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/ui/OutputArea.h"
#include "logbook/app/App.h"
#include "logbook/cluster/WinAnnDx.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "logbook/cluster/tests/WindowBuilds.h"
#include "logbook/online/confirmations/ConfirmationFrame.h"
#include "testing/RunLoop.h"
#include "testing/WindowDriver.h"
#include <QTest>

#include "logbook/cluster/Cluster.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using Terminal = ClusterWindowTest;

// A node of the test's own as row 1 of the node list, with its log-in name, and its password in
// the keyring only (as the program keeps it) while this lives.
class OwnNode {
public:
    OwnNode(const QString& prefs, const TelnetNode& n, const QByteArray& login, const QByteArray& password)
        : node_(Cluster::FromStored(
              QStringLiteral("Test#127.0.0.1#%1#%2").arg(n.port()).arg(QString::fromUtf8(login)))) {
        node_.Password = QString::fromUtf8(password);
        saved_ = KeyringInHand::Write(node_.CredentialKey(), node_.Password);
        plist p(prefs);
        p.root->child("Cluster")->SetString("0", node_.Stored());
        p.Save();
    }
    ~OwnNode() {
        KeyringInHand::Remove(node_.CredentialKey());
    }
    OwnNode(const OwnNode&) = delete;
    OwnNode& operator=(const OwnNode&) = delete;
    bool saved() const { return saved_; }

private:
    Cluster node_;
    bool saved_ = false;
};

// Each prompt form, split at every byte offset: one name line, one password line, then the
// start-up command a start-up period after the name prompt.
TEST_F(Terminal, LogInWithPromptsSplitAtEveryByte) {
    // Slow enough that the node's split pieces (a few milliseconds apart) come before the
    // start-up command, even after the test program stood still for a while on a busy machine (the
    // command's timer and the piece's are then due together).
    constexpr double kScale = 0.1;
    WinTerminal::setTimeScale(kScale);
    struct Case {
        const char* name;
        QByteArray prompt;
        QByteArray login, password;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        {"login: ", TelnetNode::kLoginPrompt, {}, {}, {"DL1ABC", "sh/dx/50"}},
        {"call prompt", TelnetNode::kCallPrompt, "DL1ABC-5", {}, {"DL1ABC-5", "sh/dx/50"}},
        {"with password", TelnetNode::kLoginPrompt, "op", "secret", {"op", "secret", "sh/dx/50"}},
    };
    for (const Case& c : cases) {
        for (int at = 0; at <= int(c.prompt.size()); ++at) {
            SCOPED_TRACE(std::string(c.name) + " split at " + std::to_string(at));
            TelnetNode n;
            n.setPrompt(c.prompt);
            n.setPassword(c.password);
            n.splitNextWriteAt(at);
            n.splitNextWriteAt(at % 10); // "password: " (or the greeting)
            settings(true, c.login, c.password);
            const OwnNode own(prefsPath(), n, c.login, c.password);
            ASSERT_TRUE(own.saved());
            WinTerminal* t = open();
            ASSERT_NE(t, nullptr);
            ASSERT_TRUE(n.waitForReceived("sh/dx/50"));
            QTest::qWait(30);
            EXPECT_EQ(n.receivedLines(), c.lines) << t->EditIn->toPlainText().toStdString();
            const QList<qint64> times = n.receivedTimes();
            // The start-up command follows the name line by the start-up period (4 s scaled).
            EXPECT_GE(times.last() - times.first(), 4000 * kScale * 0.8);
            delete t;
        }
    }
}

// A greeting whose "login: " is followed in the same line by the rest of a spot line (no prompt)
// before the node's own prompt, and an ordinary greeting with a password: the node gets the same
// answers, each after it asked for it, whether its sends arrive whole, a byte at a time or cut at
// any byte.
TEST_F(Terminal, LogInAnswersFollowTheBytesNotTheReads) {
    // Real periods: no keep-alive probe joins the answers while a slow run goes on.
    WinTerminal::setTimeScale(1);
    struct Case {
        const char* name;
        QByteArray greeting;
        QByteArray login, password;
        QList<QByteArray> lines;
        bool everyCut;
    };
    const Case cases[] = {
        {"a name prompt's text, then a spot in the same line, then the node's prompt",
         "\x0f\x02\x05\tlogin: ,L1ABC\x0f\x02%\tE79Q|||t1|dx de a: 70\rHell, DL1ABC,B0\r\nlogin: ",
         {},
         {},
         {"DL1ABC"},
         true},
        {"a greeting, the name and the password prompt",
         "\r\nWelcome to TEST-1, a DX cluster node\r\n\r\nlogin: ",
         "op",
         "secret",
         {"op", "secret"},
         false},
    };
    constexpr int kWhole = -2, kBytes = -1;
    for (const Case& c : cases) {
        for (int cut = kWhole; cut <= (c.everyCut ? int(c.greeting.size()) : kBytes); ++cut) {
            SCOPED_TRACE(std::string(c.name) + (cut == kWhole   ? " whole"
                                                : cut == kBytes ? " byte by byte"
                                                                : " cut at " + std::to_string(cut)));
            TelnetNode n;
            n.setPrompt(c.greeting);
            n.setPassword(c.password);
            if (cut == kBytes) n.setSplit(1, 1);
            if (cut >= 0) n.splitNextWriteAt(cut);
            settings(true, c.login, c.password, QString());
            const OwnNode own(prefsPath(), n, c.login, c.password);
            ASSERT_TRUE(own.saved());
            WinTerminal* t = open();
            ASSERT_NE(t, nullptr);
            // The node's prompt line ends its greeting: everything it sent has been read.
            const QString promptLine =
                QString::fromLatin1(c.lines.first()) + QStringLiteral(" de TEST-1 >\n");
            EXPECT_TRUE(WindowDriver::waitUntil([&] {
                return t->EditIn->toPlainText().contains(promptLine, Qt::CaseInsensitive);
            })) << "the node's prompt line after the log-in; the terminal shows: "
                << t->EditIn->toPlainText().toStdString();
            EXPECT_EQ(n.receivedLines(), c.lines);
            EXPECT_EQ(n.unasked(ClusterReader::kPromptPauseMs), QList<QByteArray>{})
                << "sent before the node asked for it, or paused for the wait at a prompt";
            delete t;
        }
    }
}

// The program's bytes against what a sound log-in sends (the name once, the password only after
// the node asked for it, nothing else, and nothing before the node has asked for it), with the
// node's password entry filled in every row: nodes that ask for it and nodes that do not but send
// its word, or that of the name prompt, in other text, whole, a byte a read and cut at every byte
// of what the node sends. Each run ends with a line typed on the command line
// once the node's last line is shown, so whatever the log-in sent in answer to the node's text has
// reached the node before it.
struct LogInRow {
    const char* name;
    QByteArray prompt;           // the node's first send
    QByteArray password;         // the node asks for it after the call (empty: it does not)
    QByteArray greeting;         // after the log-in ("%1" the call)
    QByteArray initCmd;          // the terminal's start-up command
    QList<QByteArray> reply;     // the node's answer to it
    QString lastShown;           // the terminal shows this when the node has sent all
    QList<QByteArray> lines;     // what the node gets, before the typed line
    bool dropAfterShown = false; // the link ends after the last send, once it was shown unfinished
    double scale = 0.05;
    QByteArray passwordPrompt = "password: "; // what the node sends to ask for it
    qsizetype holdAt = -1;                    // the node pauses after this many bytes it sent
    QList<int> holdMs = {60};                 // for this long, each connection the next in turn
    int slices = 1;                           // the cuts are shared among this many tests
    QList<int> lagMs = {0};                   // the node's lag before each prompt, likewise in turn
};

// Longer than the terminal's wait at a prompt at the rows' scale.
constexpr int kHoldMs = 60;
// Pauses in the middle of a line just short of the wait at a prompt in real time, where a timer
// that fires a twentieth early answers; and lags of the node spread over that wait, so that the
// terminal's waits begin at moments of every kind (a timer's error depends on when it is started).
const QList<int> kShortOfThePause = {480, 490};
const QList<int> kLags = {0, 70, 140, 210, 280, 350, 420};

// A node that sends `prompt`, asks for the password with `passwordPrompt` after the name and then
// greets: it gets the name and the password.
LogInRow asksWith(const char* name, const QByteArray& passwordPrompt, const QByteArray& prompt = "login: ") {
    LogInRow row{name, prompt, "secret", "Hello %1\r\n%1 de TEST-1 >\r\n", {}, {}, {}, {}};
    row.lastShown = QStringLiteral("OP de TEST-1 >\n");
    row.lines = {"op", "secret"};
    row.passwordPrompt = passwordPrompt;
    return row;
}

// A node that asks for no password and, after its greeting, shows a station's `line` that ends like
// a password prompt, left unfinished while the node stays silent: it gets the name alone. The
// `telnet` commands go before the line, as a node sends them before a prompt.
LogInRow endsLikeThePrompt(const char* name, const QByteArray& line, const QByteArray& telnet = {}) {
    return {name, "login: ", {}, "Hello %1\r\n" + telnet + line, {}, {}, QString::fromLatin1(line), {"op"}};
}

// What a node sends before its password prompt so that the password is not echoed (WILL ECHO), or
// to take echoing back (WONT ECHO), or as it sets the line up (WILL SUPPRESS-GO-AHEAD).
const QByteArray kWillEcho = "\xff\xfb\x01", kWontEcho = "\xff\xfc\x01", kWillSga = "\xff\xfb\x03";

const std::vector<LogInRow>& logInRows() {
    static const std::vector<LogInRow> rows = {
        asksWith("a node that asks", "password: "),
        asksWith("a banner before the name prompt",
                 "password: ", "Forgot your password: mail the sysop\r\nlogin: "),
        {"a hint to set a password",
         "login: ",
         {},
         "\r\nHello\r\nTo set a password: type set/password\r\n%1 de TEST-1 >\r\n",
         {},
         {},
         "OP de TEST-1 >\n",
         {"op"}},
        {"talk and weather quoting the prompt",
         "login: ",
         {},
         "DL1ABC de DL1ABC/P: what is your password: ?\r\nWX de K1XYZ: password: \r\n"
         "To SYSOP de G4ABC: password: x\r\nOP-5 de G4ABC: password: \r\n%1 de TEST-1 >\r\n",
         {},
         {},
         "OP de TEST-1 >\n",
         {"op"}},
        {"a show-DX reply quoting the prompts",
         "login: ",
         {},
         "%1 de TEST-1 >\r\n",
         "sh/dx/50",
         {TelnetNode::showDxLine(14025.0, "JA1XYZ", "28-Dec-2026", "2130Z", "password: login: here",
                                 "K1ABC")},
         "K1ABC",
         {"op", "sh/dx/50"}},
        {"a reconnection after a link that ended mid-line",
         "login: ",
         "secret",
         "Hello %1\r\n%1 de NODE 28-Dec-2026 2130Z >",
         {},
         {},
         "OP de NODE 28-Dec-2026 2130Z >",
         {"op", "secret", "op", "secret"},
         true},
        {"a last-login line and no password prompt",
         "login: ",
         {},
         "\r\nHello %1\r\nLast login: Sun Dec 28 21:00 from 192.0.2.7\r\n%1 de TEST-1 >\r\n",
         {},
         {},
         "OP de TEST-1 >\n",
         {"op"}},
        asksWith("a last-login line before the password prompt",
                 "\r\nHello OP\r\nLast login: Sun Dec 28 21:00 from 192.0.2.7\r\npassword: "),
        {"a message of the day and a show-DX comment quoting the prompts",
         "login: ",
         {},
         "\r\nHello %1\r\nlast login: yesterday\r\n" +
             TelnetNode::showDxLine(14025.0, "JA1XYZ", "28-Dec-2026", "2130Z", "password: login: here",
                                    "K1ABC") +
             "\r\n%1 de TEST-1 >\r\n",
         {},
         {},
         "OP de TEST-1 >\n",
         {"op"}},
        {"a greeting paused at a password prompt before the node's own prompts",
         "Last login: never. Forgot your password: \r\nlogin: ",
         "secret",
         "Hello %1\r\n%1 de TEST-1 >\r\n",
         {},
         {},
         "OP de TEST-1 >\n",
         {"op", "secret"},
         false,
         0.05,
         "password: ",
         41},
        asksWith("both prompts in one line", {}, "login: password: "),
        {"a pause short of the wait in the message of the day before the password prompt",
         "login: ",
         "secret",
         "%1 de TEST-1 >\r\n",
         {},
         {},
         "OP de TEST-1 >\n",
         {"op", "secret"},
         false,
         1,
         "\r\nPassword: ask the sysop if you have none\r\n\r\npassword: ",
         19,
         kShortOfThePause,
         4,
         kLags},
        {"a pause short of the wait after the word of a name prompt",
         "Last login: yesterday\r\nlogin: ",
         {},
         "%1 de TEST-1 >\r\n",
         {},
         {},
         "OP de TEST-1 >\n",
         {"op"},
         false,
         1,
         "password: ",
         12,
         kShortOfThePause,
         2,
         kLags},
        // The password prompt in the words nodes use, and lines of stations that end like one, left
        // unfinished by a node that asks for no password and then stays silent (its chat or
        // conference mode shows them as they come).
        asksWith("the prompt after asking words", "\r\nEnter your password: "),
        asksWith("the prompt alone", "\r\nPassword: "),
        asksWith("the prompt after asking words in small letters", "\r\nplease enter password: "),
        endsLikeThePrompt("a station's call and a colon", "DL1ABC: K1XYZ, what is your password: "),
        endsLikeThePrompt("a station's call before asking words", "DL1ABC: please enter your password: "),
        endsLikeThePrompt("a station in angle brackets", "<DL1ABC> what is your password: "),
        endsLikeThePrompt("a question in a sentence", "Hi Tom, what is your password: "),
        endsLikeThePrompt("a sentence ending like the prompt",
                          "Nobody here will ever ask you for your password: "),
        // A node that greets with the operator's own call (DL1ABC) before asking, or words it
        // otherwise; and talk to that call in the same words.
        asksWith("a greeting with the own call before the prompt",
                 "\r\nHello DL1ABC, please enter your password: "),
        asksWith("the prompt without a blank after its colon", "\r\nNode password:"),
        endsLikeThePrompt("talk to the own call ending in asking words",
                          "DL1ABC de DL2XYZ: Enter the password: "),
        // Telnet commands before the prompt, the node's or its program's name before "password",
        // the own call (DL1ABC) after it; other calls, stations and people after the same
        // commands.
        asksWith("asking words after WILL ECHO", "\r\n" + kWillEcho + "Enter your password: "),
        asksWith("asking words after WONT ECHO", "\r\n" + kWontEcho + "Please enter your password: "),
        asksWith("asking words after WILL SGA", "\r\n" + kWillSga + "Your password: "),
        asksWith("the own call after WONT ECHO", "\r\n" + kWontEcho + "DL1ABC password: "),
        asksWith("the prompt alone after WILL ECHO", "\r\n" + kWillEcho + "Password: "),
        asksWith("the prompt after WILL ECHO and a blank", "\r\n" + kWillEcho + " Password: "),
        asksWith("the node's name", "\r\n" + kWillEcho + "Cluster password: "),
        asksWith("the node's program", "\r\n" + kWillEcho + "DXSpider password: "),
        asksWith("the node's program with a hyphen", "\r\n" + kWillSga + "AR-Cluster password: "),
        asksWith("the prompt for the own call", "\r\n" + kWillEcho + "Password for DL1ABC: "),
        asksWith("the node's prompt for the own call", "\r\n" + kWontEcho + "Node password for DL1ABC: "),
        endsLikeThePrompt("another call before the prompt", "K1XYZ password: ", kWillEcho),
        endsLikeThePrompt("another call before asking words",
                          "K1XYZ, please enter your password: ", kWontEcho),
        endsLikeThePrompt("the prompt for another call", "Password for K1XYZ: ", kWillSga),
        endsLikeThePrompt("a station's call before the node's name", "K1XYZ: Cluster password: ", kWillEcho),
        endsLikeThePrompt("talk to the own call in the node's words",
                          "DL1ABC de K1XYZ: Password for DL1ABC: ", kWillEcho),
        endsLikeThePrompt("a question in a sentence after WILL ECHO",
                          "Hi Tom, what is your password: ", kWillEcho),
    };
    return rows;
}

// One test for each slice of each row's cuts.
struct LogInRun {
    size_t row;
    int slice;
};
void PrintTo(const LogInRun& r, std::ostream* os) {
    *os << r.row << '.' << r.slice;
}
std::vector<LogInRun> logInRuns() {
    std::vector<LogInRun> runs;
    for (size_t row = 0; row < logInRows().size(); ++row)
        for (int slice = 0; slice < logInRows()[row].slices; ++slice)
            runs.push_back({row, slice});
    return runs;
}

class TerminalLogIn : public ClusterWindowTest, public ::testing::WithParamInterface<LogInRun> {};

TEST_P(TerminalLogIn, SendsThePasswordOnlyWhenTheNodeAsksForIt) {
    const LogInRow& row = logInRows()[GetParam().row];
    SCOPED_TRACE(row.name);
    // The terminal's wait at a prompt at the row's scale: a log-in line the node got after a
    // silence of its own that long answered what the terminal saw, however the node meant it.
    const int promptPauseMs = qMax(1, qRound(ClusterReader::kPromptPauseMs * row.scale));
    constexpr int kWhole = -2, kBytes = -1;
    // The waits keep the event loop running, so the node's pieces go out when they are due.
    constexpr int kWaitMs = 10000;
    QByteArray greeting = row.greeting;
    greeting.replace("%1", "OP");
    QByteArray replied;
    for (const QByteArray& l : row.reply)
        replied += l + "\r\n";
    const int size = int(row.prompt.size() + (row.password.isEmpty() ? 0 : row.passwordPrompt.size()) +
                         greeting.size() + replied.size());
    WinTerminal::setTimeScale(row.scale);
    TelnetNode n;
    n.setPrompt(row.prompt);
    n.setPassword(row.password);
    n.setPasswordPrompt(row.passwordPrompt);
    n.setGreeting(row.greeting);
    int connection = 0;
    const auto nextConnection = [&] {
        if (row.holdAt >= 0) n.setHold(row.holdAt, row.holdMs[connection % row.holdMs.size()]);
        n.setLag(row.lagMs[connection % row.lagMs.size()]);
        ++connection;
    };
    nextConnection();
    if (!row.reply.isEmpty()) n.setReply(row.initCmd, row.reply);
    settings(true, "op", "secret", QString::fromLatin1(row.initCmd));
    const OwnNode own(prefsPath(), n, "op", "secret");
    ASSERT_TRUE(own.saved());
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    WindowDriver d(t);
    const auto shown = [&](const QString& text, int times = 1) {
        return RunLoop::until([&] { return t->EditIn->toPlainText().count(text) >= times; }, kWaitMs);
    };
    // One connection of the same terminal for each way of cutting, the first made at the opening.
    for (int cut = kWhole; cut < size; ++cut) {
        if (cut == 0) continue;
        // Each slice begins with the whole send, on the connection made at the opening.
        if (cut != kWhole && (cut - kWhole) % row.slices != GetParam().slice) continue;
        SCOPED_TRACE(cut == kWhole   ? "whole"
                     : cut == kBytes ? "byte by byte"
                                     : "cut at " + std::to_string(cut));
        n.setSplit(cut == kBytes ? 1 : 0, 1);
        n.setCuts(cut > 0 ? QList<qsizetype>{cut} : QList<qsizetype>{});
        const qsizetype from = n.received().size();
        const qsizetype unasked = n.unasked(promptPauseMs).size();
        const int accepted = n.connectionsAccepted();
        if (cut != kWhole) {
            nextConnection();
            t->EditIn->clear();
            if (t->PushConnect->text() == "Disconnect") {
                ASSERT_TRUE(d.click("PushConnect"));
            }
            ASSERT_TRUE(RunLoop::until([&] { return t->PushConnect->text() == "Connect"; }, kWaitMs));
            ASSERT_TRUE(d.click("PushConnect"));
        }
        // No keep-alive probe joins the log-in however slow the run.
        ASSERT_TRUE(RunLoop::until([&] { return connected(t); }, kWaitMs));
        t->TimerKeepAlive->stop();
        ASSERT_TRUE(shown(row.lastShown))
            << "the node's last line; the terminal shows: " << t->EditIn->toPlainText().toStdString();
        if (row.dropAfterShown) {
            // The partial-line timer has shown the unfinished line; the link ends, the
            // terminal connects again and the node greets as before.
            n.closeClients();
            ASSERT_TRUE(RunLoop::until([&] { return t->PushConnect->text() == "Connect"; }, kWaitMs));
            ASSERT_TRUE(d.click("PushConnect"));
            ASSERT_TRUE(RunLoop::until([&] { return connected(t); }, kWaitMs));
            t->TimerKeepAlive->stop();
            ASSERT_TRUE(shown(row.lastShown, 2)) << "the next connection's last line; the terminal shows: "
                                                 << t->EditIn->toPlainText().toStdString();
            EXPECT_EQ(n.connectionsAccepted(), accepted + 2);
        }
        ASSERT_TRUE(d.type("EditCmd", QStringLiteral("bye")));
        ASSERT_TRUE(d.key("EditCmd", Qt::Key_Return));
        ASSERT_TRUE(RunLoop::until([&] { return n.received().mid(from).contains("bye\r\n"); }, kWaitMs))
            << "the typed line";
        QByteArray got = n.received().mid(from);
        got.replace("\r\n", "\n");
        QList<QByteArray> lines = got.split('\n');
        lines.removeLast();
        EXPECT_EQ(lines, row.lines + QList<QByteArray>{"bye"}) << t->EditIn->toPlainText().toStdString();
        EXPECT_EQ(n.unasked(promptPauseMs).mid(unasked), QList<QByteArray>{})
            << "sent before the node asked for it, or paused for the wait at a prompt";
    }
    delete t;
}

INSTANTIATE_TEST_SUITE_P(Rows, TerminalLogIn, ::testing::ValuesIn(logInRuns()),
                         [](const ::testing::TestParamInfo<LogInRun>& i) { return std::to_string(i.index); });

TEST_F(Terminal, SilentNodeGetsAProbeAndALivelyOneKeepsItsDisplay) {
    settings(true);
    WinTerminal* t = open();
    ASSERT_TRUE(node.waitForLogin());
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    const int before = int(node.received().count("\r\n"));
    // One keep-alive period (60 s scaled) of silence: a bare CR LF.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return node.received().count("\r\n") > before; }));
    EXPECT_TRUE(node.received().endsWith("\r\n\r\n"));
    EXPECT_EQ(t->windowTitle(), "Connected to  Test");
    EXPECT_EQ(t->PushConnect->text(), "Disconnect");
    EXPECT_TRUE(connected(t));
    // A node that answers each probe keeps its first connection through periods of silence.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return node.received().count("\r\n") > before + 3; }, 20000));
    EXPECT_EQ(node.connectionsAccepted(), 1);
    EXPECT_TRUE(connected(t));
}

TEST_F(Terminal, LostLinkIsReportedAndReconnected) {
    // The node leaves its prompt line unfinished, as nodes do, when the link drops.
    node.setGreeting("Hello %1\r\n%1 de TEST-1 28-Dec-2026 2130Z >");
    settings(true);
    WinTerminal* t = open();
    ASSERT_TRUE(node.waitForLogin());
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().contains("2130Z >"); }))
        << "the unfinished line shown";
    EXPECT_EQ(t->windowTitle(), "Connected to  Test");
    EXPECT_TRUE(t->PopCluster->isHidden());
    titles.clear();
    node.closeClients();
    ASSERT_TRUE(
        WindowDriver::waitUntil([&] { return node.connectionsAccepted() == 2 && connected(t); }, 10000));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->windowTitle() == "Connected to  Test"; }));
    EXPECT_EQ(titles.mid(0, 2), (QStringList{"Connection Error", "Reconnecting ..."}))
        << titles.join(" | ").toStdString();
    // The automatic log-in runs again on the new connection.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return node.receivedLines().count("DL1ABC") == 2; }));
    EXPECT_EQ(node.mostAtOnce(), 1);
}

TEST_F(Terminal, OperatorsDisconnectIsNotRetried) {
    settings(true);
    WinTerminal* t = open();
    ASSERT_TRUE(node.waitForLogin());
    WindowDriver d(t);
    ASSERT_TRUE(d.click("PushConnect"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->windowTitle() == "Disconnected"; }));
    EXPECT_EQ(t->PushConnect->text(), "Connect");
    EXPECT_TRUE(t->PopCluster->isVisible());
    QTest::qWait(int(60000 * kScale * 3));
    EXPECT_EQ(node.connectionsAccepted(), 1);
    EXPECT_EQ(t->windowTitle(), "Disconnected");
}

TEST_F(Terminal, FirstFailedAttemptIsNotRetried) {
    settings(true);
    node.stop();
    WinTerminal* t = open();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->windowTitle() == "Disconnected"; }));
    QTest::qWait(int(60000 * kScale));
    EXPECT_EQ(t->windowTitle(), "Disconnected");
    EXPECT_FALSE(t->TimerKeepAlive->isActive());
}

TEST_F(Terminal, NodeThatClosesAtOnceGetsBoundedAttemptsOneAtATime) {
    settings(true);
    WinTerminal* t = open();
    ASSERT_TRUE(node.waitForLogin());
    node.setRefuse(true);
    int attempts = 0;
    QObject::connect(t, &WinTerminal::connectRequested, [&] { ++attempts; });
    node.closeClients();
    QTest::qWait(3000);
    // The waits double from 10 s (0.1 s here): 0.1 + 0.2 + 0.4 + 0.8 + 1.6 s.
    EXPECT_GE(attempts, 2);
    EXPECT_LE(attempts, 7);
    EXPECT_EQ(node.mostAtOnce(), 1);
}

TEST_F(Terminal, WithoutAutoConnectALostLinkStops) {
    settings(false);
    WinTerminal* t = open();
    EXPECT_FALSE(connected(t));
    WindowDriver d(t);
    ASSERT_TRUE(d.click("PushConnect"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->windowTitle() == "Connected to  Test"; }));
    QTest::qWait(50);
    EXPECT_TRUE(node.receivedLines().isEmpty()) << "no automatic log-in";
    node.closeClients();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->windowTitle() == "Connection Error"; }));
    EXPECT_FALSE(t->TimerKeepAlive->isActive());
    QTest::qWait(int(10000 * kScale * 3));
    EXPECT_EQ(node.connectionsAccepted(), 1);
}

TEST_F(Terminal, DataHeldBackWhileTheLogIsBusyCountsAsLife) {
    settings(true);
    WinTerminal* t = open();
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    app->DoNotUseDB = true;
    t->KeepAlive = false;
    node.push("DX de W1AW:      14025.0  JA1XYZ       cq                             1200Z");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->KeepAlive; }));
    EXPECT_FALSE(t->EditIn->toPlainText().contains("JA1XYZ"));
    app->DoNotUseDB = false;
    // The busy window's call reads it; the spot, the first, waits a turn or two for the spot window
    // to be built.
    t->ReadTCP();
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().contains("JA1XYZ"); }))
        << "the spot held back, shown after the busy window's read";
}

// The log turns busy after the terminal has read a spot but before it was routed (here: while
// the spot window it waits for is built), so the socket holds nothing more. When the log is free
// again the spot is routed at once, not when the node next sends something.
TEST_F(Terminal, ASpotReadBeforeTheLogTurnedBusyIsRoutedWhenItIsFree) {
    settings(true);
    WinTerminal* t = open();
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    // Nothing else comes from the node: no probe is sent to be answered.
    t->TimerKeepAlive->stop();
    const WindowBuilds busyAtBuild([&] {
        app->DoNotUseDB = true;
        return false;
    });
    node.push("DX de W1AW:      14025.0  JA1XYZ       cq                             1200Z");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return WinAnnDx::IfOpen() != nullptr && t->HeldBack(); }))
        << "the spot window built while the spot waits";
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(app->DoNotUseDB);
    EXPECT_FALSE(t->EditIn->toPlainText().contains("JA1XYZ"));
    EXPECT_EQ(t->TCP->bytesAvailable(), 0);
    app->DoNotUseDB = false;
    ConfirmationFrame::ReadHeldBack();
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return t->EditIn->toPlainText().contains("JA1XYZ"); }))
        << "the held spot shown once the log is free; the terminal shows "
        << t->EditIn->toPlainText().toStdString();
}

TEST_F(Terminal, NodeRowsAndChoice) {
    {
        plist p(prefsPath());
        p.root->child("Cluster")->SetString("0", "One#one.example#7300#op");
        p.root->child("Cluster")->SetString("1", "Two#127.0.0.1#" + QString::number(node.port()));
        p.Save();
    }
    WinTerminal* t = open();
    WindowDriver d(t);
    EXPECT_EQ(d.items("PopCluster"), (QStringList{"Local node", "One", "Two"}));
    EXPECT_EQ(t->TCP->property("Port").toInt(), 8000);
    ASSERT_TRUE(d.select("PopCluster", "Two"));
    EXPECT_EQ(t->TCP->property("Port").toInt(), node.port());
    EXPECT_EQ(t->windowTitle(), "Terminal");
    ASSERT_TRUE(d.click("PushConnect"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->windowTitle() == "Connected to  Two"; }));
}

} // namespace

namespace {

using Terminal = ClusterWindowTest;

// A link that stays silent after its probe is dropped and, with auto-connect, made again; the old
// connection is gone before the new one starts.
TEST_F(Terminal, SilentLinkAfterTheProbeIsDroppedAndReconnected) {
    settings(true);
    WinTerminal* t = open();
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    node.setSilent(true);
    // The node cannot answer the probe (nothing it sends goes out), so the link counts as dead.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return node.connectionsAccepted() == 2; }, 10000));
    EXPECT_TRUE(titles.contains("Reconnecting ...")) << titles.join(" | ").toStdString();
    EXPECT_EQ(node.mostAtOnce(), 1);
    node.setSilent(false);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->windowTitle() == "Connected to  Test"; }, 10000));
}

TEST_F(Terminal, WithoutANetworkTheReconnectionWaits) {
    settings(true);
    WinTerminal* t = open();
    ASSERT_TRUE(node.waitForLogin());
    bool network = false;
    app->networkAvailable = [&] { return network; };
    node.closeClients();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return t->windowTitle() == "Reconnecting ..."; }));
    QTest::qWait(int(10000 * kScale * 5));
    EXPECT_EQ(node.connectionsAccepted(), 1);
    EXPECT_EQ(t->windowTitle(), "Reconnecting ...");
    network = true;
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return node.connectionsAccepted() == 2; }, 10000));
}

} // namespace
