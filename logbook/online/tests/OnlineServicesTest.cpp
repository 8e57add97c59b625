// Club Log's answers, the QSL-manager feed and the user-list downloads.
#include "logbook/online/tests/OnlineTestSupport.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using Reply = LocalHttpServer::Reply;

class Services : public OnlineTest {};

// Posts the same carried rows and deletion to each endpoint and checks which queue step follows. A
// 403 on the two upload endpoints pauses the automatic requests. For a deletion 404 counts as
// done, just like 200, while 404 on /realtime.php moves nothing. The upper-case and mixed-case
// paths must give the same result as the lower-case ones, and an unknown path only shows its
// answer.
TEST_F(Services, ClubLogAnswersMoveTheQueueByEndpointAndStatus) {
    const QColor green(0, 176, 0), red(224, 0, 0);
    const struct {
        const char* path;
        int status;
        QStringList asked;
    } cases[] = {
        {"/putlogs.php", 200, {"Clublog.FileUploadFinished 3,4"}},
        {"/putlogs.php", 403, {"Clublog.PauseAutomaticRequests"}},
        {"/putlogs.php", 500, {}},
        {"/realtime.php", 200, {"Clublog.FileUploadFinished 3,4"}},
        {"/realtime.php", 403, {"Clublog.PauseAutomaticRequests"}},
        {"/realtime.php", 404, {}},
        {"/delete.php", 200, {"Clublog.DeleteDeadEntries 7", "Clublog.DeletedUploadInit"}},
        {"/delete.php", 404, {"Clublog.DeleteDeadEntries 7", "Clublog.DeletedUploadInit"}},
        {"/delete.php", 500, {}},
        {"/PUTLOGS.PHP", 200, {"Clublog.FileUploadFinished 3,4"}},
        {"/Delete.php", 404, {"Clublog.DeleteDeadEntries 7", "Clublog.DeletedUploadInit"}},
        {"/other.php", 200, {}},
    };
    for (const auto& c : cases) {
        const QString path = QLatin1String(c.path);
        // The status is part of the answer's text, so the label proves which answer was shown.
        services.answer(path, Reply::text(c.status, "Answer " + QByteArray::number(c.status)));
        // The recorder only appends, so it is emptied before each request to compare this case's
        // calls alone.
        asked.clear();
        // What the request carries comes back with its answer: rows 3 and 4 turn up as
        // "FileUploadFinished 3,4", deletion 7 as "DeleteDeadEntries 7".
        Clublog::Carried carried;
        carried.rows = {3, 4};
        carried.deletion = 7;
        online->http(WinMain_Online::Http::clubLog)
            .postForm(QUrl(server.url(path)), {{"email", "op@example.org"}}, QVariant::fromValue(carried));
        ASSERT_TRUE(waitUntil([&] {
            return control<FormLabel>("LabelUCSDB")->text().startsWith("Clublog: Answer");
        })) << c.path;
        EXPECT_EQ(control<FormLabel>("LabelUCSDB")->text(), "Clublog: Answer " + QString::number(c.status))
            << c.path;
        // The colour follows the status alone, not the queue: a 404 from /delete.php completes the
        // deletion and is still shown in red.
        EXPECT_EQ(control<FormLabel>("LabelUCSDB")->palette().color(QPalette::WindowText),
                  c.status == 200 ? green : red)
            << c.path;
        EXPECT_EQ(asked, c.asked) << c.path << " " << c.status;
        // Without this the next wait would hold at once on the previous case's text, which starts
        // with the same words.
        control<FormLabel>("LabelUCSDB")->clear();
    }
    // Several 200 answers follow the last 403 in the table, and the pause must outlast them.
    EXPECT_TRUE(Clublog::AutomaticRequestsPaused);
}

// A connection closed without a reply has no HTTP status, so the label gives the socket's error
// code and words instead, in red. No queue step may be asked for, since nobody knows whether the
// server took the upload.
TEST_F(Services, AClubLogRequestWithoutAnAnswerOnlyShowsItsCode) {
    Reply closed;
    closed.closeWithoutReply = true;
    services.answer(QStringLiteral("/putlogs.php"), closed);
    online->http(WinMain_Online::Http::clubLog).postForm(QUrl(server.url("/putlogs.php")), {});
    ASSERT_TRUE(
        waitUntil([&] { return control<FormLabel>("LabelUCSDB")->text().startsWith("Clublog Error"); }));
    EXPECT_EQ(control<FormLabel>("LabelUCSDB")->text(), "Clublog Error: 2 (the connection was closed)");
    EXPECT_EQ(control<FormLabel>("LabelUCSDB")->palette().color(QPalette::WindowText), QColor(224, 0, 0));
    EXPECT_TRUE(asked.isEmpty());
}

// Without a selection the full upload starts with no question. With one, the answer picks the
// command: 1 sends the whole log, 0 only the selected QSOs.
TEST_F(Services, TheClubLogUploadsAskOnlyWithASelection) {
    openLog({{"DL1ABC"}, {"K1ABC"}});
    online->menu_LogClublogFullupload_Action();
    select({2});
    // The answers are used in order, so the second full upload becomes Full and the third Partly.
    s.notifier.answers = {1, 0};
    online->menu_LogClublogFullupload_Action();
    online->menu_LogClublogFullupload_Action();
    // QSO 2 is still selected here, yet the new-QSO upload asks nothing: the count of questions
    // below stays at two.
    online->menu_LogClublogNewUpload_Action();
    // The operator's three commands; the new-QSO upload then goes on to the changes and deletions.
    EXPECT_EQ(asked.filter(QRegularExpression("^Clublog\\.(Full|Partly|New)FileUploadInit$")),
              (QStringList{"Clublog.FullFileUploadInit", "Clublog.FullFileUploadInit",
                                  "Clublog.PartlyFileUploadInit", "Clublog.NewFileUploadInit"}));
    ASSERT_EQ(s.notifier.questions.size(), 2);
    EXPECT_EQ(s.notifier.questions[0].text, "Do you want to send the selected QSOs only?");
}

