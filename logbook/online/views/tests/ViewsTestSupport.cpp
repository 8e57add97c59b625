/*
 * Builds the surroundings of the view tests: SetUp opens a main window, reports the network as
 * present and points the map, QRZ and HamQTH addresses at the local server, and TearDown takes it
 * all down again.
 */
#include "logbook/online/views/tests/ViewsTestSupport.h"

#include "logbook/app/MainWindow.h"

void ViewsTest::SetUp() {
    ASSERT_TRUE(server.isListening());
    app = std::make_unique<App>();
    bar = std::make_unique<MenuBar1>();
    w = MainWindowKit::Open();
    MainWindowKit::SetQuit(*w, [](int) {});
    MainWindowKit::SetNetworkAvailable(*w, [] { return true; });
    app->networkAvailable = [] { return true; };
    app->AdoptMainWindow(MainWindowKit::Whole(w.get()));
    online = MainWindow::Get<WinMain_Online>();
    ASSERT_TRUE(online);
    app->HTMLBGColour = QColor(0xC0, 0xFF, 0xEE);
    app->MapServiceURL = server.url(QString());
    app->GMViewWhere = 1;
    online->QRZWebHost = server.url(QString());
    writePrefs([this](plistDict& d) { d.SetString("HamQTHWebHost", server.url("/hq")); });
    LocalHttpServer::Reply page =
        LocalHttpServer::Reply::text(200, "<html><title>Page</title><p>page</p></html>");
    page.contentType = "text/html";
    // A path without a route of its own gets this page.
    server.setFallback([page](const LocalHttpServer::Request&) { return page; });
}

void ViewsTest::TearDown() {
    Windows::CloseAll();
    // The application lets go of the window before w.reset() destroys it.
    app->AdoptMainWindow(nullptr);
    online = nullptr;
    w.reset();
    bar.reset();
    app.reset();
}
