// The label designer as the operator meets it: opening on no file, the sample label's rules on
// its pixels and position labels, the sheet handlers, the page setup, templates, fonts, saving.
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/FormControls.h"
#include "logbook/app/Windows.h"
#include "logbook/qsl/LabelFonts.h"
#include "logbook/qsl/LabelPrinter.h"
#include "logbook/qsl/WinQSL_Layout.h"
#include "logbook/qsl/tests/QslTestSupport.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A designer opened in a session, with the C number format unless told otherwise.
struct Designer {
    // The member initialiser sets the locale before open() runs, so the window fills its fields in
    // that number format. Members die after the destructor's body, so the locale is also still in
    // force while the window closes.
    explicit Designer(const QLocale& locale = QLocale::c())
        : locale(locale) {
        open();
    }
    // Kept apart from the constructor so that a test can open the window a second time through the
    // same Designer. The checks are EXPECTs because a fatal gtest assertion returns from its
    // function and does not compile in a constructor; hence each test tests the pointer itself
    // before using it.
    void open() {
        w = WinQSL_Layout::Show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // A test that saved or pressed Escape has already lost the window, and then nothing is closed
    // here. Otherwise the wait of up to two seconds lets the deletion finish before the next
    // window or the end of the session.
    ~Designer() {
        if (w) w->close();
        WindowDriver::waitUntil([this] { return w.isNull(); }, 2000);
    }
    ScopedLocale locale;
    // Becomes null by itself once the window is deleted. The tests read that as "the window has
    // closed", and a non-null pointer after a click on Save as "the save was refused".
    QPointer<WinQSL_Layout> w;
    WindowDriver drive{nullptr};
    // Built anew on every call, because after a reopening the pointer refers to another window and
    // a stored driver would still hold the old one.
    WindowDriver& d() {
        drive = WindowDriver(w);
        return drive;
    }
    // Types a text into a field and leaves it with Tab, as the operator commits a length.
    void commit(const QString& field, const QString& text) {
        d().replace(field, text);
        d().key(field, Qt::Key_Tab);
    }
};

// Expected row positions are computed from the same formFont() face that the pop-up names, so they
// hold whatever font the system puts in its place.
int ascent(const QComboBox* font, int size, bool bold) {
    return QFontMetrics(formFont(font->currentText(), size, bold)).ascent();
}

// Both ranges include their ends. Rows outside the picture are cut off, but columns are not, so x0
// and x1 must lie inside it; a negative x1 stands for the last column. Ink is any pixel with a
// grey value below 128, which includes pure red (grey 87).
bool inkInRows(const QImage& img, int from, int to, int x0 = 0, int x1 = -1) {
    if (x1 < 0) x1 = img.width() - 1;
    for (int y = qMax(0, from); y <= qMin(to, img.height() - 1); ++y)
        for (int x = x0; x <= x1; ++x)
            if (qGray(img.pixel(x, y)) < 128) return true;
    return false;
}

// Where two pictures of one label differ inside the sample's outline (its frame and rounded
// corners left out); empty when they are the same there.
QString difference(const QImage& a, const QImage& b) {
    // Pictures of unequal size are reported at once; the loops below take their bounds from the
    // first one and would read outside a smaller second one.
    if (a.size() != b.size())
        return QString("sizes %1 x %2 and %3 x %4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    int n = 0;
    QPoint first;
    for (int y = 3; y < a.height() - 3; ++y)
        for (int x = 3; x < a.width() - 3; ++x) {
            // Three pixels are skipped along each edge and an 8 x 8 square in each corner. On a
            // label of 198 x 102, columns 3 to 194 are compared, and those below 8 or from 190 on
            // only in rows 8 to 93.
            const bool corner = (x < 8 || x >= a.width() - 8) && (y < 8 || y >= a.height() - 8);
            // The counter rises only at a differing pixel, since && stops before it otherwise. The
            // position is kept for the first one alone, while the count runs on.
            if (!corner && a.pixel(x, y) != b.pixel(x, y) && n++ == 0) first = QPoint(x, y);
        }
    return n ? QString("%1 pixels differ, the first at (%2, %3)").arg(n).arg(first.x()).arg(first.y()) : QString();
}

} // namespace

TEST(WinQSLLayout, theSampleLabelStandsWhereThePrintingPutsItsLayout) {
    using LabelLayout::Layout;
    // Each change starts from the default layout, so a case lists only what sets it apart.
    struct Case {
        const char* name;
        std::function<void(Layout&)> change;
    };
    const Case cases[] = {
        {"the built-in layout", [](Layout&) {}},
        {"centred and right-aligned rows, a fixed-pitch header, nine lines", [](Layout& l) {
             l.toRadio.align = 1;
             l.isGlad.align = 1;
             l.header.font = "Courier";
             l.header.align = 2;
             l.header.bold = true;
             // Line, row and column counts are stored one lower than they are shown: 8 is nine
             // lines. The eight steps between them share 84 - 37 = 47 points, which gives a
             // fraction that both drawings must treat alike.
             l.qsoLines = 8;
             l.qso1Top = "37 px";
             l.qso2Top = "84 px"; // a step of 5.875 points
             l.tnxQSO.align = 1;
             l.rig.align = 2;
             l.rig.italic = true;
         }},
        {"rows to correct on a small label in inches", [](Layout& l) {
             l.unit = 1;
             l.paperWidth = "8.5";
             l.paperHeigth = "11";
             l.upperGap = "0";
             l.lowerGap = "0";
             l.columns = 3;
             // With the counts stored one lower, this is four columns and ten rows: 8.5 inches are
             // 612 points, and 612 / 4 = 153; 11 inches are 792 points, and 792 / 10 = 79.2.
             l.rows = 9; // 153 x 79 points
             l.labelMargin = "8";
             l.toRadio.top = "0 px";
             l.isGlad.top = "1 px";
             l.header.top = "2 px";
             l.qsoLines = 5;
             // Far below the 79 points of this label, so the row has to be brought back inside,
             // just as the three rows above start too high for their faces.
             l.rig.top = "500 px";
         }},
        {"long texts, no manager, rows switched off", [](Layout& l) {
             l.toRadioPrintManager = false;
             l.isGlad.text = QString(120, QLatin1Char('W'));
             l.isGlad.align = 1;
             l.tnxQSO.text = "Thanks for the many fine QSOs on all the bands, 73 and good DX";
             l.tnxQSO.align = 2;
             l.header.print = false;
             l.rig.print = false;
             l.labelMargin = "14";
         }},
        {"one line in large faces", [](Layout& l) {
             l.toRadio.fontSize = 13;
             l.toRadio.align = 0;
             l.isGlad.fontSize = 10;
             l.isGlad.bold = true;
             l.isGlad.align = 2;
             l.header.underline = false;
             // Stored 0 is a single line, the case in which there is no step between a first and a
             // last line to divide.
             l.qsoLines = 0;
             l.tnxQSO.print = false;
             l.rig.fontSize = 7;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession s;
        Layout stored;
        c.change(stored);
        writeLayout(LabelLayout::CurrentFile(), stored);
        QImage preview;
        {
            Designer g;
            ASSERT_TRUE(g.w);
            g.w->RepaintLabel();
            // Copied before the click on Save, because a successful save deletes the window and
            // its picture with it.
            preview = g.w->PicLabel;
            g.d().click("PushSaveLabel");
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return g.w.isNull(); })) << "the window closes once saved";
        }
        // The layout as saved, printed as the print window prints it, onto a picture.
        const Layout saved = LabelLayout::ReadFile(LabelLayout::CurrentFile());
        const LabelPrinter::Geometry geometry = LabelPrinter::ReadGeometry(saved);
        // Exactly one label in size and drawn from (0, 0), so that a pixel has the same
        // coordinates here and in the preview. A new QImage holds undefined pixels, hence the
        // white fill.
        QImage printed(geometry.labelWidth, geometry.labelHeight, QImage::Format_ARGB32_Premultiplied);
        printed.fill(Qt::white);
        {
            // The inner scope ends the painter before the picture's pixels are read.
            QPainter p(&printed);
            p.setPen(Qt::black);
            LabelPrinter::DrawQslLabel(p, QPoint(0, 0), geometry, LabelPrinter::ReadStyle(saved),
                                       WinQSL_Layout::SampleLabel(saved.qsoLines + 1, saved.toRadioPrintManager),
                                       WinQSL_Layout::SampleRig());
        }
        // Guards the comparison below, which would also succeed if both pictures were blank.
        ASSERT_TRUE(inkInRows(printed, 0, printed.height() - 1)) << "the label was printed";
        const QString differs = difference(preview, printed);
        EXPECT_TRUE(differs.isEmpty()) << differs.toStdString();
    }
}

