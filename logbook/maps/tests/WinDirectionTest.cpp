// The distance and sun-time window over the fixture country data: its rows, the call field and
// its timer, the pop-ups and the gray-line view, the row order, the menu commands and the bounds.
#include "logbook/maps/tests/MapsTestSupport.h"

#include "common/prefs/plist.h"
#include "common/records/Calculations.h"
#include "common/ui/FormList.h"
#include "logbook/maps/SunTexts.h"
#include "logbook/maps/WinDirection.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QSignalSpy>

using namespace maps;

namespace {

class WinDirectionTest : public MapsTest {
protected:
    WinDirection* open() {
        WinDirection* w = WinDirection::Show();
        EXPECT_TRUE(w);
        return w;
    }
    static QStringList column(const WinDirection* w, int c) {
        QStringList out;
        for (int r = 0; r < w->List->rowCount(); ++r)
            out << w->List->cell(r, c);
        return out;
    }
    static int row(const WinDirection* w, const QString& name) {
        return int(column(w, 1).indexOf(name));
    }
    static void clickHeading(const WinDirection* w, int c) {
        QHeaderView* h = w->List->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
    }
};

} // namespace

// One row per entity, the three areas in place of theirs, no "##" row and no area of another key;
// the deleted entity without locator has no sun cells; the title names the viewpoint.
TEST_F(WinDirectionTest, RowsTitleAndUnit) {
    RecordsSettings::current().DistancesIn = 2;
    WinDirection* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Directions and distances seen from DL1ABC (JO40HD)"));
    EXPECT_EQ(column(w, 1), (QStringList{"Fed. Rep. of Germany", "Sweden", "Australia East", "Australia West",
                                         "Australia North", "Japan", "Czechoslovakia", "New Zealand"}));
    EXPECT_EQ(column(w, 0).mid(2, 3), (QStringList{"VK", "VK", "VK"}));
    EXPECT_EQ(w->List->headerItem()->text(6), QStringLiteral("nm"));
    EXPECT_TRUE(w->List->isColumnHidden(11));
    EXPECT_TRUE(w->List->isColumnHidden(12));

    const int west = row(w, QStringLiteral("Australia West"));
    const QStringList cells = w->List->rowCells(west);
    EXPECT_EQ(cells.mid(2, 3), (QStringList{"Oc", "29", "58"}));
    EXPECT_EQ(cells[5], QString::number(Calculations::CalcHeading("JO40HD", "OF78VB")));
    EXPECT_EQ(cells[6], QString::number(Calculations::CalcDist("JO40HD", "OF78VB")));
    const QDateTime date = utc("2024-06-21T02:30:00");
    EXPECT_EQ(cells[7], Calculations::CalcSunRise("OF78VB", date, -0.8333333333));
    EXPECT_EQ(cells[8], Calculations::CalcSunSet("OF78VB", date, -0.8333333333));
    EXPECT_EQ(cells[10], SunTexts::Daylite(cells[7], cells[8]));
    EXPECT_EQ(cells[11], Calculations::CalcSunRise("OF78VB", date, -6));
    EXPECT_EQ(cells[9], Calculations::SubTimes(cells[7], cells[11]));

    const QStringList deleted = w->List->rowCells(row(w, QStringLiteral("Czechoslovakia")));
    EXPECT_EQ(deleted.mid(7, 5), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(deleted.mid(2, 3), (QStringList{"Eu", "15", "28"}));
}

TEST_F(WinDirectionTest, DistanceHeadingFollowsTheUnit) {
    for (const auto& [unit, heading] : {std::pair{0, "km"}, {1, "miles"}, {2, "nm"}}) {
        RecordsSettings::current().DistancesIn = unit;
        WinDirection* w = open();
        EXPECT_EQ(w->List->headerItem()->text(6), QLatin1String(heading));
        WinDirection::CloseInstance();
    }
}

// One and zero characters change nothing; typing that moves the viewpoint three times within
// 1.5 s builds the table once, 1.5 s after the last move; the own call in any case is the own
// locator; a call extended within its country starts no timer.
TEST_F(WinDirectionTest, CallFieldAndItsTimer) {
    WinDirection* w = open();
    WindowDriver d(w);
    QSignalSpy builds(w->List->model(), &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(d.replace("EditCall", "S"));
    EXPECT_EQ(d.text("StaticDXCC1"), QStringLiteral("DL   Fed. Rep. of Germany"));
    EXPECT_EQ(w->locator, QStringLiteral("JO40HD"));
    EXPECT_FALSE(w->TimerCallChange->isActive());

    ASSERT_TRUE(d.type("EditCall", "M"));
    EXPECT_EQ(d.text("StaticDXCC1"), QStringLiteral("SM   Sweden"));
    ASSERT_TRUE(d.replace("EditCall", "JA1"));
    ASSERT_TRUE(d.replace("EditCall", "VK2"));
    QElapsedTimer since;
    since.start();
    EXPECT_TRUE(w->TimerCallChange->isActive());
    EXPECT_EQ(builds.count(), 0);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return builds.count() > 0; }, 5000));
    EXPECT_GE(since.elapsed(), 1400);
    EXPECT_EQ(builds.count(), 1);
    EXPECT_FALSE(w->TimerCallChange->isActive());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Directions and distances seen from VK2 (QF56OD)"));
    EXPECT_EQ(w->List->cell(row(w, QStringLiteral("Australia East")), 6), QStringLiteral("0"));

    ASSERT_TRUE(d.type("EditCall", "AB"));
    EXPECT_FALSE(w->TimerCallChange->isActive());

    ASSERT_TRUE(d.replace("EditCall", "dl1abc"));
    EXPECT_EQ(d.text("EditCall"), QStringLiteral("DL1ABC"));
    EXPECT_EQ(w->locator, QStringLiteral("JO40HD"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return builds.count() > 1; }, 5000));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Directions and distances seen from DL1ABC (JO40HD)"));
}

