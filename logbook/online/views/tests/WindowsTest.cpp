// The result list's clicks, the locator dialog, the map view window and the browser window.
#include "logbook/online/QRZInfo.h"
#include "logbook/online/views/ListQrz.h"
#include "logbook/online/views/WinDrawer.h"
#include "logbook/online/views/WinGMLocatorView.h"
#include "logbook/online/views/WinHTML.h"
#include "logbook/online/views/WinQRZQSL.h"
#include "logbook/online/views/WinShowLoc.h"
#include "logbook/online/views/WinWeb.h"
#include "logbook/online/views/tests/ViewsTestSupport.h"

#include "common/platform/ProgramQuit.h"
#include "common/ui/FormControls.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

// Clicks through one set of rows in both result lists. The look-up window's list fills form fields
// or hands an address to the desktop, while the drawer's list loads the station page in the
// look-up window.
TEST_F(ViewsTest, ResultListClickTable) {
    // The case table takes its control pointers while it is being built, so the form's controls
    // must exist by then.
    MainWindowKit::CreateFormControls(*w);
    const QList<QStringList> rows = {
        {"Callsign:", "K1A/P-1"}, {"Name:", "Ann"},        {"Nick:", "Annie"},          {"QTH:", "Springfield"},
        {"State:", "ma"},         {"State:", "ct"},        {"CQ zone:", "5"},           {"ITU zone:", "8"},
        {"County:", "Essex"},     {"Locator:", "FN42AA"},  {"IOTA:", "NA-046"},         {"QSL via:", "w1aw"},
        {"e-mail:", "ann@example.org?subject=x"}, {"Web:", "www.example.org"}, {"Image:", "pics.example.org/a.jpg"},
        {"CALLSIGN:", "K2B"},     {"Country:", "USA"},
    };
    // A null field means that only the hand-off is checked. Column 0 holds the label, so a click
    // there must change nothing, as the first case shows. For row 0 the slash of K1A/P-1 stays a
    // path separator while the hyphen becomes %2D, giving /hq/K1A/P%2D1.
    struct Case {
        int row, column;
        QLineEdit* field;
        QString fieldText;   // what the field holds after the click
        QString handedOff;   // what the desktop got from the look-up window's list ("" nothing)
    } cases[] = {
        {1, 0, control<QLineEdit>("EditName"), "", ""},
        {1, 1, control<QLineEdit>("EditName"), "Ann", ""},
        {2, 1, control<QLineEdit>("EditName"), "Annie", ""},
        {3, 1, control<QLineEdit>("EditQTH"), "Springfield", ""},
        {4, 1, control<QLineEdit>("EditState"), "ma", ""},
        {6, 1, control<QLineEdit>("EditCQ"), "5", ""},
        {7, 1, control<QLineEdit>("EditITU"), "8", ""},
        {9, 1, control<QLineEdit>("EditLocator"), "FN42AA", ""},
        {10, 1, control<QLineEdit>("EditIota"), "NA-046", ""},
        {11, 1, control<QLineEdit>("EditManager"), "W1AW", ""},
        {12, 1, nullptr, "", "mailto:ann@example.org"},
        {13, 1, nullptr, "", "http://www.example.org"},
        {14, 1, nullptr, "", "http://pics.example.org/a.jpg"},
        {0, 1, nullptr, "", server.url("/hq/K1A/P%2D1")},
        {15, 1, nullptr, "", server.url("/hq/K2B")},
        {16, 1, nullptr, "", ""},
    };
    WinHTML& html = WinHTML::Shared();
    ListQrz* list = html.ListQrz;
    list->setRows(rows);
    for (const Case& c : cases) {
        // Recorded launches and the field are emptied for each case, since several cases share a
        // field: "Ann" left in EditName must not be taken for the result of the "Nick:" click.
        s.actions.clear();
        if (c.field) c.field->clear();
        EXPECT_FALSE(list->ListQrz_CellClick(c.row, c.column));
        if (c.field) {
            EXPECT_EQ(c.field->text(), c.fieldText) << rows[c.row][0].toStdString();
        }
        // With nothing expected the list itself must be empty; a launch with an empty address
        // would fail here.
        EXPECT_EQ(opened(), c.handedOff.isEmpty() ? QStringList() : QStringList{c.handedOff}) << rows[c.row][0].toStdString();
    }
    // A QRZ result title gives the QRZ station page.
    html.setWindowTitle(QRZResultTitle);
    // The same row as before now leads to /db instead of /hq, so the window's title alone decides
    // which station page is opened.
    s.actions.clear();
    list->ListQrz_CellClick(0, 1);
    EXPECT_EQ(opened(), QStringList{server.url("/db/K1A/P%2D1")});

    // County: the first "State:" row, upper case in the field, as it stands on the label.
    control<QLineEdit>("EditState")->setText("xx");
    // Rows 4 and 5 both say "State:", with "ma" and "ct". The result "MA" proves that the first
    // one wins and that the "xx" already in the field is overwritten.
    list->ListQrz_CellClick(8, 1);
    EXPECT_EQ(control<QLineEdit>("EditState")->text(), "MA");
    EXPECT_EQ(control<FormLabel>("StaticCounty2")->text(), "ma,Essex");
    EXPECT_EQ(control<FormLabel>("StaticCounty2")->textColour(), QColor(16, 16, 255));
    list->setRows({{"County:", "Essex"}});
    // Without a "State:" row the state field keeps its "MA", and the label shows the county alone,
    // with no leading comma.
    list->ListQrz_CellClick(0, 1);
    EXPECT_EQ(control<QLineEdit>("EditState")->text(), "MA");
    EXPECT_EQ(control<FormLabel>("StaticCounty2")->text(), "Essex");

    // The drawer's list shows the station page and the picture in the look-up window instead.
    html.close();
    // The event loop runs once before the flag is read. The look-up window must count as closed
    // here, or the later check that it is open would not show that the drawer's click opened it.
    QCoreApplication::processEvents();
    ASSERT_FALSE(app->WinHtmlIsOpen);
    WinDrawer& drawer = WinDrawer::Shared();
    // In the drawer the group box title plays the part that the window title has in the look-up
    // window.
    drawer.GroupBox2->setTitle(QRZResultTitle);
    drawer.ListQrz->setRows(rows);
    s.actions.clear();
    // Earlier requests are dropped so that entry 0 is the one caused by the coming click.
    server.clearRequests();
    drawer.ListQrz->ListQrz_CellClick(0, 1);
    ASSERT_TRUE(app->WinHtmlIsOpen);
    ASSERT_TRUE(server.waitForRequests(1));
    // The request's path shows the plain hyphen, where the address handed to the desktop is
    // expected to carry %2D.
    EXPECT_EQ(server.requests()[0].path, "/db/K1A/P-1");
    EXPECT_EQ(QString::fromLatin1(server.requests()[0].rawQuery), "");
    EXPECT_TRUE(opened().isEmpty());
}

