/*
 * Checks the application's map, look-up, user-list and About services from the outside. Each test
 * builds its own AppFixture, sets the application's public fields, calls one or more services and
 * then reads what was recorded: programs and pages launched in the action list, messages in the
 * notifier, text in window controls. Both records accumulate, so a test that runs several cases
 * clears them in between. The download tests use real HTTP against a local server and wait in the
 * event loop for the resulting message, since the menu action returns before the answer is in.
 */
#include "logbook/app/tests/AppTest.h"

#include "common/records/Calculations.h"
#include "common/records/RecordsSettings.h"
#include "logbook/app/WinAbout.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/online/LookupViews.h"
#include "logbook/online/QRZ.h"
#include "logbook/online/views/WinDrawer.h"
#include "logbook/widgets/HTMLViewer.h"
#include "testing/LocalHttpServer.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A web server on 127.0.0.1 whose one page gets `status` and `body`.
std::unique_ptr<LocalHttpServer> pageServer(const QString& path, int status, const QByteArray& body) {
    // The caller owns the server and has to keep it until the download has finished; the user-list
    // test also reads its request count at the very end.
    auto server = std::make_unique<LocalHttpServer>();
    server->route("GET", path, LocalHttpServer::Reply::text(status, body));
    return server;
}

} // namespace

TEST(AppMaps, GlobeViewRangeIsInMetresWhateverTheUnit) {
    AppFixture f;
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    // The two distances differ so that the result shows which one was used: 5 for a call, 100 when
    // the last argument of ShowInGoogleEarth is true.
    f.app.GECallDistance = 5;
    f.app.GEdistance = 100;
    f.app.GEtilt = 30;
    f.app.GEazimuth = 10;
    f.app.GEspeed = 0.25;
    f.app.networkAvailable = [] { return false; }; // the globe view makes no network test
    // Unit 0 is kilometres, 5 x 1000 = 5000. Unit 2 is nautical miles, 100 x 1852 = 185200. Unit 1
    // is statute miles, 100 x 1609.34 = 160934.
    const std::tuple<int, bool, const char*> cases[] = {{0, false, "<range>5000</range>"},
                                                        {2, true, "<range>185200</range>"},
                                                        {1, true, "<range>160934</range>"}};
    for (const auto& [unit, country, range] : cases) {
        RecordsSettings::current().DistancesIn = unit;
        // Without this the second pass would find four launches, and index 0 would still be the
        // file of the first pass.
        f.actions.clear();
        f.app.ShowInGoogleEarth(-33.5, 151.25, country);
        ASSERT_EQ(f.actions.launches.size(), 2);
        // The first launch names the KML file itself, so the range is read from what was really
        // written to disk.
        QFile kml(f.actions.launches[0].program);
        ASSERT_TRUE(kml.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kml.readAll().contains(range)) << range;
    }
    // With the network reported as down, an empty message list proves that the connection was not
    // asked for.
    EXPECT_TRUE(f.notifier->messages.isEmpty());
    // w is declared after f and so is destroyed first; the application is detached while the
    // window still exists.
    f.app.AdoptMainWindow(nullptr);
}

TEST(AppMaps, MapPageAddressAndNetworkTest) {
    AppFixture f;
    f.app.MapServiceURL = "https://maps.test";
    f.app.GMzoom = 0;
    // View mode 1 becomes "t=k". Mode 4, set below, adds no "t" at all, so the address then ends
    // with the zoom; a zoom of 0 is still written out.
    f.app.GMViewMode = 1;
    EXPECT_EQ(f.app.GoogleMapsAddress(-12.5, -77.25),
              "https://maps.test/maps?ie=UTF8&ll=-12.5,-77.25&z=0&t=k");
    f.app.GMViewMode = 4;
    EXPECT_TRUE(f.app.GoogleMapsAddress(1, 2).endsWith("&z=0"));
    f.app.ShowInGoogleMaps(1, 2);
    ASSERT_EQ(f.actions.launches.size(), 2);
    EXPECT_EQ(f.actions.launches[0].program, "https://maps.test/maps?ie=UTF8&ll=1,2&z=0");
    EXPECT_EQ(f.actions.launches[1].action, "ActivateTalvor");
    // Emptied so that the last check can show that the two offline calls launched nothing; each of
    // them gives one message instead.
    f.actions.clear();
    f.app.networkAvailable = [] { return false; };
    f.app.ShowInGoogleMaps(1, 2);
    f.app.ShowLocatorInGoogleMaps("JO30", 0, 0);
    EXPECT_EQ(f.notifier->messages,
              (QStringList{"Internet connection required!", "Internet connection required!"}));
    EXPECT_TRUE(f.actions.launches.isEmpty());
}

