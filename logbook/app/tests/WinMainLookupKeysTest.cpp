// The automatic look-up at the call's Tab on a real X display with a window manager (the offscreen
// platform activates every window it shows, so only there does a window take the keyboard the way
// a desktop gives it), the keys typed by the X server: the look-up window opens or fills without
// taking the keyboard, so the report and Return the operator types on log the QSO; a look-up that
// fails says so once, as a notice.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "common/ui/WidgetNotifier.h"
#include "logbook/app/App.h"
#include "logbook/app/Windows.h"
#include "logbook/online/HamQTH.h"
#include "logbook/online/LookupViews.h"
#include "logbook/online/QRZ.h"
#include "logbook/online/views/WinHTML.h"
#include "testing/LocalHttpServer.h"
#include "testing/ScopedNotifier.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QDialog>
#include <QTcpServer>
#include <QWindow>

namespace {

// A port of this machine where nothing answers: taken, then let go.
quint16 closedPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 9;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

TEST_F(WinMainEntryTest, TheAutomaticLookUpWindowLeavesTheKeysToTheQsoForm) {
    if (XDisplay::RunTestThere()) return;
    WidgetNotifier boxes;
    const ScopedNotifier shown(boxes, notes.notifier, [] {
        Windows::Close(QStringLiteral("WinHTML"));
        HamQTH::UserName.clear();
        HamQTH::Password.clear();
    });
    makeLog();
    adoptInFront(); // the program's main window, whose sockets the look-ups use
    // The date and time of the clock, as the program starts (the fields are skipped by Tab).
    w->PopupDate->setCurrentIndex(1);
    w->PopupDate_Change();
    w->setMark(QStringLiteral("LogShowprevQSOs"), false);
    w->setMark(QStringLiteral("MapsAutoStationGoogleMaps"), false);
    w->setMark(QStringLiteral("QSOAutoqrzcomlookup"), false);
    w->setMark(QStringLiteral("QSLAutoqrzcomQSLLookup"), false);
    w->setMark(QStringLiteral("QSOMenu_AutoQTHcomLookup"), true);
    w->networkAvailable = [] { return true; };
    HamQTH::UserName = QStringLiteral("DL0TST");
    HamQTH::Password = QStringLiteral("pw");
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    LocalHttpServer service;
    ASSERT_TRUE(service.isListening());
    service.route("GET", QStringLiteral("/xml.php"), [](const LocalHttpServer::Request& r) {
        const QByteArray call = r.query.queryItemValue(QStringLiteral("callsign")).toUtf8();
        return LocalHttpServer::Reply::text(
            200,
            "<?xml version=\"1.0\"?>\n<HamQTH version=\"2.7\" xmlns=\"https://www.hamqth.com\">\n<search>\n"
            "<callsign>" +
                call + "</callsign>\n<nick>Kai</nick>\n<qth>Bremen</qth>\n</search>\n</HamQTH>\n");
    });
    showActive();

    struct Case {
        const char* what;
        QString call;
        QString service;
        int failures; // how often the notice has said the look-up failed since it came
    };
    const Case cases[] = {
        {"the window opens, nothing answers", QStringLiteral("DL1LKP"), nowhere, 1},
        {"the window is open, the service answers", QStringLiteral("DL2LKP"), service.url(QStringLiteral("/")), 1},
        {"the window is open, nothing answers again", QStringLiteral("DL3LKP"), nowhere, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writePrefs([&](plistDict& d) { d.SetString("HamQTHURL", c.service); });
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get())) << "the main window active";
        fillFormButCall();
        w->PopupDate_Change();
        w->EditLocator->clear();
        w->EditCall->clear();
        w->EditCall->setFocus();
        const int before = service.requests().size();

        // As the operator types: the call, Tab, the report, Return, without waiting in between.
        ASSERT_TRUE(XDisplay::TypeAtKeyboard(c.call, {QStringLiteral("Tab")}));
        ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("599"), {QStringLiteral("Return")}));
        EXPECT_TRUE(WindowDriver::waitUntil(
            [&] {
                return text("select count(*) from logbook where callsign=?", {c.call}) == QLatin1String("1");
            },
            5000))
            << c.call.toStdString() << " logged; the call field holds " << w->EditCall->text().toStdString();

        // The look-up window is shown, without the keyboard.
        class WinHTML* lookup = WinHTML::IfOpen();
        ASSERT_NE(lookup, nullptr) << "the look-up window opened";
        EXPECT_TRUE(WindowDriver::waitUntil(
            [&] { return lookup->windowHandle() && lookup->windowHandle()->isExposed(); }));
        if (c.service == nowhere) {
            EXPECT_TRUE(WindowDriver::waitUntil(
                [&] {
                    return !boxes.notices().isEmpty() &&
                           WidgetNotifier::NoticeCount(boxes.notices().front()) == c.failures;
                },
                10000));
            ASSERT_EQ(boxes.notices().size(), 1) << "one notice for the failed look-ups";
            EXPECT_EQ(WidgetNotifier::NoticeText(boxes.notices().front()),
                      QStringLiteral("HamQTH.com: the connection was refused"));
        } else {
            EXPECT_TRUE(service.waitForRequests(before + 1)) << "the look-up went to the service";
            EXPECT_TRUE(WindowDriver::waitUntil([&] { return WinHTML().ListQrz.size() > 1; }, 5000))
                << "the station's rows in the look-up window";
        }
        QTest::qWait(300);
        XDisplay::Sync();
        EXPECT_FALSE(lookup->isActiveWindow()) << "the look-up window took the keyboard";
        // In sight at each call, filled or not.
        EXPECT_TRUE(XDisplay::StackedAbove(lookup->winId(), w->winId()))
            << "the look-up window lies under the main window, out of sight";
        EXPECT_EQ(QApplication::activeWindow(), w.get());
        EXPECT_EQ(XDisplay::ActiveWindow(), w->winId()) << "the window manager's active window";
        EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()));
    }
}

