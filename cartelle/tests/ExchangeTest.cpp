/*
 * Drives the exchange of call entries over HTTP with a local server in place of the service:
 * download, import into the full calls, upload, and the ways each can fail. A test gives the
 * server a reply for a path, presses a button of the window, then waits on a label, a list or the
 * notifier until the reply has been worked through. A download fills the raw list ListCallsDLOrg,
 * from which the shown list is built. The upload list is made of local entries the service lacks,
 * so a download changes it as well.
 */
#include "cartelle/tests/CartelleTest.h"
#include "cartelle/CountryLists.h"
#include "cartelle/DxCalls.h"
#include "testing/LocalHttpServer.h"
#include "common/platform/NetworkStatus.h"
#include "cartelle/WinHTML.h"
#include "common/platform/HttpSocket.h"
#include "testing/WindowDriver.h"
#include "common/prefs/plist.h"

#include <QApplication>
#include <QTimeZone>

using namespace cartelle;
using namespace cartelle::test;

namespace {

// An entry line of the service padded with blanks in its last field to `length` characters.
QByteArray line(const char* id, const char* call, int adif, int length) {
    // For a one-digit id, a four-character call and a three-digit number the fixed part takes 40
    // characters: 10 through the number, 30 after it. A length of 43 therefore adds three 'x'. The
    // lower bound of 0 returns a line that is already longer as it is, instead of passing a
    // negative count.
    QByteArray l = QByteArray(id) + "," + call + "," + QByteArray::number(adif) + ",2010-01-01,2010-12-31,DL1ABC,";
    return l + QByteArray(std::max<qsizetype>(0, length - l.size()), 'x');
}

// The constructor body runs after both members exist, so the port is known when the host is set.
// The editor has opened by then, so a test has to press the button itself to start a download.
struct Service {
    Service() {
        NetworkStatus::setFixed(true);
        e.win->DXCallListHost = QStringLiteral("127.0.0.1:%1").arg(server.port());
    }
    // Members are destroyed in reverse order: the server goes first, the editor after it.
    Editor e;
    LocalHttpServer server;
};

} // namespace

TEST(CartelleDownload, OnlyLinesOf43To74CharactersBecomeEntries) {
    Service s;
    // Six lines around both limits: ids 1 (42 characters) and 4 (75) fall out, ids 2 (43) and 3
    // (74) just fit. Ids 5 and 6 carry the same call under 230 and 227, once in lower case, to
    // test the comparison with the local calls.
    const QByteArray body = line("1", "AAA1", 230, 42) + "\r\n" + line("2", "BBB2", 230, 43) + "\r\n" +
                            line("3", "CCC3", 999, 74) + "\r\n" + line("4", "DDD4", 227, 75) + "\r\n" +
                            line("5", "DL1ABC", 230, 50) + "\r\n" + line("6", "dl1abc", 227, 50) + "\r\n";
    s.server.route("GET", DxCalls::kDownloadPath, LocalHttpServer::Reply::text(200, body));
    s.e.win->PushDownload->click();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return s.e.win->ListCallsDLOrg->RowCount() > 0; }));
    const ListModel& org = *s.e.win->ListCallsDLOrg;
    ASSERT_EQ(org.RowCount(), 4);
    EXPECT_EQ(rowCells(org, 0, 3), (QStringList{"2", "BBB2", "DL"}));
    // 230 becomes the prefix DL, while 999 has no country in the fixture's data; the entry is kept
    // with "##" as its prefix.
    EXPECT_EQ(rowCells(org, 1, 3), (QStringList{"3", "CCC3", "##"}));
    // DL1ABC under DL is held locally under F: listed and marked; the same entry under F is not.
    const ListModel& dl = *s.e.win->ListCallsDL->rows();
    // Four raw entries give three shown ones: id 6, dl1abc under F, is already held locally
    // whatever its case, while id 5 stays because its country differs.
    ASSERT_EQ(dl.RowCount(), 3);
    EXPECT_EQ(dl.Cell(2, 1), "DL1ABC");
    EXPECT_EQ(dl.Cell(2, kDLMarker), "X");
    EXPECT_EQ(dl.RowColour(2), QColor(255, 170, 0));
    EXPECT_EQ(s.e.win->StaticCallsDL->text(), "3 entries");
    EXPECT_EQ(s.e.win->TabPanel1->currentPage(), 4);
    EXPECT_TRUE(s.e.win->PushImport->isEnabled());
    // The upload list: local non-private entries the service lacks (DL1ABC/F is there as dl1abc).
    EXPECT_EQ(s.e.win->ListCallsUL->rows()->RowCount(), 1);
    EXPECT_EQ(s.e.win->ListCallsUL->rows()->Cell(0, 0), "OH1AA");
}

