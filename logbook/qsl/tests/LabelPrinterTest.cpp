// QSL labels printed to PDF and read back with poppler's pdftotext and pdfinfo: pages of the sheet
// walk, each text inside its label, alignment, to-radio forms, header and rows in one column,
// fillers, the satellite line and the rig texts.
#include "logbook/qsl/LabelPrinter.h"
#include "logbook/qsl/tests/QslTestSupport.h"
#include "testing/TestSession.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <limits>

#include <gtest/gtest.h>

using namespace LabelPrinter;

namespace {

// The rows are identical and share one band, so tests pick a label's behaviour through the number
// of QSOs, the manager and the band alone.
QslLabels::Label label(const QString& call, int qsos, const QString& manager = {}, const QString& band = "20m") {
    QslLabels::Label l{"K", manager, call, "DL9XYZ", {}, {}};
    for (int i = 0; i < qsos; ++i)
        l.rows.push_back({"12-Dec-2010", "1013", band, "CW", "599"});
    return l;
}

// Prints as one job: WalkSheets works out each label's corner and calls back to draw it or to
// begin a new page. start counts from 1. The painter is declared after the printer and so ends
// first, which completes the PDF before the function returns and the caller reads it.
void print(const QString& pdf, const Geometry& g, const QslStyle& s, const std::vector<QslLabels::Label>& labels,
           int start, const std::array<QString, 14>& rig = {}) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Has to come before the painter, which opens the print job when it is constructed.
    PreparePrinter(printer);
    QPainter p(&printer);
    p.setPen(Qt::black);
    WalkSheets(g, start, int(labels.size()),
               [&](int i, QPoint corner) { DrawQslLabel(p, corner, g, s, labels[std::size_t(i)], rig); },
               [&] { printer.newPage(); });
}

LabelLayout::Layout twoByThree() {
    LabelLayout::Layout l;
    // These are list indexes, so 1 and 2 mean two columns and three rows, six labels to a sheet.
    l.columns = 1;
    l.rows = 2;
    l.labelWidth = 280;
    l.labelHeigth = 200;
    l.horGap = "5";
    l.vertGap = "5";
    l.upperGap = "10";
    l.leftGap = "10";
    // With a fixed pitch, the header words stand over their columns in the rows, which the band
    // check relies on.
    l.header.font = "Courier";
    l.toRadio.top = "16 px"; // as the designer places a 14-point line
    return l;
}

} // namespace

TEST(LabelPrinter, geometryOfTheLayoutAndThePageSetupText) {
    TestSession s;
    struct Case {
        const char* name;
        LabelLayout::Layout layout;
        Geometry g;
    };
    LabelLayout::Layout mm;
    mm.horGap = "2.5";
    mm.vertGap = "7.5";
    mm.leftGap = "10";
    mm.labelMargin = "2.5";
    LabelLayout::Layout in;
    in.unit = 1;
    in.horGap = "0.5";
    in.vertGap = "0.1";
    in.labelHeigth = 200;
    in.labelMargin = "abc";
    const Geometry a = ReadGeometry(mm), b = ReadGeometry(in);
    // The distance is the label size plus the gap in whole points: 2.5 mm is 7.08 points, so 198 +
    // 7 = 205, and 7.5 mm is 21.26, so 102 + 21 = 123.
    EXPECT_EQ(a.distHori, 205);
    EXPECT_EQ(a.distVert, 123);
    EXPECT_EQ(a.left, 28);
    EXPECT_EQ(a.top, 14);
    // The margin is read in points whatever the unit, and its fraction is dropped, so "2.5" gives
    // 2.
    EXPECT_EQ(a.rand, 2);
    // In inches the gap is 0.5 * 72 = 36 points, so 198 + 36 = 234; vertically 0.1 * 72 = 7.2
    // gives 200 + 7 = 207.
    EXPECT_EQ(b.distHori, 234);
    EXPECT_EQ(b.distVert, 207);
    EXPECT_EQ(b.rand, 0);
    // The layout's default indexes 7 and 2 become counts of 8 and 3.
    EXPECT_EQ(b.rows, 8);
    EXPECT_EQ(b.columns, 3);

    QPrinter printer;
    printer.setOutputFileName(s.xdg.path("out.pdf"));
    // Size, orientation and margins all differ from a usual default, so a part lost in the text
    // shows in the comparison.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(18, 18, 18, 18)));
    const QString text = PageSetupText(printer);
    QPrinter other;
    ApplyPageSetupText(other, text);
    EXPECT_EQ(PageSetupText(other), text);
    QPrinter untouched;
    const QString defaults = PageSetupText(untouched);
    // A text that can't be read must leave the printer's setup as it was.
    ApplyPageSetupText(untouched, "damaged\ttext");
    EXPECT_EQ(PageSetupText(untouched), defaults);
}

