// The layout files: every key round trip, the readers' defaults and readings, what a save keeps.
#include "common/prefs/plist.h"
#include "logbook/qsl/LabelLayout.h"
#include "logbook/qsl/tests/QslTestSupport.h"
#include "testing/TestSession.h"

#include <QFileInfo>
#include <QProcess>

#include <limits>

#include <gtest/gtest.h>

using namespace LabelLayout;

namespace {

// A layout in which every key differs from its default.
Layout changedLayout() {
    // The kind is left unset here because WriteFile derives it from the Keys value; same()
    // therefore leaves it out of the comparison. A new setting needs a changed value here too, or
    // the round trip can't show that it was lost.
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
    // A comma text must come back letter for letter; turning it into a number on the way would
    // show here.
    l.labelMargin = "12,7";
    l.toRadio.top = "7 px";
    l.toRadio.align = 0;
    l.toRadio.bold = false;
    l.toRadio.italic = true;
    l.toRadio.fontSize = 13;
    l.toRadio.font = "Monaco";
    l.toRadioPrintManager = false;
    l.isGlad.print = false;
    l.isGlad.text = "Hello";
    l.isGlad.top = "-3 px";
    l.isGlad.align = 2;
    l.isGlad.bold = true;
    l.isGlad.italic = false;
    l.isGlad.fontSize = 4;
    l.isGlad.font = "Courier";
    l.header.print = false;
    l.header.top = "31 px";
    l.header.align = 0;
    l.header.bold = true;
    l.header.italic = true;
    l.header.underline = false;
    l.header.fontSize = 5;
    l.header.font = "Monaco";
    l.qso1Top = "41 px";
    l.qso2Top = "81 px";
    l.qsoLines = 8;
    l.tnxQSO.print = false;
    l.tnxQSO.text = "Tnx";
    l.tnxQSO.top = "93 px";
    l.tnxQSO.align = 2;
    l.tnxQSO.bold = true;
    l.tnxQSO.italic = true;
    l.tnxQSO.fontSize = 6;
    l.tnxQSO.font = "";
    l.rig.print = false;
    l.rig.top = "99 px";
    l.rig.align = 1;
    l.rig.bold = true;
    l.rig.italic = true;
    l.rig.fontSize = 7;
    l.rig.font = "Helvetica";
    return l;
}

// Every key alike; the kind aside.
bool same(const Layout& a, const Layout& b) {
    // Giving the copy b's kind lets the type's own == compare the remaining fields, so a field
    // that == covers needs no extra line here.
    Layout kindless = a;
    kindless.kind = b.kind;
    return kindless == b;
}

} // namespace

TEST(LabelLayout, everyKeyRoundTripsAndAFullLayoutHolds57Keys) {
    TestSession s;
    const Layout written = changedLayout();
    ASSERT_TRUE(WriteFile(CurrentFile(), written, Keys::Full));
    EXPECT_TRUE(CurrentFile().endsWith("/Talvor/org.talvor.QSL-Label.plist"));
    plist p(CurrentFile());
    // The 57 are the kind, the version and the 55 values set in changedLayout(). A new key changes
    // this count.
    EXPECT_EQ(p.root->count(), 57);
    EXPECT_EQ(p.root->GetString("Talvor"), "PaperAndLabel");
    EXPECT_EQ(p.root->GetInteger("Version"), 1);
    // Lengths are stored as text and list choices as integers, so the type of a key is part of the
    // file format and is checked apart from its value.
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
    // The label's own size is no sheet key, so a paper template leaves it out.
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
             // Rows and columns are list indexes, one less than the count: index 7 means 8 rows.
             // An index outside its list gives the default and not the nearest entry, so 20 reads
             // as 7 and -1 columns as 2.
             EXPECT_EQ(l.rows, 7);
             EXPECT_EQ(l.unit, 0);
             EXPECT_EQ(l.rig.fontSize, 1);
             EXPECT_EQ(l.columns, 2);
         }},
        {"stored texts as stored", "<key>LabelMargin</key><string>12,7</string><key>IsGladTop</key><string>-3 px</string>",
         [](const Layout& l) {
             EXPECT_EQ(l.labelMargin, "12,7");
             // The text keeps its comma, but the point reading stops there, so "12,7" counts as
             // 12.
             EXPECT_EQ(int(PointReading(l.labelMargin)), 12);
             EXPECT_EQ(PositionReading(l.isGlad.top), -3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is written anew for each case, so nothing of the case before can reach the
        // reader.
        writeText(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + c.dict +
                            "\n</dict>\n</plist>\n");
        c.check(ReadFile(file));
        // WriteFile adds a Version key and these dictionaries have none, so its appearance would
        // reveal a save.
        EXPECT_FALSE(readBytes(file).contains("Version")) << "a reader never saves";
    }
    // No file at all: the default layout, and no file is made.
    QString error;
    // A missing file is reported through error, yet the caller still gets a usable layout.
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
        // Unlike PointReading, this reading follows the locale, so the comma is a decimal sign
        // here and "8,5" isn't cut to 8.
        EXPECT_DOUBLE_EQ(SystemReading("8,5"), 8.5);
        EXPECT_EQ(SystemFormat(1234.5, 1), "1234,5") << "no group separator";
        EXPECT_EQ(SystemFormatShort(8.268), "8,268");
        EXPECT_EQ(SystemFormatShort(11.0), "11");
    }
    // Layouts store the index of a font size and not the size: 10 stands for 16 points and 13 for
    // 22, so the two can't be swapped.
    EXPECT_EQ(FontSizeIndex2FontSize(10), 16);
    EXPECT_EQ(FontSizeIndex2FontSize(13), 22);
}

