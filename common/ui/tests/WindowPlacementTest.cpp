#include "common/ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

// Windows without stored bounds open over the window they came from, one step apart, and never
// off the screen.
TEST(WindowPlacement, NewWindowsOpenCentredOnTheirWindowAndCascade) {
    WindowPlacement::Reset();
    QWidget main;
    main.setGeometry(100, 100, 800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    std::vector<std::unique_ptr<QWidget>> windows;
    QList<QPoint> places;
    for (int n = 0; n < 3; ++n) {
        windows.push_back(std::make_unique<QWidget>());
        windows.back()->resize(400, 300);
        WindowPlacement::PlaceNew(windows.back().get(), &main);
        places << windows.back()->pos();
    }
    const QPoint centre = main.frameGeometry().center();
    EXPECT_LE(std::abs(places[0].x() + 200 - centre.x()), 2);
    EXPECT_LE(std::abs(places[0].y() + 150 - centre.y()), 2);
    EXPECT_EQ(places[1] - places[0], QPoint(24, 24));
    EXPECT_EQ(places[2] - places[1], QPoint(24, 24));

    // A window larger than the room beside its anchor stays on the screen.
    const QRect area = main.screen()->availableGeometry();
    main.move(area.right() - 100, area.bottom() - 100);
    QWidget big;
    big.resize(area.width() / 2, area.height() / 2);
    WindowPlacement::PlaceNew(&big, &main);
    EXPECT_TRUE(area.contains(QRect(big.pos(), big.size())));
}
