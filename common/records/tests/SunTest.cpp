// Sun times, time texts, elevation and the subsolar point.
#include "common/records/Calculations.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double rise = -0.8333333333;

// Hour 0 UTC (or the given time) of a day of 2010 given by its number in the year.
QDateTime day(int n, int hour = 0, int minute = 0) {
    return QDateTime(QDate(2010, 1, 1).addDays(n - 1), QTime(hour, minute), Qt::UTC);
}

TEST(Sun, RisingAndSettingTimes) {
    struct Case {
        const char* locator;
        int day;
        double h;
        const char* rise;
        const char* set;
    };
    const Case cases[] = {
        {"IO91WM", 172, rise, "0342z", "2021z"}, {"IO91WM", 172, -6, "0254z", "2109z"},
        {"IO91WM", 355, rise, "0803z", "1553z"}, {"PM95VQ", 172, rise, "1925z", "0959z"},
        {"FN31PR", 172, rise, "0916z", "0028z"}, {"KQ28AA", 172, rise, "++++", "++++"},
        {"KQ28AA", 355, rise, "----", "----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locator) + " day " + std::to_string(c.day));
        EXPECT_EQ(Calculations::CalcSunRise(QLatin1String(c.locator), day(c.day), c.h).toStdString(), c.rise);
        EXPECT_EQ(Calculations::CalcSunSet(QLatin1String(c.locator), day(c.day), c.h).toStdString(), c.set);
    }
    EXPECT_NEAR(Calculations::CalcSunRise2(QStringLiteral("PM95VQ"), day(172), rise), -4.5823, 1e-4);
    EXPECT_NEAR(Calculations::CalcSunSet2(QStringLiteral("PM95VQ"), day(172), rise), 9.9967, 1e-4);
    EXPECT_NEAR(Calculations::CalcSunSet2(QStringLiteral("FN31PR"), day(172), rise), 24.4804, 1e-4);
    EXPECT_EQ(Calculations::CalcSunRise2(QStringLiteral("KQ28AA"), day(172), rise), 9999);
    EXPECT_EQ(Calculations::CalcSunSet2(QStringLiteral("KQ28AA"), day(355), rise), -9999);
    // Lower-case locators are read like upper case.
    EXPECT_EQ(Calculations::CalcSunRise(QStringLiteral("io91wm"), day(172), rise), QStringLiteral("0342z"));
}

TEST(Sun, TimeTexts) {
    EXPECT_EQ(Calculations::SubTimes(QStringLiteral("0342z"), QStringLiteral("0254z")),
              QStringLiteral("0:48"));
    EXPECT_EQ(Calculations::SubTimes(QStringLiteral("0101z"), QStringLiteral("0001z")),
              QStringLiteral("1:00"));
    EXPECT_EQ(Calculations::SubTimes(QStringLiteral("0100z"), QStringLiteral("0200z")),
              QStringLiteral("23:00"));
    EXPECT_EQ(Calculations::SubTimes(QStringLiteral("----"), QStringLiteral("0342z")),
              QStringLiteral("----"));
    EXPECT_EQ(Calculations::SubTimes(QStringLiteral("0342z"), QStringLiteral("++++")),
              QStringLiteral("----"));
    EXPECT_EQ(Calculations::SubTimes2(1.5, 23.25), QStringLiteral("2:15"));
    EXPECT_EQ(Calculations::SubTimes2(23.25, 1.5), QStringLiteral("21:45"));
    EXPECT_EQ(Calculations::SubTimes2(7, 7), QStringLiteral("0:00"));
    // Minutes are cut, not rounded, and a whole minute in decimal hours keeps it.
    EXPECT_EQ(Calculations::SubTimes2(0.999, 0), QStringLiteral("0:59"));
    EXPECT_EQ(Calculations::SubTimes2(23.7, 23), QStringLiteral("0:42"));
    EXPECT_EQ(Calculations::SubTimes2(24.4, 0.2), QStringLiteral("0:12"));
    EXPECT_EQ(Calculations::DezTime2String(25.5), QStringLiteral("0130z"));
    EXPECT_EQ(Calculations::DezTime2String(-0.25), QStringLiteral("2345z"));
    EXPECT_EQ(Calculations::DezTime2String(7.999), QStringLiteral("0759z"));
    EXPECT_EQ(Calculations::DezTime2String(24), QStringLiteral("0000z"));
}

TEST(Sun, ElevationAndSubsolarPoint) {
    EXPECT_NEAR(Calculations::CalcHoehe(day(172, 12), 0, 51.5), 61.96, 0.005);
    const Coordinates z = Calculations::CalcSunZenit(day(172, 12));
    EXPECT_NEAR(z.lat, 23.4618, 1e-4);
    EXPECT_NEAR(z.long_, 0.4259, 1e-4);
    // The sun stands in the zenith there, and the elevation follows a change of the moment.
    EXPECT_NEAR(Calculations::CalcHoehe(day(172, 12), z.long_, z.lat), 90, 0.01);
    EXPECT_LT(Calculations::CalcHoehe(day(172, 0), 0, 51.5), 0);
    EXPECT_NEAR(Calculations::CalcHoehe(day(172, 12), 0, 51.5), 61.96, 0.005);
    EXPECT_GE(Calculations::CalcHoehe(day(172, 12), 0, 90), -90);
}

// The map walks its picture column by column; any other order must give the same elevations.
TEST(Sun, ElevationDoesNotDependOnTheOrderOfQuestions) {
    const QDateTime a = day(100, 7, 30), b = day(100, 7, 31);
    std::vector<double> walked;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y)
            walked.push_back(Calculations::CalcHoehe(x % 7 == 3 ? b : a, x * 9.0 - 180, 80 - y * 5.5));
    for (int i = int(walked.size()) - 1; i >= 0; i -= 7) {
        const int x = i / 30, y = i % 30;
        EXPECT_DOUBLE_EQ(Calculations::CalcHoehe(x % 7 == 3 ? b : a, x * 9.0 - 180, 80 - y * 5.5),
                         walked[std::size_t(i)]);
    }
    // A new moment is not answered from the last one.
    EXPECT_NE(Calculations::CalcHoehe(a, 10, 10), Calculations::CalcHoehe(b, 10, 10));
    EXPECT_NE(Calculations::CalcHoehe(a, 10, 10), Calculations::CalcHoehe(a.toOffsetFromUtc(3600), 10, 10));
}

} // namespace
