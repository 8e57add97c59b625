// eQSL: the direct upload to the import page, the ADIF export and the re-send command.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "logbook/online/confirmations/WineQSLOut.h"

#include <QFile>

namespace {

using Reply = LocalHttpServer::Reply;

// Drives the online window's eQSL menu actions against a local HTTP server and checks three
// results: the request or file produced, the messages shown, and the status letters in the log. W
// and R count as waiting; a completed upload or export turns W into S and R into X. An upload
// first records the row ids in eQSLid, and marking waits until the operator confirms in the
// WineQSLOut window, so tests must finish the transfer before pressing its buttons.
class Eqsl : public OnlineTest {
protected:
    void SetUp() override {
        // The base set-up has to come first because online is dereferenced right after it.
        OnlineTest::SetUp();
        online->eQSLUser = QStringLiteral("DL1ABC");
        // The characters &, + and = have a meaning in URL-encoded text, so a password that was
        // encoded or split on the way would no longer equal this one.
        online->eQSLPassWord = QStringLiteral("p&ss+w=rd");
        online->eQSLComment = QStringLiteral("TNX QSO");
    }
    void TearDown() override {
        // The window is reached through static functions, so it is closed here before the base
        // tears down. A test may already have closed it with PushOkay; closing again must then do
        // nothing.
        WineQSLOut::Close();
        OnlineTest::TearDown();
    }
    static QByteArray fixture(const char* name) {
        QFile f(QStringLiteral(TALVOR_ONLINE_TESTS_DIR "/fixtures/") + QLatin1String(name));
        // An unreadable fixture gives an empty array, so the comparison with a real request body
        // fails instead of the helper stopping the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Starts the upload and waits until its running flag drops. A failed ASSERT leaves only this
    // helper, not the calling test, which then goes on to its own checks.
    void upload() {
        online->menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action();
        ASSERT_TRUE(waitUntil([&] { return !online->EqslUploadRunning; }));
    }
};

TEST_F(Eqsl, TheUploadPostsTheWaitingQsosByteForByteAndOkayMarksOnlyThose) {
    // The third value of each row is the eQSL letter, here W, R and S, so rows 1 and 2 wait and
    // row 3 does not.
    openLog({{"DL1ABC", "W", "W"}, {"K1ABC", "W", "R", "W", "AO-7", "", "SX"}, {"T2AB", "W", "S"}});
    upload();
    ASSERT_EQ(server.requests().size(), 1);
    const LocalHttpServer::Request& r = server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/qslcard/ImportADIF.cfm");
    EXPECT_EQ(r.body, fixture("eqsl_upload.golden"));
    EXPECT_EQ(r.header("content-type"),
              "multipart/form-data; boundary=----WebKitFormBoundaryeDIeSu4W8dg2lffk");
    EXPECT_EQ(r.header("origin"), "file://");
    EXPECT_EQ(r.header("accept-language"), "de-de");
    EXPECT_EQ(r.header("accept"),
              "application/xml,application/xhtml+xml,text/html;q=0.9,text/plain;q=0.8,image/png,*/*;q=0.5");
    EXPECT_EQ(online->eQSLid, (QList<qint64>{1, 2}));

    WineQSLOut* out = WineQSLOut::IfOpen();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->StaticText1->text(), "Upload successful?");
    EXPECT_EQ(out->PageText, QString::fromLatin1(FakeServices::eqslImportReply())
                                    .replace("<BODY>", "<body bgcolor=\"#C0FFEE\"> "));
    EXPECT_TRUE(out->PushOkay->isVisible() && out->PushCancel->isVisible());
    EXPECT_FALSE(out->ProgressBar1->isVisible());
    EXPECT_GT(out->ProgressBar1->maximum(), 0);

