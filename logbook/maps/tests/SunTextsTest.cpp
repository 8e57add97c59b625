// The window-free part of the distance and gray-line tables: numbers of the calculator fields,
// degrees, minutes and seconds, daylight and twilight lengths, the gray-line test and the places
// with their areas.
#include "logbook/maps/tests/MapsTestSupport.h"

#include "common/records/Calculations.h"
#include "logbook/maps/Dms.h"
#include "logbook/maps/GrayPlaces.h"
#include "logbook/maps/SunTexts.h"

using namespace maps;

// Leading numbers as the fields read them, and the shortest plain text written back.
TEST(Dms, ReadsLenientlyAndWritesPlainText) {
    // The sign is kept apart from the value because -0 compares equal to 0: only the flag tells
    // "-0" from "0".
    struct Case {
        const char* text;
        double value;
        bool negative;
    };
    // Reading stops at the first character that does not fit, so "12.5abc" gives 12.5 and "1e5"
    // gives 1, as exponents are not read. A lone "-" is neither a number nor negative.
    for (const Case& c : {Case{"52.5", 52.5, false}, Case{" -7.25", -7.25, true}, Case{"12.5abc", 12.5, false},
                          Case{"abc", 0, false}, Case{"", 0, false}, Case{"-", 0, false}, Case{"-0", 0, true},
                          Case{"1e5", 1, false}, Case{"+3", 3, false}, Case{".5", 0.5, false}}) {
        // The flag starts as false for each row, so the result of one row cannot carry over into
        // the next.
        bool negative = false;
        EXPECT_DOUBLE_EQ(Dms::Read(QString::fromLatin1(c.text), &negative), c.value) << c.text;
        EXPECT_EQ(negative, c.negative) << c.text;
        // The expectation is derived from the other two columns: "-0" counts as a number through
        // its sign, while a zero without a sign yields false. In this table those are just the
        // texts with no leading number, so a row with a plain "0" would not fit the formula.
        EXPECT_EQ(Dms::StartsWithNumber(QString::fromLatin1(c.text)), c.value != 0 || c.negative) << c.text;
    }
    // 0.00001 is small enough that a general number format would write 1e-05, which Read would
    // take as 1. The long fractions need up to 17 digits to survive the round trip.
    for (const double v : {52.75, -33.5, 11.0, 0.00001, 47.520833333333336, -179.95833333333334}) {
        const QString text = Dms::Write(v);
        EXPECT_FALSE(text.contains(QLatin1Char('e'))) << text.toStdString();
        // The comparison is exact on purpose: the text must hold enough digits to give back the
        // very same double.
        EXPECT_EQ(Dms::Read(text), v) << text.toStdString();
    }
    EXPECT_EQ(Dms::Write(11.0), QStringLiteral("11"));
    // Write drops the sign of a negative zero, although Read reports the sign of "-0".
    EXPECT_EQ(Dms::Write(-0.0), QStringLiteral("0"));
}

// Splitting carries rounded seconds into the minutes and degrees, and a value between -1 and 0
// keeps its sign in the degree text, so joining gives the value back.
TEST(Dms, SplitAndJoin) {
    // The degrees are a text because an integer could not hold the minus sign of "-0".
    struct Case {
        double value;
        const char* degrees;
        int minutes, seconds;
    };
    // For 10.99999 the fraction is 3599.964 seconds, which rounds to 3600; it must come out as 11
    // degrees 0 0 and not as 10 59 60. For -0.5 the sign survives only in the text "-0", with 30
    // minutes.
    for (const Case& c : {Case{-33.5, "-33", 30, 0}, Case{52.75, "52", 45, 0}, Case{10.99999, "11", 0, 0},
                          Case{-0.5, "-0", 30, 0}, Case{59.999999, "60", 0, 0}, Case{0.0, "0", 0, 0},
                          Case{-7.25, "-7", 15, 0}}) {
        const Dms::Parts p = Dms::Split(c.value);
        EXPECT_EQ(p.degrees, QLatin1String(c.degrees)) << c.value;
        EXPECT_EQ(p.minutes, c.minutes) << c.value;
        EXPECT_EQ(p.seconds, c.seconds) << c.value;
        // Rounding to whole seconds loses at most half a second, so one second of arc is enough
        // tolerance.
        EXPECT_NEAR(Dms::Join(p.degrees, p.minutes, p.seconds), c.value, 1.0 / 3600) << c.value;
    }
    // Join also takes degrees with a fraction (52.5 + 15/60 = 52.75), does not cap the sum at 90,
    // and counts unreadable degrees as 0 (30/60 + 36/3600 = 0.51).
    EXPECT_DOUBLE_EQ(Dms::Join(u"52.5", 15, 0), 52.75);
    EXPECT_DOUBLE_EQ(Dms::Join(u"90", 30, 0), 90.5);
    EXPECT_DOUBLE_EQ(Dms::Join(u"x", 30, 36), 0.51);
}

