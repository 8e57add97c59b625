// The gray-line window: the cells of the hidden table, the classification of a place at a moment,
// and the window over the fixture country data.
#include "logbook/maps/tests/MapsTestSupport.h"

#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
#include "common/ui/FormList.h"
#include "logbook/maps/GrayLine.h"
#include "logbook/maps/SunTexts.h"
#include "logbook/maps/WinGrayline.h"
#include "logbook/maps/OwnStation.h"

#include <QHeaderView>

using namespace maps;

TEST(GrayLine, Cells) {
    for (const auto& [hours, text] : {std::pair{5.5, "5.5"}, {12.0, "12.0"}, {-1.25, "-1.25"}, {9999.0, "++++"},
                                      {-9999.0, "----"}, {1.0 / 3, "0.3333333"}, {24.4, "24.4"}, {-0.0, "0.0"}})
        EXPECT_EQ(GrayLine::Cell(hours), QLatin1String(text)) << hours;
}

TEST(GrayLine, Classification) {
    struct Case {
        GrayLine::Times t;
        double now;
        const char* text; // nullptr: not in the gray line
    };
    const GrayLine::Times day{"5.0", "20.0", "4.5", "20.5"};
    const Case cases[] = {
        {day, 5.0, "0:00 until sunrise"},
        {day, 5.0 + 1.0 / 3600, nullptr},
        {day, 4.5, "0:30 until sunrise"},
        {day, 20.25, "0:15 until full dark"},
        {day, 12.0, nullptr},
        {{"0.3", "18.0", "-0.5", "18.5"}, 23.6, "0:42 until sunrise"},
        {{"5.0", "23.8", "4.5", "24.4"}, 0.2, "0:12 until full dark"},
        {{"1.5", "22.5", "++++", "++++"}, 23.0, "2:30 until sunrise, no night"},
        {{"1.5", "22.5", "++++", "++++"}, 1.0, "0:30 until sunrise, no night"},
        {{"1.5", "22.5", "++++", "++++"}, 12.0, nullptr},
        {{"----", "----", "23.5", "25.0"}, 0.5, nullptr},
        {{"----", "----", "10.5", "13.0"}, 12.0, "1:00 until full dark, no SR/SS"},
        {{"----", "----", "++++", "++++"}, 3.0, "Always in gray line"},
        {{"++++", "++++", "++++", "++++"}, 3.0, nullptr},
        {{"----", "----", "----", "----"}, 3.0, nullptr},
        {{"6.0", "20.0", "5.0", "21.0"}, 6.0 - 0.999, "0:59 until sunrise"},
        {{"", "", "", ""}, 0.0, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> got = GrayLine::Classify(c.t, c.now);
        if (c.text) {
            EXPECT_EQ(got.value_or("(none)"), QLatin1String(c.text)) << c.t.sunrise.toStdString() << " at " << c.now;
        } else {
            EXPECT_FALSE(got) << c.t.sunrise.toStdString() << " at " << c.now << ": " << got->toStdString();
        }
    }
    // A station on the Baltic coast in the short midsummer night.
    const QDateTime at = utc("2024-06-21T02:30:00");
    const QString loc = QStringLiteral("JO62QM");
    const GrayLine::Times t{GrayLine::Cell(Calculations::CalcSunRise2(loc, at, -0.8333333333)),
                            GrayLine::Cell(Calculations::CalcSunSet2(loc, at, -0.8333333333)),
                            GrayLine::Cell(Calculations::CalcSunRise2(loc, at, -6)),
                            GrayLine::Cell(Calculations::CalcSunSet2(loc, at, -6))};
    EXPECT_EQ(GrayLine::Classify(t, 2.5).value_or("(none)"), QStringLiteral("0:13 until sunrise"));
}

namespace {

class WinGraylineTest : public MapsTest {
protected:
    static QStringList column(const FormList* l, int c) {
        QStringList out;
        for (int r = 0; r < l->rowCount(); ++r)
            out << l->cell(r, c);
        return out;
    }
    // What the classification gives for each row of the hidden table at the clock's moment.
    static QStringList expected(const WinGrayline* w) {
        const QTime t = OwnStation::current().UtcNow().time();
        const double now = t.hour() + t.minute() / 60.0 + t.second() / 3600.0;
        QStringList out;
        for (int r = 0; r < w->List->rowCount(); ++r)
            if (const auto text = GrayLine::Classify(
                    {w->List->cell(r, 7), w->List->cell(r, 8), w->List->cell(r, 9), w->List->cell(r, 10)}, now))
                out << w->List->cell(r, 1) + QLatin1Char('|') + *text;
        return out;
    }
    static QStringList shown(const WinGrayline* w) {
        QStringList out;
        for (int r = 0; r < w->ListGrayline->rowCount(); ++r)
            out << w->ListGrayline->cell(r, 1) + QLatin1Char('|') + w->ListGrayline->cell(r, 2);
        return out;
    }
};

} // namespace

// The hidden table holds every place with its sun times (none for the deleted entity); the visible
// list is what the classification gives now, filled at opening; the open flag follows the window.
TEST_F(WinGraylineTest, TablesAtOpening) {
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetInteger(QStringLiteral("SunBelow"), 2);
        p.Save();
    }
    WinGrayline* w = WinGrayline::Show();
    ASSERT_TRUE(w);
    EXPECT_TRUE(app->WinGraylineIsOpen);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DXCCs in gray line"));
    EXPECT_EQ(w->TwilightHoehe, -18);
    EXPECT_EQ(column(w->List, 1), (QStringList{"Fed. Rep. of Germany", "Sweden", "Australia East", "Australia West",
                                              "Australia North", "Japan", "Czechoslovakia", "New Zealand"}));
    const QDateTime at = utc("2024-06-21T02:30:00");
    const int west = 3;
    EXPECT_EQ(w->List->cell(west, 7), GrayLine::Cell(Calculations::CalcSunRise2("OF78VB", at, -0.8333333333)));
    EXPECT_EQ(w->List->cell(west, 9), GrayLine::Cell(Calculations::CalcSunRise2("OF78VB", at, -18)));
    EXPECT_EQ(w->List->cell(6, 7), QString());
    // Sweden at midsummer: the sun never sinks 18 degrees.
    EXPECT_EQ(w->List->cell(1, 9), QStringLiteral("++++"));
    EXPECT_EQ(shown(w), expected(w));
    EXPECT_FALSE(shown(w).isEmpty());

    // Another depth rewrites dawn and dusk only and rebuilds the list at once.
    const QStringList rises = column(w->List, 7);
    ASSERT_TRUE(WindowDriver(w).select("PopTwilight", " -6 deg (civil)"));
    EXPECT_EQ(w->TwilightHoehe, -6);
    EXPECT_EQ(column(w->List, 7), rises);
    EXPECT_EQ(w->List->cell(west, 9), GrayLine::Cell(Calculations::CalcSunRise2("OF78VB", at, -6)));
    EXPECT_EQ(shown(w), expected(w));

    // The timer's run follows the clock; a new UTC day computes the sun times anew.
    s.fixClock(utc("2024-06-21T19:40:00"));
    w->Timer1_Action();
    EXPECT_EQ(shown(w), expected(w));
    EXPECT_EQ(column(w->List, 7), rises);
    s.fixClock(utc("2024-12-21T19:40:00"));
    w->Timer1_Action();
    EXPECT_NE(column(w->List, 7), rises);
    EXPECT_EQ(w->List->cell(west, 7), GrayLine::Cell(Calculations::CalcSunRise2("OF78VB", utc("2024-12-21T19:40:00"),
                                                                              -0.8333333333)));
    EXPECT_EQ(shown(w), expected(w));

    EXPECT_TRUE(w->menuAction(QStringLiteral("WindowsClose"), 0));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinGrayline::instance() == nullptr; }, 2000));
    EXPECT_FALSE(app->WinGraylineIsOpen);
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    EXPECT_TRUE(p.root->Exists(QStringLiteral("WinGrayline")));
}

// Sorting by "Time" reads the text without its first colon: 0:45 before 1:05 before 12:30, and
// "Always in gray line" as 0.
TEST_F(WinGraylineTest, TimeOrder) {
    WinGrayline* w = WinGrayline::Show();
    ASSERT_TRUE(w);
    w->Timer1->stop();
    w->ListGrayline->removeAllRows();
    w->ListGrayline->addRows({{"A", "a", "12:30 until sunrise"},
                              {"B", "b", "1:05 until full dark"},
                              {"C", "c", "Always in gray line"},
                              {"D", "d", "0:45 until sunrise"}});
    QHeaderView* h = w->ListGrayline->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(2) + h->sectionSize(2) / 2, h->height() / 2));
    EXPECT_EQ(column(w->ListGrayline, 0), (QStringList{"C", "D", "B", "A"}));
    EXPECT_EQ(w->ListGrayline->rowColour(0), app->LBColour2);
    EXPECT_TRUE(w->menuAction(QStringLiteral("WindowResetPosition"), 0));
    EXPECT_EQ(w->pos(), QPoint(20, 50));
}
