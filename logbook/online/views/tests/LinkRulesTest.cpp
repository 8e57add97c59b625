// What each web view does with the addresses it begins to load, and who gets the focus after.
#include "logbook/online/views/WinDrawer.h"
#include "logbook/online/views/WinHTML.h"
#include "logbook/online/views/WinQRZQSL.h"
#include "logbook/online/views/tests/ViewsTestSupport.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

// The order is part of the test: the value is the index into handedOff, from Html as 0 to
// QslWindow as 3.
enum class View { Html, DrawerQrz, DrawerQsl, QslWindow };

const char* name(View v) {
    switch (v) {
    case View::Html:
        return "WinHTML";
    case View::DrawerQrz:
        return "WinDrawer.HTMLQRZ";
    case View::DrawerQsl:
        return "WinDrawer.HTMLQSL";
    case View::QslWindow:
        return "WinQRZQSL";
    }
    // Reached only for a value outside the enumerators, so that every path returns a string.
    return "";
}

} // namespace

TEST_F(ViewsTest, LinkTableByViewAndAddress) {
    const QString site = server.url(QString());
    struct Case {
        const char* what;
        QString address;
        QString handedOff[4]; // per view: WinHTML, drawer QRZ, drawer QSL, QSL window ("" none)
        bool qslWindowCloses;
    } cases[] = {
        {"placeholder link", placeholder("/db/K1ABC"), {site + "/db/K1ABC", site + "/db/K1ABC", site + "/db/K1ABC", site + "/db/K1ABC"}, false},
        {"placeholder in capitals", placeholder("/db/K1ABC", true), {site + "/db/K1ABC", site + "/db/K1ABC", site + "/db/K1ABC", site + "/db/K1ABC"}, false},
        {"placeholder of 51 characters", placeholder(QString()), {site, site, site, site}, false},
        {"https without www.", "https://qsl.example.org/card", {"", "", "", ""}, false},
        {"www. with https", "https://www.example.org/", {"", "https://www.example.org/", "https://www.example.org/", "https://www.example.org/"}, true},
        {"http link", "http://example.org/x", {"", "http://example.org/x", "http://example.org/x", "http://example.org/x"}, true},
        {"file address", "file:///www.example.org/etc/passwd", {"", "", "", ""}, false},
        {"network share", "smb://www.example.org/share", {"", "", "", ""}, false},
        {"script address", "javascript:open('http://www.example.org')", {"", "", "", ""}, false},
    };
    // One drawer serves all cases. The QSL window is fetched through Shared() in each pass
    // instead, because an earlier case may have closed it.
    WinDrawer& drawer = WinDrawer::Shared();
    for (const Case& c : cases) {
        for (View v : {View::Html, View::DrawerQrz, View::DrawerQsl, View::QslWindow}) {
            // Without this, hand-offs of the previous view would be counted for this one.
            s.actions.clear();
            // A QPointer becomes null when its window is deleted, so the check below never touches
            // a dead object.
            QPointer<QWidget> window;
            switch (v) {
            case View::Html:
                window = &WinHTML::Shared();
                WinHTML::Shared().HTMLViewer1_DocumentBegin(c.address);
                break;
            case View::DrawerQrz:
                drawer.HTMLQRZ_DocumentBegin(c.address);
                break;
            case View::DrawerQsl:
                drawer.HTMLQSL_DocumentBegin(c.address);
                break;
            case View::QslWindow:
                window = &WinQRZQSL::Shared();
                WinQRZQSL::Shared().HTMLViewer1_DocumentBegin(c.address);
                break;
            }
            // An empty entry means no hand-off at all, so it is compared with an empty list and
            // not with a list holding one empty string.
            const QString expected = c.handedOff[int(v)];
            EXPECT_EQ(opened(), expected.isEmpty() ? QStringList() : QStringList{expected}) << c.what << " in " << name(v);
            if (v == View::QslWindow) {
                QCoreApplication::processEvents();
                // Deletion can come later than the close, so a window that is gone and one that is
                // merely hidden both count as closed.
                EXPECT_EQ(window.isNull() || !window->isVisible(), c.qslWindowCloses) << c.what;
            }
        }
    }
}