TEST(LabelPrinter, sheetsFromAStartLabelAndTextsInsideTheirLabels) {
    TestSession s;
    const Geometry g = ReadGeometry(twoByThree());
    QslStyle style = ReadStyle(twoByThree());
    std::vector<QslLabels::Label> labels;
    for (int i = 0; i < 14; ++i)
        labels.push_back(label(QString("K%1AB").arg(i % 10), 1 + i % 3));
    // The first two labels are the ones that land on page 1, so the special cases are put there.
    labels[0] = label("VERYLONGCALLSIGN/MM/QRP/ABCDEFGHIJ", 2);
    labels[1] = label("DL1ABC", 1, "K4ABC");
    const QString pdf = s.xdg.path("sheet.pdf");
    // Starting at label 5 of 6 leaves two places on the first sheet; the other 12 labels fill two
    // more, which makes three pages.
    print(pdf, g, style, labels, 5);
    EXPECT_EQ(pages(pdf), 3);

    const QList<Word> w = words(pdf);
    auto find = [&](const QString& text, int page = 1) {
        for (const Word& x : w)
            if (x.text == text && x.page == page) return x;
        // A miss has page 0 and negative coordinates, so the checks below fail on it instead of
        // reading a stale position.
        return Word{0, -1, -1, -1, -1, {}};
    };
    // Label text 2 stands in the third row, second column of page 1, right-aligned to its margin.
    const Word call = find("DL1ABC");
    // Index 1 from start 5 is position 5 counted from 0: row 5 / 2 = 2 and column 5 % 2 = 1, hence
    // two vertical distances and one horizontal.
    const int x0 = g.left + g.distHori, y0 = g.top + 2 * g.distVert;
    ASSERT_GE(call.x0, 0);
    EXPECT_GT(call.x0, x0);
    EXPECT_LT(call.y1, y0 + g.labelHeight);
    EXPECT_GT(call.y0, y0);
    const Word via = find("K4ABC");
    EXPECT_NEAR(via.x1, x0 + g.labelWidth - g.rand, 1.5);
    EXPECT_EQ(find("To").page, 1);
    // The long call gets the short form.
    EXPECT_GE(find("To:").x0, 0);
    // Header column "Band" and the row's band in one column (fixed pitch).
    const Word band = find("Band"), m160 = find("20m");
    // The words differ in width, so their middles are compared and not their left edges.
    EXPECT_NEAR(band.x0 + (band.x1 - band.x0) / 2, m160.x0 + (m160.x1 - m160.x0) / 2, 4);
    // Fillers: one row of label text 2 leaves three hyphen rows.
    int hyphens = 0;
    for (const Word& x : w)
        if (x.page == 1 && x.text == "-" && x.x0 > x0 && x.y0 > y0) ++hyphens;
    // Each filler row prints three hyphens, so three rows give 9. The position test keeps out the
    // fillers of the other label on the page.
    EXPECT_EQ(hyphens, 9);
    // Labels 3 to 8 on page 2, 9 to 14 on page 3.
    int onPage3 = 0;
    // The word appears once in each label with the long form, so counting it counts labels.
    for (const Word& x : w)
        if (x.page == 3 && x.text == "Radio:") ++onPage3;
    EXPECT_EQ(onPage3, 6);
}

