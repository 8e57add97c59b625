// The counter without a window: summary letters, list cells, the grid under each rule and the
// award totals.
#include "logbook/search/DXCCStatistics.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using Cells = std::set<std::pair<int, int>>; // (column, row)

// A 48-letter status from (band index, mode class, letter) triples, "." elsewhere.
QString status(std::initializer_list<std::tuple<int, int, char>> letters) {
    QString s = QStringLiteral("... ").repeated(12);
    for (const auto& [band, modeClass, letter] : letters)
        s[4 * (band - 1) + modeClass - 1] = QLatin1Char(letter);
    return s;
}

Cells cellsWhere(const DXCCStatistics& d, bool confirmedTable) {
    Cells out;
    for (int b = 0; b < DXCCStatistics::kColumns; ++b)
        for (int c = 0; c < DXCCStatistics::kRows; ++c) {
            const int n = confirmedTable ? d.confirmed(b, c) : d.worked(b, c);
            EXPECT_LE(n, 1) << "one country adds at most 1 at " << b << "," << c;
            if (n) out.insert({b, c});
        }
    return out;
}

// The example country: "L" on 160m CW, "P" on 80m CW, "W" on 20m Digi.
const QString kExample = status({{1, 1, 'L'}, {2, 1, 'P'}, {5, 2, 'W'}});

} // namespace