TEST_F(ViewsTest, ClickedLinksOfATextPageEndToEnd) {
    // A relative link in the look-up window's text page goes to the QRZ site on the desktop; an
    // http link loads in the window itself.
    WinHTML& html = WinHTML::Shared();
    const QString page = QString("<a href=\"/db/DL1ABC\">DL1ABC</a> <a href=\"%1\">web</a>").arg(server.url("/own"));
    ASSERT_TRUE(loaded(html.HTMLViewer1, page));
    // Emitting anchorClicked stands for the mouse click. The relative path must come out joined to
    // the server's address.
    emit html.HTMLViewer1->anchorClicked(QUrl("/db/DL1ABC"));
    EXPECT_EQ(opened(), QStringList{server.url("/db/DL1ABC")});
    EXPECT_TRUE(html.HTMLViewer1->isEnabled()) << "a link that loads nothing leaves the view usable";
    s.actions.clear();
    emit html.HTMLViewer1->anchorClicked(QUrl(server.url("/own")));
    // The load runs asynchronously, so the address is waited for. Only then does the empty
    // hand-off list show that the link stayed in the window.
    ASSERT_TRUE(waitUntil([&] { return html.HTMLViewer1->address() == server.url("/own"); }));
    EXPECT_TRUE(opened().isEmpty());
    EXPECT_TRUE(html.HTMLViewer1->isEnabled());

    // The QSL pane's link for a new window opens a further look-up window, which keeps http links.
    WinDrawer& drawer = WinDrawer::Shared();
    ASSERT_TRUE(loaded(drawer.HTMLQSL, QString("<a href=\"%1\" target=\"_blank\">card</a>").arg(server.url("/card"))));
    // Drops the requests made so far, so that the first one recorded below comes from the clicked
    // link.
    server.clearRequests();
    emit drawer.HTMLQSL->anchorClicked(QUrl(server.url("/card")));
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests()[0].path, "/card");
    QList<class WinHTML*> windows;
    // The shared WinHTML from the start of the test is still there, so isShared() is used to pick
    // out the further window.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<class WinHTML*>(t); h && !h->isShared()) windows << h;
    // An ASSERT, because the lines below index windows[0].
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(opened().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return windows[0]->HTMLViewer1->address() == server.url("/card"); }));
    // Closing it leaves the shared window's open flag alone.
    ASSERT_TRUE(app->WinHtmlIsOpen);
    windows[0]->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(app->WinHtmlIsOpen);
}

// After a page has loaded, the look-up window either keeps the focus or gives it back to the
// active field of the main window, by way of a timer. The order of the cases matters: the second
// hides the main window, and the return of focus must show it again before the third case runs.
TEST_F(ViewsTest, FocusAfterALookUpPage) {
    MainWindowKit::CreateFormControls(*w);
    w->show();
    QLineEdit* field = control<QLineEdit>("EditName");
    ASSERT_TRUE(field);
    app->ActiveField = field;
    struct Case {
        bool keepFocus;
        bool mainHidden;
    } cases[] = {{false, false}, {false, true}, {true, false}};
    for (const Case& c : cases) {
        online->QRZInfoKeepFocus = c.keepFocus;
        WinHTML& html = WinHTML::Shared();
        html.show();
        // The look-up window is made active first, so that a return of focus to the main window is
        // a real change.
        html.activateWindow();
        if (c.mainHidden) {
            w->hide();
            app->WinMainIsHidden = true;
        }
        ASSERT_TRUE(loaded(html.HTMLViewer1, "<p>K1ABC</p>"));
        // With the setting on, the timer must not start at all, and the checks for the returning
        // focus are skipped.
        if (c.keepFocus) {
            EXPECT_FALSE(html.Timer1->isActive());
            EXPECT_TRUE(html.isVisible());
            EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &html; }, 1000));
            continue;
        }
        ASSERT_TRUE(html.Timer1->isActive());
        EXPECT_EQ(html.Timer1->interval(), 100);
        // The timer has to stop by itself once the focus is back; the limit of 1000 ms leaves room
        // for several 100 ms ticks.
        EXPECT_TRUE(waitUntil([&] { return !html.Timer1->isActive(); }, 1000));
        EXPECT_TRUE(w->isVisible()) << "hidden " << c.mainHidden;
        EXPECT_FALSE(app->WinMainIsHidden);
        // Window activation and focus changes arrive through the event loop, so both are waited
        // for and not checked at once.
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == w.get(); }, 1000));
        EXPECT_TRUE(waitUntil([&] { return field->hasFocus(); }, 1000));
    }
}
