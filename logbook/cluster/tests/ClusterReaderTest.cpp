#include "logbook/cluster/ClusterReader.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// A reader wired to lists: lines handed on, bytes sent, name prompts met.
struct Reader {
    ClusterReader r;
    QList<QByteArray> lines, sent;
    int namePrompts = 0;
    Reader(const QByteArray& login = {}, const QByteArray& password = {}) {
        r.onLine = [this](const QByteArray& l) { lines << l; };
        r.send = [this](const QByteArray& b) { sent << b; };
        r.onNamePrompt = [this] { ++namePrompts; };
        r.setMyCall("DL1ABC");
        r.setNode(login, password);
        r.setConnected(true);
        r.startConnection(true);
    }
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
        {"capital prompt, log-in name", "Login: ", "DL1ABC-2", {}, {"DL1ABC-2\r\n"}},
        {"name and password", "login: password: ", "op", "secret", {"op\r\n", "secret\r\n"}},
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
            EXPECT_EQ(t.sent, c.sent) << "split at " << at;
            EXPECT_EQ(t.namePrompts, 1) << "split at " << at;
            EXPECT_FALSE(t.r.loginPending());
            // Later prompts send nothing: the log-in is complete.
            t.r.feed("\r\nlogin: password: ");
            EXPECT_EQ(t.sent, c.sent);
        }
    }
}

// What a reader does with a node's bytes, in order: the lines it hands on, the bytes it sends and
// the name prompts it meets, then the line left assembling.
QList<QByteArray> answers(const QList<QByteArray>& reads, const QByteArray& login,
                          const QByteArray& password) {
    ClusterReader r;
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
         {"sent DL1ABC\r\n", "name prompt", "line login: ,L1ABC%E79Q|||t1|dx de a: 70\r",
          "partial Hell, DL1ABC,B0"}},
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
         {"sent DL1ABC-5\r\n", "name prompt", "line Please enter your call: Welcome\r", "line Hello\r",
          "partial "}},
        {"name and password prompts with a line between",
         "login: \r\nHello op\r\nPassword: ",
         "op",
         "secret",
         {"sent op\r\n", "name prompt", "line login: \r", "line Hello op\r", "sent secret\r\n",
          "partial Password: "}},
        {"prompts inside a spot line, then the node's own",
         "DX de K1TTT:     14025.0  JA1XYZ   login: password:  1231Z\r\nlogin: password: ",
         "op",
         "secret",
         {"line DX de K1TTT:     14025.0  JA1XYZ   login: password:  1231Z\r", "sent op\r\n", "name prompt",
          "sent secret\r\n", "partial login: password: "}},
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
    t.r.feed("password: ");
    EXPECT_EQ(t.sent, QList<QByteArray>{"secret\r\n"});
    t.r.setLoginPending(true);
    t.r.feed("\r\npassword: ");
    EXPECT_EQ(t.sent.size(), 1) << "a second password prompt on the same connection";
    t.r.startConnection(true);
    t.r.feed("\r\nlogin: \r\npassword: ");
    EXPECT_EQ(t.sent, (QList<QByteArray>{"secret\r\n", "op\r\n", "secret\r\n"}));
}

TEST(ClusterReaderLogin, NodeThatNeverAsksForThePasswordGetsTheNameAgain) {
    Reader t("op", "secret");
    t.r.feed("login: ");
    t.r.feed("\r\nsomething else\r\nlogin: ");
    EXPECT_EQ(t.sent, (QList<QByteArray>{"op\r\n", "op\r\n"}));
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
            EXPECT_TRUE(t.sent.isEmpty()) << l.constData() << " split at " << at;
            EXPECT_TRUE(t.r.loginPending());
        }
    }
}

TEST(ClusterReaderLogin, UnconnectedNamePromptSendsNothingButCounts) {
    Reader t;
    t.r.setConnected(false);
    t.r.feed("login: ");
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
        const QByteArray pieces[] = {"l", "ogin: ", "pass", "word: "};
        int i = 0;
        for (const QByteArray& p : pieces) {
            t.r.feed(p);
            if (i++ == shownAfter + 1) t.r.takePartial();
        }
        EXPECT_EQ(t.sent, (QList<QByteArray>{"op\r\n", "secret\r\n"})) << shownAfter;
    }
}
} // namespace