TEST(SunTexts, DayliteAndTwilightLengths) {
    struct Day {
        const char* sunrise;
        const char* sunset;
        const char* daylight;
    };
    // A sunset earlier than the sunrise belongs to the next day: from 2310 to 0120 is 50 + 80 =
    // 130 minutes, or 2:10. Equal times give no length, "----" stands for a sun that stays down
    // and "++++" for one that stays up.
    for (const Day& d : {Day{"2310z", "0120z", "2:10"}, Day{"0600z", "1805z", "12:05"}, Day{"0600z", "0600z", "----"},
                         Day{"1640z", "0140z", "9:00"}, Day{"----", "----", "0:00"}, Day{"++++", "++++", "24:00"}})
        EXPECT_EQ(SunTexts::Daylite(QLatin1String(d.sunrise), QLatin1String(d.sunset)), QLatin1String(d.daylight))
            << d.sunrise << " " << d.sunset;

    const QDateTime date = utc("2024-06-21T12:00:00");
    struct Twilight {
        const char* dawn;
        const char* sunrise;
        const char* sunset;
        const char* twilight;
    };
    // The length normally runs from dawn to sunrise, also across midnight: 2340 to 0005 is 0:25.
    // With "++++" as the dawn the twilight fills the whole night, so 2200 to 0200 gives 4:00. A
    // clock-time dawn without a sunrise is not among these rows; GrayLineWithoutSunrise covers it.
    for (const Twilight& t : {Twilight{"0500z", "0600z", "1800z", "1:00"}, Twilight{"2340z", "0005z", "1800z", "0:25"},
                              Twilight{"++++", "0200z", "2200z", "4:00"}, Twilight{"++++", "----", "----", "24:00"},
                              Twilight{"++++", "++++", "++++", "++++"}, Twilight{"----", "0600z", "1800z", "0:00"},
                              Twilight{"----", "----", "----", "0:00"}, Twilight{"0500z", "++++", "++++", "----"}})
        EXPECT_EQ(SunTexts::Twilight(QLatin1String(t.dawn), QLatin1String(t.sunrise), QLatin1String(t.sunset),
                                     QStringLiteral("JO40HD"), date, -6),
                  QLatin1String(t.twilight))
            << t.dawn << " " << t.sunrise;
    // Hours count 60 minutes each, so 1:05 is 65. The marks and an empty text count as 0.
    for (const auto& [text, minutes] : {std::pair{"1:05", 65}, {"24:00", 1440}, {"0:00", 0}, {"----", 0}, {"++++", 0}, {"", 0}})
        EXPECT_EQ(SunTexts::LengthMinutes(QLatin1String(text)), minutes) << text;
}

// The chosen date rolls a day past the month's end into the next month, in the year of UTC now.
TEST(SunTexts, ChosenDateRollsOver) {
    // The year and the time of day are taken from this moment. As 2025 is no leap year, 29
    // February becomes 1 March, while the same choice in 2024 stays as it is.
    const QDateTime now = utc("2025-02-10T13:14:00");
    EXPECT_EQ(SunTexts::ChosenDate(now, 4, 31), utc("2025-05-01T13:14:00"));
    EXPECT_EQ(SunTexts::ChosenDate(now, 2, 29), utc("2025-03-01T13:14:00"));
    EXPECT_EQ(SunTexts::ChosenDate(utc("2024-02-10T13:14:00"), 2, 29), utc("2024-02-29T13:14:00"));
    EXPECT_EQ(SunTexts::ChosenMoment(now, 12, 31, 23, 45), utc("2025-12-31T23:45:00"));
}

TEST(SunTexts, GrayLineMoments) {
    const QString loc = QStringLiteral("JO40HD");
    struct Case {
        SunTexts::SunRow row;
        const char* moment;
        bool in;
    };
    // The fields are sunrise, sunset, twilight length, dawn and locator. This row has a morning
    // span from 05:00 to 06:00 and an evening span from 18:00 to 19:00, the latter being sunset
    // plus the length; the ends themselves are outside.
    const SunTexts::SunRow plain{"0600z", "1800z", "1:00", "0500z", loc};
    // Here the morning span crosses midnight, from 23:30 to 00:30, so both 23:45 and 00:15 must be
    // inside.
    const SunTexts::SunRow early{"0030z", "1200z", "1:00", "2330z", loc};
    // Without a dawn there is one span through the night, from sunset at 22:00 to sunrise at
    // 02:00, which matches the length of 4:00.
    const SunTexts::SunRow night{"0200z", "2200z", "4:00", "++++", loc};
    const Case cases[] = {
        {{"----", "----", "24:00", "++++", loc}, "12:00", true},
        {{"0600z", "1800z", "0:00", "----", loc}, "05:30", false},
        {{"++++", "++++", "++++", "++++", loc}, "05:30", false},
        {{"0600z", "1800z", "1:00", "0500z", QString()}, "05:30", false},
        {{"0600z", "1800z", "1:00", "0500z", QStringLiteral("ZZ00AA")}, "05:30", false},
        {plain, "05:00", false}, {plain, "05:01", true}, {plain, "05:59", true}, {plain, "06:00", false},
        {plain, "18:00", false}, {plain, "18:30", true}, {plain, "19:00", false}, {plain, "12:00", false},
        {early, "00:15", true}, {early, "23:45", true}, {early, "00:30", false}, {early, "23:30", false},
        {early, "12:30", true},
        {night, "23:00", true}, {night, "01:00", true}, {night, "22:30", true}, {night, "02:00", false},
        {night, "22:00", false}, {night, "12:00", false},
    };
    for (const Case& c : cases) {
        // Each moment lies on the same date, so a span across midnight has to be recognised by the
        // time of day.
        const QDateTime m = utc((std::string("2024-06-21T") + c.moment + ":00").c_str());
        EXPECT_EQ(SunTexts::InGrayLine(c.row, m, -6), c.in)
            << c.row.sunrise.toStdString() << " " << c.row.twilight.toStdString() << " at " << c.moment;
    }
}