TEST(DXCCStatistics, SummaryAndCellOfAStatus) {
    const struct {
        QString status;
        QString summary;
        QString cell;
    } cases[] = {
        // No status: nine blanks.
        {"", "...", QString(9, ' ')},
        // Nothing worked: the summary's blanks are doubled too (69 characters).
        {status({}), "...", QString(9, ' ') + QStringLiteral("...  ").repeated(12)},
        // An "L" on one band and a "P" on another give "X"; one "W" gives "W".
        {kExample, "XW.", " XW.  L..  P..  ...  ...  .W.  ...  ...  ...  ...  ...  ...  ...  "},
        {status({{3, 3, 'X'}}), "..X", QString()},
        {status({{3, 1, 'L'}, {4, 1, 'W'}}), "L..", QString()},
        {status({{3, 2, 'P'}, {7, 2, 'W'}}), ".P.", QString()},
        {status({{12, 3, 'W'}}), "..W", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        EXPECT_EQ(DXCCStatistics::Summary(c.status), c.summary);
        const QString cell = DXCCStatistics::Cell(c.status);
        if (!c.cell.isNull()) {
            EXPECT_EQ(cell, c.cell);
        }
        if (!c.status.isEmpty() && c.summary != "...") {
            EXPECT_EQ(cell.size(), 66);
        }
    }
}

TEST(DXCCStatistics, TheExampleCountryUnderEachRule) {
    const Cells workedAll = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {5, 0}, {5, 2}};
    const struct {
        int rule;
        Cells confirmed;
    } cases[] = {
        {DXCCStatistics::PaperOnly, {{0, 0}, {0, 1}, {2, 0}, {2, 1}}},
        {DXCCStatistics::LotwOnly, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {DXCCStatistics::Either, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        DXCCStatistics d(c.rule);
        d.Add(kExample);
        EXPECT_EQ(cellsWhere(d, false), workedAll);
        EXPECT_EQ(cellsWhere(d, true), c.confirmed);
    }
}

TEST(DXCCStatistics, WhichLettersConfirmUnderWhichRule) {
    const struct {
        char letter;
        bool worked, paper, lotw, either;
    } cases[] = {
        {'X', true, true, true, true},     {'P', true, true, false, true},
        {'L', true, false, true, true},    {'W', true, false, false, false},
        {'.', false, false, false, false}, {' ', false, false, false, false},
        {'x', false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        const QChar l = QLatin1Char(c.letter);
        EXPECT_EQ(DXCCStatistics::Worked(l), c.worked);
        EXPECT_EQ(DXCCStatistics::Confirms(l, DXCCStatistics::PaperOnly), c.paper);
        EXPECT_EQ(DXCCStatistics::Confirms(l, DXCCStatistics::LotwOnly), c.lotw);
        EXPECT_EQ(DXCCStatistics::Confirms(l, DXCCStatistics::Either), c.either);
    }
}

// Award totals: band-countries over fixed band sets, slots over 9 bands x 3 classes; 2m and 70cm
// only in the grid.
TEST(DXCCStatistics, AwardTotals) {
    const struct {
        const char* what;
        std::vector<QString> countries;
        std::array<int, 12> awards; // 5W 5C 6W 6C 9W 9C 10W 10C WARCW WARCC SlotW SlotC
    } cases[] = {
        {"every HF band confirmed in every class, and 6m",
         {status({{1, 1, 'X'}, {1, 2, 'X'}, {1, 3, 'X'}, {2, 1, 'X'}, {2, 2, 'X'}, {2, 3, 'X'},
                  {3, 1, 'X'}, {3, 2, 'X'}, {3, 3, 'X'}, {4, 1, 'X'}, {4, 2, 'X'}, {4, 3, 'X'},
                  {5, 1, 'X'}, {5, 2, 'X'}, {5, 3, 'X'}, {6, 1, 'X'}, {6, 2, 'X'}, {6, 3, 'X'},
                  {7, 1, 'X'}, {7, 2, 'X'}, {7, 3, 'X'}, {8, 1, 'X'}, {8, 2, 'X'}, {8, 3, 'X'},
                  {9, 1, 'X'}, {9, 2, 'X'}, {9, 3, 'X'}, {10, 1, 'X'}})},
         {5, 5, 6, 6, 9, 9, 10, 10, 3, 3, 27, 27}},
        {"30m phone counts as a slot and for WARC",
         {status({{4, 3, 'W'}})},
         {0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
        {"2m and 70cm only: no award", {status({{11, 3, 'X'}, {12, 1, 'X'}})}, {}},
        {"two countries on 20m, one confirmed on paper, the other by LoTW",
         {status({{5, 1, 'P'}}), status({{5, 1, 'L'}, {5, 3, 'W'}})},
         {2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DXCCStatistics d(DXCCStatistics::Either);
        for (const QString& s : c.countries)
            d.Add(s);
        EXPECT_EQ(d.Awards(), c.awards);
    }
    DXCCStatistics only2m;
    only2m.Add(status({{11, 3, 'W'}}));
    EXPECT_EQ(only2m.worked(0, 0), 1);
    EXPECT_EQ(only2m.worked(11, 3), 1);
    EXPECT_EQ(only2m.worked(0, 3), 1);
}

// Over a mixed set of countries: worked counts do not depend on the rule, confirmed never exceed
// worked, and a column or row of all bands or classes covers each of its cells.
TEST(DXCCStatistics, TablesKeepTheirInvariantsUnderEveryRule) {
    const std::vector<QString> countries = {
        kExample,
        status({{3, 3, 'X'}, {9, 2, 'L'}}),
        status({{11, 1, 'P'}}),
        status({}),
        QString(),
        status({{4, 3, 'W'}, {6, 1, 'P'}, {8, 2, 'L'}}),
        "X", // a short status counts what it holds
    };
    std::vector<DXCCStatistics> byRule;
    for (int rule : {0, 1, 2}) {
        DXCCStatistics d(rule);
        for (const QString& s : countries)
            d.Add(s);
        byRule.push_back(d);
    }
    for (const DXCCStatistics& d : byRule)
        for (int b = 0; b < 13; ++b)
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(d.worked(b, c), byRule[0].worked(b, c));
                EXPECT_LE(d.confirmed(b, c), d.worked(b, c));
                EXPECT_GE(d.worked(0, c), d.worked(b, c));
                EXPECT_GE(d.worked(b, 0), d.worked(b, c));
                EXPECT_GE(d.confirmed(0, 0), d.confirmed(b, c));
                EXPECT_LE(d.worked(0, 0), 5);
            }
    EXPECT_EQ(byRule[0].worked(0, 0), 5); // the empty and the all-dots statuses count nothing
    EXPECT_EQ(byRule[0].worked(1, 1), 2); // the short status "X" is 160m CW
}