TEST(WinQSLLayout, opensOnNoFileWithTheDefaultSheetAndLabel) {
    TestSession s;
    Designer g;
    WinQSL_Layout* w = g.w;
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "QSL Label Editor");
    EXPECT_EQ(w->centralWidget()->size(), QSize(1054, 570));
    EXPECT_EQ(g.d().text("PopUnit"), "in mm");
    EXPECT_EQ(g.d().text("TextPaperWidth"), "210.0");
    EXPECT_EQ(g.d().text("TextPaperHeight"), "297.0");
    EXPECT_EQ(g.d().text("PopRows"), "8");
    EXPECT_EQ(g.d().text("PopColumns"), "3");
    EXPECT_EQ(g.d().text("TextUpperGap"), "5.0");
    EXPECT_EQ(g.d().text("TextLeftGap"), "0.0");
    EXPECT_EQ(g.d().text("TextLabelMargin"), "10");
    EXPECT_EQ(g.d().text("PopToRadioAlign"), "Right");
    EXPECT_EQ(g.d().text("PopToRadioFontSize"), "14 px");
    EXPECT_EQ(g.d().text("PopHeaderFontSize"), "8 px");
    EXPECT_EQ(g.d().text("PopQSOs"), "4 Lines");
    EXPECT_EQ(g.d().text("TextIsGlad"), "Nelbrand is glad to confirm the following QSO(s)");
    // The paper in points, with the fraction dropped: 210 mm / 25.4 x 72 = 595.28 and 297 mm /
    // 25.4 x 72 = 841.89.
    EXPECT_EQ(w->PaperWidth, 595);
    EXPECT_EQ(w->PaperHeigth, 841);
    EXPECT_EQ(w->rand, 10);
    // 3 columns of 8 rows. Without side gaps each column gets 210 / 3 = 70 mm, or 595 / 3 = 198
    // points, the width of the sample label below.
    EXPECT_EQ(w->MaxLabel, 24);
    EXPECT_EQ(g.d().text("StaticLabelWidth"), "70");
    EXPECT_EQ(g.d().text("StaticLabelHeight"), "36");
    EXPECT_EQ(w->CanLabel->size(), QSize(198, 102));
    // The sheet is drawn at a third of its size in points: 595 / 3 = 198 and 841 / 3 = 280.
    EXPECT_EQ(w->RectSheet->size(), QSize(198, 280));
    // Index 0 is not a place on the sheet and stays hidden; the labels count from 1.
    EXPECT_FALSE(w->RectPageLabel(0)->isVisible());
    EXPECT_EQ(w->RectPageLabel(1)->geometry(), QRect(20, 18, 66, 33));
    // Eight rows fill the first column with labels 1 to 8, so the ninth opens the second column,
    // one drawn label width further right: 20 + 66 = 86.
    EXPECT_EQ(w->RectPageLabel(9)->x(), 86) << "column by column";
    // The first QSO row at its stored 40 px, or below the header where this system's face is taller.
    EXPECT_EQ(w->RowQSO1Top, qMax(40, w->RowHeaderTop + ascent(w->PopHeaderFont, 8, false) + 1));
    EXPECT_EQ(g.d().text("StaticQSO1Top"), QString("%1 px").arg(w->RowQSO1Top));
    EXPECT_EQ(g.d().text("StaticRigTop"), QString("%1 px").arg(w->RowRigTop));
    EXPECT_FALSE(w->PicLabel.isNull());
    // Opening with defaults must not create the current layout; only a save does.
    EXPECT_FALSE(QFileInfo::exists(LabelLayout::CurrentFile()));
    EXPECT_EQ(g.d().items("PopLoadLabel"), QStringList{"Load Template"});

    // The bottom-edge controls keep their distance to the bottom right corner; nothing shrinks
    // the window below its design.
    w->resize(1254, w->height() + 100);
    // Lets the pending resize be handled before the button's place is read.
    QApplication::processEvents();
    EXPECT_EQ(w->PushSaveLabel->geometry().topLeft(), QPoint(1142, 626));
    w->resize(500, 300);
    EXPECT_GE(w->centralWidget()->width(), 1054);
}