TEST(LabelLayout, numbersNoPageCanHoldReadAsTheirDefaults) {
    TestSession s;
    const QString file = s.xdg.path("huge.plist");
    const QByteArray endless(400, '9'); // beyond any double: an infinite reading
    struct Case {
        const char* name;
        QByteArray dict;
        std::function<void(Layout&)> kept; // what the reading keeps of the file
    };
    // The limit is 14400 points in either direction. In millimetres, 6000 is about 17008 points
    // and is refused, while 5000 is about 14173 and is kept; a label height of -14401 misses by
    // one.
    const Case cases[] = {
        {"label margin", "<key>LabelMargin</key><string>99999999999</string>", {}},
        {"gaps", "<key>HorGap</key><string>99999999999</string><key>VertGap</key><string>-99999999999</string>"
                 "<key>LeftGap</key><string>" + endless + "</string><key>UpperGap</key><string>-" + endless + "</string>",
         {}},
        {"paper", "<key>PaperWidth</key><string>99999999999</string><key>PaperHeigth</key><string>6000</string>", {}},
        {"paper in inches", "<key>Unit</key><integer>1</integer><key>PaperWidth</key><string>201</string>"
                            "<key>RightGap</key><string>199.5</string>",
         [](Layout& l) {
             // In inches the limit is 14400 / 72 = 200, so 201 falls back and 199.5 stays.
             l.unit = 1;
             l.paperWidth = "8.268"; // A4's width, in the file's unit
             l.paperHeigth = "11.693"; // the missing key's 297 would be inches too
             l.rightGap = "199.5";
         }},
        {"label sizes", "<key>LabelWidth</key><integer>2147483647</integer><key>LabelHeigth</key><integer>-14401</integer>",
         {}},
        {"positions", "<key>ToRadioTop</key><string>99999999999 px</string><key>QSO2Top</key><string>-99999999999 px</string>"
                      "<key>RigTop</key><string>" + endless + " px</string>",
         {}},
        {"the largest page's lengths are kept", "<key>LabelMargin</key><string>14400</string>"
                                                "<key>IsGladTop</key><string>-14400 px</string>"
                                                "<key>LowerGap</key><string>5000</string>",
         [](Layout& l) { l.labelMargin = "14400"; l.isGlad.top = "-14400 px"; l.lowerGap = "5000"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + c.dict +
                            "\n</dict>\n</plist>\n");
        Layout expected;
        // Without a kept function the expected layout stays the plain default.
        if (c.kept) c.kept(expected);
        EXPECT_TRUE(same(ReadFile(file), expected));
        if (!c.kept) {
            // Only the cases that fall back completely are read again as paper templates, since
            // there the default layout is the right result whichever keys are read.
            EXPECT_TRUE(same(ReadFile(file, Keys::Paper), Layout())) << "a paper template reads the same";
        }
    }
    // The second argument is the fallback for a refused position; the limit itself still counts as
    // valid, so -14400 is taken.
    EXPECT_EQ(PositionReading("99999999999 px", 23), 23);
    EXPECT_EQ(PositionReading("-14400 px", 23), -14400);
    // NaN compares false with every number, so a check that only asks whether a value is too large
    // or too small would let it through.
    EXPECT_EQ(WholePoints(std::numeric_limits<double>::quiet_NaN(), 7), 7);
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
    // The file holds PaperWidth as a real and the layout as a text, so the save has to replace the
    // old entry and not leave a second one or the old type.
    l.paperWidth = "200";
    ASSERT_TRUE(WriteFile(binary, l, Keys::Full));
    EXPECT_TRUE(readBytes(binary).startsWith("bplist"));
    // No neighbour with this suffix may be left behind after a successful save.
    EXPECT_FALSE(QFileInfo::exists(binary + " temp"));
    QProcess util;
    // A separate tool reads the binary file back, so the check doesn't lean on the project's own
    // plist reader.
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
    // The parent in this path is a plain file, so creating anything below it fails whatever rights
    // the user has.
    EXPECT_FALSE(WriteFile(junk + "/x.plist", l, Keys::Full, &error));
    EXPECT_FALSE(error.isEmpty());
}
