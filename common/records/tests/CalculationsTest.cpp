// Locators, distances, headings, the map projection and grid outlines; checked against the worked
// examples and against hamlib's independent Maidenhead and great-circle functions.
#include "common/records/Calculations.h"
#include "common/records/tests/RecordsTestSupport.h"

#include <hamlib/rig.h>
#include <hamlib/rotator.h>

#include <cmath>
#include <random>

namespace {

constexpr double pi = 3.141592653589793;
double deg(double rad) {
    return rad * 180 / pi;
}

class Geo : public RecordsTest {
protected:
    void TearDown() override {
        Calculations::ResetMapScale();
        RecordsTest::TearDown();
    }
};

TEST_F(Geo, LocatorsToCoordinatesAndBack) {
    EXPECT_NEAR(deg(Calculations::GetLong(QStringLiteral("IO91WM"))), -0.125, 1e-12);
    EXPECT_NEAR(deg(Calculations::GetLat(QStringLiteral("IO91WM"))), 51.520833333333336, 1e-12);
    EXPECT_NEAR(deg(Calculations::GetLong(QStringLiteral("PM95VQ"))), 139.79166666666666, 1e-12);
    EXPECT_NEAR(deg(Calculations::GetLat(QStringLiteral("PM95VQ"))), 35.6875, 1e-12);
    // Lower case reads like upper case.
    EXPECT_EQ(Calculations::GetLong(QStringLiteral("io91wm")),
              Calculations::GetLong(QStringLiteral("IO91WM")));
    EXPECT_EQ(Calculations::GetLat(QStringLiteral("pm95vq")), Calculations::GetLat(QStringLiteral("PM95VQ")));
    // Short texts read no further than they go: a square reads as its centre sub-square.
    EXPECT_EQ(Calculations::GetLat(QStringLiteral("IO91")), Calculations::GetLat(QStringLiteral("IO91LL")));
    EXPECT_TRUE(std::isfinite(Calculations::GetLong(QString())));

    EXPECT_EQ(Calculations::CalcLocator(-0.125, 51.520833333333336), QStringLiteral("IO91WM"));
    EXPECT_EQ(Calculations::CalcLocator(139.79166666666666, 35.6875), QStringLiteral("PM95VQ"));
    EXPECT_EQ(Calculations::CalcLocator(-180, -90), QStringLiteral("AA00AA"));
    // The edge of the grid stays on the grid.
    EXPECT_EQ(Calculations::CalcLocator(180, 90), QStringLiteral("RR99XX"));
    EXPECT_EQ(Calculations::CalcLocator(180, 0).left(1), QStringLiteral("R"));
    EXPECT_TRUE(Calculations::CheckLocatorIsValid(Calculations::CalcLocator(500, -400)));
    EXPECT_TRUE(Calculations::CheckLocatorIsValid(Calculations::CalcLocator(std::nan(""), 0)));
}

TEST_F(Geo, ValidityTest) {
    EXPECT_TRUE(Calculations::CheckLocatorIsValid(QStringLiteral("IO91WM")));
    EXPECT_TRUE(Calculations::CheckLocatorIsValid(QStringLiteral("io91wm")));
    EXPECT_TRUE(Calculations::CheckLocatorIsValid(QStringLiteral("RR99XX")));
    for (const char* bad : {"IO91WY", "SA00AA", "IO9AWM", "IO91W", "IO91WMM", ""})
        EXPECT_FALSE(Calculations::CheckLocatorIsValid(QLatin1String(bad))) << bad;
}

TEST_F(Geo, DistancesAndHeadingsOfTheWorkedExamples) {
    const QString a = QStringLiteral("IO91WM"), b = QStringLiteral("PM95VQ");
    EXPECT_EQ(Calculations::CalcDist(a, b), 9562);
    RecordsSettings::current().DistancesIn = 1;
    EXPECT_EQ(Calculations::CalcDist(a, b), 5941);
    RecordsSettings::current().DistancesIn = 2;
    EXPECT_EQ(Calculations::CalcDist(a, b), 5163);
    RecordsSettings::current().DistancesIn = 7; // anything else: kilometres
    EXPECT_EQ(Calculations::CalcDist(a, b), 9562);
    EXPECT_EQ(Calculations::CalcHeading(a, b), 32);
    EXPECT_EQ(Calculations::CalcHeading(b, a), 336);
    EXPECT_EQ(Calculations::CalcDist(QStringLiteral("io91wm"), QStringLiteral("pm95vq")), 9562);
    for (const char* l : {"IO91WM", "AA00AA", "RR99XX", "JJ00AA"}) {
        EXPECT_EQ(Calculations::CalcDist(QLatin1String(l), QLatin1String(l)), 0) << l;
        EXPECT_EQ(Calculations::CalcHeading(QLatin1String(l), QLatin1String(l)), 0) << l;
    }
    EXPECT_EQ(Calculations::CalcDist(QStringLiteral("IO91"), b), 0);
    EXPECT_EQ(Calculations::CalcHeading(QStringLiteral("IO91"), b), 0);

    Coordinates p{51.520833333333336, -0.125}, q{35.6875, 139.79166666666666};
    RecordsSettings::current().DistancesIn = 1; // never read here
    EXPECT_EQ(Calculations::CalcDistTwo(p, q), 9562);
    const Coordinates m = Calculations::CalcMidPoint(p, q);
    EXPECT_NEAR(Calculations::CalcDistTwo(p, m), Calculations::CalcDistTwo(m, q), 1);
    const Coordinates w = Calculations::CalcMidPoint({0, 170}, {0, -170});
    EXPECT_NEAR(std::abs(w.long_), 180, 1e-9);
}

// hamlib works from the same sub-square centres; 1,000 random pairs agree within 1 km and 1 degree.
TEST_F(Geo, AgreesWithHamlib) {
    rig_set_debug(RIG_DEBUG_NONE);
    std::mt19937 rng(20260101);
    std::uniform_int_distribution<int> field(0, 17), square(0, 9), sub(0, 23);
    const auto randomLocator = [&] {
        QString l(6, Qt::Uninitialized);
        l[0] = QChar('A' + field(rng));
        l[1] = QChar('A' + field(rng));
        l[2] = QChar('0' + square(rng));
        l[3] = QChar('0' + square(rng));
        l[4] = QChar('A' + sub(rng));
        l[5] = QChar('A' + sub(rng));
        return l;
    };
    int compared = 0;
    for (int i = 0; i < 1000; ++i) {
        const QString a = randomLocator(), b = randomLocator();
        double lon1, lat1, lon2, lat2, dist, az;
        ASSERT_EQ(locator2longlat(&lon1, &lat1, a.toLatin1().constData()), RIG_OK);
        ASSERT_EQ(locator2longlat(&lon2, &lat2, b.toLatin1().constData()), RIG_OK);
        EXPECT_NEAR(deg(Calculations::GetLong(a)), lon1, 1e-9) << a.toStdString();
        EXPECT_NEAR(deg(Calculations::GetLat(a)), lat1, 1e-9) << a.toStdString();
        char back[16] = {};
        ASSERT_EQ(longlat2locator(lon1, lat1, back, 3), RIG_OK);
        EXPECT_EQ(Calculations::CalcLocator(lon1, lat1), QString::fromLatin1(back).toUpper());

        ASSERT_EQ(qrb(lon1, lat1, lon2, lat2, &dist, &az), RIG_OK);
        EXPECT_NEAR(Calculations::CalcDist(a, b), dist, 1.0) << a.toStdString() << " " << b.toStdString();
        if (dist < 19900) { // the heading to a near-antipode means nothing
            double diff = std::fmod(std::abs(Calculations::CalcHeading(a, b) - az), 360.0);
            diff = std::min(diff, 360 - diff);
            EXPECT_LE(diff, 1.0) << a.toStdString() << " " << b.toStdString();
            ++compared;
        }
    }
    EXPECT_GT(compared, 990);
}

TEST_F(Geo, MapProjection) {
    Calculations::SetMapScale(1);
    EXPECT_EQ(Calculations::MapCenterFromLeft, 1541);
    EXPECT_EQ(Calculations::MapCenterFromTop, 1244);
    EXPECT_NEAR(Calculations::RadiusInPx, 520.8, 0.1);

    const Coordinates origin = Calculations::CoordToMercator(0, 0);
    EXPECT_EQ(origin.long_, 1541);
    EXPECT_EQ(origin.lat, 1244);
    // West of 169 W is drawn at the right-hand end.
    const Coordinates west = Calculations::CoordToMercator(10, -170);
    EXPECT_EQ(west.long_, Calculations::CoordToMercator(10, 190).long_);
    const Coordinates back = Calculations::MercatorToCoord(qint32(west.long_), qint32(west.lat));
    EXPECT_NEAR(back.long_, -170, 1 / Calculations::PixelProGrad);
    EXPECT_NEAR(back.lat, 10, 0.2);
    EXPECT_EQ(Calculations::CoordToMercator(10, -169).long_,
              std::round(-169 * Calculations::PixelProGrad + 1541));
    // The poles do not run off to infinity.
    EXPECT_TRUE(std::isfinite(Calculations::CoordToMercator(90, 0).lat));
    EXPECT_TRUE(std::isfinite(Calculations::CoordToMercator(-90, 0).lat));
    EXPECT_NEAR(Calculations::MercatorToCoord(1541, 0).lat, 79.5, 0.1);

    Calculations::SetMapScale(2);
    EXPECT_EQ(Calculations::MapCenterFromLeft, 770);
    Calculations::ResetMapScale();
    const Coordinates none = Calculations::MercatorToCoord(100, 100);
    EXPECT_EQ(none.lat, 0);
    EXPECT_EQ(none.long_, 0);
}

TEST_F(Geo, GridBorders) {
    EXPECT_EQ(Calculations::GetGridBorder(QStringLiteral("IO91")),
              QStringLiteral("51,-2|52,-2|52,0|51,0|51,-2"));
    EXPECT_EQ(Calculations::GetGridBorder(QStringLiteral("IO91WM")),
              QStringLiteral(
                  "51.5,-0.166667|51.541667,-0.166667|51.541667,-0.083333|51.5,-0.083333|51.5,-0.166667"));
    EXPECT_EQ(Calculations::GetGridBorder(QStringLiteral("IO9")), QString());
    EXPECT_EQ(Calculations::GetGridBorder(QStringLiteral("IO91WY")), QString());
}

} // namespace
