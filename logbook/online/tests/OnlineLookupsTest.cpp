// The look-up commands and the station and QSL pages of the look-up service.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "logbook/app/Windows.h"
#include "logbook/online/LookupViews.h"

namespace {

using Reply = LocalHttpServer::Reply;

// Drives the look-up commands from the form's call to the window that shows the answer. A command
// sets ShowQRZWin and returns; the local server's page arrives later through the event loop, is
// cut down and goes to the look-up window, the QSL window or the open drawer. Questions to the QRZ
// and HamQTH modules are not sent but recorded in asked. The views are shared by all tests, so
// they are reset before and after each one, and QRZmode starts at 1, the mode that fetches the
// page itself.
class Lookups : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        ResetLookupViews();
        online->QRZmode = 1;
    }
    void TearDown() override {
        ResetLookupViews();
        OnlineTest::TearDown();
    }
    // Asks for the station page of the form's call and waits for its answer.
    void lookUp() {
        // Counts from what the server has already seen, so a test can call this several times.
        const int before = int(server.requests().size());
        ASSERT_TRUE(online->menu_MapsShowqrzcom_Action());
        ASSERT_TRUE(server.waitForRequests(before + 1));
        // The flag falls when an answer has been dealt with. A failed request leaves it set, so
        // this helper suits only look-ups that succeed.
        ASSERT_TRUE(waitUntil([&] { return !online->ShowQRZWin; }));
    }
};

// What is left of the fake station page after the cut: the table in the program's own frame. The
// same page without its marker ends as the "No Data" text below.
const QString kPage = QStringLiteral(
    "<body bgcolor=\"#C0FFEE\"> \n<html><h5><p><b><table border='3' style='font-size:1em;'> <tr> <td> "
    "<tr><td>DL1ABC<br></td><td>Station data<br></td></tr></table></h4></html> </body>");
const QString kNoData = QStringLiteral("<body bgcolor=\"#C0FFEE\"> <html><h2>No Data</h2></html> </body>");

TEST_F(Lookups, TheStationPageGivesItsTableAndAValidGridOfTheCallStillInTheForm) {
    // The rows differ in what the page says and what the form holds when it arrives. A valid grid
    // replaces the locator in capitals, so jo62qm becomes JO62QM. A missing or invalid one empties
    // it: XX99ZZ is no locator, as the first pair ends at R. If the form has moved on to K1ABC,
    // its FN42 stays, while DL1ABC/P still counts as the call that was asked for.
    const struct {
        const char* name;
        QByteArray page;
        const char* formCall; // what the form holds when the answer arrives
        const char* typed;    // the locator typed before
        const char* locator;  // the locator after
        QString shown;        // empty: only the locator is checked
    } cases[] = {
        {"table and grid", FakeServices::stationPage("DL1ABC", "JO62QM"), "DL1ABC", "JN58", "JO62QM", kPage},
        {"no marker", FakeServices::stationPage("DL1ABC", "JO62QM", false), "DL1ABC", "", "JO62QM", kNoData},
        {"no grid", FakeServices::stationPage("DL1ABC", ""), "DL1ABC", "JN58", "", kPage},
        {"capitals", FakeServices::stationPage("DL1ABC", "jo62qm", true, true), "DL1ABC", "", "JO62QM", {}},
        {"not a locator", FakeServices::stationPage("DL1ABC", "XX99ZZ"), "DL1ABC", "", "", kPage},
        {"form moved on", FakeServices::stationPage("DL1ABC", "JO62QM"), "K1ABC", "FN42", "FN42", kPage},
        {"portable call", FakeServices::stationPage("DL1ABC", "JO62QM"), "DL1ABC/P", "", "JO62QM", kPage},
    };
    for (const auto& c : cases) {
        services.answer(QStringLiteral("/db/"), Reply::text(200, c.page));
        control<QLineEdit>("EditCall")->setText(QStringLiteral("DL1ABC"));
        control<QLineEdit>("EditLocator")->setText(QLatin1String(c.typed));
        ASSERT_TRUE(online->menu_MapsShowqrzcom_Action());
        // The command has returned and no event has been handled since, so this change reaches the
        // form before the answer does, as when the operator types on.
        control<QLineEdit>("EditCall")->setText(QLatin1String(c.formCall));
        ASSERT_TRUE(waitUntil([&] { return !online->ShowQRZWin; })) << c.name;
        EXPECT_EQ(control<QLineEdit>("EditLocator")->text().toStdString(), c.locator) << c.name;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(WinHTML().loadedHtml.toStdString(), c.shown.toStdString()) << c.name;
        }
        EXPECT_TRUE(WinHTML().loadedHtml.contains("<h")) << c.name;
        EXPECT_TRUE(app->WinHtmlIsOpen) << c.name;
    }
    // The last row put DL1ABC/P into the form only after the request was made, so the path has the
    // call of that moment.
    EXPECT_EQ(server.requests().last().path, "/db/DL1ABC");
}