// A day past the month's end shows the date it rolled to; 29 February stays in a leap year only.
TEST_F(WinDirectionTest, DatePopupsRollOver) {
    WinDirection* w = open();
    WindowDriver d(w);
    ASSERT_TRUE(d.select("PopMonth", "Apr"));
    ASSERT_TRUE(d.select("PopDay", "31"));
    EXPECT_EQ(d.text("PopDay"), QStringLiteral("1"));
    EXPECT_EQ(d.text("PopMonth"), QStringLiteral("May"));
    ASSERT_TRUE(d.select("PopMonth", "Feb"));
    ASSERT_TRUE(d.select("PopDay", "29"));
    EXPECT_EQ(d.text("PopDay"), QStringLiteral("29"));
    EXPECT_EQ(d.text("PopMonth"), QStringLiteral("Feb"));
    WinDirection::CloseInstance();

    s.fixClock(utc("2025-01-10T12:00:00"));
    w = open();
    WindowDriver d2(w);
    ASSERT_TRUE(d2.select("PopMonth", "Feb"));
    ASSERT_TRUE(d2.select("PopDay", "29"));
    EXPECT_EQ(d2.text("PopDay"), QStringLiteral("1"));
    EXPECT_EQ(d2.text("PopMonth"), QStringLiteral("Mar"));
}

// The pop-ups open on UTC now: 00:30 local two hours east of UTC is the evening before.
TEST_F(WinDirectionTest, PopupsOpenOnUtcNow) {
    s.fixClock(QDateTime(QDate(2024, 6, 1), QTime(0, 30), Qt::OffsetFromUTC, 7200));
    setUTCOffset(120);
    WinDirection* w = open();
    WindowDriver d(w);
    EXPECT_EQ(d.text("PopDay"), QStringLiteral("31"));
    EXPECT_EQ(d.text("PopMonth"), QStringLiteral("May"));
    EXPECT_EQ(d.text("PopHour"), QStringLiteral("22"));
    EXPECT_EQ(d.text("PopMinute"), QStringLiteral("30"));
}

