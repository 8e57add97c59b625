#include "cartelle/CountryLists.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <memory>

using namespace cartelle;

namespace {

struct Lists {
    std::unique_ptr<ListModel> dxcc{newListDXCC(nullptr)}, prefix{newListPrefix(nullptr)},
        calls{newListCalls(nullptr)}, area{newListArea(nullptr)};
    CountryLists all() { return {dxcc.get(), prefix.get(), calls.get(), area.get(), {}}; }
};

using Rows = QList<QStringList>;

void fill(ListModel& m, const Rows& rows) {
    m.DeleteAllRows();
    for (const QStringList& r : rows)
        m.AddRow(r);
}

QList<int> marked(const ListModel& m) {
    QList<int> rows;
    for (int r = 0; r < m.RowCount(); ++r)
        if (m.IsMarked(r)) rows << r;
    return rows;
}

} // namespace

TEST(SaveChecks, TheFirstFailingCheckMarksItsRowsAndNamesItsPage) {
    const Rows countries = {{"DL"}, {"F"}};
    const struct Case {
        const char* what;
        Rows dxcc, prefix, calls, area;
        int failed;
        QList<int> marks; // in the failed check's list
        int lastRow;
    } cases[] = {
        {"all sound, keys in any case", countries, {{"DL", "dl", "2000-01-01", "2030-12-31"}}, {{"DL1A", "f", "2001-01-01", "2001-01-01"}}, {{"Dl", "Area"}}, 0, {}, -1},
        {"no countries: every prefix row", {}, {{"DL", "DL", "a", "b"}, {"F", "F", "a", "b"}}, {}, {}, 1, {0, 1}, 1},
        {"a call's country, only after the prefixes pass", countries, {{"DL", "XX", "a", "b"}}, {{"DL1A", "XX"}}, {}, 1, {0}, 0},
        {"a full call's country", countries, {}, {{"DL1A", "DL"}, {"DL2A", "YY"}, {"DL3A", "F"}}, {}, 2, {1}, 1},
        {"an area's country", countries, {}, {}, {{"F", "a"}, {"ZZ", "b"}}, 3, {1}, 1},
        {"dates: equal pass, reversed and empty Until fail, empty From passes", countries,
         {{"A", "DL", "2012-05-01", "2012-05-01"}, {"B", "DL", "2012-05-01", "2012-04-30"}, {"C", "DL", "2012-05-01", ""}, {"D", "DL", "", "2012-01-01"}},
         {}, {}, 4, {1, 2}, 2},
        {"two identical prefix rows", countries, {{"DL", "DL", "2000-01-01", "2001-01-01"}, {"DL", "DL", "2000-01-01", "2001-01-01"}}, {}, {}, 5, {0, 1}, 0},
        {"periods touching on one day, dl and DL", countries, {{"dl", "DL", "2000-01-01", "2005-06-30"}, {"F", "F", "2000-01-01", "2030-12-31"}, {"DL", "DL", "2005-06-30", "2009-01-01"}}, {}, {}, 5, {0, 2}, 0},
        {"A above B passes", countries, {{"DL", "DL", "2000-01-01", "2030-12-31"}, {"DL", "DL", "2010-01-01", "2011-01-01"}}, {}, {}, 0, {}, -1},
        {"B above A", countries, {{"DL", "DL", "2010-01-01", "2011-01-01"}, {"DL", "DL", "2000-01-01", "2030-12-31"}}, {}, {}, 5, {0, 1}, 0},
        {"full calls: dates", countries, {}, {{"K1A", "DL", "2012-02-01", "2012-01-01"}}, {}, 6, {0}, 0},
        {"full calls twice for a date", countries, {}, {{"K1A", "DL", "2012-01-01", "2012-12-31"}, {"K1B", "DL", "2012-01-01", "2012-12-31"}, {"k1a", "F", "2012-06-01", "2013-01-01"}}, {}, 7, {0, 2}, 0},
    };
    for (const Case& c : cases) {
        Lists l;
        fill(*l.dxcc, c.dxcc);
        fill(*l.prefix, c.prefix);
        fill(*l.calls, c.calls);
        fill(*l.area, c.area);
        CountryLists all = l.all();
        const SaveCheckResult r = RunSaveChecks(all);
        EXPECT_EQ(r.failed, c.failed) << c.what;
        if (r.failed == 0) continue;
        EXPECT_EQ(marked(*r.list), c.marks) << c.what;
        EXPECT_EQ(r.lastRow, c.lastRow) << c.what;
        const int tab = r.failed == 3 ? 3 : (r.failed == 2 || r.failed >= 6) ? 2 : 1;
        EXPECT_EQ(r.tab, tab) << c.what;
    }
}

TEST(SaveChecks, AMarkStaysUntilItsCheckRunsAgainAndFindsTheRowSound) {
    Lists l;
    fill(*l.dxcc, {{"DL"}});
    fill(*l.prefix, {{"DL", "XX", "a", "b"}});
    fill(*l.calls, {{"DL1A", "YY", "a", "b"}});
    CountryLists all = l.all();
    EXPECT_EQ(RunSaveChecks(all).failed, 1);
    l.calls->SetMarkQuiet(0, true); // a mark of an earlier run: its check does not run now
    l.prefix->SetCell(0, 1, "DL");
    EXPECT_EQ(RunSaveChecks(all).failed, 2);
    EXPECT_FALSE(l.prefix->IsMarked(0));
    EXPECT_TRUE(l.calls->IsMarked(0));
    l.calls->SetCell(0, 1, "dl");
    EXPECT_EQ(RunSaveChecks(all).failed, 0);
    EXPECT_FALSE(l.calls->IsMarked(0));
}

// The grouped overlap test marks the rows that the walk over every pair marks, and leaves the same
// last row for the scroll position.
TEST(SaveChecks, TheGroupedOverlapTestMarksWhatEveryPairWouldMark) {
    QRandomGenerator rng(47);
    const QStringList calls = {"A1", "a1", "B2", "C3", "c3", "D4"};
    auto day = [&rng] { return QStringLiteral("2000-%1-01").arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0')); };
    for (int round = 0; round < 200; ++round) {
        Lists l;
        fill(*l.dxcc, {{"DL"}});
        Rows rows;
        const int n = 2 + rng.bounded(12);
        for (int i = 0; i < n; ++i) {
            QString from = day(), until = day();
            if (from > until) std::swap(from, until);
            rows << QStringList{calls[rng.bounded(calls.size())], "DL", from, until};
        }
        fill(*l.calls, rows);
        CountryLists all = l.all();
        const SaveCheckResult r = RunSaveChecks(all);

        QList<bool> expect(n, false);
        int last = -1;
        for (int i = 0; i + 1 < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                if (rows[i][0].compare(rows[j][0], Qt::CaseInsensitive) != 0) continue;
                auto within = [&](const QString& d) { return d >= rows[j][2] && d <= rows[j][3]; };
                if (within(rows[i][2]) || within(rows[i][3])) {
                    expect[i] = expect[j] = true;
                    last = i;
                }
            }
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(l.calls->IsMarked(i), expect[i]) << "round " << round << " row " << i;
        ASSERT_EQ(r.failed, last >= 0 ? 7 : 0);
        if (last >= 0) {
            ASSERT_EQ(r.lastRow, last) << "round " << round;
        }
    }
}
