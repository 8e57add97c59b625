#include "logbook/cluster/ClusterReader.h"

#include <QList>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// A clock of the test's own for a reader: the node's pauses last as long as the test says.
struct PauseClock {
    ClusterReader::Steady::time_point now{};
    void attach(ClusterReader& r) {
        r.clock = [this] { return now; };
    }
    // The node stays silent for `ms`, then the pause timer runs out; what nodePaused returns.
    int pause(ClusterReader& r, int ms = ClusterReader::kPromptPauseMs) {
        now += std::chrono::milliseconds(ms);
        return r.nodePaused();
    }
};

// A reader wired to lists: lines handed on, bytes sent, name prompts met.
struct Reader {
    ClusterReader r;
    PauseClock clock;
    QList<QByteArray> lines, sent;
    int namePrompts = 0;
    Reader(const QByteArray& login = {}, const QByteArray& password = {}) {
        clock.attach(r);
        r.onLine = [this](const QByteArray& l) { lines << l; };
        r.send = [this](const QByteArray& b) { sent << b; };
        r.onNamePrompt = [this] { ++namePrompts; };
        r.setMyCall("DL1ABC");
        r.setNode(login, password);
        r.setConnected(true);
        r.startConnection(true);
    }
    int pause(int ms = ClusterReader::kPromptPauseMs) { return clock.pause(r, ms); }
    void feedSplit(const QByteArray& bytes, qsizetype at) {
        r.feed(bytes.left(at));
        r.feed(bytes.mid(at));
    }
};

