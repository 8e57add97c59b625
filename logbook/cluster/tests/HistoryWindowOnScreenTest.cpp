// The call's history window beside the DX spot window's list of all spots, as it stands on a real X
// display with a window manager: what the screen shows where it opens.
#include "logbook/cluster/tests/ClusterWindowTest.h"

#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/WinAnnDx.h"
#include "logbook/cluster/WinHelp.h"
#include "logbook/cluster/WinTerminal.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

#include <string_view>

namespace {

class HistoryWindowOnScreen : public ClusterWindowTest {};

// The pixels of `window`'s content where the screen shows it, against what the window paints: the
// share of sampled points that differ.
double differing(const QImage& screen, QWidget* window) {
    const QImage own = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = window->mapToGlobal(QPoint(0, 0));
    int differ = 0, all = 0;
    for (int y = 0; y < own.height(); y += 2)
        for (int x = 0; x < own.width(); x += 2) {
            ++all;
            if (screen.pixel(at.x() + x, at.y() + y) != own.pixel(x, y)) ++differ;
        }
    return all ? double(differ) / all : 1.0;
}

// A click on a row with two spots of its call, Ctrl+End to the last row and Up back: each time
// the window opens beside the pointer, the screen shows its lines on its background over the list's
// cells as soon as it has painted, not a black or empty area.
TEST_F(HistoryWindowOnScreen, ShowsItsLinesOverTheListAtOnce) {
    if (XDisplay::RunTestThere()) return;
    ASSERT_TRUE(loadCountryData());
    logCheckQSOs();
    settings(true);
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    node.push(TelnetNode::spotLine("SJ2W-#", 14060.0, "IK2JET", "CW 21 WPM CQ", "1048Z"));
    node.push(TelnetNode::spotLine("OH2BH", 7005.0, "IK2JET", "", "1050Z"));
    node.push(TelnetNode::spotLine("SQ5AM", 14012.0, "E79Q", "", "1117Z"));
    node.push(TelnetNode::spotLine("DK0TU", 7012.0, "E79Q", "", "1118Z"));
    ASSERT_TRUE(WindowDriver::waitUntil([] {
        return WinAnnDx::IfOpen() && WinAnnDx::IfOpen()->ListCollector.ListCount() == 4;
    })) << "the four spots listed";
    WinAnnDx* dx = WinAnnDx::IfOpen();
    dx->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dx));
    dx->TabPanel1View->setCurrentPage(1);
    SpotListView* v = dx->ListCollectorView;
    const QPoint row = v->visualRect(v->model()->index(0, 1)).center();
    // The pointer where the operator clicks: the window opens beside it.
    QCursor::setPos(v->viewport()->mapToGlobal(row));

    struct Painted : QObject {
        int paints = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("WinHelp")) ++paints;
            return false;
        }
    } painted;
    qApp->installEventFilter(&painted);
    for (const char* step : {"click", "Ctrl+End", "Up"}) {
        SCOPED_TRACE(step);
        WinHelp::CloseIfOpen();
        ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinHelp::IfOpen(); })) << "the window closed";
        painted.paints = 0;
        if (step == std::string_view("click"))
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, row);
        else if (step == std::string_view("Ctrl+End"))
            QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
        else
            QTest::keyClick(v, Qt::Key_Up);
        ASSERT_TRUE(WindowDriver::waitUntil([] {
            return WinHelp::IfOpen() && WinHelp::IfOpen()->isVisible();
        })) << "the history window open";
        WinHelp* h = WinHelp::IfOpen();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(h));
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return painted.paints > 0; })) << "the window painted";
        ASSERT_TRUE(XDisplay::Sync());
        const QImage screen = XDisplay::GrabScreen();
        ASSERT_FALSE(screen.isNull());
        EXPECT_LT(differing(screen, h), 0.02) << "the screen shows the window's lines where it stands";
        // It stands over the list's cells, beside the pointer.
        EXPECT_TRUE(v->viewport()
                        ->rect()
                        .translated(v->viewport()->mapToGlobal(QPoint(0, 0)))
                        .intersects(h->geometry()));
    }
    qApp->removeEventFilter(&painted);
}

} // namespace