TEST(AppMaps, StaticLocatorMapDrawsTheSquareAndTheSubSquare) {
    AppFixture f;
    f.app.MapServiceURL = "https://maps.test";
    // 1 draws the map in the program's own view; 0, set at the end of this test, sends it to the
    // browser.
    f.app.GMViewWhere = 1;
    f.app.GMViewMode = 0;
    auto& view = WinGMLocatorView();
    const QString blue = "https://maps.test/maps/api/staticmap?path=color:blue%7Cweight:5%7C";
    const QString sq = QUrl::toPercentEncoding(Calculations::GetGridBorder("JO30"));
    const QString sub = QUrl::toPercentEncoding(Calculations::GetGridBorder("JO30AB"));
    ASSERT_FALSE(sq.isEmpty());
    // Guards the comparisons below: the border must really hold encoded "|" and "," separators, or
    // the expected addresses would prove little.
    EXPECT_TRUE(sq.contains("%7C") && sq.contains("%2C"));

    f.app.ShowLocatorInGoogleMaps("JO30", 0, 0);
    // url is kept without the image size; only the address actually loaded gets the size of the
    // web view appended.
    EXPECT_EQ(view.url, blue + sq + "&maptype=map&sensor=false");
    // The map view window opens at its design size: its web view is 300 by 300.
    EXPECT_EQ(view.loadedUrl, view.url + "&size=300x300");
    EXPECT_EQ(view.caption, "JO30");

    f.app.ShowLocatorInGoogleMaps("JO30AB", 0, 0);
    EXPECT_EQ(view.url, blue + sub + "&maptype=map&sensor=false");
    // With both fields on, a six-character locator gives two paths: its four-character square in
    // blue, then the sub-square in red. Without it, as just above, only the sub-square is drawn,
    // in blue. The marker appears because the coordinates are not 0, 0.
    f.app.ShowBothField = true;
    f.app.ShowLocatorInGoogleMaps("JO30AB", 50.5, 6.25);
    EXPECT_EQ(view.url,
              "https://maps.test/maps/api/staticmap?markers=50.5,6.25&path=color:blue%7Cweight:5%7C" + sq +
                  "&path=color:0xff0000ff%7Cweight:3%7C" + sub + "&maptype=map&sensor=false");
    EXPECT_EQ(view.lat, 50.5);

    // In the drawer the image is at most 640 wide and the red line 2 wide.
    Windows::Show("WinDrawer");
    ASSERT_TRUE(WinDrawer::IfOpen());
    // The drawer is stretched to its maximum so that its map is wider than 640; in a narrower one
    // the cap would never take effect and the test would pass without trying it.
    WinDrawer::IfOpen()->resize(WinDrawer::IfOpen()->maximumWidth(), WinDrawer::IfOpen()->height());
    const QSize map = WinDrawer::IfOpen()->HTMLMap->size();
    ASSERT_GT(map.width(), 640) << "a drawer wide enough for the cap";
    auto& drawer = WinDrawer();
    f.app.ShowLocatorInGoogleMaps("JO30AB", 0, 0);
    // Only the width is capped; the height goes into the address as the map has it.
    EXPECT_EQ(drawer.loadedUrl, blue + sq + "&path=color:0xff0000ff%7Cweight:2%7C" + sub +
                                    "&maptype=map&sensor=false&size=640x" + QString::number(map.height()));
    EXPECT_EQ(drawer.caption, "JO30AB");

    // No locator: the no-data page in the map's colour, url and caption kept apart from "Grid Square".
    f.app.HTMLBGColour = QColor(0xCC, 0xCC, 0x99);
    const QString lastUrl = drawer.url;
    // Five characters make no valid locator. The address of the last good map has to survive this,
    // which is why it is saved first.
    f.app.ShowLocatorInGoogleMaps("JO30A", 0, 0);
    EXPECT_EQ(WinDrawer::IfOpen()->HTMLMap->shownText(),
              "<body bgcolor=\"#CCCC99\"> <html><h2>No Data</h2></html> </body>");
    EXPECT_EQ(drawer.caption, "Grid Square");
    EXPECT_EQ(WinDrawer::IfOpen()->GroupBox1->title(), "Grid Square");
    EXPECT_EQ(drawer.url, lastUrl);

    // Browser mode: the page at zoom 9 or 13 on the centre; nothing for a bad locator.
    f.app.GMViewWhere = 0;
    f.app.ShowLocatorInGoogleMaps("JO30", 0, 0);
    f.app.ShowLocatorInGoogleMaps("JO30AB", 0, 0);
    f.app.ShowLocatorInGoogleMaps("XX", 0, 0);
    // Three calls but two launches, as "XX" opens nothing. The drawer is still open here, so the
    // setting decides, not the open window.
    ASSERT_EQ(f.actions.launches.size(), 2);
    EXPECT_TRUE(f.actions.launches[0].program.contains("&z=9&t=m"));
    EXPECT_TRUE(f.actions.launches[1].program.contains("&z=13&t=m"));
    // The square runs from latitude 50 to 51, yet the page is not centred on 50.5: 50 + 11.5/24 =
    // 50.479, the middle of the twelfth of its 24 sub-square rows.
    EXPECT_TRUE(f.actions.launches[0].program.startsWith("https://maps.test/maps?ie=UTF8&ll=50.479"));
}