    // A QSO logged before the operator's verdict was not sent, so it stays waiting.
    addQso({"W1AW", "W", "W"}, 3);
    out->PushOkay_Action();
    // Row 1 goes from W to S and row 2 from R to X. Row 3 was not in eQSLid, and neither was row
    // 4, added after the upload.
    EXPECT_EQ(letters("eqsl"), "S,X,S,W");
    EXPECT_EQ(WineQSLOut::IfOpen(), nullptr);
    EXPECT_TRUE(s.notifier.messages.isEmpty());
}

TEST_F(Eqsl, SelectedOnlySendsTheSelectedWaitingOnesAndNothingWithoutThem) {
    openLog({{"DL1ABC", "W", "W"}, {"K1ABC", "W", "R"}, {"T2AB", "W", "S"}});
    select({2, 3});
    // Answer 0 limits the upload to the selection. Of rows 2 and 3 only row 2 waits, so eQSLid
    // becomes {2}.
    s.notifier.answers = {0};
    upload();
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].body.contains("<call:5>K1ABC"));
    // DL1ABC is also the eQSL user name, so the search text runs on into the next ADIF tag to
    // match only a QSO record.
    EXPECT_FALSE(server.requests()[0].body.contains("DL1ABC <qso"));
    EXPECT_EQ(online->eQSLid, QList<qint64>{2});
    WineQSLOut::Get().PushCancel_Action();
    EXPECT_EQ(letters("eqsl"), "W,R,S");

    // Only a row that does not wait is chosen: nothing goes out, nothing can be marked.
    select({3});
    s.notifier.answers = {0};
    online->menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action();
    EXPECT_EQ(s.notifier.messages, QStringList{"No QSOs found to upload"});
    EXPECT_EQ(server.requests().size(), 1);
    // The earlier upload left {2} here; the list must be emptied even when nothing is sent, or a
    // later confirmation could mark old rows.
    EXPECT_TRUE(online->eQSLid.isEmpty());
}

TEST_F(Eqsl, OneUploadAtATimeAndAFailureMarksNothing) {
    openLog({{"DL1ABC", "W", "W"}});
    Reply slow = Reply::text(200, "<html><body>ok</body></html>");
    // The delay holds the first request open while the second call arrives, which must only beep
    // and send nothing.
    slow.delayMs = 300;
    services.answer(QStringLiteral("/qslcard/"), slow);
    online->menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action();
    online->menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action();
    ASSERT_TRUE(waitUntil([&] { return !online->EqslUploadRunning; }));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(s.notifier.beeps, 1);
    WineQSLOut::Close();

    Reply closed;
    closed.closeWithoutReply = true;
    services.answer(QStringLiteral("/qslcard/"), closed);
    upload();
    EXPECT_EQ(s.notifier.messages, QStringList{"eQSL HTTP error: 2 (the connection was closed)"});
    EXPECT_EQ(letters("eqsl"), "W");
}

TEST_F(Eqsl, ThePasswordNeverLeavesThisMachineWithoutTls) {
    openLog({{"DL1ABC", "W", "W"}});
    writePrefs([](plistDict& d) {
        d.SetString(QStringLiteral("eQSLURL"), QStringLiteral("http://eqsl.example.org"));
    });
    // The refusal happens within the call itself, so there is no transfer to wait for.
    online->menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action();
    EXPECT_EQ(s.notifier.messages,
              QStringList{"The eQSL address must begin with https:// http://eqsl.example.org"});
    EXPECT_FALSE(online->EqslUploadRunning);
    EXPECT_TRUE(online->eQSLid.isEmpty());
}