TEST_F(Lookups, CapitalParagraphTagsGoLikeSmallOnes) {
    services.answer(QStringLiteral("/db/"),
                    Reply::text(200, FakeServices::stationPage("DL1ABC", "", true, true)));
    control<QLineEdit>("EditCall")->setText(QStringLiteral("DL1ABC"));
    lookUp();
    // The paragraph tags have to go in either case of letters, while the line break behind the
    // call stays as it is.
    EXPECT_FALSE(WinHTML().loadedHtml.contains("<P>"));
    EXPECT_FALSE(WinHTML().loadedHtml.contains("</P>"));
    EXPECT_TRUE(WinHTML().loadedHtml.contains("DL1ABC<br>"));
}

TEST_F(Lookups, WithTheDrawerOpenThePageGoesThereAndAnErrorToTheLookUpWindow) {
    // An open drawer takes the page in place of the look-up window, which then stays empty and
    // closed.
    Windows::Show("WinDrawer");
    control<QLineEdit>("EditCall")->setText(QStringLiteral("DL1ABC"));
    lookUp();
    EXPECT_EQ(WinDrawer().loadedHtml.toStdString(), kPage.toStdString());
    EXPECT_FALSE(app->WinHtmlIsOpen);
    EXPECT_TRUE(WinHTML().loadedHtml.isEmpty());

    Reply closed;
    closed.closeWithoutReply = true;
    services.answer(QStringLiteral("/db/"), closed);
    // Called directly, since lookUp() waits for the flag that a failure leaves set. The error text
    // is what tells that the request is over.
    online->menu_MapsShowqrzcom_Action();
    ASSERT_TRUE(waitUntil([&] { return !WinHTML().loadedHtml.isEmpty(); }));
    EXPECT_EQ(WinHTML().loadedHtml,
              "<html><h2>ERROR during reading data from QRZ.com</h2><p>the connection was closed</p></html>");
    EXPECT_TRUE(app->WinHtmlIsOpen);
    EXPECT_TRUE(online->ShowQRZWin) << "a failed request leaves the flag for the next answer";
}

TEST_F(Lookups, TheQRZCommandReducesTheCallAndEncodesIt) {
    const struct {
        const char* form;
        const char* path;
    } cases[] = {{"EA8/DL1ABC/P", "/db/DL1ABC"},
                 {"DL1ABC/P", "/db/DL1ABC"},
                 {"EA8/DL1ABC", "/db/DL1ABC"},
                 {"DL1ABC/QRP", "/db/QRP"},
                 {"AB#C?D", "/db/AB#C?D"}};
    for (const auto& c : cases) {
        control<QLineEdit>("EditCall")->setText(QLatin1String(c.form));
        lookUp();
        EXPECT_EQ(server.requests().last().path, QLatin1String(c.path)) << c.form;
        // Raw, "?" would start a query and "#" a fragment, and the path would end at /db/AB. An
        // empty query and the whole call in the decoded path show that both were encoded.
        EXPECT_TRUE(server.requests().last().query.isEmpty()) << c.form;
    }
    // A look-up the operator asks for sets this flag; the automatic one further down leaves it
    // off.
    EXPECT_TRUE(online->QRZInfoKeepFocus);
}