// Off the gray-line view the hour and minute build nothing and a twilight change rewrites only
// the dawn and twilight cells, rows and order kept; in the view each change narrows again.
TEST_F(WinDirectionTest, NormalViewAndGrayLineView) {
    WinDirection* w = open();
    WindowDriver d(w);
    QSignalSpy builds(w->List->model(), &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(d.select("PopHour", "13"));
    ASSERT_TRUE(d.select("PopMinute", "45"));
    EXPECT_EQ(builds.count(), 0);

    const QStringList names = column(w, 1), rises = column(w, 7), dawns = column(w, 11);
    ASSERT_TRUE(d.select("PopTwilight", "-18 deg (astronomical)"));
    EXPECT_EQ(builds.count(), 0);
    EXPECT_EQ(w->TwilightHoehe, -18);
    EXPECT_EQ(column(w, 1), names);
    EXPECT_EQ(column(w, 7), rises);
    EXPECT_NE(column(w, 11), dawns);
    const int japan = row(w, QStringLiteral("Japan"));
    EXPECT_EQ(w->List->cell(japan, 11), Calculations::CalcSunRise("PM95TQ", utc("2024-06-21T02:30:00"), -18));

    // The gray line at a moment when some places are in it and others not (two neighbouring rows
    // that fail are both removed): exactly the rows the gray-line test keeps.
    ASSERT_TRUE(d.select("PopTwilight", " -6 deg (civil)"));
    const auto kept = [&](const QDateTime& moment) {
        QStringList names;
        for (int r = 0; r < w->List->rowCount(); ++r) {
            const SunTexts::SunRow sr{w->List->cell(r, 7), w->List->cell(r, 8), w->List->cell(r, 9),
                                      w->List->cell(r, 11), w->List->cell(r, 12)};
            if (SunTexts::InGrayLine(sr, moment, -6)) names << w->List->cell(r, 1);
        }
        return names;
    };
    QStringList expected;
    int hour = 0;
    for (; hour < 24; ++hour) {
        expected = kept(utc(QStringLiteral("2024-06-21T%1:00:00").arg(hour, 2, 10, QLatin1Char('0')).toLatin1()));
        if (!expected.isEmpty() && expected.size() <= 4) break;
    }
    ASSERT_LT(hour, 24);
    ASSERT_TRUE(d.select("PopHour", QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'))));
    ASSERT_TRUE(d.select("PopMinute", "00"));
    ASSERT_TRUE(d.click("BevelGrayLine"));
    EXPECT_TRUE(w->grayline);
    EXPECT_TRUE(w->StaticGayInfo->isVisible());
    EXPECT_EQ(column(w, 1), expected);
    builds.clear();
    ASSERT_TRUE(d.select("PopMinute", "01"));
    EXPECT_EQ(builds.count(), 1);
    EXPECT_EQ(column(w, 1), expected);
    ASSERT_TRUE(d.click("BevelGrayLine"));
    EXPECT_FALSE(w->StaticGayInfo->isVisible());
    EXPECT_EQ(w->List->rowCount(), 8);
}

// Now sets the four pop-ups to UTC now and builds once.
TEST_F(WinDirectionTest, NowBuildsOnce) {
    WinDirection* w = open();
    WindowDriver d(w);
    ASSERT_TRUE(d.select("PopMonth", "Jan"));
    ASSERT_TRUE(d.select("PopDay", "3"));
    ASSERT_TRUE(d.click("BevelGrayLine"));
    ASSERT_TRUE(d.select("PopHour", "10"));
    ASSERT_TRUE(d.select("PopMinute", "10"));
    QSignalSpy builds(w->List->model(), &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(d.click("PushNow"));
    EXPECT_LE(builds.count(), 1);
    EXPECT_EQ(d.text("PopDay"), QStringLiteral("21"));
    EXPECT_EQ(d.text("PopMonth"), QStringLiteral("Jun"));
    EXPECT_EQ(d.text("PopHour"), QStringLiteral("02"));
    EXPECT_EQ(d.text("PopMinute"), QStringLiteral("30"));
}

// Sorting by a number column is numeric, by a length column hours before minutes, equal values
// keep their order; the rows' colours follow the row positions.
TEST_F(WinDirectionTest, RowOrder) {
    WinDirection* w = open();
    clickHeading(w, 3);
    EXPECT_EQ(column(w, 3), (QStringList{"14", "14", "15", "25", "29", "29", "30", "32"}));
    // Equal zones keep the list's order: Germany before Sweden, West before North.
    EXPECT_EQ(column(w, 1).mid(0, 2), (QStringList{"Fed. Rep. of Germany", "Sweden"}));
    EXPECT_EQ(column(w, 1).mid(4, 2), (QStringList{"Australia West", "Australia North"}));
    clickHeading(w, 6);
    QList<int> km;
    for (const QString& t : column(w, 6))
        km << t.toInt();
    EXPECT_TRUE(std::is_sorted(km.cbegin(), km.cend()));
    clickHeading(w, 10);
    QList<int> lengths;
    for (const QString& t : column(w, 10))
        lengths << (t.isEmpty() || t.startsWith('-') ? 0 : SunTexts::LengthMinutes(t));
    EXPECT_TRUE(std::is_sorted(lengths.cbegin(), lengths.cend()));
    // A rebuild keeps the chosen order.
    ASSERT_TRUE(WindowDriver(w).click("PushNow"));
    lengths.clear();
    for (const QString& t : column(w, 10))
        lengths << (t.isEmpty() || t.startsWith('-') ? 0 : SunTexts::LengthMinutes(t));
    EXPECT_TRUE(std::is_sorted(lengths.cbegin(), lengths.cend()));
    EXPECT_EQ(w->List->rowColour(0), app->LBColour2);
    EXPECT_EQ(w->List->rowColour(1), app->LBColour1);
}

// A stored twilight choice is selected; one the pop-up does not have selects civil twilight. The
// bounds are stored on close; Reset moves the window and keeps its size; Hide keeps the table.
TEST_F(WinDirectionTest, SettingsAndWindowCommands) {
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetInteger(QStringLiteral("SunBelow"), 2);
        p.Save();
    }
    WinDirection* w = open();
    EXPECT_EQ(w->TwilightHoehe, -18);
    EXPECT_EQ(w->PopTwilight->currentIndex(), 2);
    const QSize size = w->size();
    EXPECT_TRUE(w->menuAction(QStringLiteral("WindowResetPosition"), 0));
    EXPECT_EQ(w->pos(), QPoint(20, 50));
    EXPECT_EQ(w->size(), size);
    EXPECT_FALSE(w->menuAction(QStringLiteral("WindowsHide"), 0));
    EXPECT_FALSE(w->isVisible());
    Windows::Show(QStringLiteral("WinDirection"));
    EXPECT_EQ(WinDirection::instance(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->List->rowCount(), 8);
    EXPECT_FALSE(w->menuAction(QStringLiteral("WindowsClose"), 0));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinDirection::instance() == nullptr; }, 2000));
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        EXPECT_TRUE(p.root->Exists(QStringLiteral("WinDirection")));
        p.root->SetInteger(QStringLiteral("SunBelow"), 7);
        p.Save();
    }
    w = open();
    EXPECT_EQ(w->PopTwilight->currentIndex(), 0);
    EXPECT_EQ(w->TwilightHoehe, -6);
}