// Covers the separator rule and then two kinds of failed download. The steps share one window, so
// the notifier's messages and the list contents carry over from one to the next.
TEST(CartelleDownload, LineFeedsAloneMakeOnePieceAndFailuresKeepTheLists) {
    Service s;
    // Without a carriage return the two lines count as one piece of 43 + 1 + 43 = 87 characters,
    // which is over the limit of 74, so neither becomes an entry.
    const QByteArray lf = line("1", "AAA1", 230, 43) + "\n" + line("2", "BBB2", 230, 43);
    s.server.route("GET", DxCalls::kDownloadPath, LocalHttpServer::Reply::text(200, lf));
    s.e.win->PushDownload->click();
    ASSERT_TRUE(s.server.waitForRequests(1));
    // The server having the request does not mean the window has read the reply, so the test also
    // waits for the label to leave its starting text "No Data".
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return s.e.win->StaticCallsDL->text() != "No Data"; }));
    EXPECT_EQ(s.e.win->ListCallsDLOrg->RowCount(), 0);
    EXPECT_EQ(s.e.win->StaticCallsDL->text(), "0 entries");
    EXPECT_FALSE(s.e.win->PushImport->isEnabled());
    EXPECT_EQ(s.e.win->TabPanel1->currentPage(), 0);

    // A row put in by hand shows whether a failed download touches the list; an empty list would
    // look the same either way.
    s.e.win->ListCallsDLOrg->AddRow({"9", "ZZ9Z", "F"});
    s.server.route("GET", DxCalls::kDownloadPath, LocalHttpServer::Reply::text(404, "gone"));
    s.e.win->PushDownload->click();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !s.e.session.notifier.messages.isEmpty(); }));
    EXPECT_EQ(s.e.session.notifier.messages, QStringList{"Download failure - HTTP error: 404"});
    EXPECT_EQ(s.e.session.notifier.beeps, 1);
    EXPECT_EQ(s.e.win->ListCallsDLOrg->RowCount(), 1);

    // No reply at all fails as status 0 with the network's reason.
    LocalHttpServer::Reply drop;
    drop.closeWithoutReply = true;
    s.server.route("GET", DxCalls::kDownloadPath, drop);
    // The message of the 404 is still held by the notifier. Left there, it would end the next wait
    // before the new failure has arrived.
    s.e.session.notifier.messages.clear();
    s.e.win->PushDownload->click();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !s.e.session.notifier.messages.isEmpty(); }, 10000));
    EXPECT_TRUE(s.e.session.notifier.messages[0].startsWith("Download failure - HTTP error: 0\n"))
        << s.e.session.notifier.messages[0].toStdString();
    EXPECT_EQ(s.e.win->ListCallsDLOrg->RowCount(), 1);
}

TEST(CartelleDownload, WithoutAHostNothingIsSentAndTheOperatorIsToldOnce) {
    Service s;
    s.e.win->DXCallListHost.clear();
    s.e.win->PushDownload->click();
    s.e.win->PushDownload->click();
    EXPECT_EQ(s.e.session.notifier.messages.size(), 1);
    EXPECT_TRUE(s.e.session.notifier.messages[0].contains("DXCallListHost"));
    // Without a network nothing is sent and nothing said.
    s.e.win->DXCallListHost = s.server.url("/");
    NetworkStatus::setFixed(false);
    s.e.win->PushDownload->click();
    // The wait runs the event loop, so that a request started by the click would have time to
    // reach the server before the check that there was none.
    QTest::qWait(50);
    EXPECT_TRUE(s.server.requests().isEmpty());
    EXPECT_EQ(s.e.session.notifier.messages.size(), 1);
}

