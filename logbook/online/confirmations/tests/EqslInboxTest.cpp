// The eQSL inbox: requests and replies as the service sees and sends them, the cards against a
// real log, and the window's download over TLS with its walk over the QTH nicknames.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "logbook/db/DBModul_Eqsl.h"
#include "logbook/online/confirmations/EqslInbox.h"
#include "logbook/online/confirmations/WineQSLin.h"
#include "testing/TestCa.h"
#include "testing/WindowDriver.h"

#include <QFile>
#include <QLoggingCategory>

namespace {

using Reply = LocalHttpServer::Reply;

// Writes one ADIF field with its length counted from the value, so field("CALL", "K1ABC") gives
// <CALL:5>K1ABC and a test cannot get the count wrong.
QByteArray field(const char* name, const QByteArray& v) {
    return "<" + QByteArray(name) + ":" + QByteArray::number(v.size()) + ">" + v;
}
// Band and mode are fixed, so tests tell cards apart by call, date and time. The end marker is a
// parameter so that its lower-case form can be tried too.
QByteArray card(const QByteArray& call, const QByteArray& date, const QByteArray& time, const char* eor = "<EOR>") {
    return field("CALL", call) + field("QSO_DATE", date) + field("TIME_ON", time) + field("BAND", "20M") +
           field("MODE", "CW") + eor + "\r\n";
}
// An empty list gives the header alone, which is still a whole inbox. The program id can be
// replaced to test how the header is recognised.
QByteArray inbox(const QList<QByteArray>& cards, const char* programId = "<PROGRAMID:21>eQSL.cc DownloadInBox") {
    QByteArray t = QByteArray("eQSL.cc inbox\r\n") + programId + "\r\n<EOH>\r\n";
    for (const QByteArray& c : cards)
        t += c;
    return t;
}

// The password holds characters with a meaning in a query: a bare & would end the value early, so
// p&s=s+% has to travel as p%26s%3Ds%2B%25. The stamp loses its punctuation and its seconds:
// 2012-05-01 13:45:10 becomes 201205011345. An empty stamp leaves RcvdSince out, and without
// nicknames there is no QTHNickname key.
TEST(EqslRequest, QueryKeysAsTheServiceReadsThem) {
    const struct {
        bool nicknames;
        const char* nickname;
        const char* since;
        const char* query;
    } cases[] = {
        {false, "", "", "UserName=op%20one&Password=p%26s%3Ds%2B%25"},
        {true, "Home QTH", "", "UserName=op%20one&Password=p%26s%3Ds%2B%25&QTHNickname=Home%20QTH"},
        {false, "", "2012-05-01 13:45:10", "UserName=op%20one&Password=p%26s%3Ds%2B%25&RcvdSince=201205011345"},
    };
    for (const auto& c : cases) {
        const QUrl u = Eqsl::InboxRequest("https://eqsl.example", "op one", "p&s=s+%", c.nicknames,
                                          QLatin1String(c.nickname), QLatin1String(c.since));
        EXPECT_EQ(u.path(), "/qslcard/DownloadInBox.cfm");
        // Compared in encoded form, because a decoded query would hide a missing escape.
        EXPECT_EQ(u.query(QUrl::FullyEncoded), QLatin1String(c.query));
    }
}

// A reply is read as a built file, an inbox or a page with a message. Of the links, the relative
// one below downloadedfiles is taken and resolved against the host; one to another host, an
// absolute path, a path climbing upwards or no link at all gives a page. The text about no log
// entries counts only after the main section's marker: in the row with another program id the same
// words give "No eQSL ADIF file".
TEST(EqslReply, BuiltFileErrorsAndEmptyPages) {
    using K = Eqsl::Reading::Kind;
    const QString host = "https://eqsl.example";
    const struct {
        QString reply;
        K kind;
        // Holds the full address for a built file and the message for a page. "*" stands for a
        // message whose wording is left open but which must not be empty; for an inbox the value
        // is not compared.
        QString fileOrMessage;
    } cases[] = {
        {R"(Your ADIF log file has been built: <A HREF="downloadedfiles/op1.adi">here</A>)", K::Built,
         "https://eqsl.example/qslcard/downloadedfiles/op1.adi"},
        {R"(Your ADIF log file has been built <a href="http://evil.example/x.adi">)", K::Page, "*"},
        {R"(Your ADIF log file has been built <a href="/etc/passwd">)", K::Page, "*"},
        {R"(Your ADIF log file has been built <a href="../../x.adi">)", K::Page, "*"},
        {R"(Your ADIF log file has been built <a href="//evil.example/x.adi">)", K::Page, "*"},
        {R"(Your ADIF log file has been built, no link)", K::Page, "*"},
        {"<html>Now start the main center section<p>Error: No such Username/Password found</p>", K::Page,
         "Error: No such Username/Password found"},
        {"<html>Now start the main center section<p>You have no log entries</p>", K::Page,
         "You don't have new log entries"},
        {"<html>Now start the main center section<p>Welcome</p>", K::Page, "Processing ....."},
        {"<html>Something else</html>", K::Page, "No eQSL ADIF file"},
        {"<PROGRAMID:5>Other<EOH>You have no log entries", K::Page, "No eQSL ADIF file"},
        {QString::fromLatin1(inbox({card("K1ABC", "20240501", "1200")})), K::Inbox, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        const Eqsl::Reading r = Eqsl::ReadReply(host, c.reply);
        EXPECT_EQ(r.kind, c.kind);
        if (c.kind == K::Built) {
            EXPECT_EQ(r.file.toString(), c.fileOrMessage);
        }
        if (c.kind == K::Page && c.fileOrMessage != "*") {
            EXPECT_EQ(r.message, c.fileOrMessage);
        }
        if (c.fileOrMessage == "*") {
            EXPECT_FALSE(r.message.isEmpty());
        }
    }
}

TEST(EqslInbox, RecordsAndMarkers) {
    // Three calls go in and two records come out: the last one, W1A, has no end marker and is
    // dropped, while the lower-case marker of the second card counts.
    const Eqsl::Inbox a = Eqsl::ParseInbox(QString::fromLatin1(
        inbox({card("K1ABC", "20240501", "1200"), card("K1XYZ", "20240501", "1300", "<eor>")}) + "<CALL:3>W1A"));
    EXPECT_TRUE(a.accepted);
    EXPECT_EQ(a.records.size(), 2u);
    // Acceptance hangs on the header, not on the cards: this inbox has none, and its program id is
    // written in lower case.
    EXPECT_TRUE(Eqsl::ParseInbox(QString::fromLatin1(inbox({}, "<programid:21>eqsl.cc downloadinbox"))).accepted);
    // End markers alone are not enough; a report with another program's id is refused.
    EXPECT_FALSE(Eqsl::ParseInbox("<PROGRAMID:4>LoTW<eoh><eor>").accepted);
    EXPECT_FALSE(Eqsl::ParseInbox("no header").accepted);
}

// S in either case becomes X, the other letters and an empty field become R. X and R map to
// themselves, so reading the same card twice changes nothing further.
TEST(EqslInbox, StatusLetters) {
    const std::pair<const char*, const char*> cases[] = {{"S", "X"}, {"s", "X"}, {"X", "X"}, {"W", "R"},
                                                         {"R", "R"}, {"N", "R"}, {"-", "R"}, {"", "R"}};
    for (const auto& [before, after] : cases)
        EXPECT_EQ(DBModul::EqslAfterCard(QLatin1String(before)), QLatin1String(after)) << before;
}

// Runs the window against a local TLS server standing in for the service. Tests set the answers on
// `tls` directly or through `eqsl`, open the window, and then compare its list, the log's letters
// and the stored stamp.
class EqslWindow : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        app->WinMainIsOpen = true;
        // The address goes into the settings before a test opens the window, which takes its Host
        // from there.
        writePrefs([this](plistDict& d) { d.SetString("eQSLURL", tls.url(QString()).replace("http://", "https://")); });
        // The blank in the user name and the special characters in the password make the downloads
        // of these tests depend on correct escaping too.
        online->eQSLUser = "op one";
        online->eQSLPassWord = "p&s=s+%";
    }
    void TearDown() override {
        // The window goes first, while the server is still there: the members below are destroyed
        // only after TearDown.
        WineQSLin::CloseInstance();
        OnlineTest::TearDown();
    }
    TestCa::TrustedByDefault trust;
    // Must stay above `eqsl`, which is built on it: members are constructed in the order of their
    // declaration.
    LocalHttpServer tls{LocalHttpServer::Scheme::Https};
    FakeServices eqsl{tls};
};

TEST_F(EqslWindow, CardsMatchTheCallOrItsSuffixNearestInTime) {
    openLog({{"K1A", "W", "S"}, {"K1ABC", "W", "W"}, {"K1ABC/P", "W", "X"}, {"K1ABCD", "W", "W"}});
    // All on 2024-05-05 on 20m: move the dates of the QSOs together (12:01, 12:02, 12:03 as made).
    ASSERT_TRUE(DBModul::QueryOnce("select 1").has_value());
    // Gives the four QSOs the times 12:10, 12:20, 12:30 and 12:40, far enough apart that the
    // nearest one to a card is never in doubt.
    for (int id = 1; id <= 4; ++id)
        ASSERT_TRUE(DBModul::UpdateField("datetime", id, QStringLiteral("2024-05-05 12:%1:00").arg(id * 10)));
    // K1A takes QSO 1 and none of the longer calls. The card of 12:29 is one minute from K1ABC/P
    // at 12:30 and nine from K1ABC at 12:20, so it takes QSO 3; the card of 12:21 takes QSO 2. A
    // card without a time, one of the next day and K1ABCD/P against a logged K1ABCD find nothing:
    // the suffix may be in the log, not on the card.
    const auto m = DBModul::WriteEqslCards({{"2024-05-05 12:05:00", "K1A", "20m"},
                                            {"2024-05-05 12:29:00", "K1ABC", "20m"},
                                            {"2024-05-05 12:21:00", "K1ABC", "20m"},
                                            {"", "K1ABC", "20m"},
                                            {"2024-05-06 12:20:00", "K1ABC", "20m"},
                                            {"2024-05-05 12:40:00", "K1ABCD/P", "20m"}});
    ASSERT_TRUE(m.has_value());
    const std::vector<std::pair<bool, qint64>> expected{{true, 1}, {true, 3}, {true, 2},
                                                        {false, 0}, {false, 0}, {false, 0}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ((*m)[k].found, expected[k].first) << k;
        if (expected[k].first) {
            EXPECT_EQ((*m)[k].id, expected[k].second) << k;
        }
    }
    // In the order of the QSOs: S became X, W became R, X stayed, and the last W was not touched
    // because no card matched it.
    EXPECT_EQ(letters("eqsl"), "X,R,X,W");
}

TEST_F(EqslWindow, AFileIsListedMatchedAndSummed) {
    openLog({{"K1ABC", "W", "S"}});
    const QString file = s.xdg.path("inbox.adi");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first card is fifteen minutes off the logged QSO of 12:00 and still matches; the second
    // call is not in the log, which gives the one and one of the summary below.
    f.write(inbox({card("K1ABC", "20240501", "1215"), card("W9ZZZ", "20240501", "1200")}));
    f.close();
    WineQSLin* win = WineQSLin::Show();
    ASSERT_NE(win, nullptr);
    win->ReadFile(file);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !win->importing(); }));
    EXPECT_EQ(win->StaticText1->text(), "2 QSO(s) read, 1 QSO(s) not in log and 1 QSL(s) received");
    ASSERT_EQ(win->ListQSO->topLevelItemCount(), 2);
    EXPECT_EQ(win->ListQSO->topLevelItem(0)->text(Eqsl::ColCall), "W9ZZZ"); // "X" rows first
    EXPECT_EQ(win->ListQSO->topLevelItem(1)->text(Eqsl::ColQsl), "X");
    EXPECT_EQ(letters("eqsl"), "X");
    // A file says nothing of what the service holds now: the stamp stays.
    EXPECT_EQ(online->eQSLLastQSL, "");
}