TEST(ClusterReaderLines, CrLfAndBareLfEndLinesOnce) {
    struct Case {
        const char* name;
        QByteArray in;
        QList<QByteArray> lines;
        QByteArray partial;
    };
    const Case cases[] = {
        {"CR", "one\rtwo\r", {"one\r", "two\r"}, {}},
        {"CR LF", "one\r\ntwo\r\n", {"one\r", "two\r"}, {}},
        {"bare LF", "one\ntwo\n", {"one\r", "two\r"}, {}},
        {"LF CR is two ends", "one\n\rtwo", {"one\r", "\r"}, "two"},
        {"lone CR is an empty line", "\r", {"\r"}, {}},
        {"control bytes dropped",
         QByteArray("a\tb\x07"
                    "c\0d\r",
                    8),
         {"abcd\r"},
         {}},
        {"high bytes kept", "\xfc\x7f\r", {"\xfc\x7f\r"}, {}},
        // A telnet command's option byte goes whatever its value; an escaped IAC is no command.
        {"telnet options dropped",
         "a\xff\xfb\x01"
         "b\xff\xfc\x22"
         "c\xff\xfd\xff"
         "d\xff\xf9"
         "e\xff\xff\xfb"
         "f\r",
         {"a\xff\xfb"
          "b\xff\xfc"
          "c\xff\xfd"
          "d\xff\xf9"
          "e\xff\xff\xfb"
          "f\r"},
         {}},
        {"a telnet option in the next read", "x\xff\xfb", {}, "x\xff\xfb"},
        {"partial stays", "line\r\nstart of", {"line\r"}, "start of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, and split at every byte.
        for (qsizetype at = 0; at <= c.in.size(); ++at) {
            Reader t;
            t.r.startConnection(false);
            t.feedSplit(c.in, at);
            EXPECT_EQ(t.lines, c.lines) << "split at " << at;
            EXPECT_EQ(t.r.partial(), c.partial) << "split at " << at;
        }
    }
}

TEST(ClusterReaderLines, ALineIsCapped) {
    Reader t;
    t.r.startConnection(false);
    const QByteArray junk(3 * ClusterReader::kMaxLine + 10, 'x');
    for (qsizetype at = 0; at < junk.size(); at += 1000)
        t.r.feed(junk.mid(at, 1000));
    ASSERT_EQ(t.lines.size(), 3);
    for (const QByteArray& l : t.lines)
        EXPECT_EQ(l.size(), ClusterReader::kMaxLine + 1);
    EXPECT_EQ(t.r.partial().size(), 10);
}

// The bytes of a line the partial-line timer showed stay for the log-in's judgement, within the cap.
TEST(ClusterReaderLines, ALineShownInPartsIsCappedAsAWhole) {
    Reader t;
    t.r.startConnection(false);
    const QByteArray shown(ClusterReader::kMaxLine - 10, 'x');
    t.r.feed(shown);
    EXPECT_EQ(t.r.takePartial(), shown);
    t.r.feed(QByteArray(20, 'y'));
    EXPECT_EQ(t.lines, QList<QByteArray>{QByteArray(10, 'y') + '\r'});
    EXPECT_EQ(t.r.partial(), QByteArray(10, 'y'));
}

TEST(ClusterReaderLines, TakePartialEmptiesTheLine) {
    Reader t;
    t.r.startConnection(false);
    t.r.feed("login: ");
    EXPECT_EQ(t.r.takePartial(), "login: ");
    t.r.feed("x\r");
    EXPECT_EQ(t.lines, QList<QByteArray>{"x\r"});
}

// Each prompt form, split at every byte offset: one name line, one password line.
TEST(ClusterReaderLogin, PromptsSplitAtEveryByteAnswerOnce) {
    struct Case {
        const char* name;
        QByteArray prompt;
        QByteArray login, password;
        QList<QByteArray> sent;
    };
    const Case cases[] = {
        {"login, own call", "\r\nWelcome\r\nlogin: ", {}, {}, {"DL1ABC\r\n"}},
        {"call prompt, own call", "Please enter your call: ", {}, {}, {"DL1ABC\r\n"}},
        {"both prompts in one line", "login: password: ", "op", "secret", {"op\r\n", "secret\r\n"}},
        {"both prompts in one line, no password", "login: password: ", "op", {}, {"op\r\n"}},
        {"capital prompt, log-in name", "Login: ", "DL1ABC-2", {}, {"DL1ABC-2\r\n"}},
        {"callsign prompt", "Enter your callsign: ", {}, {}, {"DL1ABC\r\n"}},
        {"blanks, a colon and a go-ahead after the name prompt, then the line end",
         "login: : \xff\xf9\r\npassword: ",
         "op",
         "secret",
         {"op\r\n", "secret\r\n"}},
        {"password prompt on its own line",
         "login: \r\nPassword: ",
         "op",
         "secret",
         {"op\r\n", "secret\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (qsizetype at = 0; at <= c.prompt.size(); ++at) {
            Reader t(c.login, c.password);
            t.feedSplit(c.prompt, at);
            t.pause(); // the node waits for the answer
            EXPECT_EQ(t.sent, c.sent) << "split at " << at;
            EXPECT_EQ(t.namePrompts, 1) << "split at " << at;
            EXPECT_FALSE(t.r.loginPending());
            // Later prompts send nothing: the log-in is complete.
            t.r.feed("\r\nlogin: password: ");
            t.pause();
            EXPECT_EQ(t.sent, c.sent);
        }
    }
}

// What a reader does with a node's bytes, in order: the lines it hands on, the bytes it sends and
// the name prompts it meets, then the line left assembling. The node waits after its last read.
QList<QByteArray> answers(const QList<QByteArray>& reads, const QByteArray& login,
                          const QByteArray& password) {
    ClusterReader r;
    PauseClock clock;
    clock.attach(r);
    QList<QByteArray> events;
    r.onLine = [&](const QByteArray& l) { events << "line " + l; };
    r.send = [&](const QByteArray& b) { events << "sent " + b; };
    r.onNamePrompt = [&] { events << "name prompt"; };
    r.setMyCall("DL1ABC");
    r.setNode(login, password);
    r.setConnected(true);
    r.startConnection(true);
    for (const QByteArray& read : reads)
        r.feed(read);
    clock.pause(r);
    events << "partial " + r.partial();
    return events;
}

// Greetings as nodes send them, fed whole, byte by byte, and cut once and twice at every byte: the
// same answers at the same places among the lines.
TEST(ClusterReaderLogin, AnswersFollowTheBytesNotTheReads) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray login, password;
        QList<QByteArray> events;
    };
    const Case cases[] = {
        {"a name prompt, then a spot in the same read and line",
         "\x0f\x02\x05\tlogin: ,L1ABC\x0f\x02%\tE79Q|||t1|dx de a: 70\rHell, DL1ABC,B0",
         {},
         {},
         {"line login: ,L1ABC%E79Q|||t1|dx de a: 70\r", "partial Hell, DL1ABC,B0"}},
        {"a greeting, then the name prompt",
         "\r\nWelcome to TEST-1, a DX cluster node\r\n\r\nlogin: ",
         {},
         {},
         {"line \r", "line Welcome to TEST-1, a DX cluster node\r", "line \r", "sent DL1ABC\r\n",
          "name prompt", "partial login: "}},
        {"a call prompt with text after it",
         "Please enter your call: \x07Welcome\r\nHello\r\n",
         "DL1ABC-5",
         {},
         {"line Please enter your call: Welcome\r", "line Hello\r", "partial "}},
        {"name and password prompts with a line between",
         "login: \r\nHello op\r\nPassword: ",
         "op",
         "secret",
         {"sent op\r\n", "name prompt", "line login: \r", "line Hello op\r", "sent secret\r\n",
          "partial Password: "}},
        {"prompts inside a spot line, then the node's own",
         "DX de K1TTT:     14025.0  JA1XYZ   login: password:  1231Z\r\nlogin: ",
         "op",
         "secret",
         {"line DX de K1TTT:     14025.0  JA1XYZ   login: password:  1231Z\r", "sent op\r\n", "name prompt",
          "partial login: "}},
        {"a greeting paused at a password prompt before any name prompt",
         "Last login: never. Forgot your password: ",
         "op",
         "secret",
         {"partial Last login: never. Forgot your password: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray& b = c.bytes;
        EXPECT_EQ(answers({b}, c.login, c.password), c.events) << "whole";
        QList<QByteArray> bytes;
        for (const char ch : b)
            bytes << QByteArray(1, ch);
        EXPECT_EQ(answers(bytes, c.login, c.password), c.events) << "byte by byte";
        for (qsizetype at = 0; at <= b.size(); ++at)
            for (qsizetype second = at; second <= b.size(); ++second)
                ASSERT_EQ(answers({b.left(at), b.mid(at, second - at), b.mid(second)}, c.login, c.password),
                          c.events)
                    << "cut at " << at << " and " << second;
    }
}

TEST(ClusterReaderLogin, PasswordGoesOncePerConnectionOnlyAfterItsPrompt) {
    Reader t("op", "secret");
    t.r.feed("login: ");
    t.pause();
    t.r.feed("password: ");
    t.pause();
    EXPECT_EQ(t.sent, (QList<QByteArray>{"op\r\n", "secret\r\n"}));
    t.r.setLoginPending(true);
    t.r.feed("\r\npassword: ");
    t.pause();
    EXPECT_EQ(t.sent.size(), 2) << "a second password prompt on the same connection";
    t.r.startConnection(true);
    t.r.feed("\r\nlogin: \r\npassword: ");
    t.pause();
    EXPECT_EQ(t.sent, (QList<QByteArray>{"op\r\n", "secret\r\n", "op\r\n", "secret\r\n"}));
}

TEST(ClusterReaderLogin, NodeThatNeverAsksForThePasswordGetsTheNameOnce) {
    Reader t("op", "secret");
    t.r.feed("login: ");
    t.pause();
    t.r.feed("\r\nsomething else\r\nlogin: ");
    t.pause();
    EXPECT_EQ(t.sent, (QList<QByteArray>{"op\r\n"}));
    EXPECT_TRUE(t.r.loginPending());
}

TEST(ClusterReaderLogin, NoPromptInsideSpotWwvAnnouncementOrTalkLines) {
    const QByteArray lines[] = {
        "DX de K1TTT:     14025.0  JA1XYZ   login: password:           1231Z\r\n",
        "WWV de W0MU <18>:   SFI=150 login: password: \r\n",
        "To ALL de G4ABC: login: password: please\r\n",
        "DL1ABC de G4ABC: login: password: \r\n",
    };
    for (const QByteArray& l : lines) {
        for (qsizetype at = 0; at <= l.size(); ++at) {
            Reader t("op", "secret");
            t.feedSplit(l, at);
            t.pause();
            EXPECT_TRUE(t.sent.isEmpty()) << l.constData() << " split at " << at;
            EXPECT_TRUE(t.r.loginPending());
        }
    }
}

TEST(ClusterReaderLogin, UnconnectedNamePromptSendsNothingButCounts) {
    Reader t;
    t.r.setConnected(false);
    t.r.feed("login: ");
    t.pause();
    EXPECT_TRUE(t.sent.isEmpty());
    EXPECT_EQ(t.namePrompts, 1);
    EXPECT_FALSE(t.r.loginPending());
}

TEST(ClusterReaderLogin, WithoutAutoLoginNothingIsSent) {
    Reader t;
    t.r.startConnection(false);
    t.r.feed("login: ");
    EXPECT_TRUE(t.sent.isEmpty());
    EXPECT_EQ(t.namePrompts, 0);
}

} // namespace

namespace {
TEST(ClusterReaderLogin, PasswordPromptAfterThePartialLineWasShown) {
    for (int shownAfter = 0; shownAfter < 3; ++shownAfter) {
        Reader t("op", "secret");
        // The node pauses after each piece; the partial-line timer shows the line after one.
        const QByteArray pieces[] = {"l", "ogin: ", "pass", "word: "};
        int i = 0;
        for (const QByteArray& p : pieces) {
            t.r.feed(p);
            t.pause();
            if (i++ == shownAfter + 1) t.r.takePartial();
        }
        EXPECT_EQ(t.sent, (QList<QByteArray>{"op\r\n", "secret\r\n"})) << shownAfter;
    }
}
} // namespace

namespace {

// A node's side of a connection as steps: the bytes of a step, after which the node is silent for
// `pauseMs` and the pause timer runs out (one that fires early when that is less than the prompt
// pause; a step without bytes is the timer running out again), then what the terminal does next.
// kNoted marks the place among the answers: what was sent before it went before the node's next
// step.
enum Then { kWait = 0, kShown = 1, kStartUp = 2, kReconnect = 4, kNoted = 8 };
struct Step {
    QByteArray bytes;
    int then = kWait;
    int pauseMs = ClusterReader::kPromptPauseMs;
};

// The reader's answers to the steps, each step's bytes cut into reads after the global offsets in
// `cuts` (no pause between the reads of a step): what it sent, what the partial-line timer showed
// and what a new connection left over of the old one's line.
QList<QByteArray> logIn(const QList<Step>& steps, const QByteArray& login, const QList<qsizetype>& cuts,
                        const QByteArray& myCall = "DL1ABC") {
    ClusterReader r;
    PauseClock clock;
    clock.attach(r);
    QList<QByteArray> events;
    r.send = [&](const QByteArray& b) { events << "sent " + b; };
    r.setMyCall(myCall);
    r.setNode(login, "secret");
    r.setConnected(true);
    r.startConnection(true);
    qsizetype offset = 0;
    for (const Step& s : steps) {
        qsizetype from = 0;
        for (const qsizetype cut : cuts)
            if (cut > offset && cut < offset + s.bytes.size()) {
                r.feed(s.bytes.mid(from, cut - offset - from));
                from = cut - offset;
            }
        if (from < s.bytes.size()) r.feed(s.bytes.mid(from));
        offset += s.bytes.size();
        clock.pause(r, s.pauseMs);
        if (s.then & kShown) {
            const QByteArray shown = r.takePartial();
            if (!shown.isEmpty()) events << "shown " + shown;
        }
        if (s.then & kStartUp) r.endLogin();
        if (s.then & kNoted) events << "noted";
        if (s.then & kReconnect) {
            const QByteArray left = r.startConnection(true);
            if (!left.isEmpty()) events << "left " + left;
        }
    }
    return events;
}

// The same answers to the steps read whole, a byte a read and cut at every byte.
void expectAtEveryCut(const QList<Step>& steps, const QByteArray& login, const QList<QByteArray>& events,
                      const QByteArray& myCall = "DL1ABC") {
    qsizetype size = 0;
    for (const Step& s : steps)
        size += s.bytes.size();
    EXPECT_EQ(logIn(steps, login, {}, myCall), events) << "whole";
    QList<qsizetype> every;
    for (qsizetype at = 1; at < size; ++at)
        every << at;
    EXPECT_EQ(logIn(steps, login, every, myCall), events) << "a byte a read";
    for (qsizetype at = 1; at < size; ++at)
        ASSERT_EQ(logIn(steps, login, {at}, myCall), events) << "cut at " << at;
}

// The password goes only in the log-in phase of its connection, after the name, at most once, in
// answer to a prompt the node waits at; the name as before; a new connection starts a new line.
// Each row whole, a byte a read and cut at every byte.
TEST(ClusterReaderLogin, ThePasswordAnswersOnlyAPromptTheNodeWaitsAt) {
    const QByteArray op = "sent op\r\n", secret = "sent secret\r\n";
    const QByteArray spot = "DX de K1TTT:     14025.0  JA1XYZ       cq                             1231Z";
    struct Row {
        const char* name;
        QList<Step> steps;
        QList<QByteArray> events;
        QByteArray login = "op";
    };
    const Row rows[] = {
        {"a sound log-in",
         {{"\r\nWelcome\r\nlogin: "}, {"password: "}, {"\r\nHello op\r\nop de TEST-1 >", kStartUp}},
         {op, secret}},
        {"the prompt in more words", {{"login: "}, {"\r\nPlease enter your password: "}}, {op, secret}},
        {"both prompts in one line", {{"login: password: "}}, {op, secret}},
        {"both prompts in one line after a greeting, a go-ahead after them",
         {{"\r\nWelcome\r\nLogin: Password: \xff\xf9"}},
         {op, secret}},
        {"both prompts in one line, a line end at once", {{"login: password: \r\n"}, {"password: "}}, {}},
        {"both prompts in one line, then text", {{"login: password: x"}}, {}},
        {"a spot ending in both prompts", {{spot + " login: password: "}}, {}},
        {"talk ending in both prompts", {{"DL1ABC de G4ABC: login: password: "}}, {}},
        {"both prompts after the name went", {{"login: "}, {"\r\nlogin: password: "}}, {op, secret}},
        {"telnet commands before each prompt",
         {{"\xff\xfb\x03\xff\xfd\x18login: "},
          {"\r\n\xff\xfb\x01"
           "Enter your password: "}},
         {op, secret}},
        {"telnet commands before the call prompt and in the password prompt's line",
         {{"\xff\xfb\x01"
           "Enter your call: "},
          {"\r\n\xff\xfc\x01"
           "Please \xff\xfb\x03"
           "enter your password: "}},
         {op, secret}},
        {"a pause of 480 ms in the message of the day before the password prompt",
         {{"login: "}, {"\r\nTo reset your password: ", kNoted, 480}, {"mail the sysop\r\n\r\npassword: "}},
         {op, "noted", secret}},
        {"a pause of 490 ms in the message of the day before the password prompt",
         {{"login: "}, {"\r\nTo reset your password: ", kNoted, 490}, {"mail the sysop\r\n\r\npassword: "}},
         {op, "noted", secret}},
        {"a pause of 480 ms after the word of a name prompt",
         {{"Last login: ", kNoted, 480}, {"Sun Dec 28 21:00 from 192.0.2.7\r\nlogin: "}, {"password: "}},
         {"noted", op, secret}},
        {"a pause of 490 ms after the word of a name prompt",
         {{"Last login: ", kNoted, 490}, {"Sun Dec 28 21:00 from 192.0.2.7\r\nlogin: "}, {"password: "}},
         {"noted", op, secret}},
        {"a timer early at the name prompt, then the rest of the pause",
         {{"login: ", kNoted, 480}, {"", kNoted, 20}, {"password: ", kNoted, 499}, {"", kWait, 1}},
         {"noted", op, "noted", "noted", secret}},
        {"a name prompt the line end follows", {{"login: \r\n"}, {"password: "}}, {op, secret}},
        {"blanks, a colon and telnet commands after the name prompt",
         {{"Please enter your call : \xff\xfb\x01"}, {"password: "}},
         {op, secret}},
        {"text after a name prompt, then the node's own",
         {{"Last login: yesterday"}, {"\r\nlogin: "}, {"password: "}},
         {op, secret}},
        {"a last-login line and no password prompt",
         {{"login: "}, {"\r\nHello op\r\nLast login: Sun Dec 28 21:00 from 192.0.2.7\r\nop de TEST-1 >"}},
         {op}},
        {"a last-login line, then the password prompt",
         {{"login: "},
          {"\r\nHello op\r\nLast login: Sun Dec 28 21:00 from 192.0.2.7\r\npassword: "},
          {"\r\nop de TEST-1 >", kStartUp}},
         {op, secret}},
        {"a message of the day and a show-DX comment quoting the prompts in one read",
         {{"login: "},
          {"\r\nHello op\r\nlast login: yesterday\r\n 14025.0  JA1XYZ      28-Dec-2026 2130Z "
           "password: login: here        <K1ABC>\r\nop de TEST-1 >"}},
         {op}},
        {"a greeting paused at a password prompt, then the node's own prompts",
         {{"Last login: never. Forgot your password: ", kNoted}, {"\r\nlogin: "}, {"password: "}},
         {"noted", op, secret}},
        {"a second name prompt on the connection",
         {{"login: "}, {"\r\nlogin: "}, {"password: "}},
         {op, secret}},
        {"a telnet command after the prompt", {{"login: "}, {"password: \xff\xfb\x01"}}, {op, secret}},
        {"a go-ahead after the prompt", {{"login: "}, {"Password: \xff\xf9"}}, {op, secret}},
        {"a hint to set a password",
         {{"login: "}, {"\r\nHello\r\nTo set a password: type set/password\r\nop de TEST-1 >", kStartUp}},
         {op}},
        {"a show-DX reply quoting prompts",
         {{"login: "},
          {"\r\nop de TEST-1 >", kStartUp},
          {"\r\n 14025.0  JA1XYZ      28-Dec-2026 2130Z password: login: here        <K1ABC>\r\n"}},
         {op}},
        {"a show-DX reply ending at a prompt",
         {{"login: "},
          {"\r\nop de TEST-1 >", kStartUp},
          {"\r\n 14025.0  JA1XYZ  28-Dec-2026 2130Z password: "}},
         {op}},
        {"talk from a long call",
         {{"login: "}, {"\r\nDL1ABC de DL1ABC/P: what is your password: ?\r\n"}},
         {op}},
        {"talk from a long call ending at the prompt",
         {{"login: "}, {"\r\nDL1ABC de DL1ABC/P: what is your password: "}},
         {op}},
        {"a weather line", {{"login: "}, {"\r\nWX de K1XYZ: password: "}}, {op}},
        {"talk to another call", {{"login: "}, {"\r\nTo K1XYZ de G4ABC: password: "}}, {op}},
        {"talk to the sysop", {{"login: "}, {"\r\nTo SYSOP de G4ABC: your password: "}}, {op}},
        {"talk to the log-in name with an SSID",
         {{"login: "}, {"\r\nDL1ABC-5 de G4ABC: password: "}},
         {"sent DL1ABC-5\r\n"},
         "DL1ABC-5"},
        {"a banner before the name prompt",
         {{"Forgot your password: mail the sysop\r\nlogin: "}, {"password: "}},
         {op, secret}},
        {"the banner paused at",
         {{"Forgot your password: "}, {"mail the sysop\r\nlogin: "}, {"password: "}},
         {op, secret}},
        {"a password prompt before the name prompt", {{"password: "}, {"\r\nlogin: "}}, {op}},
        {"a spot ends the log-in", {{"login: "}, {"\r\n" + spot + "\r\npassword: "}}, {op}},
        {"a WWV line ends the log-in",
         {{"login: "}, {"\r\nWWV de W0MU <18>:   SFI=150\r\npassword: "}},
         {op}},
        {"an announcement ends the log-in", {{"login: "}, {"\r\nTo ALL de G4ABC: hi\r\npassword: "}}, {op}},
        {"talk ends the log-in", {{"login: "}, {"\r\nDL1ABC de G4ABC: hi\r\npassword: "}}, {op}},
        {"a show-DX line ends the log-in",
         {{"login: "}, {"\r\n 14025.0  JA1XYZ  28-Dec-2026 2130Z cq <K1ABC>\r\npassword: "}},
         {op}},
        {"the start-up command ends the log-in", {{"login: ", kStartUp}, {"password: "}}, {op}},
        {"text after the prompt", {{"login: "}, {"\r\npassword: x"}}, {op}},
        {"talk glued to the name prompt",
         {{"login: "}, {"DL1ABC de DL1ABC/P: what is your password: "}},
         {op}},
        {"a spot glued to the name prompt", {{"login: "}, {spot + " password: "}}, {op}},
        {"the line ends after the prompt", {{"login: "}, {"\r\npassword: \r\n"}}, {op}},
        {"at most once", {{"login: "}, {"password: "}, {"\r\npassword: "}}, {op, secret}},
        {"a reconnection after a line left unfinished",
         {{"login: "},
          {"password: "},
          {"\r\nop de NODE 28-Dec-2026 2130Z >", kReconnect},
          {"login: "},
          {"password: "}},
         {op, secret, "left op de NODE 28-Dec-2026 2130Z >", op, secret}},
        {"a reconnection after the line was shown",
         {{"login: "},
          {"password: "},
          {"\r\nop de NODE >", kShown | kReconnect},
          {"login: "},
          {"password: "}},
         {op, secret, "shown op de NODE >", op, secret}},
        {"a reconnection in the middle of a prompt",
         {{"log", kReconnect}, {"login: "}, {"password: "}},
         {"left log", op, secret}},
        {"a prompt after a shown talk line",
         {{"DL1ABC de G4ABC: hi", kShown}, {"login: "}, {"password: "}},
         {"shown DL1ABC de G4ABC: hi", op, secret}},
        // A password prompt is its line's whole text: "password: " after no more than the words that
        // ask for it ("please", "enter", "your", in that order) and, in the name prompt's line, that
        // prompt. A line with anything else before it is a station's words, which a node in a chat
        // or conference mode shows to others as they come.
        {"Enter your password", {{"login: "}, {"\r\nEnter your password: "}}, {op, secret}},
        {"Password alone", {{"login: "}, {"\r\nPassword: "}}, {op, secret}},
        {"please enter password", {{"login: "}, {"\r\nplease enter password: "}}, {op, secret}},
        {"blanks and a telnet command before the prompt",
         {{"login: "}, {"\r\n \xff\xfb\x01Password: "}},
         {op, secret}},
        {"the call prompt and the password prompt in one line",
         {{"Please enter your call: password: "}},
         {op, secret}},
        {"the asking words shown before the prompt came",
         {{"login: "}, {"\r\nPlease enter your ", kShown}, {"password: "}},
         {op, "shown Please enter your ", secret}},
        {"a pause of 490 ms after a prompt the line goes on after",
         {{"login: "}, {"\r\nPassword: ", kNoted, 490}, {"ask the sysop for one\r\npassword: "}},
         {op, "noted", secret}},
        {"a sender's call and a colon before it",
         {{"login: "}, {"\r\nDL1ABC: K1XYZ, what is your password: "}},
         {op}},
        {"a sender's call before the asking words",
         {{"login: "}, {"\r\nDL1ABC: please enter your password: "}},
         {op}},
        {"a sender in angle brackets", {{"login: "}, {"\r\n<DL1ABC> what is your password: "}}, {op}},
        {"a question in a sentence", {{"login: "}, {"\r\nHi Tom, what is your password: "}}, {op}},
        {"a sentence ending in the prompt",
         {{"login: "}, {"\r\nNobody here will ever ask you for your password: "}},
         {op}},
        {"a sentence in the name prompt's line", {{"login: "}, {"Hi Tom, what is your password: "}}, {op}},
        {"a sentence shown before the prompt came",
         {{"login: "}, {"\r\nHi Tom, what is your ", kShown}, {"password: "}},
         {op, "shown Hi Tom, what is your "}},
        {"a name prompt after other text, then the password prompt", {{"Hi Tom, login: password: "}}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectAtEveryCut(row.steps, row.login, row.events);
    }
}

// The wordings nodes ask for the password with, the operator's own call K1XYZ among them, get it
// once the node has paused there (not in the 490 ms before), whatever telnet commands come before
// them; a station's line that ends like one gets nothing, the own call in a station's form
// included. Each after the name went on a node that waits at the line.
TEST(ClusterReaderLogin, ThePasswordAnswersTheWordsOfANodeNotOfAStation) {
    const QByteArray op = "sent op\r\n", secret = "sent secret\r\n";
    struct Row {
        QByteArray line;
        bool answered;
    };
    // Telnet commands a node sends before its prompt so that the password is not echoed, or
    // whatever else it negotiates (LINEMODE's option is a printable byte).
    const QByteArray willEcho = "\xff\xfb\x01", wontEcho = "\xff\xfc\x01", willSga = "\xff\xfb\x03",
                     willLinemode = "\xff\xfb\x22";
    const Row rows[] = {
        {"Enter the password: ", true},
        {"Type your password: ", true},
        {"Please, enter your password: ", true},
        {"K1XYZ, please enter your password: ", true},
        {"Hello K1XYZ, please enter your password: ", true},
        {"Hello op, please enter your password: ", true},
        {"Good morning K1XYZ! Enter the node password: ", true},
        {"Node password: ", true},
        {"Password:", true},
        {"DL1ABC: K1XYZ, what is your password: ", false},
        {"DL1ABC: please enter your password: ", false},
        {"<DL1ABC> what is your password: ", false},
        {"Hi Tom, what is your password: ", false},
        {"Nobody here will ever ask you for your password: ", false},
        {"K1XYZ de DL2XYZ: Enter the password: ", false},
        {"DL1ABC: your password: ", false},
        {"To ALL de DL2XYZ: please enter your password: ", false},
        {"K1XYZ: please enter your password: ", false},
        {"Hello DL2XYZ, please enter your password: ", false},
        {"Hellopassword: ", false},
        // The node's telnet commands before its prompt (WILL ECHO, WONT ECHO, WILL SGA, and one
        // whose option is a printable byte) stand apart from the words after them.
        {willEcho + "Enter your password: ", true},
        {wontEcho + "Please enter your password: ", true},
        {willSga + "Your password: ", true},
        {wontEcho + "K1XYZ password: ", true},
        {willEcho + "Password: ", true},
        {willEcho + " Password: ", true},
        {willLinemode + "Enter your password: ", true},
        {willEcho + willSga + "Enter your password: ", true},
        // The node or its program named in one word, the call it was given named after the prompt.
        {"Cluster password: ", true},
        {willEcho + "DXSpider password: ", true},
        {willSga + "AR-Cluster password: ", true},
        {"Please enter your DXSpider password: ", true},
        {willEcho + "Password for K1XYZ: ", true},
        {wontEcho + "Node password for K1XYZ: ", true},
        {"Password for op: ", true},
        {willEcho + "DL1ABC password: ", false},
        {wontEcho + "DL1ABC, please enter your password: ", false},
        {willSga + "Password for DL1ABC: ", false},
        {willEcho + "Node password for DL1ABC: ", false},
        {willEcho + "Hi Tom, what is your password: ", false},
        {willEcho + "Hi Tom, what is your cluster password: ", false},
        {willEcho + "DL1ABC: Cluster password: ", false},
        {willEcho + "DL1ABC: password for K1XYZ: ", false},
        {willEcho + "K1XYZ de DL2XYZ: Password for K1XYZ: ", false},
        {willEcho + "To ALL de DL2XYZ: DXSpider password: ", false},
        {"Clusterpassword: ", false},
        {"Password forK1XYZ: ", false},
        {"Cluster DXSpider password: ", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line.constData());
        const QList<Step> steps = {{"login: "}, {"\r\n" + row.line, kNoted, 490}, {"", kWait, 10}};
        expectAtEveryCut(
            steps, "op",
            row.answered ? QList<QByteArray>{op, "noted", secret} : QList<QByteArray>{op, "noted"}, "K1XYZ");
    }
}

} // namespace
