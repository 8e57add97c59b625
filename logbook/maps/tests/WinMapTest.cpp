// The gray-line map: the shading table and projection, and the window with its slices of
// shading, abandonment, timers, titles, pins, paths and clicks, over the generated map pictures.
#include "logbook/maps/tests/MapsTestSupport.h"

#include "common/records/Calculations.h"
#include "logbook/maps/MapShading.h"
#include "logbook/maps/WinMap.h"
#include "testing/TickGapWatch.h"

#include <QPainter>
#include <QSignalSpy>
#include <cstdio>

using namespace maps;

TEST(MapShading, StepsAndLimits) {
    struct Case {
        double h;
        QRgb shaded;
    };
    for (const Case& c : {Case{0, qRgb(200, 100, 10)}, Case{-3, qRgb(160, 80, 8)}, Case{-6, qRgb(140, 70, 7)},
                          Case{-8, qRgb(140, 70, 7)}, Case{-12, qRgb(120, 60, 6)}, Case{-15, qRgb(120, 60, 6)},
                          Case{-18, qRgb(80, 40, 4)}, Case{-20, qRgb(80, 40, 4)}, Case{5, qRgb(200, 100, 10)}})
        EXPECT_EQ(MapShading::Shaded(qRgb(200, 100, 10), c.h), c.shaded) << c.h;
    // The inverse projection undoes the forward one of the records module.
    const MapShading::Geometry g = MapShading::Geometry::at(2);
    EXPECT_EQ(g.centreFromLeft, 770);
    EXPECT_EQ(g.centreFromTop, 622);
    Calculations::SetMapScale(2);
    for (const auto& [lat, lon] : {std::pair{52.5, 13.4}, {-33.9, 151.2}, {0.0, 0.0}, {64.1, -21.9}}) {
        const Coordinates c = Calculations::CoordToMercator(lat, lon);
        EXPECT_NEAR(g.latitude(int(c.lat)), lat, 0.2) << lat;
        EXPECT_NEAR(g.longitude(int(c.long_)), lon, 0.2) << lon;
    }
    Calculations::ResetMapScale();
}

namespace {

class WinMapTest : public MapsTest {
protected:
    void SetUp() override {
        MapsTest::SetUp();
        for (const char* name : {"Weltkarte_Mit.jpg", "Weltkarte_Ohne.jpg", "sun.bmp", "Pin_Blue.bmp",
                                 "Pin_Blue_Mirror.bmp", "Pin_Red.bmp", "Pin_Red_Mirror.bmp"})
            QFile::copy(QStringLiteral(TALVOR_MAPS_SHARE "/") + QLatin1String(name),
                        Paths::dataFile(QLatin1String(name)));
        setOwnLocator(QStringLiteral("JO62QM"));
        s.fixClock(utc("2024-03-20T09:05:00"));
    }
    WinMap* open() {
        WinMap* w = WinMap::Show();
        EXPECT_TRUE(w);
        return w;
    }
    // A computation has ended (the timer's action ran and the slices are through).
    static bool finished(WinMap* w) { return w->TimerMap->interval() == 300000 && !w->computing(); }
    // Whether the path layer holds something at a pixel.
    static bool drawn(const WinMap* w, QPoint at) { return qAlpha(w->p2.pixel(at)) != 0; }
    static int dots(const WinMap* w, QRgb colour) {
        int n = 0;
        for (int y = 0; y < w->p2.height(); ++y)
            for (int x = 0; x < w->p2.width(); ++x)
                n += w->p2.pixel(x, y) == colour;
        return n;
    }
};

} // namespace

// Opening fits the map to its width, shades one second later in slices and titles it with the
// UTC time; the sun stands on the subsolar point; the open flag follows the window.
TEST_F(WinMapTest, OpensShadesAndTitles) {
    WinMap* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(app->WinMapIsOpen);
    const QImage& mit = WinMap::Picture("Weltkarte_Mit.jpg");
    EXPECT_DOUBLE_EQ(w->scale, double(mit.width()) / w->centralWidget()->width());
    EXPECT_EQ(w->p.size(), QSize(int(mit.width() / w->scale), int(mit.height() / w->scale)));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return finished(w); }, 20000));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("The World today at 0905z"));
    // Night is darker than day: a pixel under the sun against one on the night side.
    const Coordinates sun = Calculations::CalcSunZenit(utc("2024-03-20T09:05:00"));
    const QPoint day = w->Pixel(sun.lat, sun.long_);
    const QPoint night = w->Pixel(-sun.lat, sun.long_ > 0 ? sun.long_ - 180 : sun.long_ + 180);
    EXPECT_NE(w->p.pixel(day + QPoint(0, 0)), 0u);
    QImage plain(w->p.size(), QImage::Format_RGB32);
    {
        QPainter g(&plain);
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(QRect(QPoint(0, 0), plain.size()), WinMap::Picture("Weltkarte_Ohne.jpg"));
    }
    EXPECT_EQ(w->p.pixel(night), MapShading::Shaded(plain.pixel(night), -30));
    EXPECT_EQ(w->TimerMap->interval(), 300000);
    EXPECT_TRUE(w->menuAction(QStringLiteral("WindowsClose"), 0));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinMap::instance() == nullptr; }, 2000));
    EXPECT_FALSE(app->WinMapIsOpen);
}