TEST(WinQSLLayout, theSampleLabelKeepsItsRowsInsideAndInOrder) {
    TestSession s;
    Designer g;
    WinQSL_Layout* w = g.w;
    ASSERT_TRUE(w);
    const int H = w->CanLabel->height();

    // A to-radio line at 0 comes down to its ascent + 1.
    w->RowToRadioTop = 0;
    w->RepaintLabel();
    const int a = ascent(w->PopToRadioFont, 14, true);
    EXPECT_EQ(w->RowToRadioTop, a + 1);
    EXPECT_EQ(g.d().text("StaticToRadioTop"), QString("%1 px").arg(a + 1));

    // An arrow press moves the row by one, unbounded, and the label is drawn at once.
    QTest::mouseClick(w->UpDownToRadio, Qt::LeftButton, {}, QPoint(6, 18));
    EXPECT_EQ(w->RowToRadioTop, a + 2);
    EXPECT_EQ(g.d().text("StaticToRadioTop"), QString("%1 px").arg(a + 2));
    QTest::mouseClick(w->UpDownToRadio, Qt::LeftButton, {}, QPoint(6, 4));
    // From a + 2 the two presses lead to a + 1 and then to a. The last is above the bound, and the
    // redraw that follows the press puts the row back to a + 1.
    QTest::mouseClick(w->UpDownToRadio, Qt::LeftButton, {}, QPoint(6, 4));
    EXPECT_EQ(w->RowToRadioTop, a + 1) << "the drawing raises it back to its bound";

    // A switched-off row takes the place of the one above (confirmation) or the label's height
    // (equipment); its position label stays.
    const QString gladTop = g.d().text("StaticIsGladTop");
    g.d().click("CheckIsGladShow");
    EXPECT_EQ(w->RowIsgladTop, w->RowToRadioTop);
    EXPECT_EQ(g.d().text("StaticIsGladTop"), gladTop);
    g.d().click("CheckRigShow");
    EXPECT_EQ(w->RowRigTop, H);
    g.d().click("CheckIsGladShow");
    g.d().click("CheckRigShow");

    // "1 Line": the last line is neither corrected nor shown.
    g.d().select("PopQSOs", "1 Line");
    // 500 lies far outside a label about 100 points high. With a single line it has to survive the
    // drawing, and the position label goes on showing the 80 of before.
    w->RowQSO2Top = 500;
    w->RepaintLabel();
    EXPECT_EQ(w->RowQSO2Top, 500);
    EXPECT_EQ(g.d().text("StaticQSO2Top"), "80 px");

    // Four lines from 40 to 80: the middle ones at 53 and 66 (fractions dropped line by line).
    g.d().select("PopQSOs", "4 Lines");
    w->RowQSO1Top = 40;
    w->RowQSO2Top = 80;
    // Both rows below the QSO lines are set low enough to keep their ink out of the rows examined.
    w->RowTnxQsoTop = 92;
    w->RowRigTop = 98;
    g.d().click("CheckHeaderShow"); // no header row above, so only QSO lines lie between 35 and 80
    // The click above has already redrawn the label, and a drawing may move rows, so the first
    // line is set to 40 again before the picture that is examined.
    w->RowQSO1Top = 40;
    w->RepaintLabel();
    QImage pic = w->PicLabel;
    const int qa = QFontMetrics(formFont(w->PopHeaderFont->currentText(), 8)).ascent();
    // Each band runs from two rows below the top of the ascent down to the baseline. Columns 20 to
    // width - 20 leave out the label's outline, which would count as ink everywhere.
    for (int y : {40, 53, 66, 80})
        EXPECT_TRUE(inkInRows(pic, y - qa + 2, y, 20, pic.width() - 20)) << "line at " << y;
    // Row 57 lies between the baseline at 53 and the letters standing on 66. It must be blank, or
    // ink found in the bands above could come from a neighbouring line.
    EXPECT_FALSE(inkInRows(pic, 57, 57, 20, pic.width() - 20));
    g.d().click("CheckHeaderShow");

    // A text wider than the label starts at the margin, shortened with an ellipsis.
    g.d().replace("TextIsGlad", QString(200, QLatin1Char('W')));
    g.d().select("PopIsGladAlign", "Center");
    // Leaving the field with Tab commits the text, so the sample shows the long one before it is
    // grabbed.
    g.d().key("TextIsGlad", Qt::Key_Tab);
    // Grabs the control as it appears on screen, unlike the checks above, which read the stored
    // picture.
    pic = w->CanLabel->grab().toImage();
    int first = -1;
    // Goes column by column, so the first hit is the leftmost ink within the seven rows that end
    // at the baseline. If nothing is drawn, first stays -1 and the lower bound below fails.
    for (int x = 2; x < pic.width() && first < 0; ++x) // past the outline
        for (int y = w->RowIsgladTop - 6; y <= w->RowIsgladTop; ++y)
            if (qGray(pic.pixel(x, y)) < 128) {
                first = x;
                break;
            }
    EXPECT_GE(first, w->rand);
    // Up to two pixels are allowed for the blank space a face leaves before its first letter.
    EXPECT_LE(first, w->rand + 2);

    // The printer's border reaches 7 points into a label under an upper margin of 10 mm.
    w->PrintTopMargin = 36;
    g.commit("TextUpperGap", "10");
    pic = w->PicLabel;
    EXPECT_EQ(pic.pixelColor(pic.width() / 2, 7), QColor(0xFF, 0, 0));
    EXPECT_NE(pic.pixelColor(pic.width() / 2, 9), QColor(0xFF, 0, 0));

    // While the window fills its controls nothing is drawn.
    w->WinInit = true;
    w->RowToRadioTop = 0;
    w->RepaintLabel();
    EXPECT_EQ(w->RowToRadioTop, 0);
    w->WinInit = false;
}

