// The look-up drawer: its size and dividers from the preferences, the maps it asks for, its panes.
#include "logbook/online/views/ListQrz.h"
#include "logbook/online/views/WinDrawer.h"
#include "logbook/online/views/tests/ViewsTestSupport.h"
#include "logbook/widgets/SmartSplitter.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

int screenWidth() {
    return QGuiApplication::primaryScreen()->geometry().width();
}

} // namespace

class DrawerTest : public ViewsTest {
protected:
    // The main window placed so that `room` pixels are left to the screen's right edge.
    void placeMain(int room, int height = 600) {
        w->setGeometry(0, 0, 10, height);
        const int frame = w->frameGeometry().width() - w->width();
        w->setGeometry(0, 0, screenWidth() - room - frame, height);
    }
    WinDrawer& open() {
        WinDrawer& d = WinDrawer::Shared();
        EXPECT_TRUE(waitUntil([&] { return d.SmartSplitter2->position() != 354 || d.SmartSplitter1->position() != 194; }));
        QCoreApplication::processEvents();
        return d;
    }
    QStringList sizesAsked() const {
        QStringList out;
        for (const auto& r : server.requests())
            if (r.path == "/maps/api/staticmap") out << r.query.queryItemValue("size");
        return out;
    }
};

TEST_F(DrawerTest, FirstOpenWithoutKeysAndWithLittleRoom) {
    placeMain(600, 700);
    WinDrawer& d = open();
    EXPECT_TRUE(app->WinDrawerIsOpen);
    EXPECT_EQ(d.width(), 250);
    EXPECT_EQ(d.height(), w->height() - 30);
    // At the stored places, or the nearest the dividers allow once the drawer has its height.
    EXPECT_NEAR(d.SmartSplitter1->position(), 200, 3);
    EXPECT_NEAR(d.SmartSplitter2->position(), 300, 3);
    const QString noData = "<html>\n<body bgcolor=\"#C0FFEE\">\nNo Data\n</body>\n</html>\n";
    for (HTMLViewer* v : {d.HTMLMap, d.HTMLQRZ, d.HTMLQSL}) {
        EXPECT_EQ(v->shownText(), noData);
        EXPECT_EQ(v->toPlainText().trimmed(), "No Data");
    }
    // The drawer sits at the main window's right edge.
    EXPECT_EQ(d.frameGeometry().left(), w->frameGeometry().right() + 1);
    WinDrawer::CloseShared();
    EXPECT_FALSE(app->WinDrawerIsOpen);
    auto p = prefs();
    EXPECT_EQ(p.root->GetInteger("WinDrawer_Width", -1), 250);

    // 180 pixels to the right edge and a stored 400: 160 wide; no room at all: never under 64.
    writePrefs([](plistDict& r) { r.SetInteger("WinDrawer_Width", 400); });
    placeMain(180);
    EXPECT_EQ(open().width(), 160);
    WinDrawer::CloseShared();
    placeMain(0);
    EXPECT_EQ(open().width(), 64);
}

