#include "common/ui/ToolWindow.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QMenuBar>
#include <QTest>

#include <memory>

namespace {

// A window with every frame item and a design content of 300 x 200, and one own item.
class FullFrame final : public ToolWindow<FullFrame> {
public:
    FullFrame() : ToolWindow(nullptr, Qt::Window) {
        setCentralWidget(new QWidget(this));
        setMenuBar(new QMenuBar(this));
        menuBar()->addMenu(QStringLiteral("Window"));
    }
    int own = 0;
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (refuseClose)
            e->ignore();
        else
            QMainWindow::closeEvent(e);
    }
};
const bool kFull = FullFrame::AddMenuItems(ToolFrame{ToolFrame::All, QSize(300, 200)},
                                           {{"WindowProperties", [](FullFrame& w, int) {
                                                 ++w.own;
                                                 return true;
                                             }}});

// A plain widget that serves Reset Position only, keeps its size, and closes its own way.
class ResetOnly final : public ToolWindow<ResetOnly, QWidget> {
public:
    ResetOnly() : ToolWindow(nullptr, Qt::Window) {}
    int ownCloses = 0;
};
const bool kReset = ResetOnly::AddMenuItems(ToolFrame{ToolFrame::ResetPosition | ToolFrame::Close},
                                            {{"WindowsClose", [](ResetOnly& w, int) {
                                                  ++w.ownCloses;
                                                  return false;
                                              }}});

} // namespace

// The window's menu table holds its own items and the frame items it asked for, each once; an own
// item of a frame item's name is the one that runs.
TEST(ToolWindow, ServesTheFrameItemsItAsksForBesideItsOwn) {
    EXPECT_EQ(MenuTable<FullFrame>::items(),
              (QStringList{"WindowProperties", "WindowResetPosition", "WindowsClose", "WindowsHide"}));
    EXPECT_EQ(MenuTable<ResetOnly>::items(), (QStringList{"WindowResetPosition", "WindowsClose"}));

    ResetOnly r;
    r.show();
    EXPECT_FALSE(r.hasMenuHandler(QStringLiteral("WindowsHide")));
    EXPECT_FALSE(r.menuAction(QStringLiteral("WindowsHide"), -1));
    EXPECT_TRUE(r.isVisible());
    // Its own Close answers for itself (here: not handled) and does not close.
    EXPECT_FALSE(r.menuAction(QStringLiteral("WindowsClose"), -1));
    EXPECT_EQ(r.ownCloses, 1);
    EXPECT_TRUE(r.isVisible());

    FullFrame f;
    EXPECT_TRUE(f.menuAction(QStringLiteral("WindowProperties"), -1));
    EXPECT_EQ(f.own, 1);
    EXPECT_FALSE(f.menuAction(QStringLiteral("FileQuit"), -1));
}

// Reset Position puts the top at 50 and the left at 20; a frame with a design content gives that
// size back below the menu bar, one without keeps the window's size.
TEST(ToolWindow, ResetPositionMovesAndGivesTheDesignSizeBack) {
    FullFrame f;
    ResetOnly r;
    f.setGeometry(300, 260, 640, 480);
    r.setGeometry(310, 270, 410, 330);
    f.show();
    r.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_TRUE(f.menuAction(QStringLiteral("WindowResetPosition"), -1));
    ASSERT_TRUE(r.menuAction(QStringLiteral("WindowResetPosition"), -1));
    EXPECT_EQ(f.pos(), QPoint(20, 50));
    EXPECT_EQ(r.pos(), QPoint(20, 50));
    EXPECT_EQ(f.size(), QSize(300, 200 + f.menuWidget()->sizeHint().height()));
    EXPECT_EQ(r.size(), QSize(410, 330));
}

// Whether a window is open comes from its instances: open from its showing to its close, hidden
// or not; a close the window refuses keeps it open; a deleted one is not open.
TEST(ToolWindow, OpenFromShowingToCloseHiddenOrNot) {
    EXPECT_FALSE(FullFrame::IsOpen());
    auto f = std::make_unique<FullFrame>();
    EXPECT_FALSE(FullFrame::IsOpen()) << "built, not shown yet";
    f->show();
    EXPECT_TRUE(FullFrame::IsOpen());
    EXPECT_TRUE(f->isOpenWindow());
    EXPECT_FALSE(ResetOnly::IsOpen()) << "each window class keeps its own";

    ASSERT_TRUE(f->menuAction(QStringLiteral("WindowsHide"), -1));
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(FullFrame::IsOpen()) << "hidden, still open";

    f->refuseClose = true;
    ASSERT_TRUE(f->menuAction(QStringLiteral("WindowsClose"), -1));
    EXPECT_TRUE(FullFrame::IsOpen()) << "the close was refused";
    f->refuseClose = false;
    ASSERT_TRUE(f->menuAction(QStringLiteral("WindowsClose"), -1));
    EXPECT_FALSE(FullFrame::IsOpen());

    // Shown again after a close: open again. Gone without a close: not open.
    f->show();
    EXPECT_TRUE(FullFrame::IsOpen());
    f.reset();
    EXPECT_FALSE(FullFrame::IsOpen());
}