TEST(WinQSLLayout, sheetHandlersCommitLengthsInEitherNumberFormat) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        TestSession s;
        Designer g(locale);
        WinQSL_Layout* w = g.w;
        ASSERT_TRUE(w);
        // Read after the Designer exists, since it is the Designer that makes the locale under
        // test the default one.
        const QString comma = QLocale().decimalPoint();
        struct Case {
            const char* field;
            int unit;
            QString typed, shown;
            int points;
        };
        // Paper has a smallest size: 10 mm (28.35 points, dropped to 28) or 1 inch (72 points). A
        // smaller entry is replaced in the field as well as in the number. One inch entry has a
        // comma in both locales, so that separator must be understood under the C format too.
        const Case cases[] = {
            {"TextPaperHeight", 0, "5", "10", 28},
            {"TextPaperHeight", 0, "9" + comma + "99", "10", 28},
            {"TextPaperWidth", 0, "210", "210", 595},
            {"TextPaperHeight", 0, "297", "297", 841},
            {"TextPaperWidth", 1, "0,5", "1", 72},
            {"TextPaperWidth", 1, "8" + comma + "5", "8" + comma + "5", 612},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            // The unit goes first because it decides how the typed number is read; switching it
            // afterwards would convert the text.
            w->PopUnit->setCurrentIndex(c.unit);
            g.commit(c.field, c.typed);
            EXPECT_EQ(g.d().text(c.field), c.shown);
            EXPECT_EQ(QLatin1String(c.field) == QLatin1String("TextPaperWidth") ? w->PaperWidth : w->PaperHeigth, c.points);
        }
        // The unit switch converts the lengths and the label size, not the label margin.
        g.d().select("PopUnit", "in mm");
        g.commit("TextPaperWidth", "210");
        g.commit("TextPaperHeight", "297");
        g.d().select("PopUnit", "in inch");
        // Inches have three decimals and millimetres one: 210 / 25.4 = 8.268 and 70 / 25.4 =
        // 2.756. On the way back 8.268 x 25.4 = 210.007 is shown as 210.0, so the round trip
        // leaves no visible trace.
        EXPECT_EQ(g.d().text("TextPaperWidth"), "8" + comma + "268");
        EXPECT_EQ(g.d().text("StaticLabelWidth"), "2" + comma + "756");
        EXPECT_EQ(g.d().text("TextLabelMargin"), "10");
        g.d().select("PopUnit", "in mm");
        EXPECT_EQ(g.d().text("TextPaperWidth"), "210" + comma + "0");
        EXPECT_EQ(g.d().text("StaticLabelWidth"), "70");

        // Standard papers: DIN A4 841 points high, US Letter in the system's format in inches.
        g.d().select("PopPapersize", "DIN A4");
        EXPECT_EQ(w->PaperHeigth, 841);
        // The pop-up works as a menu: once the size is applied it returns to its caption row and
        // does not name the current paper.
        EXPECT_EQ(g.d().text("PopPapersize"), "Select Paper Size");
        g.d().select("PopUnit", "in inch");
        g.d().select("PopPapersize", "US Letter");
        EXPECT_EQ(g.d().text("TextPaperWidth"), "8" + comma + "500");
        // Tab commits the text the pop-up wrote, so the field's own parser has to read 8.500 in
        // this locale: 8.5 x 72 = 612.
        g.d().key("TextPaperWidth", Qt::Key_Tab);
        EXPECT_EQ(w->PaperWidth, 612) << "the text reads back as the number";
        // A margin of 12,7 or 12.7 is 12 points.
        g.commit("TextLabelMargin", "12,7");
        EXPECT_EQ(w->rand, 12);
    }
}