TEST_F(DrawerTest, MapSizesAskedAtTheServerAndPanesAtTheDividerLimits) {
    placeMain(600, 1000);
    WinDrawer& d = open();
    ASSERT_EQ(d.HTMLMap->width(), 237);
    // Before any map a resize asks for nothing.
    d.resize(d.width(), d.height() + 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sizesAsked().isEmpty());
    d.url = server.url("/maps/api/staticmap?center=JO40");
    d.resize(d.width(), d.height() - 2);
    ASSERT_TRUE(waitUntil([&] { return sizesAsked().size() == 1; }));
    EXPECT_EQ(sizesAsked()[0], QString("237x%1").arg(std::min(640, d.HTMLMap->height())));
    // A map view 700 high: a resize asks for 640, a release over the upper divider for 700, also
    // without a move; a release over the lower divider asks for nothing.
    d.HTMLMap->resize(237, 700);
    EXPECT_EQ(d.SizedUrl(true), d.url + "&size=237x640");
    emit d.SmartSplitter1->MouseUp(3, 3);
    ASSERT_TRUE(waitUntil([&] { return sizesAsked().size() == 2; }));
    EXPECT_EQ(sizesAsked()[1], "237x700");
    emit d.SmartSplitter1->MouseUp(3, 3);
    ASSERT_TRUE(waitUntil([&] { return sizesAsked().size() == 3; }));
    EXPECT_EQ(sizesAsked()[2], "237x700");
    emit d.SmartSplitter2->MouseUp(3, 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(sizesAsked().size(), 3) << "the lower divider does not change the map";

    // Dividers at their limits hide the groups; moved back, the groups are shown again.
    d.SmartSplitter1->setPosition(0);
    EXPECT_FALSE(d.GroupBox1->isVisible());
    d.SmartSplitter1->setPosition(200);
    EXPECT_TRUE(d.GroupBox1->isVisible());
    d.SmartSplitter2->setPosition(100000);
    EXPECT_FALSE(d.GroupBox3->isVisible());
    d.SmartSplitter2->setPosition(d.height() - 200);
    EXPECT_TRUE(d.GroupBox3->isVisible());
}

TEST_F(DrawerTest, KeysWrittenAtCloseAndRestoredAtReopen) {
    placeMain(600, 700);
    WinDrawer& d = open();
    d.resize(230, d.height());
    d.SmartSplitter1->setPosition(150);
    d.SmartSplitter2->setPosition(420);
    const int one = d.SmartSplitter1->position(), two = d.SmartSplitter2->position();
    WinDrawer::CloseShared();
    {
        auto p = prefs();
        EXPECT_EQ(p.root->GetInteger("WinDrawer_Width", -1), 230);
        EXPECT_EQ(p.root->GetInteger("WinDrawer_Splitter1", -1), one);
        EXPECT_EQ(p.root->GetInteger("WinDrawer_Splitter2", -1), two);
    }
    WinDrawer& again = open();
    EXPECT_EQ(again.width(), 230);
    EXPECT_EQ(again.SmartSplitter1->position(), one);
    EXPECT_EQ(again.SmartSplitter2->position(), two);
}

TEST_F(DrawerTest, MapGroupPressSwitchesTheOutlineOfASixCharacterLocator) {
    placeMain(600, 700);
    WinDrawer& d = open();
    struct Case {
        QString caption;
        bool switches;
    } cases[] = {{"Grid Square", false}, {"JO40", false}, {"JO40AB", true}};
    for (const Case& c : cases) {
        d.GroupBox1->setTitle(c.caption);
        const bool before = app->ShowBothField;
        server.clearRequests();
        EXPECT_FALSE(d.GroupBox1_MouseDown(40, 60));
        EXPECT_EQ(app->ShowBothField != before, c.switches) << c.caption.toStdString();
        if (c.switches) {
            ASSERT_TRUE(waitUntil([&] { return !sizesAsked().isEmpty(); }));
            EXPECT_EQ(d.GroupBox1->title(), "JO40AB");
        }
    }
    d.GroupBox1_MouseMove(5, 19);
    EXPECT_EQ(d.GroupBox1->cursor().shape(), Qt::PointingHandCursor);
    d.GroupBox1_MouseMove(5, 20);
    EXPECT_EQ(d.GroupBox1->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(DrawerTest, RefocusTimerWaitsTwoSecondsFirstAndNeverShowsTheMainWindow) {
    MainWindowKit::CreateFormControls(*w);
    placeMain(600, 700);
    WinDrawer& d = open();
    app->ActiveField = control<QLineEdit>("EditCall");
    // The three "No Data" pages of the opening started it: it waits 2000 ms, then 100 from then on.
    EXPECT_EQ(d.Timer1->interval(), 2000);
    EXPECT_TRUE(d.Timer1->isActive());
    w->hide();
    app->WinMainIsHidden = true;
    ASSERT_TRUE(waitUntil([&] { return d.Timer1->interval() == 100; }, 4000));
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(app->WinMainIsHidden);
    d.ListQrz->show();
    ASSERT_TRUE(loaded(d.HTMLQRZ, "<p>page</p>"));
    EXPECT_TRUE(d.Timer1->isActive());
    EXPECT_FALSE(d.ListQrz->isVisible()) << "a page in the look-up pane hides the list";
    ASSERT_TRUE(waitUntil([&] { return !d.Timer1->isActive(); }, 1000));
    EXPECT_FALSE(w->isVisible());
}