TEST_F(EqslWindow, ThreeNicknamesAreWalkedWithOneStampThatMovesAtTheEnd) {
    openLog({{"K1ABC", "W", "S"}});
    // The blanks around Cabin are deliberate: the requests are expected to carry the bare names,
    // in this order.
    online->eQSLQTH = "Home, Cabin ,Boat";
    online->eQSLLastQSL = "2024-04-01 10:20:30";
    // With the box ticked in the settings, opening the window starts the walk; the test never
    // clicks the button.
    writePrefs([](plistDict& d) { d.SetCheckbox("CheckAutoeQSL", true); });
    tls.route("GET", "/qslcard/DownloadInBox.cfm", [](const LocalHttpServer::Request& r) {
        const QString nick = r.query.queryItemValue("QTHNickname", QUrl::FullyDecoded);
        // The nickname in the middle has nothing new, so the walk has to go on past an empty page
        // to reach Boat.
        if (nick == "Cabin") return Reply::text(200, "<html>Now start the main center section You have no log entries");
        return Reply::text(200, "Your ADIF log file has been built. <a href=\"downloadedfiles/" + nick.toLatin1() +
                                    ".adi\">file</a>");
    });
    tls.route("GET", "/qslcard/downloadedfiles/Home.adi",
              Reply::text(200, inbox({card("K1ABC", "20240501", "1200")})));
    tls.route("GET", "/qslcard/downloadedfiles/Boat.adi", Reply::text(200, inbox({card("W9ZZZ", "20240501", "1200")})));
    WineQSLin* win = WineQSLin::Show();
    ASSERT_NE(win, nullptr);
    // Five requests are three for the inboxes and two for the files of Home and Boat; Cabin's page
    // names no file.
    ASSERT_TRUE(tls.waitForRequests(5, 15000));
    // The import can be idle between two nicknames, so the moved stamp is what tells that the
    // whole walk is over.
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return !win->importing() && online->eQSLLastQSL != "2024-04-01 10:20:30"; }));
    QStringList asked;
    for (const auto& r : tls.requests())
        if (r.path == "/qslcard/DownloadInBox.cfm") {
            asked << r.query.queryItemValue("QTHNickname", QUrl::FullyDecoded);
            // The three requests ask with the old stamp, 2024-04-01 10:20 without its seconds. Had
            // it moved after Home, the later nicknames would miss the cards received before that
            // moment.
            EXPECT_EQ(r.query.queryItemValue("RcvdSince"), "202404011020");
        }
    EXPECT_EQ(asked, (QStringList{"Home", "Cabin", "Boat"}));
    // The new stamp is the session's fixed moment in UTC, so it can be compared exactly.
    EXPECT_EQ(online->eQSLLastQSL, TestSession::defaultMoment().toUTC().toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(win->ListQSO->topLevelItemCount(), 2);
    EXPECT_EQ(letters("eqsl"), "X");
}