TEST(LabelPrinter, numbersNoPageCanHoldFallBackToTheDefaultsAndPrintInsideTheLabels) {
    TestSession s;
    const QString huge = "99999999999", endless(400, '9');
    struct Case {
        const char* name;
        std::function<void(LabelLayout::Layout&)> damage;
    };
    const Case cases[] = {
        {"label margin", [&](LabelLayout::Layout& l) { l.labelMargin = huge; }},
        {"gaps", [&](LabelLayout::Layout& l) { l.horGap = huge; l.vertGap = "-" + huge; }},
        {"margins", [&](LabelLayout::Layout& l) { l.upperGap = endless; l.leftGap = "-" + endless; }},
        {"margins in inches", [&](LabelLayout::Layout& l) { l.unit = 1; l.upperGap = huge; }},
        {"label sizes", [](LabelLayout::Layout& l) {
             l.labelWidth = std::numeric_limits<int>::max();
             l.labelHeigth = std::numeric_limits<int>::min();
         }},
        {"positions", [&](LabelLayout::Layout& l) {
             l.toRadio.top = huge + " px";
             l.qso1Top = "-" + huge + " px";
             l.qso2Top = huge + " px";
             l.rig.top = endless + " px";
         }},
    };
    const Geometry defaults = ReadGeometry(LabelLayout::Layout());
    const QslStyle style = ReadStyle(LabelLayout::Layout());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelLayout::Layout damaged;
        c.damage(damaged);
        Geometry expected = defaults;
        // Only the unit survives the damage. In the inches case the refused upper margin falls
        // back to the same number of points as in millimetres, not to the default digits read as
        // inches.
        expected.units = damaged.unit;
        // The layout is built in memory here, so ReadGeometry and ReadStyle have to refuse the
        // numbers themselves, without help from the file reader.
        EXPECT_EQ(ReadGeometry(damaged), expected);
        EXPECT_EQ(ReadStyle(damaged), style);

        // The same numbers in the current layout file: printed where the default layout prints.
        writeLayout(LabelLayout::CurrentFile(), damaged);
        const LabelLayout::Layout read = LabelLayout::ReadFile(LabelLayout::CurrentFile());
        const Geometry g = ReadGeometry(read);
        // After ReadFile has replaced the bad values, the result must equal the one from the
        // direct path.
        EXPECT_EQ(g, expected);
        const QString pdf = s.xdg.path("damaged.pdf");
        print(pdf, g, ReadStyle(read), {label("DL1ABC", 2), label("K4ABC", 1)}, 1);
        const QList<Word> w = words(pdf);
        EXPECT_EQ(pages(pdf), 1);
        ASSERT_FALSE(w.isEmpty());
        for (const Word& x : w) {
            SCOPED_TRACE(x.text.toStdString());
            EXPECT_GE(x.x0, g.left);
            // Two labels from start 1 lie side by side in the first row, so two horizontal
            // distances and one label height bound the text.
            EXPECT_LE(x.x1, g.left + 2 * g.distHori);
            EXPECT_GE(x.y0, g.top) << "nothing above the first row's top edge";
            EXPECT_LE(x.y1, g.top + g.labelHeight);
        }
    }
}

TEST(LabelPrinter, satelliteLinesAndRigTexts) {
    TestSession s;
    std::array<QString, 14> rig;
    // Slot 0 holds the general text, slot 5 belongs to 20m and slot 13 serves satellites; the
    // slots left out stay empty.
    rig[0] = "general";
    rig[5] = "twenty";
    rig[13] = "satellite";
    struct Case {
        const char* name;
        QslLabels::Label label;
        QString rig;
    };
    QslLabels::Label sat = label("DL1ABC", 1, {}, "SAT");
    sat.satelliteLine = "via:AO-7 TX:2m";
    std::array<QString, 14> noTwenty = rig;
    noTwenty[5].clear();
    EXPECT_EQ(RigText(label("A", 1, {}, "20m"), rig), "twenty");
    // An empty slot for the band falls back to the general text instead of printing nothing.
    EXPECT_EQ(RigText(label("A", 1, {}, "20m"), noTwenty), "general");
    EXPECT_EQ(RigText(label("A", 1, {}, "60m"), rig), "general");
    // 23cm shares the last slot with satellite contacts.
    EXPECT_EQ(RigText(label("A", 1, {}, "23cm"), rig), "satellite");
    EXPECT_EQ(RigText(sat, rig), "satellite");
    // The three QSOs are all on 20m, whose slot is filled, yet a label with several QSOs takes the
    // general text.
    EXPECT_EQ(RigText(label("A", 3), rig), "general");

    const Geometry g = ReadGeometry(twoByThree());
    const QString pdf = s.xdg.path("sat.pdf");
    print(pdf, g, ReadStyle(twoByThree()), {sat}, 1, rig);
    const QList<Word> w = words(pdf);
    QStringList texts;
    for (const Word& x : w)
        texts << x.text;
    EXPECT_TRUE(texts.contains("via:AO-7")) << texts.join(' ').toStdString();
    EXPECT_TRUE(texts.contains("satellite"));
    // The satellite line uses up one of the four rows, so a single QSO leaves two fillers of three
    // hyphens each.
    EXPECT_EQ(texts.count("-"), 6) << "two filler rows after the QSO and its satellite line";
}

