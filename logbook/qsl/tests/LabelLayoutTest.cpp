// The layout files: every key round trip, the readers' defaults and readings, what a save keeps.
#include "common/prefs/plist.h"
#include "logbook/qsl/LabelLayout.h"
#include "logbook/qsl/tests/QslTestSupport.h"
#include "testing/TestSession.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace LabelLayout;

namespace {

// A layout in which every key differs from its default.
Layout changedLayout() {
    Layout l;
    l.unit = 1;
    l.paperWidth = "8.5";
    l.paperHeigth = "11";
    l.labelWidth = 189;
    l.labelHeigth = 72;
    l.rows = 9;
    l.columns = 1;
    l.vertGap = "0.1";
    l.horGap = "0.125";
    l.leftGap = "0.1875";
    l.rightGap = "0.2";
    l.upperGap = "0.5";
    l.lowerGap = "0.4";
    l.labelMargin = "12,7";
    l.toRadioTop = "7 px";
    l.toRadioAlign = 0;
    l.toRadioBold = false;
    l.toRadioItalic = true;
    l.toRadioFontSize = 13;
    l.toRadioFont = "Monaco";
    l.toRadioPrintManager = false;
    l.isGladPrint = false;
    l.isGladText = "Hello";
    l.isGladTop = "-3 px";
    l.isGladAlign = 2;
    l.isGladBold = true;
    l.isGladItalic = false;
    l.isGladFontSize = 4;
    l.isGladFont = "Courier";
    l.headerPrint = false;
    l.headerTop = "31 px";
    l.headerAlign = 0;
    l.headerBold = true;
    l.headerItalic = true;
    l.headerUnderline = false;
    l.headerFontSize = 5;
    l.headerFont = "Monaco";
    l.qso1Top = "41 px";
    l.qso2Top = "81 px";
    l.qsoLines = 8;
    l.tnxQSOPrint = false;
    l.tnxQSOText = "Tnx";
    l.tnxQSOTop = "93 px";
    l.tnxQSOAlign = 2;
    l.tnxQSOBold = true;
    l.tnxQSOItalic = true;
    l.tnxQSOFontSize = 6;
    l.tnxQSOFont = "";
    l.rigPrint = false;
    l.rigTop = "99 px";
    l.rigAlign = 1;
    l.rigBold = true;
    l.rigItalic = true;
    l.rigFontSize = 7;
    l.rigFont = "Helvetica";
    return l;
}

bool same(const Layout& a, const Layout& b) {
    auto tie = [](const Layout& l) {
        return std::tuple(l.unit, l.paperWidth, l.paperHeigth, l.labelWidth, l.labelHeigth, l.rows, l.columns,
                          l.vertGap, l.horGap, l.leftGap, l.rightGap, l.upperGap, l.lowerGap, l.labelMargin,
                          l.toRadioTop, l.toRadioAlign, l.toRadioBold, l.toRadioItalic, l.toRadioFontSize,
                          l.toRadioFont, l.toRadioPrintManager, l.isGladPrint, l.isGladText, l.isGladTop,
                          l.isGladAlign, l.isGladBold, l.isGladItalic, l.isGladFontSize, l.isGladFont);
    };
    auto tie2 = [](const Layout& l) {
        return std::tuple(l.headerPrint, l.headerTop, l.headerAlign, l.headerBold, l.headerItalic, l.headerUnderline,
                          l.headerFontSize, l.headerFont, l.qso1Top, l.qso2Top, l.qsoLines, l.tnxQSOPrint,
                          l.tnxQSOText, l.tnxQSOTop, l.tnxQSOAlign, l.tnxQSOBold, l.tnxQSOItalic, l.tnxQSOFontSize,
                          l.tnxQSOFont, l.rigPrint, l.rigTop, l.rigAlign, l.rigBold, l.rigItalic, l.rigFontSize,
                          l.rigFont);
    };
    return tie(a) == tie(b) && tie2(a) == tie2(b);
}

} // namespace

TEST(LabelLayout, everyKeyRoundTripsAndAFullLayoutHolds57Keys) {
    TestSession s;
    const Layout written = changedLayout();
    ASSERT_TRUE(WriteFile(CurrentFile(), written, Keys::Full));
    EXPECT_TRUE(CurrentFile().endsWith("/Talvor/org.talvor.QSL-Label.plist"));
    plist p(CurrentFile());
    EXPECT_EQ(p.root->count(), 57);
    EXPECT_EQ(p.root->GetString("Talvor"), "PaperAndLabel");
    EXPECT_EQ(p.root->GetInteger("Version"), 1);
    EXPECT_EQ(p.root->GetType("LabelMargin"), "string");
    EXPECT_EQ(p.root->GetType("Rows"), "integer");
    EXPECT_EQ(p.root->GetType("RigPrint"), "boolean");
    EXPECT_TRUE(same(ReadFile(CurrentFile()), written));

    // A paper-only template holds the kind, the version and the 12 sheet keys.
    const QString paper = s.xdg.path("paper.plist");
    ASSERT_TRUE(WriteFile(paper, written, Keys::Paper));
    plist q(paper);
    EXPECT_EQ(q.root->count(), 14);
    EXPECT_EQ(q.root->GetString("Talvor"), "LabelFormat");
    EXPECT_FALSE(q.root->Exists("LabelWidth"));
}

