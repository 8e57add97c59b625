// The band map's one entry rule, on plain lists: update in place or append, then one sort.
#include "logbook/cluster/BandMapEntry.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <deque>
#include <string>
#include <vector>

namespace {

// The lists under test hold this local struct instead of DxSpot. Enter and SortByFrequency must
// therefore be templates that reach the entry through its member names, so a member they use has
// to keep its name here.
struct Spot {
    QString callsign;
    double qrg = 0;
    QString datetime;
    int xband = 0;
    QColor spotcolor;
    int x = 0, y = 0;
    QString fullspot;
};

// Position and colour keep their defaults. The default time "t" is no date, which does no harm in
// the cases that leave it, because show() does not print the time.
Spot spot(const char* call, double qrg, int band, const char* line = "", const char* when = "t") {
    Spot s;
    s.callsign = QString::fromLatin1(call);
    s.qrg = qrg;
    s.xband = band;
    s.fullspot = QString::fromLatin1(line);
    s.datetime = QString::fromLatin1(when);
    return s;
}

// "CALL@qrg[line]" per entry, in list order.
std::string show(const std::vector<Spot>& dx) {
    std::string out;
    // QString::number gives six significant digits by default, so 14025 prints whole but 14025.55
    // would be rounded. Every entry ends with a blank, which is why the expected texts do too.
    for (const Spot& s : dx)
        out += s.callsign.toStdString() + "@" + QString::number(s.qrg).toStdString() +
               (s.fullspot.isEmpty() ? "" : "[" + s.fullspot.toStdString() + "]") + " ";
    return out;
}

struct Step {
    Spot spot;
    BandMapEntry::Fullspot fullspot;
    // Expected return of Enter: true for a new entry, false for an update in place.
    bool appended;
};

struct Case {
    const char* name;
    std::vector<Spot> before;
    std::vector<Step> steps;
    // True in the cases where at least one step appends. The sort runs once after all steps, as
    // for a batch, so a case of updates alone shows the order Enter itself leaves.
    bool sortAfter;
    std::string after;
};

} // namespace

