// QSL labels printed to PDF and read back with poppler's pdftotext and pdfinfo: pages of the sheet
// walk, each text inside its label, alignment, to-radio forms, header and rows in one column,
// fillers, the satellite line and the rig texts.
#include "logbook/qsl/LabelPrinter.h"
#include "logbook/qsl/tests/QslTestSupport.h"
#include "testing/TestSession.h"

#include <QPainter>
#include <QPrinter>

#include <limits>

#include <gtest/gtest.h>

using namespace LabelPrinter;

namespace {

QslLabels::Label label(const QString& call, int qsos, const QString& manager = {}, const QString& band = "20m") {
    QslLabels::Label l{"K", manager, call, "DL9XYZ", {}, {}};
    for (int i = 0; i < qsos; ++i)
        l.rows.push_back({"12-Dec-2010", "1013", band, "CW", "599"});
    return l;
}

void print(const QString& pdf, const Geometry& g, const QslStyle& s, const std::vector<QslLabels::Label>& labels,
           int start, const std::array<QString, 14>& rig = {}) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    PreparePrinter(printer);
    QPainter p(&printer);
    p.setPen(Qt::black);
    WalkSheets(g, start, int(labels.size()),
               [&](int i, QPoint corner) { DrawQslLabel(p, corner, g, s, labels[std::size_t(i)], rig); },
               [&] { printer.newPage(); });
}

LabelLayout::Layout twoByThree() {
    LabelLayout::Layout l;
    l.columns = 1;
    l.rows = 2;
    l.labelWidth = 280;
    l.labelHeigth = 200;
    l.horGap = "5";
    l.vertGap = "5";
    l.upperGap = "10";
    l.leftGap = "10";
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
    EXPECT_EQ(a.distHori, 205);
    EXPECT_EQ(a.distVert, 123);
    EXPECT_EQ(a.left, 28);
    EXPECT_EQ(a.top, 14);
    EXPECT_EQ(a.rand, 2);
    EXPECT_EQ(b.distHori, 234);
    EXPECT_EQ(b.distVert, 207);
    EXPECT_EQ(b.rand, 0);
    EXPECT_EQ(b.rows, 8);
    EXPECT_EQ(b.columns, 3);

    QPrinter printer;
    printer.setOutputFileName(s.xdg.path("out.pdf"));
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(18, 18, 18, 18)));
    const QString text = PageSetupText(printer);
    QPrinter other;
    ApplyPageSetupText(other, text);
    EXPECT_EQ(PageSetupText(other), text);
    QPrinter untouched;
    const QString defaults = PageSetupText(untouched);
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
    labels[0] = label("VERYLONGCALLSIGN/MM/QRP/ABCDEFGHIJ", 2);
    labels[1] = label("DL1ABC", 1, "K4ABC");
    const QString pdf = s.xdg.path("sheet.pdf");
    print(pdf, g, style, labels, 5);
    EXPECT_EQ(pages(pdf), 3);

    const QList<Word> w = words(pdf);
    auto find = [&](const QString& text, int page = 1) {
        for (const Word& x : w)
            if (x.text == text && x.page == page) return x;
        return Word{0, -1, -1, -1, -1, {}};
    };
    // Label text 2 stands in the third row, second column of page 1, right-aligned to its margin.
    const Word call = find("DL1ABC");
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
    EXPECT_NEAR(band.x0 + (band.x1 - band.x0) / 2, m160.x0 + (m160.x1 - m160.x0) / 2, 4);
    // Fillers: one row of label text 2 leaves three hyphen rows.
    int hyphens = 0;
    for (const Word& x : w)
        if (x.page == 1 && x.text == "-" && x.x0 > x0 && x.y0 > y0) ++hyphens;
    EXPECT_EQ(hyphens, 9);
    // Labels 3 to 8 on page 2, 9 to 14 on page 3.
    int onPage3 = 0;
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
        expected.units = damaged.unit;
        EXPECT_EQ(ReadGeometry(damaged), expected);
        EXPECT_EQ(ReadStyle(damaged), style);

        // The same numbers in the current layout file: printed where the default layout prints.
        writeLayout(LabelLayout::CurrentFile(), damaged);
        const LabelLayout::Layout read = LabelLayout::ReadFile(LabelLayout::CurrentFile());
        const Geometry g = ReadGeometry(read);
        EXPECT_EQ(g, expected);
        const QString pdf = s.xdg.path("damaged.pdf");
        print(pdf, g, ReadStyle(read), {label("DL1ABC", 2), label("K4ABC", 1)}, 1);
        const QList<Word> w = words(pdf);
        EXPECT_EQ(pages(pdf), 1);
        ASSERT_FALSE(w.isEmpty());
        for (const Word& x : w) {
            SCOPED_TRACE(x.text.toStdString());
            EXPECT_GE(x.x0, g.left);
            EXPECT_LE(x.x1, g.left + 2 * g.distHori);
            EXPECT_GE(x.y0, g.top) << "nothing above the first row's top edge";
            EXPECT_LE(x.y1, g.top + g.labelHeight);
        }
    }
}

TEST(LabelPrinter, satelliteLinesAndRigTexts) {
    TestSession s;
    std::array<QString, 14> rig;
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
    EXPECT_EQ(RigText(label("A", 1, {}, "20m"), noTwenty), "general");
    EXPECT_EQ(RigText(label("A", 1, {}, "60m"), rig), "general");
    EXPECT_EQ(RigText(label("A", 1, {}, "23cm"), rig), "satellite");
    EXPECT_EQ(RigText(sat, rig), "satellite");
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
    EXPECT_EQ(texts.count("-"), 6) << "two filler rows after the QSO and its satellite line";
}