TEST(LabelLayout, readersTakeDefaultsAndReadNumbersFromTheStart) {
    TestSession s;
    const QString file = s.xdg.path("t.plist");
    struct Case {
        const char* name;
        QByteArray dict;
        std::function<void(const Layout&)> check;
    };
    const Case cases[] = {
        {"only the kind", "<key>Talvor</key><string>paperandlabel</string>",
         [](const Layout& l) { EXPECT_TRUE(same(l, Layout())); EXPECT_EQ(l.kind, "paperandlabel"); }},
        {"PaperHeight is not the height", "<key>PaperHeight</key><string>100</string>",
         [](const Layout& l) { EXPECT_EQ(l.paperHeigth, "297"); }},
        {"indexes outside their lists", "<key>Rows</key><integer>20</integer><key>Unit</key><integer>5</integer>"
                                        "<key>RigFontSize</key><integer>30</integer><key>Columns</key><integer>-1</integer>",
         [](const Layout& l) {
             EXPECT_EQ(l.rows, 7);
             EXPECT_EQ(l.unit, 0);
             EXPECT_EQ(l.rigFontSize, 1);
             EXPECT_EQ(l.columns, 2);
         }},
        {"stored texts as stored", "<key>LabelMargin</key><string>12,7</string><key>IsGladTop</key><string>-3 px</string>",
         [](const Layout& l) {
             EXPECT_EQ(l.labelMargin, "12,7");
             EXPECT_EQ(int(PointReading(l.labelMargin)), 12);
             EXPECT_EQ(PositionReading(l.isGladTop), -3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + c.dict +
                            "\n</dict>\n</plist>\n");
        c.check(ReadFile(file));
        EXPECT_FALSE(readBytes(file).contains("Version")) << "a reader never saves";
    }
    // No file at all: the default layout, and no file is made.
    QString error;
    EXPECT_TRUE(same(ReadFile(s.xdg.path("none.plist"), Keys::Full, &error), Layout()));
    EXPECT_TRUE(error.endsWith("none.plist does not exist"));
    EXPECT_FALSE(QFileInfo::exists(s.xdg.path("none.plist")));
    EXPECT_EQ(KindOf(s.xdg.path("none.plist")), "");

    // Readings of number texts.
    EXPECT_DOUBLE_EQ(PointReading("12.5mm"), 12.5);
    EXPECT_DOUBLE_EQ(PointReading("0,5"), 0);
    EXPECT_DOUBLE_EQ(PointReading("abc"), 0);
    EXPECT_DOUBLE_EQ(PointReading("-20"), -20);
    EXPECT_EQ(MakeWithDot("8,5"), "8.5");
    EXPECT_EQ(MakeWithDot("1,2,3"), "1.2.3");
    {
        ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_DOUBLE_EQ(SystemReading("8,5"), 8.5);
        EXPECT_EQ(SystemFormat(1234.5, 1), "1234,5") << "no group separator";
        EXPECT_EQ(SystemFormatShort(8.268), "8,268");
        EXPECT_EQ(SystemFormatShort(11.0), "11");
    }
    EXPECT_EQ(FontSizeIndex2FontSize(10), 16);
    EXPECT_EQ(FontSizeIndex2FontSize(13), 22);
}

TEST(LabelLayout, aSaveKeepsOtherKeysTheBinaryFlavourAndReplacesKeysOfAnotherType) {
    TestSession s;
    const QString xml = s.xdg.path("in.xml");
    writeText(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                   "<key>Extra</key><string>kept</string>\n<key>PaperWidth</key><real>210.5</real>\n"
                   "</dict>\n</plist>\n");
    const QString binary = s.xdg.path("layout.plist");
    ASSERT_TRUE(toBinary(xml, binary));
    Layout l;
    l.paperWidth = "200";
    ASSERT_TRUE(WriteFile(binary, l, Keys::Full));
    EXPECT_TRUE(readBytes(binary).startsWith("bplist"));
    EXPECT_FALSE(QFileInfo::exists(binary + " temp"));
    QProcess util;
    util.start("plistutil", {"-i", binary, "-f", "xml"});
    ASSERT_TRUE(util.waitForFinished(20000));
    const QByteArray text = util.readAllStandardOutput();
    EXPECT_TRUE(text.contains("<string>kept</string>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<key>PaperWidth</key>\n\t<string>200</string>")) << text.toStdString();

    // A confirmed target that holds no settings becomes a layout file.
    const QString junk = s.xdg.path("junk.plist");
    writeText(junk, "just some text\n");
    ASSERT_TRUE(WriteFile(junk, l, Keys::Paper));
    EXPECT_EQ(KindOf(junk), "LabelFormat");
    // An unwritable place is reported.
    QString error;
    EXPECT_FALSE(WriteFile(junk + "/x.plist", l, Keys::Full, &error));
    EXPECT_FALSE(error.isEmpty());
}