TEST(WinQSLLayout, pageSetupGivesPaperAndPrintBorders) {
    TestSession s;
    Designer g;
    WinQSL_Layout* w = g.w;
    ASSERT_TRUE(w);
    // The notifier answers page setup dialogs from this queue. One answer is queued, so the first
    // dialog is accepted and the second, finding none, counts as cancelled.
    s.notifier.pageLayouts.push_back(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                                 QMarginsF(18, 18, 18, 18), QPageLayout::Point,
                                                 QMarginsF(18, 18, 18, 18)));
    g.d().select("PopPapersize", "Dialog");
    EXPECT_EQ(s.notifier.pageSetups, 1);
    // US Letter in the unit on display: 612 points are 215.9 mm and 792 points are 279.4 mm.
    EXPECT_EQ(g.d().text("TextPaperWidth"), "215.9");
    EXPECT_EQ(g.d().text("TextPaperHeight"), "279.4");
    EXPECT_EQ(w->PaperWidth, 612);
    EXPECT_EQ(w->PaperHeigth, 792);
    for (int m : {w->PrintTopMargin, w->PrintButtonMargin, w->PrintLeftMargin, w->PrintRightMargin})
        EXPECT_EQ(m, 18);
    // Cancelled: no size changes, the borders are unknown.
    g.d().select("PopPapersize", "Dialog");
    EXPECT_EQ(s.notifier.pageSetups, 2);
    EXPECT_EQ(w->PaperWidth, 612);
    // -1 marks a border as unknown, so the 18 points of the earlier answer do not linger after a
    // cancelled dialog.
    EXPECT_EQ(w->PrintTopMargin, -1);
    EXPECT_EQ(g.d().text("PopPapersize"), "Select Paper Size");
}

TEST(WinQSLLayout, templatesAreListedLoadedAndLeaveNoWorkCopies) {
    TestSession s;
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    const QDir folder(LabelLayout::TemplateFolder());
    LabelLayout::Layout paper;
    paper.rows = 6;
    writeLayout(folder.filePath("a.plist"), paper, LabelLayout::Keys::Paper);
    // A template file may bear the same name as the pop-up's caption. It must still appear as a
    // row of its own.
    writeLayout(folder.filePath("Load Template"), paper, LabelLayout::Keys::Paper);
    LabelLayout::Layout inches;
    inches.unit = 1;
    inches.paperWidth = "8.5";
    inches.paperHeigth = "11";
    inches.upperGap = "0.5";
    inches.lowerGap = "0.5";
    inches.toRadio.top = "9 px";
    writeLayout(folder.filePath("b"), inches);
    // The same full template as a binary plist, to be recognised by its content like the text
    // form.
    ASSERT_TRUE(toBinary(folder.filePath("b"), folder.filePath("c.bin")));
    // Neither a text file that is no plist nor the folder made below may turn up in the two lists.
    writeText(folder.filePath("notes.txt"), "PaperAndLabel\n");
    folder.mkpath("sub");

    // QLocale() is the German default set above; without it the Designer would switch to the C
    // format. The braces matter: with parentheses this line would declare a function.
    Designer g{QLocale()};
    WinQSL_Layout* w = g.w;
    ASSERT_TRUE(w);
    // The files are sorted by the keys they contain, not by their names: sheet keys alone go into
    // this list, full layouts into the other.
    EXPECT_EQ(g.d().items("PopLoadLabel"), (QStringList{"Load Template", "Load Template", "a.plist"}));
    EXPECT_EQ(g.d().items("PopLoadFullLabel"), (QStringList{"Load Template", "b", "c.bin"}));

    // A full template in inches while millimetres are shown.
    g.d().select("PopLoadFullLabel", "c.bin");
    EXPECT_EQ(g.d().text("PopUnit"), "in inch");
    EXPECT_EQ(g.d().text("TextPaperWidth"), "8,500");
    EXPECT_EQ(g.d().text("TextPaperHeight"), "11,000");
    EXPECT_EQ(w->PaperWidth, 612);
    EXPECT_EQ(w->PaperHeigth, 792);
    EXPECT_EQ(g.d().text("PopLoadFullLabel"), "Load Template");
    EXPECT_TRUE(s.notifier.messages.isEmpty());

    // A paper-only template: the second "Load Template" row is a file.
    w->PopLoadLabel->setCurrentIndex(1);
    // The template stores 6, which is shown as 7 rows. Its unit is millimetres, so the inches of
    // the template loaded before are replaced as well.
    EXPECT_EQ(g.d().text("PopRows"), "7");
    EXPECT_EQ(g.d().text("PopUnit"), "in mm");
    EXPECT_EQ(w->PopLoadLabel->currentIndex(), 1);
    g.d().type("TextVertical", "1");
    EXPECT_EQ(w->PopLoadLabel->currentIndex(), 0) << "an edit returns it to its caption";

    // Files gone since the lists were filled.
    QFile::remove(folder.filePath("b"));
    g.d().select("PopLoadFullLabel", "b");
    EXPECT_EQ(s.notifier.messages, QStringList{"No Label Layout found!"});
    QFile::remove(folder.filePath("a.plist"));
    g.d().select("PopLoadLabel", "a.plist");
    ASSERT_EQ(s.notifier.messages.size(), 2);
    EXPECT_EQ(s.notifier.messages[1], QFileInfo(folder.filePath("a.plist")).absoluteFilePath() + " does not exist");
    // The failed load has refilled the list, which no longer holds the deleted file.
    EXPECT_EQ(g.d().items("PopLoadLabel"), (QStringList{"Load Template", "Load Template"}));
    // Loading must not leave a file with " temp" in its name beside the templates, neither after a
    // success nor after a failure.
    EXPECT_EQ(folder.entryList(QDir::Files).filter(" temp"), QStringList());

    // Escape drops what was loaded: the next opening shows the current file again.
    g.d().select("PopLoadFullLabel", "c.bin");
    QTest::keyClick(w->PopRows, Qt::Key_Escape);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return g.w.isNull(); }));
    // No layout was saved, so the second opening has no current file to read and shows the
    // defaults again, in German format.
    g.open();
    EXPECT_EQ(g.d().text("PopUnit"), "in mm");
    EXPECT_EQ(g.d().text("TextPaperWidth"), "210,0");
    EXPECT_FALSE(QFileInfo::exists(LabelLayout::CurrentFile()));
    plist prefs(Paths::preferencesFile("TalvorOwn.plist"));
    // The window's own entry in the preferences is written although the loaded layout was dropped.
    EXPECT_TRUE(prefs.root->Exists("LabelLayoutWindow"));
}

