// Zones and locators by call area.
#include "common/records/DXCC.h"

#include <gtest/gtest.h>

namespace {

QString s(const char* t) {
    return QString::fromLatin1(t);
}

TEST(Areas, UsaCanadaAustralia) {
    EXPECT_EQ(DXCC::GetWCQ(s("W6ABC")), 3);
    EXPECT_EQ(DXCC::GetWITU(s("W6ABC")), 6);
    EXPECT_EQ(DXCC::GetWLocator(s("W6ABC")), s("CM98HF"));
    EXPECT_EQ(DXCC::GetWCQ(s("W1ABC/4")), 5);
    EXPECT_EQ(DXCC::GetWLocator(s("W1ABC/4")), s("EM85AA"));
    EXPECT_EQ(DXCC::GetWITU(s("K0ABC")), 7);

    EXPECT_EQ(DXCC::GetVECQ(s("VO1ABC")), 5);
    EXPECT_EQ(DXCC::GetVEITU(s("VO1ABC")), 9);
    EXPECT_EQ(DXCC::GetVELocator(s("vo1abc")), s("GN28RX"));
    EXPECT_EQ(DXCC::GetVELocator(s("VY0ABC")), s("EP14FL"));
    EXPECT_EQ(DXCC::GetVECQ(s("VE0ABC")), 99);
    EXPECT_EQ(DXCC::GetVEITU(s("VE0ABC")), 0);
    EXPECT_EQ(DXCC::GetVELocator(s("VE0ABC")), s("EO22QD"));
    EXPECT_EQ(DXCC::GetVELocator(s("VA3ABC")), s("EO70BK"));

    EXPECT_EQ(DXCC::GetVKCQ(s("VK6ABC")), 29);
    EXPECT_EQ(DXCC::GetVKITU(s("VK6ABC")), 58);
    EXPECT_EQ(DXCC::GetVKCQ(s("VK2ABC")), 30);
    EXPECT_EQ(DXCC::GetVKITU(s("VK2ABC")), 59);
    EXPECT_EQ(DXCC::GetVKITU(s("VK8ABC")), 55);
    EXPECT_EQ(DXCC::GetVKCQ(s("VK4ABC")), 30);
}

TEST(Areas, Russia) {
    struct Case {
        const char* call;
        qint32 cq;
        qint32 itu;
        const char* locator;
    };
    // Asiatic Russia
    const Case asia[] = {
        {"UA0YAB", 23, 32, "OO22LL"}, {"UA9SAB", 16, 30, "LO84LL"}, {"RA0AAB", 18, 32, "OO22LL"},
        {"UA0GAB", 19, 99, "NO15LL"}, {"UA8TAB", 17, 32, "OO22LL"}, {"UA0HAB", 18, 22, "OP04LL"},
        {"UA0KAB", 19, 26, "RP84LL"}, {"UA9XAB", 17, 20, "LP51LL"}, {"UA9JAB", 17, 21, "MP80LL"},
        {"UA9OAB", 18, 31, "NO15LL"}, {"UA0ZAB", 19, 35, "QO93LL"}, {"UA0CAB", 19, 34, "PN78LL"},
    };
    for (const Case& c : asia) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(DXCC::GetUA9CQ(s(c.call)), c.cq);
        const qint32 itu = DXCC::GetUA9ITU(s(c.call));
        EXPECT_EQ(itu, c.itu);
        EXPECT_EQ(DXCC::GetUA9Locator(itu), s(c.locator));
    }
    // European Russia
    const Case europe[] = {
        {"UA1NAB", 0, 19, "KP71LL"}, {"UA1PAB", 0, 20, "LP67LL"}, {"UA1AAB", 0, 29, "KO85LL"},
        {"UA4HAB", 0, 30, "LO66LL"}, {"UA4QAB", 0, 30, "LO66LL"}, {"UA4AAB", 0, 29, "KO85LL"},
        {"R9FAB", 0, 20, "LP67LL"},  {"UA3ABC", 0, 29, "KO85LL"},
    };
    for (const Case& c : europe) {
        SCOPED_TRACE(c.call);
        const qint32 itu = DXCC::GetUAITU(s(c.call));
        EXPECT_EQ(itu, c.itu);
        EXPECT_EQ(DXCC::GetUALocator(itu), s(c.locator));
    }
    EXPECT_EQ(DXCC::GetUA9CQ(s("ua0yab")), 23);
}

} // namespace
