// A stored window on a real X display with a window manager (openbox): only there does it have a
// frame, and a window restored from a record written on a larger monitor must show that frame on
// the screen too.
#include "common/prefs/plist.h"

#include "common/prefs/tests/PlistTestSupport.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <vector>

namespace {

// Shown, and the frame the window manager put around it known to the program.
::testing::AssertionResult framedOnScreen(QWidget* w) {
    w->show();
    const bool framed = WindowDriver::waitUntil(
        [w] {
            return w->windowHandle() && w->windowHandle()->isExposed() && w->frameGeometry() != w->geometry();
        },
        10000);
    XDisplay::Sync();
    if (!framed) return ::testing::AssertionFailure() << "no frame within 10 s";
    return ::testing::AssertionSuccess();
}

} // namespace

// The program's first window, when no other is on the screen yet, and a later one, beside the
// first: each opens with its frame wholly on the screen; one that fits where it was stored stays
// there, its size kept.
TEST(WindowOnScreen, AStoredWindowLargerThanTheScreenShowsItsFrameOnIt) {
    if (XDisplay::RunTestThere()) return;
    plisttest::Fresh f;
    plistDict& r = f.root;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    r.SetWindow("First", plistWindow{"First", 10, 40, screen.width() + 876, screen.height() + 232});
    r.SetWindow("Later", plistWindow{"Later", 100, 100, 20000, 20000});
    r.SetWindow("Fits", plistWindow{"Fits", 200, 150, 400, 300});

    struct Case {
        const char* key;
        bool keepsItsPlace;
    };
    std::vector<std::unique_ptr<QWidget>> shown;
    for (const Case c : {Case{"First", false}, Case{"Later", false}, Case{"Fits", true}}) {
        SCOPED_TRACE(c.key);
        auto w = std::make_unique<QWidget>();
        r.GetWindow(c.key, w.get());
        ASSERT_TRUE(framedOnScreen(w.get()));
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height() << " on " << screen.width() << "x" << screen.height();
        if (c.keepsItsPlace) {
            EXPECT_EQ(frame.topLeft(), QPoint(200, 150));
            EXPECT_EQ(w->size(), QSize(400, 300));
        }
        shown.push_back(std::move(w));
    }
}