TEST(WinQSLLayout, fontsOfferWhatTheSystemCanDraw) {
    // From the installed names the program offers those it knows: an unknown one is left out, the
    // system's spelling is kept, and a foundry in brackets is cut off, so two foundries of one
    // face make a single row.
    struct Case {
        const char* name;
        QStringList installed;
        QStringList offered;
        QString selected;
    };
    const Case cases[] = {
        {"two known ones", {"Arial", "DejaVu Sans", "Monaco"}, {"Arial", "Monaco"}, "Arial"},
        {"spelled in lower case", {"arial"}, {"arial"}, "arial"},
        {"named with their foundry", {"Arial [Monotype]", "Arial [urw]", "Courier [Adobe]"}, {"Arial", "Courier"},
         "Arial"},
        // Nothing offered: each element keeps its stored font as its pop-up's own row.
        {"none", {"DejaVu Sans"}, {}, "Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession s;
        // Set before the window opens, since the pop-ups are filled from it. The three functions
        // give the installed names, the face that stands in for a name, and whether a face is
        // monospaced.
        LabelFonts::SetSource({[c] { return c.installed; }, [](const QString&) { return QString(); },
                               [](const QString&) { return false; }});
        Designer g;
        ASSERT_TRUE(g.w);
        // With nothing on offer the stored default, Arial, is still listed as the element's own
        // row.
        const QStringList listed = c.offered.isEmpty() ? QStringList{"Arial"} : c.offered;
        EXPECT_EQ(g.d().items("PopToRadioFont"), listed);
        EXPECT_EQ(g.d().items("PopRigFont"), listed);
        EXPECT_EQ(g.d().text("PopIsGladFont"), c.selected);
        g.d().click("PushSaveLabel");
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return g.w.isNull(); }));
        EXPECT_EQ(LabelLayout::ReadFile(LabelLayout::CurrentFile()).rig.font, c.selected);
    }
    // Stand-in faces: a metric twin for Arial, a monospaced face for Monaco.
    TestSession s;
    LabelFonts::SetSource({[] { return QStringList{"Liberation Sans"}; },
                           [](const QString& n) { return n == "Arial" ? QString("Liberation Sans") : QString(); },
                           [](const QString& n) { return n == "Monaco"; }});
    EXPECT_EQ(LabelFonts::Offered(), (QStringList{"Arial", "Monaco"}));
}

TEST(WinQSLLayout, anUntouchedSaveKeepsEveryStoredFontOnTheSystemsOwnFonts) {
    TestSession s;
    // This machine's font configuration as the program meets it: fontconfig draws Arial and the
    // other metric names with the URW faces, which the toolkit names with their foundry.
    ASSERT_TRUE(QFontInfo(QFont("Arial")).family().startsWith("Nimbus Sans"))
        << "the URW faces (fonts-urw-base35, tools/install-deps.sh) are not installed: Arial is drawn by "
        << QFontInfo(QFont("Arial")).family().toStdString();
    {
        Designer g;
        ASSERT_TRUE(g.w);
        const QStringList offered = g.d().items("PopToRadioFont");
        for (const char* name : {"Arial", "Helvetica", "Times", "Times New Roman", "Courier"})
            EXPECT_EQ(offered.count(name), 1) << name << " in " << offered.join(", ").toStdString();
        EXPECT_EQ(g.d().text("PopToRadioFont"), "Arial");
        EXPECT_EQ(g.d().text("PopHeaderFont"), "Andale Mono");
        g.d().click("PushSaveLabel");
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return g.w.isNull(); }));
    }
    LabelLayout::Layout saved = LabelLayout::ReadFile(LabelLayout::CurrentFile());
    for (const QString& font : {saved.toRadio.font, saved.isGlad.font, saved.tnxQSO.font, saved.rig.font})
        EXPECT_EQ(font, "Arial");
    EXPECT_EQ(saved.header.font, "Andale Mono");

    // Fonts the system offers, one it lacks and an element without a font, as another operator
    // stored them (the header and the QSO lines where the designer leaves them room for the
    // header's face); opening and saving untouched writes the same bytes.
    {
        // Edited key by key in the file the designer has just saved, so that everything else in it
        // is already in the form the designer writes.
        plist file(LabelLayout::CurrentFile());
        file.root->SetString("ToRadioFont", "Helvetica");
        file.root->SetString("IsGladFont", "Times");
        file.root->SetString("HeaderFont", "Courier");
        file.root->SetString("HeaderTop", "36 px");
        file.root->SetString("QSO1Top", "48 px");
        file.root->SetString("TnxQSOFont", "Comic Sans MS");
        file.root->SetString("RigFont", "");
        file.Save();
    }
    // Read after the edit has been saved; this is the state an untouched save must reproduce byte
    // for byte.
    const QByteArray before = readBytes(LabelLayout::CurrentFile());
    {
        Designer g;
        ASSERT_TRUE(g.w);
        EXPECT_EQ(g.d().text("PopToRadioFont"), "Helvetica");
        EXPECT_EQ(g.d().text("PopIsGladFont"), "Times");
        EXPECT_EQ(g.d().text("PopHeaderFont"), "Courier");
        EXPECT_EQ(g.d().text("PopTnxQSOFont"), "Comic Sans MS");
        EXPECT_EQ(g.d().text("PopRigFont"), "");
        EXPECT_FALSE(g.d().items("PopRigFont").contains("Comic Sans MS")) << "the lacking font is its element's own";
        g.d().click("PushSaveLabel");
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return g.w.isNull(); }));
    }
    EXPECT_EQ(readBytes(LabelLayout::CurrentFile()), before);
    {
        // The operator's choice still replaces the kept font.
        Designer g;
        ASSERT_TRUE(g.w);
        g.d().select("PopTnxQSOFont", "Times New Roman");
        g.d().click("PushSaveLabel");
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return g.w.isNull(); }));
    }
    saved = LabelLayout::ReadFile(LabelLayout::CurrentFile());
    EXPECT_EQ(saved.tnxQSO.font, "Times New Roman");
    // Choosing a font for one element must not fill in the empty font of another.
    EXPECT_EQ(saved.rig.font, "");
}