// The server is declared before the editor because the settings written ahead of the start need
// its address, and because the opening itself sends the request.
TEST(CartelleDownload, TheAutomaticDownloadRunsAtOpeningAndNoDLMarksComeBack) {
    LocalHttpServer server;
    server.route("GET", DxCalls::kDownloadPath,
                 LocalHttpServer::Reply::text(200, line("11", "AAA1", 230, 50) + "\r\n" + line("12", "BBB2", 230, 50) + "\r\n"));
    Editor e(QStringLiteral("small.sql"), true, [&] {
        NetworkStatus::setFixed(true);
        plist prefs(Paths::preferencesFile("CartelleOwn.plist"));
        prefs.root->SetBoolean("CheckAutoDL", true);
        prefs.root->SetString("DXCallListHost", server.url("/"));
        prefs.root->SetString("MyCall", "DL9XX");
        prefs.root->AddArray("IgnoreDL");
        // Id 12 is stored as ignored, so of the two entries downloaded, 11 and 12, the second must
        // come back with its box ticked.
        prefs.root->child("IgnoreDL")->AppendInteger(12);
        prefs.Save();
    });
    EXPECT_EQ(e.win->TextCall->text(), "DL9XX");
    EXPECT_EQ(e.win->IgnoreDownloadIdx, QList<qint32>{12});
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return e.win->ListCallsDL->rows()->RowCount() == 2; }));
    const ListModel& dl = *e.win->ListCallsDL->rows();
    EXPECT_FALSE(dl.CellCheck(0, kDLNoDL));
    EXPECT_TRUE(dl.CellCheck(1, kDLNoDL));
    // Ticked at close: exactly those ids are kept.
    e.win->ListCallsDL->rows()->SetCellCheck(0, kDLNoDL, true);
    e.win->close();
    plist after(Paths::preferencesFile("CartelleOwn.plist"));
    const plistNode ids = after.root->child("IgnoreDL");
    ASSERT_EQ(ids->count(), 2);
    // The stored array is read by position, "0" and "1", with -1 as a fallback that no id here
    // has. Id 11 was ticked in this run, 12 came from the settings.
    EXPECT_EQ(ids->GetInteger("0", -1), 11);
    EXPECT_EQ(ids->GetInteger("1", -1), 12);
    EXPECT_EQ(after.root->GetString("MyCall", ""), "DL9XX");
    EXPECT_TRUE(after.root->GetBoolean("CheckAutoDL", false));
}

TEST(CartelleDownload, ImportMovesTheUnmarkedEntriesIntoTheFullCalls) {
    Editor e;
    // The raw list is filled by hand and InitDlList builds the shown list from it, so the import
    // is tested without a server.
    ListModel& org = *e.win->ListCallsDLOrg;
    org.AddRow({"1", "AAA1", "DL", "2010-01-01", "2010-02-01"});
    org.AddRow({"2", "BBB2", "F", "2010-01-01", "2010-02-01"});
    org.AddRow({"3", "CCC3", "K", "2010-01-01", "2010-02-01"});
    e.win->InitDlList();
    ListModel& dl = *e.win->ListCallsDL->rows();
    dl.SetCellCheck(1, kDLNoDL, true);
    // The start date of CCC3 is edited in the shown list, not in the raw one. The import must take
    // it from there, which is why 2009-12-01 and not 2010-01-01 is expected in the full calls.
    dl.setData(dl.index(2, 3), "2009-12-01");
    e.win->PushImport->click();
    EXPECT_EQ(dl.RowCount(), 1);
    EXPECT_EQ(dl.Cell(0, 1), "BBB2");
    EXPECT_EQ(e.win->StaticCallsDL->text(), "1 entries");
    // Imported rows go behind the three calls already there, at 3 and 4. The id in column 0 of the
    // download is dropped, so its column 1 becomes column 0 of the calls.
    EXPECT_EQ(rowCells(e.calls(), 3, 5), (QStringList{"AAA1", "DL", "2010-01-01", "2010-02-01", ""}));
    EXPECT_EQ(rowCells(e.calls(), 4, 4), (QStringList{"CCC3", "K", "2009-12-01", "2010-02-01"}));
    EXPECT_TRUE(e.app->Datachanged);
    EXPECT_FALSE(e.app->CallDataChanged);
    EXPECT_TRUE(e.win->PushImport->isEnabled());
}