TEST_F(Lookups, TheCommandsPickTheirServiceAndMode) {
    control<QLineEdit>("EditCall")->setText(QStringLiteral("DL1ABC/P"));
    // Mode 0 hands the address to the system to open and sends no request of its own.
    online->QRZmode = 0;
    online->menu_MapsShowqrzcom_Action();
    ASSERT_EQ(s.actions.launches.size(), 1);
    EXPECT_EQ(s.actions.launches[0].program, server.url("/db/DL1ABC"));
    online->QRZmode = 2;
    online->menu_MapsShowqrzcom_Action();
    // Still one launch: mode 2 needs the QRZ log-in and does not fall back to the browser without
    // it.
    EXPECT_EQ(s.actions.launches.size(), 1);
    QRZ::UserName = QRZ::Password = QStringLiteral("x");
    online->menu_MapsShowqrzcom_Action();
    // QRZ gets the call without its /P. HamQTH, below, gets DL1ABC/P unchanged.
    EXPECT_EQ(asked, (QStringList{"show:WinHTML", "QRZ.GetStationData DL1ABC"}));
    asked.clear();
    // HamQTH takes the call as it is, and only with its log-in.
    online->menu_QSOHamQTHcomLookup_Action();
    EXPECT_TRUE(asked.isEmpty());
    HamQTH::UserName = HamQTH::Password = QStringLiteral("y");
    online->menu_QSOHamQTHcomLookup_Action();
    EXPECT_EQ(asked, (QStringList{"HamQTH.GetStationData DL1ABC/P"}));
    // Without the network nothing goes out.
    MainWindowKit::SetNetworkAvailable(*main, [] { return false; });
    asked.clear();
    online->menu_MapsShowqrzcom_Action();
    online->menu_QSOHamQTHcomLookup_Action();
    online->menu_QSLShowqrzcom_Action();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(s.notifier.messages, QStringList(3, "Internet connection required!"));
    // Holds for the whole test: modes 0 and 2 never fetch the page themselves, and without the
    // network the commands stop at their message.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(Lookups, TheCallAnalysisFetchesBothPagesOnTheLookUpSockets) {
    MainWindowKit::SetMark(*main, QStringLiteral("QSOAutoqrzcomlookup"), true);
    MainWindowKit::SetMark(*main, QStringLiteral("QSLAutoqrzcomQSLLookup"), true);
    control<QLineEdit>("EditCall")->setText(QStringLiteral("DL1ABC/P"));
    // Stands for the operator leaving the call field, which sets off both look-ups that were
    // switched on above.
    MainWindow::CallFieldLeft();
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(waitUntil([&] { return !online->ShowQRZWin && !WinQRZQSL().loadedHtml.isEmpty(); }));
    QStringList paths;
    for (const auto& r : server.requests())
        paths << r.path + QLatin1Char('?') + r.query.toString();
    // The two requests go out on different sockets and may arrive in either order, so the paths
    // are sorted before comparing.
    paths.sort();
    EXPECT_EQ(paths, (QStringList{"/db/DL1ABC?", "/qsl/?callsign=DL1ABC"}));
    EXPECT_EQ(WinHTML().loadedHtml, kPage);
    EXPECT_EQ(control<QLineEdit>("EditLocator")->text(), "JO62QM");
    // Nobody asked for these windows by command, so both flags stay off, unlike after the menu
    // commands.
    EXPECT_FALSE(online->QRZInfoKeepFocus);
    EXPECT_FALSE(online->QRZQSLKeepFocus);
    MainWindowKit::SetMark(*main, QStringLiteral("QSOAutoqrzcomlookup"), false);
    MainWindowKit::SetMark(*main, QStringLiteral("QSLAutoqrzcomQSLLookup"), false);
}

TEST_F(Lookups, TheSwitchesKeepAtMostOneAutomaticLookUp) {
    online->menu_QSOAutoqrzcomlookup_Action();
    EXPECT_TRUE(MainWindow::Mark("QSOAutoqrzcomlookup"));
    online->menu_QSOMenu_AutoQTHcomLookup_Action();
    EXPECT_EQ(s.notifier.messages, QStringList{"HamQTH: Password or user name not set"});
    // Without a user name and password the switch is refused and its mark stays off.
    EXPECT_FALSE(MainWindow::Mark("QSOMenu_AutoQTHcomLookup"));
    HamQTH::UserName = HamQTH::Password = QStringLiteral("y");
    online->menu_QSOMenu_AutoQTHcomLookup_Action();
    EXPECT_TRUE(MainWindow::Mark("QSOMenu_AutoQTHcomLookup"));
    // Switching on one station look-up switches the other off, and the same holds in the other
    // direction below.
    EXPECT_FALSE(MainWindow::Mark("QSOAutoqrzcomlookup"));
    online->menu_QSOAutoqrzcomlookup_Action();
    EXPECT_TRUE(MainWindow::Mark("QSOAutoqrzcomlookup"));
    EXPECT_FALSE(MainWindow::Mark("QSOMenu_AutoQTHcomLookup"));
    online->menu_QSLAutoqrzcomQSLLookup_Action();
    EXPECT_TRUE(MainWindow::Mark("QSLAutoqrzcomQSLLookup"));
}

TEST_F(Lookups, FillingTheLogQueuesEachSelectedCallOnce) {
    // Four of the five are selected. DL1ABC is among them three times, so the queue holds two
    // calls; T2AB is not selected and stays out.
    openLog({{"DL1ABC"}, {"DL1ABC"}, {"K1ABC"}, {"DL1ABC"}, {"T2AB"}});
    select({1, 2, 3, 4});
    online->menu_QSOFillLog_Action();
    EXPECT_EQ(HamQTH::CallsToQuery.size(), 2);
    // Only the first call is asked for now, and it is still in the queue while its answer is
    // awaited.
    EXPECT_EQ(asked.last(), "HamQTH.GetStationData " + HamQTH::CallsToQuery.first());
}