TEST(AppLookup, AddressBookGetsEachStationOnce) {
    AppFixture f;
    auto& html = WinHTML();
    // Selects the source named in the contact's note, checked below as hamqth.com.
    html.HamQTHinfo = true;
    html.ListQrz = {{"Callsign:", "DL1ABC"},
                    {"Name:", "Hans Meier"},
                    {"City:", "Bonn"},
                    {"Address2:", "x"},
                    {"e-mail:", "h@example.org"}};
    f.app.AddToAddressBook(false); // no look-up window open: nothing
    EXPECT_TRUE(ExternalActions::addressBookGroups().isEmpty());
    // The rows were filled in before the first call, so the open window is the only thing that
    // changes between nothing happening and a contact being added.
    Windows::Show("WinHTML");
    f.app.AddToAddressBook(false);
    EXPECT_EQ(ExternalActions::addressBookGroups(), QStringList{"Talvor"});
    EXPECT_EQ(ExternalActions::addressBookGroupCompanies("Talvor"), QStringList{"DL1ABC"});
    const ExternalActions::Launch& contact = f.actions.launches.last();
    EXPECT_EQ(contact.action, "AddContact2AB");
    EXPECT_EQ(contact.arguments.mid(0, 7),
              (QStringList{"", "Hans Meier", "DL1ABC", "h@example.org", "", "", "Bonn"}));
    EXPECT_TRUE(contact.arguments[10].startsWith("Contact added by Talvor using hamqth.com data - "));
    // The argument decides how a duplicate is treated: true skips it silently, false reports it.
    // Neither adds a second entry.
    f.app.AddToAddressBook(true);
    EXPECT_TRUE(f.notifier->messages.isEmpty());
    f.app.AddToAddressBook(false);
    EXPECT_EQ(f.notifier->messages, QStringList{"Contact already exists , not saved!"});
    html.ListQrz[0][1] = "dl1abc"; // letter case counts
    f.app.AddToAddressBook(true);
    EXPECT_EQ(ExternalActions::addressBookGroupCompanies("Talvor").size(), 2);
}