TEST(CartelleUpload, TheBodyIsTheFormByteForByte) {
    Service s;
    // The body is compared with a stored file byte for byte, so the clock is fixed to keep the
    // time of the run from making a difference.
    s.e.session.fixClock(QDateTime(QDate(2013, 3, 2), QTime(0, 30), QTimeZone::utc()));
    s.server.route("POST", DxCalls::kUploadPath, LocalHttpServer::Reply::text(200, "2 calls added. "));
    s.e.win->TabPanel1->setCurrentPage(5);
    s.e.win->InitUlList();
    s.e.win->ListCallsUL->rows()->AddRow({"ZZ1ZZ", "XX", "2001-01-01", "2001-12-31"});
    // The first press has no call sign to send and ends with the message. The wait for one request
    // further down and the read of request 0 rely on this press having sent nothing.
    s.e.win->PushUpload->click();
    EXPECT_EQ(s.e.session.notifier.messages, QStringList{"Please tell us your call sign"});
    s.e.win->TextCall->setText("DL9XX");
    s.e.win->PushUpload->click();
    // Checked straight after the click, before the event loop has run to bring in the reply that
    // replaces this text.
    EXPECT_EQ(s.e.win->StaticCallsULStatus->text(), "Please wait ...");
    ASSERT_TRUE(s.server.waitForRequests(1));
    const LocalHttpServer::Request& r = s.server.requests()[0];
    EXPECT_EQ(r.body, fileBytes(fixture("upload_body.txt")));
    EXPECT_EQ(r.header("content-type"), "multipart/form-data; boundary=----WebKitFormBoundaryeDIeSu4W8dg2lffk");
    EXPECT_EQ(r.header("origin"), "file://");
    EXPECT_EQ(r.header("accept-language"), "de-de");
    EXPECT_EQ(r.header("content-length"), QByteArray::number(r.body.size()));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return s.e.win->StaticCallsULStatus->text() == "2 calls added. "; }));
    // A reply of "2 calls added. " counts as success: it is shown as it came, with its trailing
    // blank, and the upload list is emptied.
    EXPECT_EQ(s.e.win->StaticCallsUL->text(), "0 entries");
    EXPECT_FALSE(s.e.win->PushUpload->isEnabled());
}