// The chosen time: five pop-up changes give one computation one second after the last, titled
// "The World"; a resize or closing in the middle abandons it.
TEST_F(WinMapTest, ChosenTimeAndAbandonment) {
    WinMap* w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return finished(w); }, 20000));
    WindowDriver d(w);
    ASSERT_TRUE(d.click("BevelNow"));
    EXPECT_EQ(w->BevelNow->text(), QStringLiteral("Now"));
    EXPECT_TRUE(w->PopHour->isVisible());
    EXPECT_EQ(d.text("PopHour"), QStringLiteral("09"));
    EXPECT_FALSE(w->TimerMap->isActive());
    QSignalSpy titles(w, &QWidget::windowTitleChanged);
    for (const char* hour : {"10", "11", "12", "13", "14"})
        ASSERT_TRUE(d.select("PopHour", hour));
    EXPECT_TRUE(w->TimerMap->isActive());
    EXPECT_TRUE(w->TimerMap->isSingleShot());
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return titles.count() >= 2 && !w->computing(); }, 20000));
    EXPECT_EQ(titles.count(), 2); // "Calculating..." once, then the result
    EXPECT_EQ(w->windowTitle(), QStringLiteral("The World"));
    EXPECT_EQ(w->Moment(), utc("2024-03-20T14:05:00"));

    // A resize in the middle of a computation abandons it.
    w->TimerMap_Action();
    ASSERT_TRUE(w->computing());
    w->resize(700, 500);
    EXPECT_FALSE(w->computing());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Calculating..."));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->p.width() == 700; }, 3000));
    // Closing in the middle: nothing is drawn after it.
    w->TimerMap_Action();
    ASSERT_TRUE(w->computing());
    w->close();
    EXPECT_FALSE(app->WinMapIsOpen);
}

// The event loop keeps turning while a 1280-wide map shades.
TEST_F(WinMapTest, ShadingLeavesTheLoopFree) {
    WinMap* w = open();
    ASSERT_TRUE(w);
    // The test screen is smaller than the map: lift the window's limit to the screen.
    w->centralWidget()->setMaximumSize(32000, 32000);
    w->resize(1280, 900);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->p.width() == 1280; }, 3000));
    // Ticks count only while the shading goes on: one that shaded the whole map in a single turn
    // would leave none.
    TickGapWatch watch(10);
    watch.start([&] { return w->computing(); });
    w->TimerMap_Action();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !w->computing() && finished(w); }, 30000))
        << "the map was not shaded within 30 s";
    watch.stop();
    EXPECT_GE(watch.ticks(), 5) << "the loop stood still while the map shaded";
    std::printf("ticks while shading %d, longest gap %lld ms\n", watch.ticks(), watch.longestGapMs());
}