TEST(AppLookup, LookedUpDataFillsTheFormWhenTheCallsMatch) {
    AppFixture f;
    const auto w = MainWindowKit::Open();
    f.app.AdoptMainWindow(MainWindowKit::Whole(w.get()));
    const auto edit = [&](const char* name) { return MainWindowKit::Control<QLineEdit>(*w, name); };
    const auto label = [&](const char* name) { return MainWindowKit::Control<QLabel>(*w, name); };
    auto& drawer = WinDrawer();
    drawer.HamQTHinfo = false;
    drawer.ListQrz = {{"Callsign:", "k1abc"}, {"Name:", "John"},      {"Address2:", "02134 Boston 12b x3y"},
                      {"State:", "MA"},       {"County:", "Suffolk"}, {"CQ zone:", "5"},
                      {"ITU zone:", "8"},     {"IOTA:", "NA-046"},    {"QSL via:", "W1XYZ"}};
    Windows::Show("WinDrawer");
    // "K1ABC/P" against the looked-up "k1abc" is a mismatch because of the suffix; the form must
    // then stay as it was, which the locator shows.
    edit("EditCall")->setText("K1ABC/P");
    edit("EditLocator")->setText("FN42");
    f.app.AddQRZDataToLog();
    EXPECT_EQ(f.notifier->messages, QStringList{"Callsigns don't match!"});
    EXPECT_EQ(edit("EditLocator")->text(), "FN42");
    // With the warning hidden the same mismatch no longer stops the filling. The flag is static
    // and outlives the fixture, so it is put back straight after the call.
    QRZ::HideWarning = true;
    f.app.AddQRZDataToLog();
    QRZ::HideWarning = false;
    EXPECT_EQ(edit("EditName")->text(), "John");
    // Words that begin with a number other than zero are dropped: "02134" and "12b" go, "Boston"
    // and "x3y" stay. Each word kept is followed by one space, hence the space at the end.
    EXPECT_EQ(edit("EditQTH")->text(), "Boston x3y ");
    EXPECT_EQ(edit("EditState")->text(), "MA");
    EXPECT_EQ(edit("EditCQ")->text(), "5");
    EXPECT_EQ(edit("EditITU")->text(), "8");
    EXPECT_EQ(edit("EditLocator")->text(), ""); // no locator in the result: emptied
    EXPECT_EQ(edit("EditIota")->text(), "NA-046");
    EXPECT_EQ(edit("EditManager")->text(), "W1XYZ");
    EXPECT_EQ(label("StaticCounty2")->text(), "MA,Suffolk");
    EXPECT_FALSE(label("StaticCounty1")->isHidden());
    // Filling the form leaves the call as typed, with its suffix.
    EXPECT_EQ(edit("EditCall")->text(), "K1ABC/P");

    // HamQTH data: nick as the name, QTH row, the later of DOK and state wins.
    drawer.HamQTHinfo = true;
    drawer.ListQrz = {{"Callsign:", "DL1ABC"},
                      {"Nick:", "Hans"},
                      {"QTH:", "53111 Bonn"},
                      {"DOK:", "G03"},
                      {"State:", "NW"}};
    // Lower case against "DL1ABC" still counts as the same call here, unlike in the address book.
    edit("EditCall")->setText("dl1abc");
    f.app.AddQRZDataToLog();
    EXPECT_EQ(edit("EditName")->text(), "Hans");
    EXPECT_EQ(edit("EditQTH")->text(), "Bonn ");
    EXPECT_EQ(edit("EditState")->text(), "NW");
    EXPECT_EQ(App::QTHWithoutNumbers("1 2 3"), "");
    // The empty word between two spaces is kept too, so the double space survives. A lone "0" in
    // the next case is not taken for a number to drop.
    EXPECT_EQ(App::QTHWithoutNumbers("a  b"), "a  b ");
    EXPECT_EQ(App::QTHWithoutNumbers("0 Town"), "0 Town ");
    f.app.AdoptMainWindow(nullptr);
}