// Follows the locator dialog from typing to the two map displays, then checks which of its
// settings outlast a close.
TEST_F(ViewsTest, ShowLocatorDialog) {
    Windows::Show("WinShowLoc");
    WinShowLoc* d = WinShowLoc::IfOpen();
    ASSERT_TRUE(d);
    WindowDriver drv(d);
    // Typing is put into capitals, and Show is enabled only for a complete locator of four or six
    // characters. The first pair must be letters up to R, which rules out SS00, the second pair
    // digits, which rules out JOA0, and the third pair letters up to X, which rules out JO40YY.
    // The last step leaves a valid JO40 for the click that follows.
    struct Step {
        QString typed;
        QString field;
        bool showEnabled;
    } steps[] = {{"jo4", "JO4", false}, {"jo40", "JO40", true}, {"JO40A", "JO40A", false},
                 {"JO40AB", "JO40AB", true}, {"SS00", "SS00", false}, {"JOA0", "JOA0", false},
                 {"JO40YY", "JO40YY", false}, {"JO40", "JO40", true}};
    for (const Step& st : steps) {
        ASSERT_TRUE(drv.replace("EditLocator1", st.typed));
        EXPECT_EQ(d->EditLocator1->text(), st.field);
        EXPECT_EQ(d->PushShow->isEnabled(), st.showEnabled) << st.typed.toStdString();
    }
    ASSERT_TRUE(drv.click("PushShow"));
    // The globe first (the centre of sub-square LL), then the map of the square as typed.
    ASSERT_GE(s.actions.launches.size(), 1);
    EXPECT_EQ(s.actions.launches[0].action, "GoogleEarth");
    QFile kml(s.actions.launches[0].program);
    ASSERT_TRUE(kml.open(QIODevice::ReadOnly));
    const QByteArray text = kml.readAll();
    // Longitude of JO40LL: J gives 9 x 20 - 180 = 0, the digit 4 adds 8, L adds 11 x 5/60 =
    // 0.916667 and half a sub-square adds 0.041667, together 8.958333.
    EXPECT_TRUE(text.contains("8.958333")) << text.toStdString();
    // Latitude: O gives 14 x 10 - 90 = 50, the digit 0 adds nothing, L adds 11 x 2.5/60 = 0.458333
    // and half a sub-square adds 0.020833. The sum is 50.4791666..., so the text is compared up to
    // the sixth decimal without rounding up.
    EXPECT_TRUE(text.contains("50.479166")) << text.toStdString();
    WinGMLocatorView* map = WinGMLocatorView::IfOpen();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->windowTitle(), "JO40");
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests()[0].path, "/maps/api/staticmap");
    // The map is asked for in the viewer's own size, not the window's.
    EXPECT_EQ(server.requests()[0].query.queryItemValue("size"),
              QString("%1x%2").arg(map->HTMLViewer1->width()).arg(map->HTMLViewer1->height()));

    // Both boxes cleared survive closing and reopening; with both cleared Show does nothing.
    d->CheckGE->setChecked(false);
    d->CheckGM->setChecked(false);
    s.actions.clear();
    server.clearRequests();
    d->PushShow_Action();
    EXPECT_TRUE(s.actions.launches.isEmpty());
    // Escape closes the dialog, and the event loop must run before IfOpen() can be expected to
    // return null. From here on d must not be used.
    ASSERT_TRUE(drv.key("EditLocator1", Qt::Key_Escape));
    QCoreApplication::processEvents();
    EXPECT_FALSE(WinShowLoc::IfOpen());
    // Shared() opens the dialog anew. The two choices come back, but the locator does not, so Show
    // starts disabled.
    WinShowLoc& again = WinShowLoc::Shared();
    EXPECT_FALSE(again.CheckGE->isChecked());
    EXPECT_FALSE(again.CheckGM->isChecked());
    EXPECT_TRUE(again.EditLocator1->text().isEmpty());
    EXPECT_FALSE(again.PushShow->isEnabled());
}

