// The spot lists' rows: the age texts and the removal after 120 minutes, the sorting by age,
// frequency and heading, and the re-sorting after a terminal's start-up collection.
#include "logbook/cluster/SpotRows.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 12, 19), QTime(12, 0, 30), QTimeZone::utc());

SpotRow spot(const QString& call, int minutesAgo, const QString& qrg = QStringLiteral("14025.0")) {
    SpotRow r;
    r.cells[1] = qrg;
    r.cells[3] = call;
    r.cells[13] = kNow.addSecs(-qint64(minutesAgo) * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return r;
}

QStringList column(const SpotList& l, int c) {
    QStringList out;
    for (const SpotRow& r : l.rows)
        out << r.cells[size_t(c)];
    return out;
}

TEST(SpotRows, AgeTextsAndRemovalUnderADecimalCommaLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SpotList l;
    for (int m : {0, 1, 59, 60, 90, 119, 120, 121, 500, -3})
        l.rows.push_back(spot(QStringLiteral("C%1").arg(m), m));
    l.rows.push_back(spot(QStringLiteral("BAD"), 0));
    l.rows.back().cells[13] = QStringLiteral("not a time");
    EXPECT_TRUE(SpotRows::RecalcTimes(l, kNow));
    EXPECT_EQ(column(l, 3), (QStringList{"C0", "C1", "C59", "C60", "C90", "C119", "C120", "C-3", "BAD"}));
    EXPECT_EQ(column(l, 7),
              (QStringList{"Now", "1 min", "59 min", "1.0 h", "1.5 h", "2.0 h", "2.0 h", "Now", "Now"}));
    // Unsorted, the list shows its end after rows went; nothing went on the second pass.
    EXPECT_EQ(l.ScrollPosition, l.ListCount());
    l.ScrollPosition = 5;
    EXPECT_FALSE(SpotRows::RecalcTimes(l, kNow));
    EXPECT_EQ(l.ScrollPosition, 5);
    QLocale::setDefault(before);
}

TEST(SpotRows, SortTablesForAgeFrequencyAndHeading) {
    struct Case {
        int column;
        QStringList cells, ascending;
    } cases[] = {
        {7, {"1.5 h", "Now", "59 min", "1.0 h", "5 min"}, {"Now", "5 min", "59 min", "1.0 h", "1.5 h"}},
        {1, {"14025.0", "7005.0", "1830.5", "", "50313.0"}, {"", "1830.5", "7005.0", "14025.0", "50313.0"}},
        {8, {"270", "45", "", "5", "359"}, {"", "5", "45", "270", "359"}},
        {3, {"dl1abc", "AB1C", "K1TTT"}, {"AB1C", "dl1abc", "K1TTT"}},
    };
    for (const Case& c : cases) {
        SpotList l;
        for (const QString& t : c.cells) {
            SpotRow r;
            r.cells[size_t(c.column)] = t;
            l.rows.push_back(r);
        }
        l.SortedColumn = c.column;
        l.ColumnSortDirection = 1;
        l.Sort();
        EXPECT_EQ(column(l, c.column), c.ascending) << c.column;
        l.ColumnSortDirection = -1;
        l.Sort();
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(column(l, c.column), descending) << c.column;
    }
    // Equal ages keep their order both ways: a strict order, ties in place.
    SpotList l;
    for (const char* call : {"A", "B", "C"}) {
        SpotRow r;
        r.cells[3] = QString::fromLatin1(call);
        r.cells[7] = QStringLiteral("5 min");
        l.rows.push_back(r);
    }
    l.SortedColumn = 7;
    for (int direction : {1, -1}) {
        l.ColumnSortDirection = direction;
        l.Sort();
        EXPECT_EQ(column(l, 3), (QStringList{"A", "B", "C"}));
    }
}

TEST(SpotRows, SortByAgeLeavesNewSpotsAppendedAfterTheNewest) {
    SpotList l;
    for (int m : {5, 90, 0, 30})
        l.rows.push_back(spot(QStringLiteral("C%1").arg(m), m));
    SpotRows::RecalcTimes(l, kNow);
    l.SortedColumn = 3;
    SpotRows::SortByAge(l, true);
    EXPECT_EQ(column(l, 3), (QStringList{"C90", "C30", "C5", "C0"}));
    EXPECT_EQ(l.SortedColumn, -1);
    EXPECT_EQ(l.ScrollPosition, 4);
    SpotRow fresh = spot(QStringLiteral("NEW"), 0);
    fresh.cells[7] = QStringLiteral("Now");
    SpotRows::EnterLive(l, fresh, false);
    EXPECT_EQ(column(l, 3).back(), QStringLiteral("NEW"));
}

// A live spot into rows that stand in order lands where entering and sorting the whole list would
// put it, for every sort column kind and both directions, replacing its older row.
TEST(SpotRows, LiveSpotsTakeTheirPlaceAsASortWould) {
    for (int sortColumn : {1, 3, 7, 8}) {
        for (int direction : {1, -1}) {
            SpotList fast, slow;
            for (SpotList* l : {&fast, &slow}) {
                l->SortedColumn = sortColumn;
                l->ColumnSortDirection = direction;
            }
            unsigned seed = 7;
            auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
            for (int i = 0; i < 400; ++i) {
                SpotRow r;
                r.cells[1] = QString::number(1800 + int(next() % 40) * 0.5, 'f', 1);
                r.cells[2] = QStringLiteral("CW");
                r.cells[3] = QStringLiteral("K%1").arg(next() % 60);
                r.cells[7] =
                    next() % 3 == 0 ? QStringLiteral("Now") : QStringLiteral("%1 min").arg(next() % 5);
                r.cells[8] = QString::number(next() % 20);
                r.cells[9] = QStringLiteral("160m");
                r.cells[0] = QString::number(i);
                SpotRows::EnterLive(fast, r, false);
                // The reference: the old row out, the new one in, the whole list sorted.
                if (const int old = slow.FindSame(r); old >= 0) slow.rows.erase(slow.rows.begin() + old);
                slow.Enter(r);
                slow.Settle();
                ASSERT_EQ(column(fast, 0), column(slow, 0)) << sortColumn << " " << direction << " " << i;
            }
        }
    }
}

} // namespace