TEST(CartelleUpload, RepliesOtherThanSuccessKeepTheListAndAFailurePageFetchesNothing) {
    Service s;
    s.e.win->TextCall->setText("DL9XX");
    s.e.win->InitUlList();
    ASSERT_EQ(s.e.win->ListCallsUL->rows()->RowCount(), 2);
    // Status 200 alone is no success: "thanks" is shown as the status, but both rows stay for
    // another try. The two labels differ, so the second wait cannot be met by the first reply.
    const struct {
        int status;
        QByteArray body;
        QString label;
    } cases[] = {{200, "thanks", "thanks"}, {500, "broken", "HTTP error: 500"}};
    for (const auto& c : cases) {
        s.server.route("POST", DxCalls::kUploadPath, LocalHttpServer::Reply::text(c.status, c.body));
        s.e.win->PushUpload->click();
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return s.e.win->StaticCallsULStatus->text() == c.label; }));
        EXPECT_EQ(s.e.win->ListCallsUL->rows()->RowCount(), 2);
        EXPECT_TRUE(s.e.win->PushUpload->isEnabled());
    }
    // Forgets the two uploads above, so that the request count further down covers the failure
    // page alone.
    s.server.clearRequests();
    // Picture and style sheet point at the test server itself, so a fetch by the viewer would show
    // up among its requests.
    const QByteArray page = "<br />\n<b>Warning</b>: failed <img src=\"" + s.server.url("/picture.png").toUtf8() +
                            "\"><link rel=\"stylesheet\" href=\"" + s.server.url("/style.css").toUtf8() + "\">";
    LocalHttpServer::Reply failure = LocalHttpServer::Reply::text(200, page);
    failure.contentType = "text/html";
    s.server.route("POST", DxCalls::kUploadPath, failure);
    s.e.win->PushUpload->click();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return s.e.win->html; }));
    // The page is put into the viewer after the window is made.
    ASSERT_TRUE(WindowDriver::waitUntil([&] {
        return s.e.win->StaticCallsULStatus->text() == "Unknown error" &&
               s.e.win->html->HTMLViewer1->toPlainText().contains("Warning");
    })) << s.e.win->StaticCallsULStatus->text().toStdString();
    EXPECT_EQ(s.e.win->StaticCallsULStatus->text(), "Unknown error");
    EXPECT_EQ(s.e.win->html->windowTitle(), "A failure occoured");
    EXPECT_TRUE(s.e.win->html->HTMLViewer1->toPlainText().contains("Warning"));
    EXPECT_TRUE(s.e.win->html->HTMLViewer1->isEnabled());
    // Time for the viewer to ask for the page's picture and style sheet, which it must not.
    QTest::qWait(200);
    ASSERT_EQ(s.server.requests().size(), 1);
    EXPECT_EQ(s.server.requests()[0].method, "POST");
    // A second failure page goes into the same window.
    WinHTML* first = s.e.win->html;
    s.e.win->PushUpload->click();
    ASSERT_TRUE(s.server.waitForRequests(2));
    // The second reply is read once the status is set again (it was cleared by the click).
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return s.e.win->StaticCallsULStatus->text() == "Unknown error"; }));
    EXPECT_EQ(s.e.win->html.data(), first);
}

TEST(CartelleUpload, NoReplyEndsAsAnHttpErrorNotAWaitForever) {
    Service s;
    s.e.win->TextCall->setText("DL9XX");
    s.e.win->InitUlList();
    LocalHttpServer::Reply drop;
    drop.closeWithoutReply = true;
    s.server.route("POST", DxCalls::kUploadPath, drop);
    s.e.win->PushUpload->click();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return s.e.win->StaticCallsULStatus->text().startsWith("HTTP error: 0"); }, 10000))
        << s.e.win->StaticCallsULStatus->text().toStdString();
    EXPECT_EQ(s.e.win->ListCallsUL->rows()->RowCount(), 2);
    // Without a network the operator is told.
    NetworkStatus::setFixed(false);
    s.e.win->PushUpload->click();
    // The comparison with the whole list also shows that the unanswered upload before it left no
    // message: that failure appears in the status label only.
    EXPECT_EQ(s.e.session.notifier.messages, QStringList{"Internet connection required!"});
}

TEST(CartelleDownload, OneRequestPerDirectionAtATime) {
    Service s;
    LocalHttpServer::Reply slow = LocalHttpServer::Reply::text(200, line("1", "AAA1", 230, 50) + "\r\n");
    // The delay keeps the first request of each direction open while its button is pressed again.
    // Four presses must lead to two requests, one GET and one POST.
    slow.delayMs = 300;
    s.server.route("GET", DxCalls::kDownloadPath, slow);
    s.server.route("POST", DxCalls::kUploadPath, slow);
    s.e.win->TextCall->setText("DL9XX");
    s.e.win->InitUlList();
    s.e.win->PushDownload->click();
    s.e.win->PushDownload->click();
    s.e.win->PushUpload->click();
    s.e.win->PushUpload->click();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return s.e.win->ListCallsDLOrg->RowCount() == 1; }));
    // The POST gets the same text as the GET. It is not a success reply, so it appears in the
    // status label and marks the upload as finished.
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return s.e.win->StaticCallsULStatus->text().startsWith("1,AAA1"); }));
    EXPECT_EQ(s.server.requests().size(), 2);
    // Once answered, the next press asks again.
    s.e.win->PushDownload->click();
    EXPECT_TRUE(s.server.waitForRequests(3));
}

