#include "logbook/cluster/ClusterMacro.h"

#include <gtest/gtest.h>

namespace {

ClusterMacro::Values sample() {
    ClusterMacro::Values v;
    v.Call = QStringLiteral("JA1XYZ");
    v.QRG = QStringLiteral("14025.0");
    v.RST = QStringLiteral("579");
    v.Note = QStringLiteral("tnx");
    v.Manager = QStringLiteral("  W3HNK ");
    v.DXLocator = QStringLiteral("PM95uq");
    v.LastCall = QStringLiteral("VP8ABC");
    v.LastQRG = QStringLiteral("7005.5");
    v.LastRST = QStringLiteral("599");
    v.LastNote = QStringLiteral("last");
    v.LastManager = QStringLiteral("EA5XX");
    v.LastLocator = QStringLiteral("GD18ab");
    return v;
}

TEST(ClusterMacroExpand, PlaceholdersAndMarker) {
    struct Case {
        const char* macro;
        const char* text;
        bool send;
    };
    const Case cases[] = {
        {"show/dx/10 %tx", "show/dx/10", true},
        {"show/wwv  %TX", "show/wwv", true},
        {"%QRG %Call %TX", "14025.0 JA1XYZ", true},
        {"%qrg %call", "14025.0 JA1XYZ", false},
        {"dx %Call %QRG %RST %Note %Manager", "dx JA1XYZ 14025.0 579 tnx via W3HNK", false},
        {"%DXLocator", "PM95", false},
        {"%LastCall %LastQRG %LastRST %LastNote %LastManager", "VP8ABC 7005.5 599 last via EA5XX", false},
        {"%LastDXLocator6 %LastDXLocator4 %LastDXLocator", "GD18ab GD18 GD18", false},
        {"100%", "100%", false},
        {"%Unknown stays", "%Unknown stays", false},
        {"a %TX b %tx", "a  b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.macro);
        const auto r = ClusterMacro::Expand(QString::fromUtf8(c.macro), sample());
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        EXPECT_EQ(r.send, c.send);
    }
}

// What the operator typed into QSO fields is inserted once as it stands: never read as a
// placeholder or marker, never a second command line.
TEST(ClusterMacroExpand, ValuesCannotInject) {
    struct Case {
        const char* note;
        const char* text;
        bool send;
    };
    const Case cases[] = {
        {"%LastCall", "note: %LastCall", false},
        {"%TX", "note: %TX", false},
        {"%tx", "note: %tx", false},
        {"x\r\nbye\r\n", "note: xbye", false},
        {"a\x1b[2Jb\x7f", "note: a[2Jb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ClusterMacro::Values v = sample();
        v.Note = QString::fromUtf8(c.note);
        const auto r = ClusterMacro::Expand(QStringLiteral("note: %Note"), v);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        EXPECT_EQ(r.send, c.send);
    }
}

TEST(ClusterMacroExpand, EmptySourcesLeaveNothing) {
    const auto r = ClusterMacro::Expand(QStringLiteral("[%Manager][%LastManager][%Call]"), {});
    EXPECT_EQ(r.text, QStringLiteral("[][][]"));
}

TEST(ClusterMacroQrg, Choice) {
    struct Case {
        const char* name;
        QString qrg;
        bool rtty;
        QString mode, rx, edit;
        QString expected;
    };
    const Case cases[] = {
        {"transceiver", "14025.0", false, "CW", "", "7000", "14025.0"},
        {"digital window, PSK", "14070.0", true, "PSK31", "14070.153", "", "14070.2"},
        {"digital window, RTTY with separators", "14080.0", true, "rtty", "14'083,456", "", "14083.5"},
        {"digital window, CW mode", "14025.0", true, "CW", "14070.153", "", "14025.0"},
        {"digital window, low receive frequency", "14070.0", true, "PSK", "1799", "", "14070.0"},
        {"no transceiver frequency", "", false, "CW", "", "3525", "3525"},
        {"below 100", "99.9", false, "CW", "", "3525", "3525"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClusterMacro::ChooseQRG(c.qrg, c.rtty, c.mode, c.rx, c.edit), c.expected);
    }
    EXPECT_EQ(ClusterMacro::ChooseLastQRG("7005.5", "3525"), "7005.5");
    EXPECT_EQ(ClusterMacro::ChooseLastQRG("", "3525"), "3525");
}

} // namespace