// A press on the map switches between two outlines, and MouseDown() tells whether there was
// anything to switch: false before a map is shown and for a four-character square, true for a
// six-character locator.
TEST_F(ViewsTest, MapViewWindowOutlineSwitchAndResize) {
    WinGMLocatorView& m = WinGMLocatorView::Shared();
    EXPECT_EQ(m.windowTitle(), "Grid Squares");
    EXPECT_FALSE(m.MouseDown());
    app->ShowLocatorInGoogleMaps("JO40AB", 0, 0);
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(waitUntil([&] { return m.StaticText1->isVisible(); }));
    // A copy, because the presses below change m.url.
    const QString first = m.url;
    EXPECT_TRUE(m.MouseDown());
    EXPECT_TRUE(online->StnGMKeepFocus);
    EXPECT_TRUE(app->ShowBothField);
    EXPECT_NE(m.url, first);
    EXPECT_TRUE(m.MouseDown());
    EXPECT_EQ(m.url, first) << "two presses give the first outline again";
    // The window's height of 316 leaves 300 for the map. The wait searches all requests, since the
    // one for the first map is still in the list and others may come before the final size.
    m.resize(400, 316);
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& r : server.requests())
            if (r.query.queryItemValue("size") == "400x300") return true;
        return false;
    }));
    // Going from six characters to four also hides StaticText1, so both conditions are awaited
    // before the last press.
    app->ShowLocatorInGoogleMaps("JO40", 0, 0);
    ASSERT_TRUE(waitUntil([&] { return m.windowTitle() == "JO40" && !m.StaticText1->isVisible(); }));
    EXPECT_FALSE(m.MouseDown());
}