TEST_F(Eqsl, TheUploadStopsWithoutALogANetworkOrAWaitingQso) {
    // A leftover id shows that the list is cleared even when the action stops at the missing log.
    online->eQSLid = {5};
    online->menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action();
    EXPECT_TRUE(online->eQSLid.isEmpty());
    openLog({{"DL1ABC", "W", "S"}});
    // The only row does not wait, yet the message is about the connection, so the network is
    // checked before the search for QSOs.
    MainWindowKit::SetNetworkAvailable(*main, [] { return false; });
    online->menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action();
    MainWindowKit::SetNetworkAvailable(*main, [] { return true; });
    online->menu_Menu_QSLMenu_QSL_eQSL_Direct_Out_Action();
    EXPECT_EQ(s.notifier.messages, (QStringList{"There is no open Log file!", "Internet connection required!",
                                                "No QSOs found to upload"}));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(Eqsl, TheExportWritesTheWholeFileThenMarks) {
    // NUL stands where the upload test has AO-7, and the expected record for K1ABC contains
    // nothing from it.
    openLog({{"DL1ABC", "W", "W", "W", "", "my note"}, {"K1ABC", "W", "R", "W", "NUL"}, {"T2AB", "W", "X"}});
    select({1});
    // With this set, the note becomes the message: "my note" gives qslmsg with length 7. K1ABC has
    // no note and gets no qslmsg, not even the general comment.
    online->eQSLuseNote = true;
    const QString path = s.xdg.path(QStringLiteral("out/eQSL_out.adif"));
    // The export does not create folders, as the failing path further down shows, so the target
    // folder must exist.
    QDir().mkpath(s.xdg.path(QStringLiteral("out")));
    s.notifier.files = {path};
    online->menu_QSLeQSLout_Action();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        f.readAll(),
        "<programid:6>Talvor\r\n<eoh>\r\n\r\n"
        "<call:6>DL1ABC <qso_date:8:d>20240501 <time_on:6>120000 <band:3>20m <mode:2>CW <rst_sent:3>599 "
        "<qslmsg:7>my note   <eor>\r\n"
        "<call:5>K1ABC <qso_date:8:d>20240502 <time_on:6>120100 <band:3>20m <mode:2>CW <rst_sent:3>599   "
        "<eor>\r\n");
    EXPECT_EQ(letters("eqsl"), "S,X,X");
    EXPECT_EQ(s.notifier.messages, QStringList{"2 QSO(s) written"});
    ASSERT_EQ(s.actions.launches.size(), 1);
    EXPECT_TRUE(showsFile(s.actions.launches[0], path));

    // A file that cannot be written marks nothing and says so.
    DBModul::UpdateField(QStringLiteral("eqsl"), 1, QStringLiteral("W"));
    s.notifier.clear();
    s.notifier.files = {s.xdg.path(QStringLiteral("no/such/folder/eQSL_out.adif"))};
    online->menu_QSLeQSLout_Action();
    EXPECT_EQ(letters("eqsl"), "W,X,X");
    ASSERT_EQ(s.notifier.messages.size(), 1);
    EXPECT_TRUE(s.notifier.messages[0].startsWith("The ADIF file could not be written:"));

    // Cancelled: nothing; no waiting QSO: no dialog.
    s.notifier.clear();
    // No file name is scripted after the clear, which acts as a cancelled dialog.
    online->menu_QSLeQSLout_Action();
    EXPECT_EQ(letters("eqsl"), "W,X,X");
    DBModul::UpdateField(QStringLiteral("eqsl"), 1, QStringLiteral("S"));
    s.notifier.clear();
    online->menu_QSLeQSLout_Action();
    EXPECT_EQ(s.notifier.messages, QStringList{"No QSOs found to upload"});
    EXPECT_TRUE(s.notifier.dialogs.isEmpty());
}

TEST_F(Eqsl, SendAgainMapsTheLettersTheListShows) {
    openLog({{"A1A", "W", "X"},
             {"B1B", "W", "-"},
             {"C1C", "W", "S"},
             {"D1D", "W", "W"},
             {"E1E", "W", "R"},
             {"F1F", "W", "x"}});
    select({1, 2, 3, 4, 5, 6});
    // Answer 1 declines, so the first call must leave all six letters as they are.
    s.notifier.answers = {1};
    online->menu_QSLSendeQSLagn_Action();
    EXPECT_EQ(letters("eqsl"), "X,-,S,W,R,x");
    select({1, 2, 3, 4, 5, 6});
    online->menu_QSLSendeQSLagn_Action();
    // X, x and R become R, while -, S and W become W. Rows already at W or R keep their letter.
    EXPECT_EQ(letters("eqsl"), "R,W,W,W,R,R");
    ASSERT_EQ(s.notifier.questions.size(), 2);
    EXPECT_EQ(s.notifier.questions[0].text,
              "Do you really want to change the eQSL Status to 'W' or to 'R' of   6 QSOs?");
    // With a single row the question leaves out the count.
    select({1});
    online->menu_QSLSendeQSLagn_Action();
    EXPECT_EQ(s.notifier.questions.back().text,
              "Do you really want to change the eQSL Status to 'W' or to 'R'?");
}

} // namespace