TEST_F(Lookups, XmlRepliesReachTheirModulesOnlyWithStatus200) {
    for (const int status : {200, 404, 500}) {
        HttpSocket::Reply r;
        r.status = status;
        // Six bytes long, which is the 6 in the recorded calls. Each module is reached once, for
        // status 200; the bodies of 404 and 500 are dropped.
        r.body = "<xml/>";
        online->HTTPQRZSub_PageReceived(r);
        online->HTTPHamQTH_PageReceived(r);
    }
    EXPECT_EQ(asked, (QStringList{"QRZ.ParseData 6", "HamQTH.ParseData 6"}));
}

// The result part of the fake QSL page inside the program's own frame and style.
const QString kQslPage = QStringLiteral(
    "<body bgcolor=\"#C0FFEE\"> <h5><style type=\"text/css\"> table {font-size: 85%;} </style> \r"
    "<p style=\"font-size:1em;font-weight:bold;color:#060\">Results for T2AB <table "
    "width=20%><tr><td>direct</td>"
    "</tr></table></span></h5> </body>");

TEST_F(Lookups, TheQslPageIsCutToItsResultAndGoesToTheQslView) {
    control<QLineEdit>("EditCall")->setText(QStringLiteral("T2AB/P"));
    ASSERT_TRUE(online->menu_QSLShowqrzcom_Action());
    ASSERT_TRUE(waitUntil([&] { return !WinQRZQSL().loadedHtml.isEmpty(); }));
    EXPECT_EQ(WinQRZQSL().loadedHtml, kQslPage);
    EXPECT_TRUE(online->QRZQSLKeepFocus);
    EXPECT_EQ(server.requests().last().path, "/qsl/");
    // The QSL page takes the call as a query value and, like the station page, without its /P.
    EXPECT_EQ(server.requests().last().query.queryItemValue("callsign"), "T2AB");
    EXPECT_TRUE(asked.contains("show:WinQRZQSL"));

    // In the drawer: its QSL pane shows, its picture hides, its box says what it shows.
    Windows::Show("WinDrawer");
    // A page with an error status has no result to cut out, so the view shows the "No Data" text
    // and not the server's page.
    services.answer(QStringLiteral("/qsl/"), Reply::text(404, "<html>nothing</html>"));
    online->menu_QSLShowqrzcom_Action();
    ASSERT_TRUE(waitUntil([&] { return !WinDrawer().qslHtml.isEmpty(); }));
    EXPECT_EQ(WinDrawer().qslHtml, kNoData);
    EXPECT_TRUE(WinDrawer().qslPaneVisible);
    EXPECT_FALSE(WinDrawer().imageVisible);
    EXPECT_EQ(WinDrawer().caption, "QRZ.com QSL Info");
}

TEST_F(Lookups, TheQslCallIsPercentEncodedAndAFailureChangesNothingButANotice) {
    control<QLineEdit>("EditCall")->setText(QStringLiteral("AB#C&D=E"));
    online->menu_QSLShowqrzcom_Action();
    ASSERT_TRUE(server.waitForRequests(1));
    // Raw, "&" would begin a second parameter and "#" would cut the query off. Encoded, they
    // arrive as part of the one call.
    EXPECT_EQ(server.requests()[0].query.toString(QUrl::FullyEncoded), "callsign=AB%23C%26D%3DE");
    ASSERT_TRUE(waitUntil([&] { return !WinQRZQSL().loadedHtml.isEmpty(); }));
    const QString before = WinQRZQSL().loadedHtml;
    Reply closed;
    closed.closeWithoutReply = true;
    services.answer(QStringLiteral("/qsl/"), closed);
    online->menu_QSLShowqrzcom_Action();
    ASSERT_TRUE(server.waitForRequests(2));
    // The view is meant to stay as it was, which gives nothing to wait for, so a fixed time is
    // left for a wrong change to show.
    QTest::qWait(200);
    EXPECT_EQ(WinQRZQSL().loadedHtml, before);
    // The failed look-up says so once, as a notice.
    EXPECT_EQ(s.notifier.notices, QStringList{"QRZ.com QSL Info: the connection was closed"});
    // Equal lists mean that the notice is all the operator got, with no message box beside it.
    EXPECT_EQ(s.notifier.messages, s.notifier.notices);
}

} // namespace
