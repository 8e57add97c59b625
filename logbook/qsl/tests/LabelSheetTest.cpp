// The sheet geometry: label sizes, the preview's limits and rectangles, the size texts.
#include "logbook/qsl/LabelPicker.h"
#include "logbook/qsl/LabelSheet.h"
#include "logbook/qsl/tests/QslTestSupport.h"

#include <gtest/gtest.h>

using namespace LabelSheet;

TEST(LabelSheet, labelSizesOfKnownSheets) {
    struct Case {
        const char* name;
        Sheet sheet;
        int width, height; // points, to the nearest
        int rects;
    };
    // A third value of 0 means margins and gaps in millimetres, 1 means inches; paper sizes are in
    // points either way. For the default A4 sheet, two 5 mm margins take 28.35 points, so a label
    // is (841 - 28.35) / 8 = 101.58 points high, 102 in the table.
    const Case cases[] = {
        {"default A4", {595, 841, 0, 8, 3, 0, 0, 5, 5, 0, 0}, 198, 102, 24},
        {"1 x 1 without margins", {595, 841, 0, 1, 1, 0, 0, 0, 0, 0, 0}, 595, 841, 1},
        {"6 x 15", {595, 841, 0, 15, 6, 0, 0, 0, 0, 0, 0}, 99, 56, 90},
        {"Avery L7160", {595, 841, 0, 7, 3, 7.25, 7.25, 15.15, 15.15, 2.5, 0}, 180, 108, 21},
        {"Avery 5160", {612, 792, 1, 10, 3, 0.1875, 0.1875, 0.5, 0.5, 0.125, 0}, 189, 72, 30},
        {"margins wider than the paper", {595, 841, 0, 8, 3, 150, 150, 5, 5, 0, 0}, -85, 102, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // LabelSize hands a negative result on: two 150 mm margins take 850.4 points, giving (595
        // - 850.4) / 3 = -85.1. PreviewRects answers such a sheet with an empty list.
        const QSizeF size = LabelSize(c.sheet);
        EXPECT_EQ(qRound(size.width()), c.width);
        EXPECT_EQ(qRound(size.height()), c.height);
        EXPECT_EQ(PreviewRects(c.sheet).size(), c.rects);
    }
    EXPECT_NEAR(LabelSize({595, 841, 0, 8, 3, 0, 0, 5, 5, 0, 0}).width(), 198.33, 0.01);
}

TEST(LabelSheet, previewLimitsRectanglesAndTexts) {
    EXPECT_TRUE(FitsPreview({690, 960}));
    EXPECT_FALSE(FitsPreview({691, 960}));
    EXPECT_FALSE(FitsPreview({690, 961}));

    // Column by column, each from top to bottom, at a third of the size.
    const QList<QRect> rects = PreviewRects({595, 841, 0, 8, 3, 0, 0, 5, 5, 0, 0});
    ASSERT_EQ(rects.size(), 24);
    // Positions come from the unrounded sizes and lose their fraction. The second label starts at
    // (14.17 + 101.58) / 3 = 38.58, hence 38, although the first one's top and height add up to
    // 37.
    EXPECT_EQ(rects[0], QRect(0, 4, 66, 33));
    EXPECT_EQ(rects[1].topLeft(), QPoint(0, 38));
    EXPECT_EQ(rects[8].left(), 66);
    EXPECT_EQ(rects[16].left(), 132);
    EXPECT_EQ(rects[23], QRect(132, 241, 66, 33));

    ScopedLocale c(QLocale::c());
    EXPECT_EQ(SizeText(198.33, 0), "70");
    EXPECT_EQ(SizeText(101.58, 0), "36");
    EXPECT_EQ(SizeText(198.33, 1), "2.755");
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(SizeText(198.33, 1), "2,755");
}

TEST(LabelPicker, buttonsForTheSheetsLabels) {
    struct Case {
        int rows, columns;
        int count;
        QSize size;
        QPoint fourth, last;
    };
    const Case cases[] = {
        {8, 3, 24, {53, 28}, {25, 69}, {145, 273}},
        {15, 6, 90, {24, 12}, {115, 35}, {175, 287}},
        {1, 1, 1, {170, 263}, {}, {25, 35}},
        {0, 3, 24, {53, 28}, {25, 69}, {145, 273}}, // a damaged layout: the default sheet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows * 10 + c.columns);
        // Buttons run row by row, unlike the preview's rectangles, so a label's index differs
        // between the two lists. With three columns the fourth button opens the second row, at 35
        // + 34 = 69.
        const QList<QRect> r = LabelPicker::ButtonRects(c.rows, c.columns);
        ASSERT_EQ(r.size(), c.count);
        EXPECT_EQ(r[0].size(), c.size);
        // The 1 x 1 sheet has a single button, so index 3 would lie outside its list.
        if (c.count >= 4) {
            EXPECT_EQ(r[3].topLeft(), c.fourth);
        }
        EXPECT_EQ(r.last().topLeft(), c.last);
    }
}