// Pins: the own station alone after opening and Escape; the forms by heading and place; paths of
// equal locators draw nothing; a long path beyond 8000 km; a command-click and a click measure.
TEST_F(WinMapTest, PinsPathsAndClicks) {
    WinMap* w = open();
    ASSERT_TRUE(w);
    const int width = w->centralWidget()->width();
    for (const auto& [h, x, mirrored] : {std::tuple{0, 100, false}, {90, 100, false}, {91, 100, true}, {180, 100, false},
                                         {359, 100, true}, {0, 17, true}, {300, width - 18, false}, {300, width - 19, true}})
        EXPECT_EQ(w->mirrored(QPoint(x, 50), h), mirrored) << h << " at " << x;

    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(w->drawPath("JO62QM", "JO62QM"), 0);
    EXPECT_EQ(dots(w, red), 0);
    w->drawStation("PF95MA");
    const int passes = w->drawPath("JO62QM", "PF95MA");
    EXPECT_GE(passes, 10);
    EXPECT_LE(passes, 2 * 12);
    EXPECT_GT(dots(w, red), 100);
    EXPECT_GT(dots(w, qRgb(200, 0, 230)), 100); // over 8000 km: the long path too
    w->drawStation(QString());
    w->drawPath("JO62QM", "JO40HD");
    EXPECT_EQ(dots(w, qRgb(200, 0, 230)), 0);

    // Escape leaves the own station only.
    w->drawStation("PF95MA");
    const QPoint pin = w->Pixel(int(Calculations::GetLat("PF95MA") * 180 / 3.141592653589793),
                                int(Calculations::GetLong("PF95MA") * 180 / 3.141592653589793));
    EXPECT_TRUE(drawn(w, pin));
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(drawn(w, pin));

    // A command-click remembers its place; the next click measures from it.
    w->activateWindow();
    const QPoint first(200, 100), second(300, 150);
    QTest::mouseClick(w->CanMap, Qt::LeftButton, Qt::ControlModifier, first);
    EXPECT_FALSE(w->LocMemory.isEmpty());
    QTest::mouseClick(w->CanMap, Qt::LeftButton, {}, second);
    EXPECT_TRUE(w->LocMemory.isEmpty());
    EXPECT_GT(dots(w, red), 0);
    QTest::mouseMove(w->CanMap, second);
    Calculations::SetMapScale(w->scale);
    const Coordinates c = Calculations::MercatorToCoord(second.x(), second.y());
    EXPECT_EQ(w->StaticLocator->text(), Calculations::CalcLocator(c.long_, c.lat).left(4));

    EXPECT_TRUE(w->menuAction(QStringLiteral("WindowResetPosition"), 0));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->centralWidget()->width() <= 512; }, 3000));
    EXPECT_EQ(w->pos(), QPoint(20, 50));
}

// Without its pictures the window says so and does not stay open.
TEST_F(WinMapTest, NoPictures) {
    QFile::remove(Paths::dataFile("Weltkarte_Mit.jpg"));
    // Nor among the shipped resources.
    const QByteArray shipped = qgetenv("TALVOR_SHARE_DIR");
    qputenv("TALVOR_SHARE_DIR", QFile::encodeName(s.xdg.path(QStringLiteral("empty"))));
    Paths::reset();
    struct Restore {
        QByteArray value;
        ~Restore() {
            qputenv("TALVOR_SHARE_DIR", value);
            Paths::reset();
        }
    } restore{shipped};
    EXPECT_EQ(WinMap::Show(), nullptr);
    EXPECT_EQ(s.notifier.messages, QStringList{"Insufficient memory to draw the map"});
    EXPECT_FALSE(app->WinMapIsOpen);
}

// A call typed into the main window draws its country and the path to it into the open map.
TEST_F(WinMapTest, TheMainWindowsCallDrawsItsCountry) {
    WinMap* w = open();
    ASSERT_TRUE(w);
    const QPoint japan = w->Pixel(int(Calculations::GetLat("PM95TQ") * 180 / 3.141592653589793),
                                  int(Calculations::GetLong("PM95TQ") * 180 / 3.141592653589793));
    EXPECT_FALSE(drawn(w, japan));
    main->show();
    WindowDriver d(main.get());
    ASSERT_TRUE(d.type("EditCall", "JA1ABC"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return drawn(w, japan); }, 3000));
    EXPECT_GT(dots(w, qRgb(255, 0, 0)), 100);
}

// Up to 800 pixels wide the map without the grid, from 801 the one with it; the moment in clock
// mode is the local clock less the main window's offset.
TEST_F(WinMapTest, BaseMapByWidthAndTheUtcMoment) {
    WinMap* w = open();
    ASSERT_TRUE(w);
    w->centralWidget()->setMaximumSize(32000, 32000);
    for (const auto& [width, picture] : {std::pair{800, "Weltkarte_Ohne.jpg"}, {801, "Weltkarte_Mit.jpg"}}) {
        w->resize(width, 600);
        ASSERT_TRUE(WindowDriver::waitUntil([&, width = width] { return w->p.width() == width; }, 3000)) << width;
        QImage expected(w->p.size(), QImage::Format_RGB32);
        {
            QPainter g(&expected);
            g.setRenderHint(QPainter::SmoothPixmapTransform);
            g.drawImage(QRect(QPoint(0, 0), expected.size()), WinMap::Picture(QLatin1String(picture)));
        }
        // A column of the grid (longitude 0) and the unshaded map right after the rebuild.
        const QPoint at = w->Pixel(10, 0);
        EXPECT_EQ(w->p.pixel(at), expected.pixel(at)) << width;
    }
    s.fixClock(QDateTime(QDate(2024, 6, 1), QTime(0, 30), Qt::OffsetFromUTC, 3600));
    setUTCOffset(60);
    EXPECT_EQ(w->Moment(), utc("2024-05-31T23:30:00"));
}