TEST(BandMapEntry, RuleCases) {
    using F = BandMapEntry::Fullspot;
    // A call written with a Kelvin sign, which equals "K" without letter case.
    Spot kelvin = spot("K1ABC", 14025, 5);
    // Set directly because spot() reads its text as Latin-1, one byte a character, and U+212A does
    // not fit in a byte.
    kelvin.callsign = QChar(0x212A) + QStringLiteral("1ABC");
    // An entry matches when the call, compared without letter case, and the band are both equal;
    // the frequency plays no part. In the batch case EE5E at 3510 is appended, then EE5E at 3520
    // finds it and only moves it, leaving one entry at 3520.
    const std::vector<Case> cases{
        {"calls of another length, first letter or later letter are passed by",
         {spot("K1AB", 14021, 5), spot("J1ABC", 14022, 5), spot("K1ABD", 14023, 5)},
         {{spot("k1abc", 14025, 5), F::Replace, true}},
         true,
         "K1AB@14021 J1ABC@14022 K1ABD@14023 k1abc@14025 "},
        {"a first letter in the other case and a first digit are the same call",
         {spot("k1abc", 14025, 5), spot("9a1a", 14026, 5)},
         {{spot("K1ABC", 14030, 5), F::Replace, false}, {spot("9A1A", 14031, 5), F::Replace, false}},
         false,
         "k1abc@14030 9a1a@14031 "},
        {"a Kelvin sign first is a K", {kelvin}, {{spot("k1abc", 14030, 5), F::Replace, false}}, false,
         kelvin.callsign.toStdString() + "@14030 "},
        {"an empty call finds the empty entry", {spot("", 14025, 5)}, {{spot("", 14030, 5), F::Replace, false}},
         false, "@14030 "},
        {"first entry", {}, {{spot("K1ABC", 14025, 5), F::Replace, true}}, true, "K1ABC@14025 "},
        {"same call other case same band updates, call text kept",
         {spot("K1ABC", 14025, 5)},
         {{spot("k1abc", 14030, 5), F::Replace, false}},
         false,
         "K1ABC@14030 "},
        {"same call on another band is a second entry",
         {spot("K1ABC", 14025, 5)},
         {{spot("K1ABC", 7010, 3), F::Replace, true}},
         true,
         "K1ABC@7010 K1ABC@14025 "},
        {"an update that moves past another entry leaves the order until the next append",
         {spot("AA1A", 14010, 5), spot("BB2B", 14020, 5)},
         {{spot("AA1A", 14030, 5), F::Replace, false}},
         false,
         "AA1A@14030 BB2B@14020 "},
        {"the next append sorts both",
         {spot("AA1A", 14030, 5), spot("BB2B", 14020, 5)},
         {{spot("CC3C", 14015, 5), F::Replace, true}},
         true,
         "CC3C@14015 BB2B@14020 AA1A@14030 "},
        {"replace takes the new line, an empty one empties it",
         {spot("DX1X", 21020, 7, "DX de X: 21020 DX1X")},
         {{spot("DX1X", 21021, 7), F::Replace, false}},
         false,
         "DX1X@21021 "},
        {"keep leaves the received line",
         {spot("DX1X", 21020, 7, "line")},
         {{spot("DX1X", 21022, 7), F::Keep, false}},
         false,
         "DX1X@21022[line] "},
        {"two entries of one call in one batch give one entry at the later frequency",
         {},
         {{spot("EE5E", 3510, 2), F::Keep, true}, {spot("EE5E", 3520, 2), F::Keep, false}},
         true,
         "EE5E@3520 "},
        {"equal frequencies keep their order",
         {spot("ZZ9Z", 7000, 3)},
         {{spot("AA0A", 7000, 3), F::Keep, true}},
         true,
         "ZZ9Z@7000 AA0A@7000 "},
        {"the first of two equal entries is the one updated",
         {spot("FF6F", 10110, 4), spot("FF6F", 10120, 4)},
         {{spot("FF6F", 10105, 4), F::Keep, false}},
         false,
         "FF6F@10105 FF6F@10120 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Spot> dx = c.before;
        // The second list holds the frequency of each entry at the same index. Enter and
        // SortByFrequency get both lists and have to keep them in step.
        std::vector<double> sorts;
        for (const Spot& s : dx)
            sorts.push_back(s.qrg);
        for (const Step& st : c.steps)
            EXPECT_EQ(BandMapEntry::Enter(dx, sorts, st.spot, st.fullspot), st.appended);
        if (c.sortAfter) BandMapEntry::SortByFrequency(dx, sorts);
        EXPECT_EQ(show(dx), c.after);
        // An assertion that ends the test, because the loop below indexes sorts by the size of dx.
        ASSERT_EQ(sorts.size(), dx.size());
        for (std::size_t i = 0; i < dx.size(); ++i)
            EXPECT_EQ(sorts[i], dx[i].qrg) << i;
    }
}

TEST(BandMapEntry, UpdateKeepsPositionAndTakesTimeAndColour) {
    // A deque here and vectors elsewhere: the rule must not rely on one container type.
    std::deque<Spot> dx{spot("K1ABC", 14025, 5, "line", "2024-01-01 10:00:00")};
    // Values other than the 0 that the incoming spot carries, so an update that copied the
    // position as well would show.
    dx[0].x = 40;
    dx[0].y = 7;
    dx[0].spotcolor = QColor(20, 115, 40);
    std::deque<double> sorts{14025};
    // The incoming line is empty, so the old "line" can survive only through Keep; under Replace
    // it would be emptied.
    Spot s = spot("K1ABC", 14026, 5, "", "2024-01-01 11:00:00");
    s.spotcolor = BandMapEntry::GreyInLog();
    EXPECT_FALSE(BandMapEntry::Enter(dx, sorts, s, BandMapEntry::Fullspot::Keep));
    EXPECT_EQ(dx[0].x, 40);
    EXPECT_EQ(dx[0].y, 7);
    EXPECT_EQ(dx[0].datetime, "2024-01-01 11:00:00");
    EXPECT_EQ(dx[0].spotcolor, QColor(129, 129, 129));
    EXPECT_EQ(dx[0].fullspot, "line");
}

TEST(BandMapEntry, ListsOutOfStepAreRealignedFromTheEntries) {
    std::vector<Spot> dx{spot("AA1A", 14020, 5), spot("BB2B", 14010, 5)};
    std::vector<double> sorts{14020}; // one short
    // Appending 14000 to the short list would give two frequencies for three entries. The result
    // has all three, including the 14010 that was missing, so they are taken from the entries
    // again.
    EXPECT_TRUE(BandMapEntry::Enter(dx, sorts, spot("CC3C", 14000, 5), BandMapEntry::Fullspot::Keep));
    BandMapEntry::SortByFrequency(dx, sorts);
    EXPECT_EQ(show(dx), "CC3C@14000 BB2B@14010 AA1A@14020 ");
    EXPECT_EQ(sorts, (std::vector<double>{14000, 14010, 14020}));
}

// The offset is in minutes and is subtracted: 00:30:05 on 1 March less 60 is 23:30:05 on 29
// February in a leap year, while -120 moves the clock two hours forward. The last case crosses a
// year.
TEST(BandMapEntry, EntryTimeIsTheLocalClockMovedByTheOffset) {
    const QDateTime local(QDate(2024, 3, 1), QTime(0, 30, 5));
    EXPECT_EQ(BandMapEntry::EntryTime(local, 60), "2024-02-29 23:30:05");
    EXPECT_EQ(BandMapEntry::EntryTime(local, -120), "2024-03-01 02:30:05");
    EXPECT_EQ(BandMapEntry::EntryTime(local, 0), "2024-03-01 00:30:05");
    EXPECT_EQ(BandMapEntry::EntryTime(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), -1),
              "2024-01-01 00:00:59");
}

// Reading skips a leading blank, accepts a sign and stops at the first character that no longer
// fits, so "1.2.3" gives 1.2. Text without a number at its start gives 0 and not an error.
TEST(BandMapEntry, LeadingNumberOfAFrequencyText) {
    const std::vector<std::pair<const char*, double>> cases{
        {"14025.5", 14025.5}, {" 7010", 7010}, {"14025kHz", 14025}, {"1.2.3", 1.2}, {"", 0},
        {"abc", 0},           {"-", 0},        {"+3.5", 3.5},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(BandMapEntry::LeadingNumber(QString::fromLatin1(text)), value) << text;
}