TEST(WinQSLLayout, saveLayoutWritesTheGeometrysLabelSizeAndClosesOnlyWhenSaved) {
    TestSession s;
    {
        // Avery L7160: 3 × 7 labels of 63.5 × 38.1 mm.
        Designer g;
        ASSERT_TRUE(g.w);
        // Width: 210 - 2 x 7.25 - 2 x 2.5 = 190.5 mm for three columns, 63.5 mm or 180 points
        // each. Height: 297 - 2 x 15.15 = 266.7 mm for seven rows, 38.1 mm or 108 points each.
        g.d().select("PopRows", "7");
        g.commit("TextLeftGap", "7.25");
        g.commit("TextRightGap", "7.25");
        g.commit("TextHorizontal", "2.5");
        g.commit("TextUpperGap", "15.15");
        g.commit("TextLowerGap", "15,15");
        EXPECT_EQ(g.d().text("StaticLabelHeight"), "38");
        // The current layout's place is taken by a folder: the save fails, the design stays.
        QDir().mkpath(LabelLayout::CurrentFile());
        g.d().click("PushSaveLabel");
        ASSERT_EQ(s.notifier.messages.size(), 1);
        // The window must outlast a failed save, or the operator's work would be lost. Once the
        // folder is gone, the same click succeeds.
        EXPECT_TRUE(g.w);
        QDir().rmdir(LabelLayout::CurrentFile());
        g.d().click("PushSaveLabel");
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return g.w.isNull(); }));
    }
    const LabelLayout::Layout saved = LabelLayout::ReadFile(LabelLayout::CurrentFile());
    EXPECT_EQ(saved.labelWidth, 180);
    EXPECT_EQ(saved.labelHeigth, 108);
    // Typed with a comma but stored with a point, so the file does not depend on how the operator
    // wrote the number.
    EXPECT_EQ(saved.lowerGap, "15.15");
    EXPECT_EQ(saved.rows, 6);
    {
        // No room for a label: refused with a message, nothing written.
        Designer g;
        ASSERT_TRUE(g.w);
        // Only the display is shortened; the file keeps 15.15, as checked above.
        EXPECT_EQ(g.d().text("TextLowerGap"), "15.2") << "shown with one decimal";
        // Side gaps of 300 mm on a sheet 210 mm wide leave (210 - 300 - 5) / 3 = -31.7 mm for a
        // label.
        g.commit("TextLeftGap", "150");
        g.commit("TextRightGap", "150");
        EXPECT_TRUE(g.d().text("StaticLabelWidth").startsWith("-"));
        EXPECT_EQ(g.w->RectPageLabel(0)->fillColour(), QColor(0xFF, 0, 0));
        g.d().click("PushSaveLabel");
        // Two in all: the failed save in the first window and this refusal.
        EXPECT_EQ(s.notifier.messages.size(), 2);
        EXPECT_TRUE(g.w);
        // "Save as" into the template folder lists the new full template at once.
        g.commit("TextLeftGap", "0");
        g.commit("TextRightGap", "0");
        QDir().mkpath(LabelLayout::TemplateFolder());
        // The queued name answers the next save dialog, so it has to be pushed before the click.
        s.notifier.files.push_back(QDir(LabelLayout::TemplateFolder()).filePath("mine"));
        g.d().click("PushSaveLabelAs");
        EXPECT_EQ(g.d().items("PopLoadFullLabel"), (QStringList{"Load Template", "mine"}));
        s.notifier.files.push_back(QDir(LabelLayout::TemplateFolder()).filePath("paper"));
        g.d().click("PushLabelSaveAs");
        EXPECT_EQ(s.notifier.dialogs.last(), "Save Label Layout");
        EXPECT_EQ(g.d().items("PopLoadLabel"), (QStringList{"Load Template", "paper"}));
    }
    // The current layout is still that of the first window: neither the refused save, nor the two
    // saves under other names, nor closing the window has rewritten it.
    EXPECT_EQ(LabelLayout::ReadFile(LabelLayout::CurrentFile()).leftGap, "7.25");
}

TEST(WinQSLLayout, tooLargeSheetsAndLabelsAreShownRed) {
    TestSession s;
    Designer g;
    WinQSL_Layout* w = g.w;
    ASSERT_TRUE(w);
    g.commit("TextPaperWidth", "297");
    g.commit("TextPaperHeight", "420");
    EXPECT_EQ(w->RectSheet->fillColour(), QColor(0xFF, 0, 0));
    // A sheet too large to show holds no labels at all, and the red fill tells the operator why.
    EXPECT_EQ(w->MaxLabel, 0);
    g.commit("TextPaperWidth", "210");
    g.commit("TextPaperHeight", "297");
    g.d().select("PopColumns", "6");
    g.d().select("PopRows", "15");
    EXPECT_EQ(w->MaxLabel, 90);
    // 6 x 15 = 90 labels and the hidden one at index 0.
    EXPECT_EQ(w->RectPageLabel.count(), 91);
    g.d().select("PopRows", "1");
    // Surplus rectangles are removed when the sheet gets fewer labels: 6 x 1 and the hidden one.
    EXPECT_EQ(w->RectPageLabel.count(), 7);
}

