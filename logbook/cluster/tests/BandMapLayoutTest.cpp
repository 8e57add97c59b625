// The band map's geometry: scale, placement, hit boxes, clicks, the mark, scrolling, lifetime and
// the table order, against the band plan's default edges.
#include "logbook/cluster/BandMapLayout.h"

#include "common/records/DXCC.h"

#include <gtest/gtest.h>

using namespace BandMapLayout;

namespace {

// Band 5 is 20 m, the band most tests here lay out. The position stays 0 until Place or the test
// sets it.
DxSpot spot(const char* call, double qrg, int band = 5) {
    DxSpot s;
    s.callsign = call;
    s.qrg = qrg;
    s.xband = band;
    return s;
}

// Entries 1 and 4 of a band's row are its outer edges. BandRange widens them to the 10 kHz grid:
// 18068 to 18168 becomes origin 18060 and span 110.
Range bandRange(int band) {
    return BandRange(DXCC::Defaultqrg[band][1], DXCC::Defaultqrg[band][4]);
}

} // namespace

TEST(BandMapLayout, ScaleOfTheBands) {
    struct Case {
        const char* name;
        int band, ppk;
        // Height is span times ppk plus 20, so 350 * 3 + 20 = 1070. For 10 m at 40 ppk that would
        // be 68020, and the cap of 32760 applies.
        int origin, span, height;
        // The scale starts at pixel 10. The second label is 10 kHz on at 3 ppk, 10 + 10 * 3 = 40,
        // and 5 kHz on at 15 ppk, 10 + 5 * 15 = 85.
        int firstLabelledKHz, secondLabelY; // the second labelled tick
    };
    const Case cases[] = {
        {"20 m at 3 ppk: labels every 30 pixels", 5, 3, 14000, 350, 1070, 14000, 40},
        {"20 m at 15 ppk: every 5 kHz labelled", 5, 15, 14000, 350, 5270, 14000, 85},
        {"17 m: origin and end on the 10 kHz grid", 6, 3, 18060, 110, 350, 18060, 40},
        {"10 m at 40 ppk: capped layer", 9, 40, 28000, 1700, 32760, 28000, 210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Range r = bandRange(c.band);
        EXPECT_EQ(r.origin, c.origin);
        EXPECT_EQ(r.span, c.span);
        EXPECT_EQ(LayerHeight(r, c.ppk), c.height);
        const std::vector<Tick> ticks = Ticks(r, c.ppk, 0, LayerHeight(r, c.ppk));
        ASSERT_GE(ticks.size(), 3u);
        EXPECT_EQ(ticks[0].y, 10);
        EXPECT_TRUE(ticks[0].isLong && ticks[0].labelled);
        EXPECT_EQ(ticks[0].kHz, c.firstLabelledKHz);
        // Collected apart because at low resolutions an unlabelled short tick stands between two
        // labels, so the second label is not ticks[1].
        std::vector<Tick> labelled;
        for (const Tick& t : ticks)
            if (t.labelled) labelled.push_back(t);
        EXPECT_EQ(labelled[1].y, c.secondLabelY);
        // The short ticks between carry labels only from 15 ppk up.
        EXPECT_FALSE(ticks[1].isLong);
        EXPECT_EQ(ticks[1].labelled, c.ppk >= 15);
        // Nothing below the layer's last row.
        EXPECT_LT(ticks.back().y, LayerHeight(r, c.ppk) + 14);
    }
    // 20 m at 3 ppk: the last label is 14350 and the axis ends at 1060.
    const std::vector<Tick> all = Ticks(bandRange(5), 3, 0, 1070);
    EXPECT_EQ(all.back().kHz, 14350);
    EXPECT_EQ(all.back().y, 1060);
    // 10 m at 40 ppk ends about 818 kHz above the origin.
    const std::vector<Tick> capped = Ticks(bandRange(9), 40, 32000, 32760);
    // The last row is (32760 - 10) / 40 = 818.75 kHz above the origin; the extra 1 allows for the
    // fraction.
    EXPECT_LE(capped.back().kHz, 28000 + 818 + 1);
    // Only the rows asked for: a view in the middle of a long band.
    const std::vector<Tick> middle = Ticks(bandRange(9), 40, 20000, 20400);
    ASSERT_FALSE(middle.empty());
    // 400 rows at 40 ppk cover 10 kHz. With a tick every 5 kHz that is two or three, and the bound
    // leaves room for some just outside the view.
    EXPECT_LE(middle.size(), 6u);
}

TEST(BandMapLayout, SubBandBarsOnlyUpTo10Metres) {
    double edges17[4] = {18068, 18110, 18130, 18168};
    const std::vector<Bar> bars = SubBands(6, edges17, 18060, 3);
    ASSERT_EQ(bars.size(), 3u);
    // Bars use the same scale as the ticks: 8 kHz above the origin is 8 * 3 + 10 = 34.
    EXPECT_EQ(bars[0].y1, (18068 - 18060) * 3 + 10);
    EXPECT_EQ(bars[0].colour, QColor(0, 150, 100));
    EXPECT_EQ(bars[1].colour, QColor(200, 130, 0));
    EXPECT_EQ(bars[2].colour, QColor(0, 0, 255));
    EXPECT_EQ(bars[2].y2, (18168 - 18060) * 3 + 10);
    double edges6[4] = {50080, 50150, 51000, 51000};
    EXPECT_TRUE(SubBands(10, edges6, 50080, 3).empty());
    EXPECT_TRUE(SubBands(11, edges6, 50080, 3).empty());
    // The same edges that give nothing on bands 10 and 11 give three bars on band 9, so the band
    // number decides. The last bar counts although it runs from 51000 to 51000.
    EXPECT_EQ(SubBands(9, edges6, 50080, 3).size(), 3u);
}

TEST(BandMapLayout, PlacementColumnsEdgesAndOrder) {
    struct Case {
        const char* name;
        std::vector<double> qrgs;
        int ppk, width;
        // Column n starts at 60 * n + 20, so 80, 140, 200. A column is shared once the spots are
        // far enough apart in pixels: 3 kHz at 4 ppk is 12 and enough, 1 kHz at 10 ppk is 10 and
        // not.
        std::vector<int> xs; // per spot in list order; -1: beyond the right edge
        bool edgeLines;
    };
    const Case cases[] = {
        {"3 kHz at 4 ppk share a column", {14010, 14013}, 4, 280, {80, 80}, false},
        {"2 kHz at 4 ppk: second column", {14010, 14012}, 4, 280, {80, 140}, false},
        {"1 kHz apart share from 15 ppk", {14010, 14011}, 15, 280, {80, 80}, false},
        {"1 kHz apart at 10 ppk do not", {14010, 14011}, 10, 280, {80, 140}, false},
        {"a 200-pixel window: the third column is beyond", {14010, 14010.5, 14011}, 4, 200, {80, 140, -1}, true},
        {"out of list order after an update: placed by frequency", {14013, 14010, 14011}, 4, 280, {80, 80, 140},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DxSpot> dx;
        for (std::size_t i = 0; i < c.qrgs.size(); ++i)
            dx.push_back(spot("K1ABC", c.qrgs[i]));
        const Placement p = Place(dx, 5, 14000, c.ppk, c.ppk, c.width);
        EXPECT_EQ(p.edgeLines, c.edgeLines);
        // A spot beyond the right edge still gets its mark, so the count equals that of the spots
        // on the band.
        ASSERT_EQ(p.marks.size(), c.qrgs.size());
        for (std::size_t i = 0; i < c.qrgs.size(); ++i) {
            if (c.xs[i] < 0) {
                EXPECT_EQ(dx[i].x, 0) << i; // kept what it had
            } else {
                EXPECT_EQ(dx[i].x, c.xs[i]) << i;
                // 14010 at 4 ppk gives 10 * 4 + 10 + 5 = 55, five pixels below its point on the
                // scale.
                EXPECT_EQ(dx[i].y, Pixel((c.qrgs[i] - 14000) * c.ppk + 10 + 5)) << i;
            }
        }
        // The marks run down the map.
        for (std::size_t i = 1; i < p.marks.size(); ++i)
            EXPECT_LE(p.marks[i - 1].tickY, p.marks[i].tickY);
    }
    // Other bands are neither drawn nor moved.
    std::vector<DxSpot> mixed{spot("A1A", 7010, 3), spot("B1B", 14010)};
    // No column starts at 999, so the value can only remain if Place leaves the spot alone.
    mixed[0].x = 999;
    const Placement p = Place(mixed, 5, 14000, 3, 3, 280);
    ASSERT_EQ(p.marks.size(), 1u);
    EXPECT_EQ(mixed[0].x, 999);
}

TEST(BandMapLayout, TheHundredthColumnIsAlwaysFree) {
    // 100 spots at one frequency: 99 columns fill, the 100th and 101st both go to column 100.
    std::vector<DxSpot> dx;
    for (int i = 0; i < 101; ++i)
        dx.push_back(spot("X", 14010));
    // Wide enough for column 100, so here the column limit decides and not the window's edge.
    const Placement p = Place(dx, 5, 14000, 3, 3, 7000);
    EXPECT_EQ(dx[98].x, 60 * 99 + 20);
    EXPECT_EQ(dx[99].x, 6020);
    EXPECT_EQ(dx[100].x, 6020);
    // In a narrower window column 100 is only a ">".
    std::vector<DxSpot> narrow = dx;
    for (DxSpot& s : narrow)
        s.x = s.y = 0;
    // Column 100 starts at 6020, inside this window, but the 24 pixels left are too few for it to
    // fit.
    const Placement q = Place(narrow, 5, 14000, 3, 3, 6044);
    EXPECT_FALSE(q.marks[100].fits);
    EXPECT_TRUE(q.edgeLines);
}

TEST(BandMapLayout, HitBoxesAreOpenAndTheEarlierSpotWins) {
    std::vector<DxSpot> dx{spot("A1A", 14010), spot("B1B", 14011), spot("C1C", 7010, 3)};
    // Positions are set by hand because HitTest goes by the stored x and y. For A1A the box takes
    // X 81 to 136 and Y 35 to 44; the bounds 80, 137, 34 and 45 themselves miss.
    dx[0].x = 80, dx[0].y = 45;
    dx[1].x = 100, dx[1].y = 50; // overlapping A1A's box
    dx[2].x = 80, dx[2].y = 45;  // another band under the same place
    struct Case {
        int x, y, want;
    };
    const Case cases[] = {
        {81, 44, 0},   {80, 44, -1},  {137, 36, -1}, {136, 36, 0}, {81, 45, -1},
        {81, 34, -1},  {81, 35, 0},   {110, 44, 0},  {140, 49, 1}, {157, 49, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTest(dx, 5, c.x, c.y), c.want) << c.x << "," << c.y;
    // The result is an index into the whole list, not a count among the band's own spots.
    EXPECT_EQ(HitTest(dx, 3, 81, 44), 2);
    // Scrolled by -300: canvas Y 50 is layer Y 350.
    std::vector<DxSpot> far{spot("D1D", 14100)};
    far[0].x = 80, far[0].y = 355;
    EXPECT_EQ(HitTest(far, 5, 90, 50 - (-300)), 0);
}

TEST(BandMapLayout, ClickFrequencyAndMode) {
    // The inverse of the scale: pixel 19 less the margin of 10, divided by 3 ppk, is 3 kHz above
    // the origin. The next line shows that the band edge 18068 is first taken down to its origin
    // 18060.
    EXPECT_DOUBLE_EQ(ClickFrequency(14000, 3, 10 + 3 * 3), 14003);
    EXPECT_DOUBLE_EQ(ClickFrequency(18068, 4, 10), 18060);
    EXPECT_EQ(Khz(14003), "14003.0");
    struct Case {
        const char* m;
        const char* line;
        const char* field;
        const char* rig;
    };
    // The spot's line matters only for RTTY, where psk31 turns it into PSK; CW and LSB ignore it.
    // The form gets SSB for either sideband while the radio keeps USB or LSB.
    const Case cases[] = {
        {"CW", "psk", "CW", "CW"},        {"RTTY", "", "RTTY", "RTTY"}, {"RTTY", "DX de X: psk31 cq", "PSK31", "PSK"},
        {"USB", "", "SSB", "USB"},        {"LSB", "PSK", "SSB", "LSB"}, {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const ClickMode m = ModeFor(c.m, c.line);
        EXPECT_EQ(m.field, c.field) << c.m << " " << c.line;
        EXPECT_EQ(m.rig, c.rig) << c.m << " " << c.line;
    }
}

TEST(BandMapLayout, WheelKeepInViewAndMark) {
    // A long band: 5 pixels a step, never above 0; a short layer is pushed down to the positive bound.
    EXPECT_EQ(Wheel(0, 1, 475, 1070), -5);
    EXPECT_EQ(Wheel(0, -1, 475, 1070), 0);
    // The lower bound is view less layer less 130, here -725. For the 120-pixel layer below it is
    // 475 - 120 - 130 = 225, and being above 0 it wins over the upper bound.
    EXPECT_EQ(Wheel(0, 1000, 475, 1070), 475 - 1070 - 130);
    EXPECT_EQ(Wheel(0, 1, 475, 120), 225);
    EXPECT_EQ(Wheel(0, -3, 475, 120), 225);
    // A mark outside the view is brought to 15 pixels inside the nearer end: 421 - 15 - 1000 =
    // -594 at the bottom, 15 - 10 = 5 at the top. At offset -20 a mark at 100 shows at 80, so
    // nothing moves.
    EXPECT_EQ(KeepInView(0, 1000, 421), -594);
    EXPECT_EQ(KeepInView(0, 10, 421), 5);
    EXPECT_EQ(KeepInView(-20, 100, 421), -20);

    // 25.37 * 3 + 10 = 86.11 gives row 86. The label is the kHz within the current ten, to one
    // decimal: 14025.4 reads "5.4".
    const Marker a = MarkerOf(14025.37, 5, 14025.4, 5, 14000, 3, 1070);
    EXPECT_EQ(a.y, 86);
    EXPECT_EQ(a.x1, 42);
    EXPECT_TRUE(a.labelled);
    EXPECT_EQ(a.label, "5.4");
    const Marker none = MarkerOf(0, -1, 14030, 5, 14000, 3, 1070);
    EXPECT_EQ(none.y, 100);
    EXPECT_EQ(none.x1, 53);
    EXPECT_FALSE(none.labelled);
    // The first frequency lies on another band, so the second places the mark: 30 * 3 + 10 = 100.
    const Marker other = MarkerOf(7010, 3, 14030, 5, 14000, 3, 1070);
    EXPECT_EQ(other.y, 100);
    EXPECT_EQ(other.x1, 42);
    EXPECT_EQ(other.label, "0.0");
    EXPECT_FALSE(MarkerOf(145000, 11, 145000, 11, 144000, 3, 6020).labelled);
    EXPECT_TRUE(MarkerOf(50100, 10, 50100, 10, 50080, 3, 2000).labelled);
    // 1000 * 40 + 10 = 40010 lies below the capped layer, so the mark is held on its last row.
    EXPECT_EQ(MarkerOf(29000, 9, 29000, 9, 28000, 40, 32760).y, 32759);
}

TEST(BandMapLayout, LifetimeSweepAndStoredIndexes) {
    const QDateTime at(QDate(2024, 6, 1), QTime(12, 2, 30));
    // Both the offset and the lifetime are subtracted in minutes: 12:02:30 less 120 less 2 is
    // 10:00:30.
    EXPECT_EQ(CutOff(at, 120, 2), "2024-06-01 10:00:30");
    EXPECT_EQ(CutOff(QDateTime(QDate(2024, 1, 1), QTime(0, 1, 0)), 0, 2), "2023-12-31 23:59:00");
    std::vector<DxSpot> dx{spot("A", 1), spot("B", 2), spot("C", 3), spot("D", 4)};
    dx[0].datetime = "2024-06-01 10:00:29";
    dx[1].datetime = "2024-06-01 10:00:00";
    dx[2].datetime = "2024-06-01 10:00:30";
    dx[3].datetime = "2024-06-01 10:05:00";
    std::vector<double> sorts{1, 2, 3, 4};
    // Only entries older than the cut-off go: A and B are removed, while C, exactly at 10:00:30,
    // stays. Their frequencies leave sorts at the same indexes.
    EXPECT_EQ(Sweep(dx, sorts, CutOff(at, 120, 2)), 2);
    ASSERT_EQ(dx.size(), 2u);
    EXPECT_EQ(dx[0].callsign, "C");
    EXPECT_EQ(sorts, (std::vector<double>{3, 4}));
    EXPECT_EQ(LifetimeMinutes(0), 0);
    EXPECT_EQ(LifetimeMinutes(1), 2);
    EXPECT_EQ(LifetimeMinutes(7), 120);

    // A stored index the pop-up does not have takes the default; never a resolution of 0.
    EXPECT_EQ(ValidIndex(11, kPpkCount, 2), 2);
    EXPECT_EQ(ValidIndex(-1, kPpkCount, 2), 2);
    EXPECT_EQ(PpkOf(99), 3);
    EXPECT_EQ(PpkOf(10), 40);

    // Compared as numbers. As text "7001.0" would come after "14025.0", because 7 sorts after 1.
    EXPECT_EQ(CompareFrequency("7001.0", "14025.0"), -1);
    EXPECT_EQ(CompareFrequency("14025.0", "7001.0"), 1);
    EXPECT_EQ(CompareFrequency("7001.0", "7001.0"), 0);
}