// A whole label, every line in one face and size, printed to PDF and drawn on a picture as the
// designer draws its sample: each line's ink, as pdftoppm draws the page at one pixel per point,
// begins and ends where it does on the picture, so the print chooses the to-radio line's form,
// shortens, and places every line as the picture does. The call makes "To Radio: " and the call
// fit the picture by less than a letter; the thanks line is too long for either.
TEST(LabelPrinter, everyLinePrintsWhereThePictureOfTheLabelHasIt) {
    TestSession s;
    struct Case {
        const char* font;
        int size;
        int align;
    };
    const Case cases[] = {{"Courier", 14, 0}, {"Courier", 12, 2},   {"Andale Mono", 14, 1},
                          {"Andale Mono", 11, 0}, {"Helvetica", 14, 2}, {"Helvetica", 12, 1}};
    Geometry g;
    g.labelWidth = 250;
    g.labelHeight = 300;
    g.rand = 12;
    g.rows = g.columns = 1;
    // With the label at the page's origin and one pixel to a point, picture and page share their
    // coordinates and can be compared directly.
    g.top = g.left = 0;
    // The width left between the margins is 250 - 2 * 12 = 226 points.
    const double limit = g.labelWidth - 2 * g.rand;
    const int tops[] = {18, 40, 62, 84, 106, 128, 150, 172, 194};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 pt, alignment %3").arg(c.font).arg(c.size).arg(c.align).toStdString());
        QslStyle style;
        for (Element* e : {&style.toRadio, &style.isGlad, &style.header, &style.tnx, &style.rig}) {
            e->font = QLatin1String(c.font);
            e->size = c.size;
            e->align = c.align;
        }
        style.toRadio.bold = true;
        style.header.underline = true;
        style.isGlad.text = "Glad to confirm the QSO";
        style.header.text = "Day Mon Year Time   Band  2way  RST";
        style.tnx.text = "Thanks for the QSOs on all the bands, 73 and good DX from Mara";
        style.toRadio.top = tops[0];
        style.isGlad.top = tops[1];
        style.header.top = tops[2];
        style.qso1Top = tops[3];
        // Four rows spread evenly from 84 to 150 stand (150 - 84) / 3 = 22 points apart, at
        // tops[3] to tops[6]. That is why the entry after them is 7, and why each entry of tops
        // has a line.
        style.qso2Top = tops[6];
        style.qsoLines = 4;
        style.tnx.top = tops[7];
        style.rig.top = tops[8];
        const QFont bold = ElementFont(style.toRadio, true);
        QString call = "DL";
        // A letter that would pass the limit is skipped, but the loop goes on, so a narrower one
        // later may still fit. The call ends so close to the limit that a small difference in
        // measured width would switch the printed line to its short form.
        for (const QChar letter : QString("1ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
            if (QFontMetricsF(bold).horizontalAdvance("To Radio: " + call + letter) <= limit) call += letter;
        const QslLabels::Label l = label(call, 2);
        std::array<QString, 14> rig;
        rig[0] = "IC-7300 and a dipole";

        QImage picture(g.labelWidth, g.labelHeight, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        {
            // The inner block ends the painter before the picture's pixels are read.
            QPainter p(&picture);
            p.setPen(Qt::black);
            DrawQslLabel(p, QPoint(0, 0), g, style, l, rig);
        }
        const QString pdf = s.xdg.path("label.pdf");
        print(pdf, g, style, {l}, 1, rig);
        const QImage page = pageImage(pdf);
        ASSERT_FALSE(page.isNull()) << "pdftoppm drew no page";
        QStringList printed;
        for (const Word& w : words(pdf))
            if (w.y1 < tops[0] + 6) printed << w.text;
        EXPECT_EQ(printed.join(' ').toStdString(), ("To Radio: " + call).toStdString());
        const QFontMetrics m(ElementFont(style.toRadio, true));
        for (const int top : tops) {
            SCOPED_TRACE(top);
            // Each top is a baseline, so the strip runs from the ascent above it to the descent
            // below. One font's metrics serve for the nine lines because they share face and size.
            const int y0 = top - m.ascent(), y1 = top + m.descent();
            const QPair<int, int> drawn = inkColumns(picture, y0, y1, 0, g.labelWidth - 1);
            const QPair<int, int> onPaper = inkColumns(page, y0, y1, 0, g.labelWidth - 1);
            ASSERT_GE(drawn.first, g.rand);
            // One pixel of play allows for the two renderers rounding glyph edges differently; a
            // wrong alignment or another way of shortening moves an edge further.
            EXPECT_NEAR(onPaper.first, drawn.first, 1);
            EXPECT_NEAR(onPaper.second, drawn.second, 1);
        }
    }
}