TEST(AppUserLists, DownloadReplacesTheListOnlyWithAUserList) {
    AppFixture f;
    f.writeData("LoTW_Users.txt", "DL1ABC\nK1ABC\n");
    // Loads two calls first, so that the download of four has something to be compared with: 4 - 2
    // gives "(+2)".
    f.app.ReadLoTWUser();
    const auto good = pageServer("/lotw/lotw1.txt", 200, "DL1ABC\nK1ABC\nW1AW\nG4ABC\n");
    f.app.LoTWUserListURL = good->url("/lotw/lotw1.txt");
    f.app.menuAction("FileUpdateLoTWUserDB", -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.notifier->messages.isEmpty(); }, 10000));
    EXPECT_EQ(f.notifier->messages, QStringList{"LoTW user database loaded: 4 (+2)"});
    EXPECT_EQ(f.app.LoTW_Users.size(), 4);
    EXPECT_TRUE(f.app.eQSL_Users.isEmpty());

    // The wait below ends as soon as there is a message, so an old one left here would end it
    // before the new download had answered.
    f.notifier->messages.clear();
    // Status 200 alone is not enough: a web page in place of a list is refused, and the four calls
    // already loaded stay.
    const auto html = pageServer("/lotw/lotw1.txt", 200, "<html><body>Service unavailable</body></html>");
    f.app.LoTWUserListURL = html->url("/lotw/lotw1.txt");
    f.app.menuAction("FileUpdateLoTWUserDB", -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.notifier->messages.isEmpty(); }, 10000));
    EXPECT_TRUE(f.notifier->messages[0].startsWith("Can't load LoTW User Database! http error: 200"));
    EXPECT_EQ(f.app.LoTW_Users.size(), 4);

    f.notifier->messages.clear();
    const auto missing = pageServer("/qslcard/DownloadedFiles/AGMemberList.txt", 404, "not here");
    f.app.eQSLUserListURL = missing->url("/qslcard/DownloadedFiles/AGMemberList.txt");
    f.app.menuAction("FileMenu_UpdateeQSLUserDB", -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.notifier->messages.isEmpty(); }, 10000));
    EXPECT_EQ(f.notifier->messages, QStringList{"Can't load eQSL User Database! http error: 404"});
    // A failed download must not leave a file behind that the next start would read as the list.
    EXPECT_FALSE(QFileInfo::exists(f.xdg.dataFolder() + "/eQSL_Users.txt"));

    // Same count: no brackets; five fewer: "(-5)".
    f.notifier->messages.clear();
    // The list still holds four calls, so four new ones give no brackets, and the single call
    // after that gives 1 - 4 = -3. The first argument picks LoTW (true) or eQSL (false); status 0
    // with a network error reports the error code instead of an http status.
    f.app.UserListDownloaded(true, 200, "A1A\nB1B\nC1C\nD1D\n", 0);
    f.app.UserListDownloaded(true, 200, "Z9Z\n", 0);
    f.app.UserListDownloaded(false, 0, {}, 99);
    EXPECT_EQ(f.notifier->messages,
              (QStringList{"LoTW user database loaded: 4", "LoTW user database loaded: 1 (-3)",
                           "Can't load eQSL User Database! Error code: 99 (an unknown network error)"}));

    f.notifier->messages.clear();
    f.app.networkAvailable = [] { return false; };
    f.app.menuAction("FileUpdateLoTWUserDB", -1);
    EXPECT_EQ(f.notifier->messages, QStringList{"Internet connection required!"});
    // One request each. The address still points at the second server, so an offline attempt that
    // got through would make this 3.
    EXPECT_EQ(good->requests().size() + html->requests().size(), 2);
    EXPECT_EQ(missing->requests().size(), 1);
}

TEST(AppAbout, OpensModalWithoutBlockingAndClosesOnAnyKey) {
    AppFixture f;
    // The call returns while the window is still open; a blocking dialog would hang the test here,
    // with nobody to close it.
    EXPECT_FALSE(f.app.menuAction("FileAbout", -1));
    auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    WinAbout* w = nullptr;
    // Found by object name among the visible top-level windows; the cast relies on that name
    // belonging to a WinAbout.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "WinAbout" && top->isVisible()) w = static_cast<WinAbout*>(top);
    ASSERT_NE(w, nullptr);
    (void)about;
    EXPECT_EQ(w->windowTitle(), "About Talvor");
    EXPECT_EQ(w->size(), QSize(394, 254));
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    // The links show the pointing hand while the pointer is over them.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    // Sent straight to the label, so the result does not depend on where the real pointer is.
    QApplication::sendEvent(w->StaticLink, &enter);
    EXPECT_EQ(w->StaticLink->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w->StaticLink, &leave);
    EXPECT_EQ(w->StaticLink->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(w->StaticLink, Qt::LeftButton);
    ASSERT_EQ(f.actions.launches.size(), 1);
    EXPECT_EQ(f.actions.launches[0].kind, ExternalActions::Launch::Url);
    // Clicking the link opens its address but must not close the window.
    EXPECT_TRUE(w->isVisible());
    // Becomes null when the window is destroyed, so the test can tell deletion from mere hiding.
    // After the key press w may dangle, and only this pointer is used.
    QPointer<WinAbout> alive(w);
    QTest::keyClick(w, Qt::Key_Space);
    // Waiting runs the event loop, which gives a deferred deletion the chance to happen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 2000));
    EXPECT_TRUE(alive.isNull());
}