// Walks through the browser's history, then quits with the window open and reopens it from the
// stored preferences.
TEST_F(ViewsTest, BrowserHistoryAndAddressAcrossQuitAndRestart) {
    LocalHttpServer::Reply one = LocalHttpServer::Reply::text(200, QString("<title>One</title><a href=\"%1\">two</a>").arg(server.url("/two")).toUtf8());
    one.contentType = "text/html";
    LocalHttpServer::Reply two = LocalHttpServer::Reply::text(200, "<title>Two</title><p>two</p>");
    two.contentType = "text/html";
    // Both pages need their own routes and titles, because the window title is how the test
    // notices that a page has arrived.
    server.route("GET", "/one", one);
    server.route("GET", "/two", two);
    Windows::Show("WinWeb");
    WinWeb* web = WinWeb::IfOpen();
    ASSERT_TRUE(web);
    EXPECT_TRUE(app->WinWebIsOpen);
    EXPECT_EQ(web->windowTitle(), "www");
    EXPECT_TRUE(web->TextURL->text().isEmpty());
    EXPECT_FALSE(web->PushBack->isEnabled());
    EXPECT_FALSE(web->PushFwd->isEnabled());
    WindowDriver drv(web);
    ASSERT_TRUE(drv.type("TextURL", server.url("/one")));
    ASSERT_TRUE(drv.key("TextURL", Qt::Key_Return));
    ASSERT_TRUE(waitUntil([&] { return web->windowTitle() == "One"; }));
    EXPECT_FALSE(web->PushBack->isEnabled());
    // The signal stands in for a mouse click on the link, so the test need not know where the link
    // is drawn.
    emit web->HTMLView->anchorClicked(QUrl(server.url("/two")));
    ASSERT_TRUE(waitUntil([&] { return web->windowTitle() == "Two"; }));
    EXPECT_TRUE(web->PushBack->isEnabled());
    EXPECT_FALSE(web->PushFwd->isEnabled());
    web->PushBack->click();
    ASSERT_TRUE(waitUntil([&] { return web->windowTitle() == "One"; }));
    // Going back to the first page leaves nothing further back, and only then is there a page to
    // go forward to.
    EXPECT_FALSE(web->PushBack->isEnabled());
    EXPECT_TRUE(web->PushFwd->isEnabled());
    web->PushFwd->click();
    ASSERT_TRUE(waitUntil([&] { return web->windowTitle() == "Two"; }));
    EXPECT_EQ(web->TextURL->text(), server.url("/one")) << "the field keeps what was typed";

    // Quit with the window open, then start again: the window comes back and loads the typed address.
    bool quit = false;
    // The sequence reports its end through the callback, so the windows are closed only after
    // that. The window must still be stored as open although it is closed before the file is read.
    app->RunQuitSequence([&] { quit = true; });
    ASSERT_TRUE(waitUntil([&] { return quit; }));
    Windows::CloseAll();
    {
        auto p = prefs();
        EXPECT_TRUE(p.root->GetBoolean("WinWebIsOpen", false));
        EXPECT_EQ(p.root->GetString("WinWebURL", ""), server.url("/one"));
    }
    server.clearRequests();
    // The next start is a program of its own, whose quit has not begun.
    ProgramQuit::reset();
    // p must stay alive during the call, which works on the dictionary p owns.
    auto p = prefs();
    MainWindowKit::ReopenWindows(*w, *p.root);
    web = WinWeb::IfOpen();
    ASSERT_TRUE(web);
    EXPECT_EQ(web->TextURL->text(), server.url("/one"));
    // Right after reopening the address is in the field but no request has gone out. This holds
    // only because the earlier requests were cleared above.
    EXPECT_TRUE(server.requests().isEmpty()) << "loaded half a second after the window opened";
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests()[0].path, "/one");
}

// Runs reset, hide and close from the window menu on three web windows and checks when their open
// state and stored entry change.
TEST_F(ViewsTest, WindowMenuBoundsKeysAndColours) {
    // An unusual colour, set before the windows open, so that finding it in a web view could not
    // be chance.
    app->EditFieldBGColour = QColor(1, 2, 3);
    struct Case {
        QString key;
        std::function<WebWindow*()> open;
        // Null for a window whose open state is not checked.
        const OpenState* flag;
    } cases[] = {
        {"WinHTML", [] { return static_cast<WebWindow*>(&WinHTML::Shared()); }, &app->WinHtmlIsOpen},
        {"WinQRZQSL", [] { return static_cast<WebWindow*>(&WinQRZQSL::Shared()); }, nullptr},
        {"WinGMLoc", [] { return static_cast<WebWindow*>(&WinGMLocatorView::Shared()); }, &app->WinGMLocatorViewIsOpen},
    };
    for (const Case& c : cases) {
        // A QPointer becomes null if closing deletes the window, where a plain pointer would
        // dangle.
        QPointer<WebWindow> win = c.open();
        if (c.flag) {
            EXPECT_TRUE(*c.flag) << c.key.toStdString();
        }
        // The colour scheme leaves the web view as its page draws it.
        auto* view = win->findChild<HTMLViewer*>();
        ASSERT_TRUE(view);
        EXPECT_NE(view->palette().color(QPalette::Base), QColor(1, 2, 3)) << c.key.toStdString();
        win->move(300, 300);
        EXPECT_TRUE(win->menuAction("WindowResetPosition", -1));
        EXPECT_EQ(win->pos(), QPoint(20, 50));
        EXPECT_TRUE(win->menuAction("WindowsHide", -1));
        EXPECT_FALSE(win->isVisible());
        if (c.flag) {
            EXPECT_TRUE(*c.flag) << "hidden is still open";
        }
        // prefs() reads the file afresh at each call, so this sees what is on disk: hiding stores
        // nothing, closing does.
        EXPECT_FALSE(prefs().root->Exists(c.key)) << "nothing stored before the close";
        EXPECT_TRUE(win->menuAction("WindowsClose", -1));
        QCoreApplication::processEvents();
        if (c.flag) {
            EXPECT_FALSE(*c.flag);
        }
        EXPECT_TRUE(prefs().root->Exists(c.key)) << c.key.toStdString();
    }
}