TEST(WinQSLLayout, numbersNoPageCanHoldOpenLoadAndCommitAsTheirDefaults) {
    // Eleven digits exceed what a 32-bit integer holds (2147483647). The 400 nines among the cases
    // go beyond the range of a double as well.
    const QString huge = "99999999999";
    struct Case {
        const char* key;
        QString value;
        const char* field; // the control that shows the key
        QString shown;     // its default
    };
    // The row positions have no text field that keeps them. Those cases name a pop-up that must
    // simply stay at its default, and the row checks in expectDefaults do the real work.
    const Case cases[] = {
        {"LabelMargin", huge, "TextLabelMargin", "10"},
        {"HorGap", huge, "TextHorizontal", "0.0"},
        {"VertGap", "-" + huge, "TextVertical", "0.0"},
        {"LeftGap", "-" + huge, "TextLeftGap", "0.0"},
        {"UpperGap", QString(400, '9'), "TextUpperGap", "5.0"},
        {"PaperWidth", huge, "TextPaperWidth", "210.0"},
        {"PaperHeigth", "-" + huge, "TextPaperHeight", "297.0"},
        {"ToRadioTop", huge + " px", "PopToRadioFont", "Arial"},
        {"QSO1Top", "-" + huge + " px", "PopToRadioFont", "Arial"},
        {"QSO2Top", huge + " px", "PopToRadioFont", "Arial"},
        {"RigTop", "-" + huge + " px", "PopToRadioFont", "Arial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TestSession s;
        // As the current layout, as a full template and, for a sheet key, as a paper template.
        const QDir folder(LabelLayout::TemplateFolder());
        // The same bad value goes into three files, because opening the window and loading either
        // kind of template must each cope with it.
        for (const QString& file : {LabelLayout::CurrentFile(), folder.filePath("full"), folder.filePath("paper")}) {
            writeLayout(file, LabelLayout::Layout(),
                        file.endsWith("paper") ? LabelLayout::Keys::Paper : LabelLayout::Keys::Full);
            plist layout(file);
            layout.root->SetString(c.key, c.value);
            layout.Save();
        }
        Designer g;
        WinQSL_Layout* w = g.w;
        ASSERT_TRUE(w);
        // Run after every load, so a value that slips through is reported with the route by which
        // it came in.
        auto expectDefaults = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(g.d().text(c.field), c.shown);
            EXPECT_EQ(w->rand, 10);
            EXPECT_EQ(w->PaperWidth, 595);
            EXPECT_EQ(w->MaxLabel, 24);
            EXPECT_EQ(w->CanLabel->size(), QSize(198, 102));
            // 102 is the height of the default label. Whatever the file said, each row must end up
            // within it.
            for (int row : {w->RowToRadioTop, w->RowIsgladTop, w->RowHeaderTop, w->RowQSO1Top, w->RowQSO2Top,
                            w->RowTnxQsoTop, w->RowRigTop})
                EXPECT_TRUE(row >= 0 && row <= 102) << row;
        };
        expectDefaults("opened");
        g.d().select("PopLoadFullLabel", "full");
        expectDefaults("a full template");
        // Row 0 is the caption and -1 means not found, so the paper template is tried only where
        // the list offers it.
        if (w->PopLoadLabel->findText("paper") > 0) {
            g.d().select("PopLoadLabel", "paper");
            expectDefaults("a paper template");
        }
        // A number out of range is replaced silently; it does not count as a failed load.
        EXPECT_TRUE(s.notifier.messages.isEmpty());
    }

    // The same numbers typed: the paper and the margin fall back to their defaults; a sheet whose
    // margins leave no page is shown red and not saved.
    TestSession s;
    Designer g;
    WinQSL_Layout* w = g.w;
    ASSERT_TRUE(w);
    g.commit("TextPaperWidth", huge);
    EXPECT_EQ(g.d().text("TextPaperWidth"), "210.0");
    EXPECT_EQ(w->PaperWidth, 595);
    g.commit("TextLabelMargin", huge);
    EXPECT_EQ(g.d().text("TextLabelMargin"), "10");
    EXPECT_EQ(w->rand, 10);
    // A typed gap is not reset to its default as a loaded one is. It leaves the sheet without
    // labels, and red.
    g.commit("TextLeftGap", "-" + huge);
    EXPECT_EQ(w->MaxLabel, 0);
    EXPECT_EQ(w->RectSheet->fillColour(), QColor(0xFF, 0, 0));
    // The two side gaps now cancel each other out: 210 + 99999999999 - 99999999999 is 210 again.
    // The save must be refused all the same, and the upper gap is far out of range as well.
    g.commit("TextRightGap", huge);
    g.commit("TextUpperGap", "-" + huge);
    g.d().click("PushSaveLabel");
    EXPECT_EQ(s.notifier.messages.size(), 1);
    EXPECT_TRUE(g.w);
    EXPECT_FALSE(QFileInfo::exists(LabelLayout::CurrentFile()));
}

TEST(WinQSLLayout, theLabelEditorMenuShowsOneWindow) {
    TestSession s;
    Windows::Show("WinQSL_Layout");
    Windows::Show("WinQSL_Layout");
    int open = 0;
    // Counts the visible top-level windows of this class; a second Show() must bring up the
    // existing one and not add another.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<WinQSL_Layout*>(w) && w->isVisible()) ++open;
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(Windows::IsOpen("WinQSL_Layout"));
    WinQSL_Layout::instance()->close();
    // Waits for the deletion and not just for the closing, so that the session does not end with
    // the window still there.
    EXPECT_TRUE(WindowDriver::waitUntil([] { return !WinQSL_Layout::instance(); }));
}