// The same class: the QRZ QSL page and the station map that the call's Tab opens (the map's
// window with a QRZ look-up, no locator being known) come up without the keyboard, the first time
// and when they are open already, in sight at each call; where the map goes to the browser (the
// setting's default), its window is not opened to stay empty. The QRZ service not answering is one
// notice.
TEST_F(WinMainEntryTest, TheQslPageAndStationMapAtTheCallsTabLeaveTheKeysToTheQsoForm) {
    if (XDisplay::RunTestThere()) return;
    WidgetNotifier boxes;
    const ScopedNotifier shown(boxes, notes.notifier, [] {
        Windows::Close(QStringLiteral("WinQRZQSL"));
        Windows::Close(QStringLiteral("WinGMLocatorView"));
        QRZ::UserName.clear();
        QRZ::Password.clear();
    });
    LocalHttpServer service;
    ASSERT_TRUE(service.isListening());
    service.route(
        "GET", QStringLiteral("/qsl/"),
        LocalHttpServer::Reply::text(200, "<html><p style=\"font-size:0.8em;font-weight:bold;color:#060\">"
                                          "Results 1</p><span>QSL via the bureau</span></html>"));
    service.setFallback([](const LocalHttpServer::Request&) {
        LocalHttpServer::Reply map = LocalHttpServer::Reply::text(200, "<html><body>map</body></html>");
        map.contentType = "text/html";
        return map;
    });
    makeLog();
    adoptInFront();
    w->PopupDate->setCurrentIndex(1);
    w->PopupDate_Change();
    w->setMark(QStringLiteral("LogShowprevQSOs"), false);
    w->setMark(QStringLiteral("QSOAutoqrzcomlookup"), false);
    w->setMark(QStringLiteral("QSOMenu_AutoQTHcomLookup"), false);
    w->setMark(QStringLiteral("QSLAutoqrzcomQSLLookup"), true);
    w->setMark(QStringLiteral("MapsAutoStationGoogleMaps"), true);
    w->networkAvailable = [] { return true; };
    theApp().networkAvailable = [] { return true; };
    w->QRZmode = 1;
    w->QRZWebHost = service.url(QStringLiteral("/"));
    QRZ::UserName = QStringLiteral("DL0TST");
    QRZ::Password = QStringLiteral("pw");
    writePrefs([](plistDict& d) {
        d.SetString("QRZXMLURL", QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    });
    theApp().MapServiceURL = service.url(QStringLiteral("/")).chopped(1);
    showActive();

    struct Case {
        int mapWhere; // GM_Where: 1 the map window, 0 the browser
        QString call;
    };
    const Case cases[] = {{1, QStringLiteral("DL4LKP")},
                          {1, QStringLiteral("DL5LKP")},
                          {0, QStringLiteral("DL6LKP")},
                          {0, QStringLiteral("DL7LKP")}};
    int round = 0;
    for (const auto& [mapWhere, call] : cases) {
        SCOPED_TRACE(call.toStdString());
        ++round;
        if (theApp().GMViewWhere != mapWhere) {
            Windows::Close(QStringLiteral("WinGMLocatorView"));
            theApp().GMViewWhere = mapWhere;
        }
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get())) << "the main window active";
        fillFormButCall();
        w->PopupDate_Change();
        w->EditCall->clear();
        w->EditLocator->clear();
        w->EditCall->setFocus();
        const int before = service.requests().size();
        ASSERT_TRUE(XDisplay::TypeAtKeyboard(call, {QStringLiteral("Tab")}));
        ASSERT_TRUE(XDisplay::TypeAtKeyboard(QStringLiteral("599"), {QStringLiteral("Return")}));
        EXPECT_TRUE(WindowDriver::waitUntil(
            [&] {
                return text("select count(*) from logbook where callsign=?", {call}) == QLatin1String("1");
            },
            5000))
            << call.toStdString() << " logged; the call field holds " << w->EditCall->text().toStdString();
        EXPECT_TRUE(service.waitForRequests(before + 1)) << "the QSL page was asked for";
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return !WinQRZQSL().loadedHtml.isEmpty(); }, 5000));
        EXPECT_TRUE(WindowDriver::waitUntil(
            [&] {
                return !boxes.notices().isEmpty() &&
                       WidgetNotifier::NoticeCount(boxes.notices().front()) == round;
            },
            10000));
        QTest::qWait(400);
        XDisplay::Sync();
        for (const char* name : {"WinQRZQSL", "WinGMLocatorView"}) {
            QWidget* view = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String(name) && top->isVisible()) view = top;
            if (mapWhere == 0 && QLatin1String(name) == QLatin1String("WinGMLocatorView")) {
                EXPECT_EQ(view, nullptr) << "the map window opened, to show nothing";
                continue;
            }
            ASSERT_NE(view, nullptr) << name << " shown";
            EXPECT_FALSE(view->isActiveWindow()) << name << " took the keyboard";
            // In sight at each call (the map has no locator from the failing QRZ look-up: it is
            // filled only as it opens, and still brought into sight at the next call).
            EXPECT_TRUE(XDisplay::StackedAbove(view->winId(), w->winId()))
                << name << " lies under the main window, out of sight";
        }
        EXPECT_EQ(QApplication::activeWindow(), w.get());
        EXPECT_EQ(XDisplay::ActiveWindow(), w->winId()) << "the window manager's active window";
    }
    ASSERT_EQ(boxes.notices().size(), 1);
    EXPECT_EQ(WidgetNotifier::NoticeText(boxes.notices().front()),
              QStringLiteral("QRZ.com XML Error: the connection was refused"));
}
