#include "common/ui/InputMask.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

TEST(InputMask, FitsTypedTextToTheMasksOfTheForms) {
    struct Case {
        const char* mask;
        const char* typed;
        bool ok;
        const char* result;
    };
    const Case cases[] = {
        {"99-99-9999", "01052007", true, "01-05-2007"},
        {"99-99-9999", "01-05-2007", true, "01-05-2007"},
        {"99-99-9999", "01-0", true, "01-0"},
        {"99-99-9999", "0a", false, "0"},
        {"99-99-9999", "010520071", false, "01-05-2007"},
        {"9999-99-99", "20070501", true, "2007-05-01"},
        {"####", "2344", true, "2344"},
        {"####", "23:4", false, "23"},
        {">&&&&&&&&&&&&&&&", "dl1abc/p", true, "DL1ABC/P"},
        {">&&&&&&&&&&&&&&&", "0123456789abcdefg", false, "0123456789ABCDE"},
        {">AA-999", "eu123", true, "EU-123"},
        {">AA-999", "e-1", false, "E"},
        {"###&##", "599", true, "599"},
        {"###&##", "599x12", true, "599x12"},
        {"##&##", "59+10", true, "59+10"},
        {"&&&&&", "-15dB", true, "-15dB"},
        {"##", "1a", false, "1"},
    };
    for (const Case& c : cases) {
        InputMask mask(c.mask);
        QString out;
        EXPECT_EQ(mask.conform(c.typed, &out), c.ok) << c.mask << " " << c.typed;
        EXPECT_EQ(out, QString(c.result)) << c.mask << " " << c.typed;
    }
    EXPECT_EQ(InputMask(">&&&&&&&&&&&&&&&&&&&").positions(), 19);
    EXPECT_EQ(InputMask(">AA-999").positions(), 6);
    EXPECT_TRUE(InputMask("99-99-9999").isComplete("01052007"));
    EXPECT_FALSE(InputMask("99-99-9999").isComplete("0105"));
}

TEST(InputMask, AMaskedFieldConvertsAndLimitsWhatIsTyped) {
    QLineEdit field;
    setFieldMask(&field, ">&&&&&&&&&&&&&&&");
    EXPECT_EQ(field.maxLength(), 15);
    QTest::keyClicks(&field, "dl1abc");
    EXPECT_EQ(field.text(), "DL1ABC");

    QLineEdit date;
    setFieldMask(&date, "99-99-9999", 10);
    QTest::keyClicks(&date, "01x052007");
    EXPECT_EQ(date.text(), "01-05-2007");
    EXPECT_EQ(fieldMask(&date), "99-99-9999");

    // Changing the mask (as a mode change does for the report fields) replaces the old one.
    QLineEdit rst;
    setFieldMask(&rst, "###&##");
    EXPECT_EQ(rst.maxLength(), 6);
    setFieldMask(&rst, "##&##");
    EXPECT_EQ(rst.maxLength(), 5);
    QTest::keyClicks(&rst, "59a12x");
    EXPECT_EQ(rst.text(), "59a12");
    setFieldMask(&rst, "");
    QTest::keyClicks(&rst, "zz");
    EXPECT_EQ(rst.text(), "59a12zz");
}