TEST_F(EqslWindow, AnErrorPageEndsTheWalkAndKeepsTheStamp) {
    openLog({{"K1ABC"}});
    online->eQSLLastQSL = "2024-04-01 10:20:30";
    eqsl.answer("/qslcard/DownloadInBox.cfm",
                Reply::text(200, "<html>Now start the main center section<b>Error: No such Username/Password found</b>"));
    WineQSLin* win = WineQSLin::Show();
    win->PushReadeQSL->click();
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return win->StaticText1->text() == "Error: No such Username/Password found"; }));
    // The stamp stays after a failure, so the next download asks for the same period again and no
    // card is skipped.
    EXPECT_EQ(online->eQSLLastQSL, "2024-04-01 10:20:30");
    EXPECT_EQ(tls.requests().size(), 1);
}

// An inbox inside an error answer is no inbox of the service's: neither the inbox request's nor
// the built file's marks a card, and the walk ends with the status named.
TEST_F(EqslWindow, AnInboxInAnErrorAnswerMarksNothing) {
    struct Case {
        const char* name;
        int inboxStatus, fileStatus;
        // An error on the first request ends the matter at one; when the built file fails, the
        // page that named it was already answered, which makes two.
        int requests;
    };
    const Case cases[] = {
        {"the inbox request answered 500", 500, 200, 1},
        {"the built file answered 500", 200, 500, 2},
    };
    // The body is a complete inbox whose card matches the logged QSO. If the status were ignored,
    // the letter would turn from S to X, so the unchanged S below is a real proof.
    const QByteArray whole = inbox({card("K1ABC", "20240501", "1200")});
    openLog({{"K1ABC", "W", "S"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        online->eQSLLastQSL = "2024-04-01 10:20:30";
        tls.clearRequests();
        tls.route("GET", "/qslcard/DownloadInBox.cfm",
                  c.inboxStatus == 200 ? Reply::text(200, "Your ADIF log file has been built. <a "
                                                          "href=\"downloadedfiles/inbox.adi\">file</a>")
                                       : Reply::text(c.inboxStatus, whole));
        tls.route("GET", "/qslcard/downloadedfiles/inbox.adi", Reply::text(c.fileStatus, whole));
        WineQSLin* win = WineQSLin::Show();
        ASSERT_NE(win, nullptr);
        win->PushReadeQSL->click();
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return win->StaticText1->text().startsWith("TCP Error - "); }))
            << "no error told; the window says: " << win->StaticText1->text().toStdString();
        EXPECT_EQ(win->StaticText1->text(),
                  QStringLiteral("TCP Error - 1004 (the server answered 500 Internal Server Error)"));
        EXPECT_EQ(tls.requests().size(), c.requests);
        EXPECT_FALSE(win->importing());
        // isHidden() looks at the widget's own state, so the check does not depend on whether the
        // window itself is on the screen.
        EXPECT_TRUE(win->ProgressBar1->isHidden()) << "the busy bar outlived the error";
        EXPECT_FALSE(win->CheckAutoeQSL->isHidden());
        EXPECT_EQ(win->ListQSO->topLevelItemCount(), 0);
        EXPECT_EQ(letters("eqsl"), "S");
        EXPECT_EQ(online->eQSLLastQSL, "2024-04-01 10:20:30");
        // Both cases end in the same error text, so a window kept from the first would satisfy the
        // second's wait before anything was asked.
        WineQSLin::CloseInstance();
    }
}

