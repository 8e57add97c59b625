// An award window's start-up turns no event loop inside itself: what waits in the loop when the
// window is opened runs after the opening has returned, its rows built and its fill under way. The
// CQ-zone window is painted in its colours while its first fill still waits for the log.
#include "logbook/db/tests/AwardsFixture.h"

#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/Windows.h"
#include "logbook/db/DBModul.h"
#include "logbook/search/WinZones.h"
#include "testing/SqliteLock.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

namespace {

class AwardWindowStartTest : public ::testing::Test {
public:
    void SetUp() override {
        app.SetDefaultColours();
        bar.setApplicationTarget(&app);
        QDir().mkpath(s.xdg.dataFolder());
        QFile::copy(QStringLiteral(TALVOR_TEST_SHARE "/DXCC.rsd"), s.xdg.dataFolder() + "/DXCC.rsd");
        DXCC::DXCCInitFrom(QStringLiteral(TALVOR_TEST_SHARE "/DXCC.rsd"), QString());
        ASSERT_TRUE(awards::saveFixtureLog(s.xdg.path("Log")));
        s.notifier.clear();
    }
    void TearDown() override { Windows::CloseAll(); }

    // Opens W with a call waiting in the loop; what that call saw of the window: -1 when it ran
    // inside the opening, else the window's rows then.
    template <class W> int rowsWhenTheWaitingCallRan() {
        bool opening = false, ran = false;
        int seen = -2;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                ran = true;
                W* w = AwardWindow::Instance<W>();
                seen = opening ? -1 : w ? w->ListCQ->rowCount() : -3;
            },
            Qt::QueuedConnection);
        opening = true;
        W* w = AwardWindow::Show<W>();
        opening = false;
        EXPECT_TRUE(w);
        if (!w) return -4;
        EXPECT_TRUE(WindowDriver::waitUntil([&] { return ran && w->fillsDone() > 0 && !w->isFilling(); }, 60000))
            << "the window's first fill";
        EXPECT_TRUE(w->isVisible());
        return seen;
    }

    TestSession s;
    MenuBar1 bar;
    App app;
};

TEST_F(AwardWindowStartTest, TheStartUpTurnsNoLoopInsideItself) {
    EXPECT_EQ(rowsWhenTheWaitingCallRan<WinCQ>(), 40) << "-1: the call ran inside the opening";
    EXPECT_EQ(rowsWhenTheWaitingCallRan<WinITU>(), 75) << "-1: the call ran inside the opening";
}

// Another program holds the log: the window's first fill waits, and meanwhile the window is painted
// in the scheme's background.
TEST_F(AwardWindowStartTest, TheCqWindowIsPaintedInItsColoursWhileItsFirstFillWaits) {
    SqliteLock lock(DBModul::DBase()->file());
    ASSERT_TRUE(lock.waitLocked()) << "the other program's lock";
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } count;
    WinCQ* w = AwardWindow::Show<WinCQ>();
    ASSERT_TRUE(w);
    w->centralWidget()->installEventFilter(&count);
    ASSERT_TRUE(w->isFilling()) << "the first fill waits for the lock";
    EXPECT_EQ(count.paints, 0) << "painted inside the opening";
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return count.paints > 0; }, 10000)) << "the window's first paint";
    EXPECT_TRUE(w->isFilling()) << "the fill ended before the first paint";
    EXPECT_EQ(w->centralWidget()->palette().color(QPalette::Window), app.WinBGColour);
    w->centralWidget()->removeEventFilter(&count);
    lock.release();
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return w->fillsDone() > 0 && !w->isFilling(); }, 60000))
        << "the fill's end once the log is free";
    EXPECT_EQ(w->ListCQ->rowCount(), 40);
}

} // namespace