// A redirect is retried three times, so one start makes four requests; after that only the
// four-hour timer tries again.
TEST_F(Services, TheFeedRetriesThreeRedirectsThenWaitsForTheTimer) {
    // Short enough for all retries to run within the test.
    online->FeedRetryMs = 50;
    UCSDB::TolvikDLallowed = true;
    // Just the next four requests are redirected; the fifth, sent by the timer's tick, gets the
    // server's usual feed.
    services.answerNext(QStringLiteral("/scl.xml"), QList<Reply>(4, Reply::text(302, "moved")));
    UCSDB::Init();
    ASSERT_TRUE(server.waitForRequests(4));
    // Six times the retry delay, long enough for an unwanted fifth request to show.
    QTest::qWait(300);
    EXPECT_EQ(server.requests().size(), 4);
    EXPECT_EQ(control<FormLabel>("StaticDXCCInfo2")->text(), "Tolvik http error: 302");
    EXPECT_EQ(UCSDB::error302, 3);
    EXPECT_TRUE(control<QTimer>("TimerUCSDB")->isActive());
    // 14400000 ms are 4 hours.
    EXPECT_EQ(control<QTimer>("TimerUCSDB")->interval(), 14400000);

    // The tick starts afresh; a good feed is taken, a later 404 is only shown.
    online->TimerUCSDB_Action();
    ASSERT_TRUE(waitUntil([&] { return !asked.filter("UCSDB.DataArrived").isEmpty(); }));
    EXPECT_EQ(UCSDB::error302, 0);
    services.answerNext(QStringLiteral("/scl.xml"), {Reply::text(404, "gone")});
    UCSDB::Init();
    ASSERT_TRUE(
        waitUntil([&] { return control<FormLabel>("StaticDXCCInfo2")->text() == "Tolvik http error: 404"; }));
    QTest::qWait(200);
    // Four redirected requests, the good feed and the 404 make six, so a 404 is not retried.
    EXPECT_EQ(server.requests().size(), 6);
    // Off line, the tick stops the timer.
    MainWindowKit::SetNetworkAvailable(*main, [] { return false; });
    // The tick must send nothing when off line, which is why the count stays at six.
    online->TimerUCSDB_Action();
    EXPECT_FALSE(control<QTimer>("TimerUCSDB")->isActive());
    EXPECT_EQ(server.requests().size(), 6);
}

// Covers one good LoTW list, then two failures of the eQSL list: an HTTP status and a closed
// connection are worded differently, and neither may fill the list.
TEST_F(Services, TheUserListsAreDownloadedIntoTheirFileAndInstalled) {
    // The application object's command goes out on the window's socket.
    app->networkAvailable = [] { return true; };
    app->LoTWUserListURL = server.url("/lotw/lotw1.txt");
    app->menu_FileUpdateLoTWUserDB_Action();
    ASSERT_TRUE(waitUntil([&] { return !s.notifier.messages.isEmpty(); }));
    // The list was empty before, so all 3 calls count as new: "(+3)".
    EXPECT_EQ(s.notifier.messages, QStringList{"LoTW user database loaded: 3 (+3)"});
    EXPECT_EQ(app->LoTW_Users, (QStringList{"DL1ABC", "T2AB", "W1AW"}));
    EXPECT_EQ(server.requests().size(), 1);
    // The download goes to a side file first, which must be gone once the list is installed.
    EXPECT_FALSE(QFile::exists(Paths::dataFile(QStringLiteral("LoTW_Users.txt.download"))));

    // The answer is set for the folder and serves the longer path of the member list below it.
    services.answer(QStringLiteral("/qslcard/"), Reply::text(500, "down"));
    online->http(WinMain_Online::Http::eQSLUser)
        .download(QUrl(server.url("/qslcard/DownloadedFiles/AGMemberList.txt")),
                  s.xdg.path("eQSL_Users.txt"));
    // The notifier keeps its earlier messages, so each download is awaited by the growing count
    // and read by its index.
    ASSERT_TRUE(waitUntil([&] { return s.notifier.messages.size() == 2; }));
    EXPECT_EQ(s.notifier.messages[1], "Can't load eQSL User Database! http error: 500");
    Reply closed;
    closed.closeWithoutReply = true;
    services.answer(QStringLiteral("/qslcard/"), closed);
    online->http(WinMain_Online::Http::eQSLUser)
        .download(QUrl(server.url("/qslcard/DownloadedFiles/AGMemberList.txt")),
                  s.xdg.path("eQSL_Users.txt"));
    ASSERT_TRUE(waitUntil([&] { return s.notifier.messages.size() == 3; }));
    EXPECT_EQ(s.notifier.messages[2], "Can't load eQSL User Database! Error code: 2 (the connection was closed)");
    EXPECT_TRUE(app->eQSL_Users.isEmpty());
}

} // namespace