// The inbox's address carries the password: a plain address of another computer sends nothing, as
// the upload and the other services refuse it.
TEST_F(EqslWindow, APlainAddressOfAnotherComputerSendsNothing) {
    openLog({{"K1ABC"}});
    WineQSLin* win = WineQSLin::Show();
    ASSERT_NE(win, nullptr);
    // Changed after the window has opened, so the refusal comes from the request itself. The error
    // must name the host and the setting to change.
    win->Host = "http://www.eqsl.example";
    win->PushReadeQSL->click();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return win->StaticText1->text().startsWith("TCP Error - "); }));
    EXPECT_EQ(win->StaticText1->text(),
              QStringLiteral("TCP Error - 1003 (a password is never sent over plain http to www.eqsl.example; use an "
                             "https address in the setting \"eQSLURL\")"));
    EXPECT_TRUE(tls.requests().isEmpty());
}

// Qt's message handler is a plain function pointer and its lambda can capture nothing, so the
// lines are kept in a static that both the handler and the test can reach.
QStringList& captured() {
    static QStringList lines;
    return lines;
}

TEST_F(EqslWindow, ThePasswordIsInNoLogLineNorFile) {
    openLog({{"K1ABC", "W", "S"}});
    // Letters and digits only: escaping leaves this password unchanged, so a plain text search
    // also finds it inside an encoded address.
    online->eQSLPassWord = "Zq7eqslSecret";
    eqsl.answer("/qslcard/DownloadInBox.cfm", Reply::text(200, inbox({card("K1ABC", "20240501", "1200")})));
    // Turns on the debug lines of all categories, so that Qt's own output is searched along with
    // the program's.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    captured().clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { captured() << m; });
    WineQSLin* win = WineQSLin::Show();
    win->PushReadeQSL->click();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return win->StaticText1->text().contains("QSL(s) received"); }));
    // A refused connection: Qt's error text names the whole address, query and all.
    win->Host = "https://127.0.0.1:1";
    win->PushReadeQSL->click();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return win->StaticText1->text().startsWith("TCP Error - "); }));
    // The old handler returns before the captured lines are walked: a message logged during that
    // loop would otherwise be added to the very list being read.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // Without this, a handler that caught nothing would let the loop below pass with no line
    // checked.
    EXPECT_FALSE(captured().isEmpty());
    for (const QString& line : captured())
        EXPECT_FALSE(line.contains("Zq7eqslSecret")) << line.toStdString();
    // One request, since the second click went to the refusing port. The size is asserted first
    // because the next line reads element 0.
    ASSERT_EQ(tls.requests().size(), 1);
    // Shows that the password really was sent, so its absence from the log lines is not due to it
    // never having been used.
    EXPECT_EQ(tls.requests()[0].query.queryItemValue("Password", QUrl::FullyDecoded), "Zq7eqslSecret");
    // The window is closed before the files are read, so that whatever it stores on closing is
    // searched as well.
    win->close();
    ASSERT_TRUE(WindowDriver::waitUntil([] { return !WineQSLin::instance(); }));
    for (const QString& path : {Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")), DBModul::DBase()->file()}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_FALSE(f.readAll().contains("Zq7eqslSecret")) << path.toStdString();
    }
}

} // namespace
