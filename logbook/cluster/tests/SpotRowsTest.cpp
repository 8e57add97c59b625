// The spot lists' rows: the age texts and the removal after 120 minutes, the sorting by age,
// frequency and heading, the re-sorting after a terminal's start-up collection, and the search of a
// spot's earlier row through the list's index against a plain walk over the rows.
#include "logbook/cluster/SpotRows.h"

#include <QLocale>
#include <QTimeZone>

#include <functional>
#include <utility>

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

// The first row of the same call, mode and band, found by walking every row: what the index must
// answer.
int plainScan(const SpotList& l, const SpotRow& row, bool trimAll) {
    auto cell = [trimAll](const QString& t) { return trimAll ? QStringView(t).trimmed() : QStringView(t); };
    const QStringView call = QStringView(row.cells[SpotRow::DxCall]).trimmed();
    const SpotRowList& rows = l.rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SpotRow& r = rows[i];
        if (QStringView(r.cells[SpotRow::DxCall]).trimmed().compare(call, Qt::CaseInsensitive) == 0 &&
            cell(r.cells[SpotRow::Mode]).compare(cell(row.cells[SpotRow::Mode]), Qt::CaseInsensitive) == 0 &&
            cell(r.cells[SpotRow::Band]).compare(cell(row.cells[SpotRow::Band]), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Inserts, duplicates, live spots into unsorted and sorted lists, aging, removals, writes through a
// row, shortening, clearing, copies and moves, one after the other on the same list: after each,
// every probe (calls, modes and bands in other letter cases and with blanks, the Kelvin sign, both
// trimming rules) finds the row a plain walk finds.
TEST(SpotRows, TheIndexFindsTheRowAPlainWalkFinds) {
    const QStringList calls = {"K1ABC", "k1abc ", " DL1XYZ", "JA1AAA", QString(QChar(0x212A)) + "1ABC", "VK2ZZ"};
    const QStringList modes = {"CW", "cw", " CW", "SSB"};
    const QStringList bands = {"20m", "20M", "20m ", "40m"};
    unsigned seed = 11;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    auto row = [&](int minutesAgo) {
        SpotRow r = spot(calls[int(next() % calls.size())], minutesAgo,
                         QString::number(14000 + int(next() % 50), 'f', 1));
        r.cells[SpotRow::Mode] = modes[int(next() % modes.size())];
        r.cells[SpotRow::Band] = bands[int(next() % bands.size())];
        r.cells[SpotRow::DxDe] = QString::number(next());
        return r;
    };
    auto many = [&](int n, const std::function<void(SpotList&, const SpotRow&)>& put) {
        return [&, n, put](SpotList& l) {
            for (int i = 0; i < n; ++i)
                put(l, row(int(next() % 200)));
        };
    };
    auto sorted = [](int column, int direction) {
        return [column, direction](SpotList& l) {
            l.SortedColumn = column;
            l.ColumnSortDirection = direction;
            l.Settle();
        };
    };
    const struct Step {
        const char* what;
        std::function<void(SpotList&)> apply;
    } steps[] = {
        {"appended, duplicates kept", many(120, [](SpotList& l, const SpotRow& r) { l.Append(r); })},
        {"live spots into the unsorted list",
         many(120, [](SpotList& l, const SpotRow& r) { SpotRows::EnterLive(l, r, false); })},
        {"sorted by frequency", sorted(SpotRow::Qrg, 1)},
        {"live spots into rows in order",
         many(120, [](SpotList& l, const SpotRow& r) { SpotRows::EnterLive(l, r, false); })},
        {"sorted by call, descending", sorted(SpotRow::DxCall, -1)},
        {"live spots with the pointer in the window",
         many(60, [](SpotList& l, const SpotRow& r) { SpotRows::EnterLive(l, r, true); })},
        {"aged: the rows past 120 minutes gone", [](SpotList& l) { SpotRows::RecalcTimes(l, kNow); }},
        {"sorted by age", [](SpotList& l) { SpotRows::SortByAge(l, true); }},
        {"every third row removed",
         [](SpotList& l) {
             for (size_t i = l.rows.size(); i-- > 0;)
                 if (i % 3 == 0) l.rows.erase(l.rows.cbegin() + std::ptrdiff_t(i));
         }},
        {"a call and a band written through the rows",
         [](SpotList& l) {
             l.rows[2].cells[SpotRow::DxCall] = QStringLiteral("JA1AAA");
             l.rows.front().cells[SpotRow::Band] = QStringLiteral("40m");
         }},
        {"entered at the top and appended", many(40, [](SpotList& l, const SpotRow& r) {
             l.SortedColumn = SpotRow::Qrg;
             l.ColumnSortDirection = 1;
             l.Enter(r);
             l.rows.push_back(r);
         })},
        {"shortened, the last taken off, lengthened",
         [](SpotList& l) {
             l.rows.resize(l.rows.size() / 2);
             l.rows.pop_back();
             l.rows.resize(l.rows.size() + 3);
         }},
        {"copied and moved back",
         [](SpotList& l) {
             SpotList copy = l;
             l = SpotList();
             l = std::move(copy);
         }},
        {"cleared", [](SpotList& l) { l.rows.clear(); }},
        {"live spots after the clearing",
         many(80, [](SpotList& l, const SpotRow& r) { SpotRows::EnterLive(l, r, false); })},
    };
    SpotList l;
    for (const Step& step : steps) {
        step.apply(l);
        int found = 0;
        for (const QString& call : calls)
            for (const QString& mode : modes)
                for (const QString& band : bands)
                    for (bool trimAll : {false, true}) {
                        SpotRow probe;
                        probe.cells[SpotRow::DxCall] = call;
                        probe.cells[SpotRow::Mode] = mode;
                        probe.cells[SpotRow::Band] = band;
                        const int expected = plainScan(l, probe, trimAll);
                        found += expected >= 0;
                        ASSERT_EQ(l.FindSame(probe, trimAll), expected)
                            << step.what << ": " << call.toStdString() << "/" << mode.toStdString() << "/"
                            << band.toStdString() << (trimAll ? " trimmed" : "");
                    }
        // Each step but the clearing leaves rows to be found.
        if (!l.rows.empty()) {
            EXPECT_GT(found, 0) << step.what;
        }
    }
}

} // namespace