// In the polar night the sun does not rise, but it comes up to the twilight depression: the place
// is in the gray line strictly between that dawn and the dusk at the same depression.
TEST(SunTexts, GrayLineWithoutSunrise) {
    const QString loc = QStringLiteral("JP99LP"); // Tromso
    const QDateTime date = utc("2024-12-21T12:00:00");
    const QString sunrise = Calculations::CalcSunRise(loc, date, SunTexts::kSunriseElevation);
    const QString dawn = Calculations::CalcSunRise(loc, date, -6);
    // The test has a meaning only if the sun stays down at this place and date but still reaches
    // the twilight depression, so both conditions are asserted first.
    ASSERT_EQ(sunrise, QStringLiteral("----"));
    // A clock time such as "0612z" has five characters, the marks "----" and "++++" only four.
    ASSERT_EQ(dawn.size(), 5);
    // The missing sunrise is passed for the sunset as well, since a sun that does not rise does
    // not set either.
    const QString twilight = SunTexts::Twilight(dawn, sunrise, sunrise, loc, date, -6);
    ASSERT_NE(twilight, QStringLiteral("----"));
    const QDateTime dawnAt = utc(QStringLiteral("2024-12-21T%1:%2:00").arg(dawn.left(2), dawn.mid(2, 2)).toLatin1());
    const QString dusk = Calculations::CalcSunSet(loc, dawnAt, -6);
    const QDateTime duskAt = utc(QStringLiteral("2024-12-21T%1:%2:00").arg(dusk.left(2), dusk.mid(2, 2)).toLatin1());
    const SunTexts::SunRow row{sunrise, sunrise, twilight, dawn, loc};
    // One minute either way decides: dawn and dusk themselves are outside, the minute after dawn
    // and the minute before dusk are inside.
    EXPECT_FALSE(SunTexts::InGrayLine(row, dawnAt, -6));
    EXPECT_TRUE(SunTexts::InGrayLine(row, dawnAt.addSecs(60), -6));
    EXPECT_TRUE(SunTexts::InGrayLine(row, duskAt.addSecs(-60), -6));
    EXPECT_FALSE(SunTexts::InGrayLine(row, duskAt, -6));
    EXPECT_FALSE(SunTexts::InGrayLine(row, utc("2024-12-21T00:30:00"), -6));
}

// The areas stand in place of their entity, in the file's order and by exact key; "##" is no
// place; without the file only the keys are known.
TEST_F(MapsTest, PlacesWithTheirAreas) {
    const QList<GrayPlaces::Place> places = GrayPlaces::Build();
    QStringList names;
    for (const GrayPlaces::Place& p : places)
        names << p.dxcc + QLatin1Char('|') + p.name + QLatin1Char('|') + p.zone + QLatin1Char('|') + p.locator;
    // Australia appears as its three areas at the position of VK. Czechoslovakia has no locator
    // and still stays in the list.
    EXPECT_EQ(names, (QStringList{"DL|Fed. Rep. of Germany|14|JO51GM", "SM|Sweden|14|JP80NI",
                                  "VK|Australia East|30|QF56OD", "VK|Australia West|29|OF78VB",
                                  "VK|Australia North|29|PH57KP", "JA|Japan|25|PM95TQ", "OK/C|Czechoslovakia|15|",
                                  "ZL|New Zealand|32|RE78IR"}));
    const QList<GrayPlaces::Place> none = GrayPlaces::Build(s.xdg.path(QStringLiteral("missing/DXCC.rsd")));
    // The eight places come from six keys, because the three Australian areas share one.
    ASSERT_EQ(none.size(), 6);
    // A place can be unknown and still carry a name and a locator, so callers have to look at the
    // flag.
    EXPECT_FALSE(none[2].known);
    EXPECT_EQ(none[2].dxcc, QStringLiteral("VK"));
    EXPECT_EQ(none[2].name, QStringLiteral("Australia"));
    EXPECT_EQ(none[2].locator, QStringLiteral("QF56OD"));
}