// The service answering too much or too slowly: both requests are given up within their limits,
// the lists stay as they were, and the operator is told which service it was.
TEST(CartelleExchange, AnswersTooLargeOrTooSlowAreGivenUpAndTheServiceNamed) {
    Service s;
    s.e.win->TextCall->setText("DL9XX");
    s.e.win->ListCallsDLOrg->AddRow({"9", "ZZ9Z", "F"});
    s.e.win->InitUlList();
    const int uploads = s.e.win->ListCallsUL->rows()->RowCount();
    ASSERT_GT(uploads, 0);
    // The limits are lowered to keep the test short, and they return in the expected words: 1024 *
    // 1024 bytes as "1.0 MB", 1500 ms as "1.5 s".
    for (HttpSocket* socket : {&s.e.win->DownloadSocket(), &s.e.win->UploadSocket()}) {
        socket->MaxBytes = 1024 * 1024;
        socket->DeadlineMs = 1500;
    }
    for (const bool upload : {false, true}) {
        for (const LocalHttpServer::Hostile& h : LocalHttpServer::hostileAnswers()) {
            SCOPED_TRACE(std::string(upload ? "upload, " : "download, ") + h.name);
            // A server of its own, so what it streamed is this answer's alone.
            LocalHttpServer server;
            s.e.win->DXCallListHost = QStringLiteral("127.0.0.1:%1").arg(server.port());
            server.route(upload ? "POST" : "GET", upload ? DxCalls::kUploadPath : DxCalls::kDownloadPath, h.reply);
            // Both places where a failure can appear are cleared before each case, or the words of
            // the case before would end the wait at once.
            s.e.session.notifier.messages.clear();
            s.e.win->StaticCallsULStatus->clear();
            // Gives the failure text of the direction under test, or an empty string while there
            // is none. The upload label also shows progress text, so only text starting with "HTTP
            // error" counts; value(0) gives an empty string on an empty list.
            const auto told = [&] {
                return upload ? (s.e.win->StaticCallsULStatus->text().startsWith("HTTP error")
                                     ? s.e.win->StaticCallsULStatus->text()
                                     : QString())
                              : s.e.session.notifier.messages.value(0);
            };
            (upload ? s.e.win->PushUpload : s.e.win->PushDownload)->click();
            // The wait only ends the test; the words say which limit stopped the answer.
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return !told().isEmpty(); }, 60000))
                << "no failure told within 60 s";
            const qint64 sent = server.streamedBytes();
            // A negative streamBytes skips the comparison. Otherwise the socket must have stopped
            // before the whole answer was out, not merely complained after reading it.
            EXPECT_TRUE(h.reply.streamBytes < 0 || sent < h.reply.streamBytes)
                << "the service had sent its whole answer (" << sent << " bytes) before the exchange gave up";
            const QString words = h.tooSlow ? QStringLiteral("the answer took longer than 1.5 s")
                                            : QStringLiteral("the answer was larger than 1.0 MB");
            // The service is named by its host without the port. An upload puts " - " before the
            // reason, a download a line break.
            EXPECT_EQ(told(), (upload ? QStringLiteral("HTTP error: 0 - ") : QStringLiteral("Download failure - HTTP error: 0\n")) +
                                  QStringLiteral("the DX-call list service at 127.0.0.1: ") + words);
            // A socket still busy would swallow the press of the next case, since each direction
            // takes one request at a time.
            EXPECT_FALSE(s.e.win->DownloadSocket().busy());
            EXPECT_FALSE(s.e.win->UploadSocket().busy());
            EXPECT_EQ(s.e.win->ListCallsDLOrg->RowCount(), 1);
            EXPECT_EQ(s.e.win->ListCallsUL->rows()->RowCount(), uploads);
        }
    }
}
