#include "logbook/cluster/ClusterText.h"

#include <gtest/gtest.h>

namespace {

struct RouteCase {
    const char* name;
    QByteArray line;
    bool spot, wwv, ann;
    QByteArray talk;
    bool showDX;
};

// Which window gets each kind of node line (own call DL1ABC, six characters).
TEST(ClusterRouting, EachLineGoesWhereItBelongs) {
    const QByteArray me("DL1ABC");
    const RouteCase cases[] = {
        {"spot",
         "DX de K1TTT-#:   14025.0  JA1XYZ       CW 22 dB 25 WPM CQ       1231Z\r",
         true,
         false,
         false,
         {},
         false},
        {"spot lower case",
         "dx de ea5xx:      7005.0  VP8ABC       up 2                     0815Z\r",
         true,
         false,
         false,
         {},
         false},
        {"wwv",
         "WWV de W0MU <18>:   SFI=150, A=8, K=2, No Storms -> No Storms\r",
         false,
         true,
         false,
         {},
         false},
        {"wcy",
         "WCY de DK0WCY-1 <17> : K=2 expK=2 A=9 R=95 SFI=155 SA=eru GMF=qui Au=no\r",
         false,
         true,
         false,
         {},
         false},
        {"to all", "To ALL de G4ABC: contest this weekend\r", false, false, true, {}, false},
        {"to local", "To LOCAL de DB0XYZ: node restart at 1200z\r", false, false, true, {}, false},
        {"talk, 5-character sender", "DL1ABC de G4ABC: hello, are you qrv?\r", false, false, false, "G4ABC",
         false},
        {"talk, 6-character sender", "dl1abc de OH2ABC: hi\r", false, false, false, "OH2ABC", false},
        {"not talk, 7-character sender", "DL1ABC de OH2ABCD: hi\r", false, false, false, {}, false},
        {"not talk, another call", "DL2XYZ de G4ABC: hello\r", false, false, false, {}, false},
        {"node prompt", "DL1ABC de DB0SDX 19-Dec-2026 0712Z dxspider >\r", false, false, false, {}, false},
        {"sh/dx reply",
         " 14025.0  JA1XYZ      19-Dec-2026 0712Z  CW                   <K1TTT-#>\r",
         false,
         false,
         false,
         {},
         true},
        {"1799 is shown", "1799 is not a frequency line\r", false, false, false, {}, false},
        {"1800 is show-DX",
         "1800.5  VP8ABC       19-Dec-2026 0712Z                 <W1AW>\r",
         false,
         false,
         false,
         {},
         true},
        {"empty line", "\r", false, false, false, {}, false},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ClusterText::Route r = ClusterText::RouteLine(c.line, me);
        EXPECT_EQ(r.spot, c.spot);
        EXPECT_EQ(r.wwv, c.wwv);
        EXPECT_EQ(r.ann, c.ann);
        EXPECT_EQ(r.talkSender, c.talk);
        EXPECT_EQ(r.showDX, c.showDX);
    }
}

TEST(ClusterRouting, TalkNeedsAnOwnCall) {
    EXPECT_TRUE(ClusterText::TalkSender(" de G4ABC: hi\r", QByteArray()).isEmpty());
}

TEST(ClusterText, DecodesUtf8WhenValidElseLatin1) {
    EXPECT_EQ(ClusterText::Decode("Gr\xc3\xbc\xc3\x9f"
                                  "e"),
              QString::fromUtf8("Grüße"));
    EXPECT_EQ(ClusterText::Decode("Gr\xfc\xdf"
                                  "e"),
              QString::fromUtf8("Grüße"));
    EXPECT_EQ(ClusterText::Decode("plain"), QStringLiteral("plain"));
}

TEST(ClusterText, LeadingNumber) {
    EXPECT_DOUBLE_EQ(ClusterText::LeadingNumber("  14025.0 JA1"), 14025.0);
    EXPECT_DOUBLE_EQ(ClusterText::LeadingNumber("1799x"), 1799);
    EXPECT_DOUBLE_EQ(ClusterText::LeadingNumber("DX de"), 0);
    EXPECT_DOUBLE_EQ(ClusterText::LeadingNumber(""), 0);
}

} // namespace
