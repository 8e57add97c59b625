// Address labels: the line forms of both look-up services, the size and place of the block, and
// whole sheets printed to PDF and read back with pdfinfo and pdftotext.
#include "logbook/qsl/AddressLabels.h"
#include "logbook/qsl/tests/QslTestSupport.h"
#include "testing/TestSession.h"

#include <QPrinter>

#include <gtest/gtest.h>

using namespace AddressLabels;

namespace {

// Cells in list order: call, first name, name, address 1-3, state, ZIP, city, country, HamQTH.
QStringList row(QStringList cells) {
    while (cells.size() < ColumnCount)
        cells << QString();
    return cells;
}

bool printPdf(const QString& file, const LabelPrinter::Geometry& g, int start, const QList<QStringList>& rows) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    return Print(printer, g, start, rows);
}

LabelPrinter::Geometry label198() {
    return LabelPrinter::Geometry{}; // 198 × 102, margin 10, 8 × 3
}

} // namespace

TEST(AddressLabels, lineFormsOfBothServices) {
    struct Case {
        const char* name;
        QStringList cells;
        QStringList lines;
    };
    const Case cases[] = {
        {"second service with a state",
         row({"W1AW", "", "Hiram Percy", "225 Main St", "", "", "CT", "06111", "Newington", "USA", "X"}),
         {"Hiram Percy, W1AW", "225 Main St", "Newington, CT 06111", "USA"}},
        {"second service without a state, three address lines",
         row({"DL1ABC", "", "Max Muster", "Haus 2", "Hof", "Weg 3", "", "12345", "Berlin", "GERMANY", "X"}),
         {"Max Muster, DL1ABC", "Haus 2", "Hof", "Weg 3", "12345 Berlin", "GERMANY"}},
        {"second service without a call", row({"", "", "Max Muster", "", "", "", "", "", "", "", "X"}),
         {"Max Muster", " "}},
        {"first service", row({"K1ABC", "John", "Smith", "1 Elm St", "Boston", "", "MA", "02101", "", "USA"}),
         {"John Smith, K1ABC", "1 Elm St", "Boston MA, 02101", "USA"}},
        {"first service leaves address 3 and the town out",
         row({"K1ABC", "John", "Smith", "", "", "Attic", "", "", "Boston", ""}), {"John Smith, K1ABC", ""}},
        {"first service, only a postal code", row({"", "John", "Smith", "", "", "", "", "02101", "", ""}),
         {"John Smith", ", 02101"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.cells), c.lines);
    }
}

TEST(AddressLabels, sizeAndPlaceOfTheBlock) {
    const LabelPrinter::Geometry g = label198();
    EXPECT_EQ(StartSize(g), 20);
    EXPECT_EQ(FittedSize(g, 250), 14);
    EXPECT_EQ(FittedSize(g, 120), 20);
    EXPECT_EQ(Offset(g, 250, 17).x(), 10);
    EXPECT_EQ(Offset(g, 120, 17).x(), 39);
    EXPECT_EQ(Offset(g, 120, 17).y(), 7);
    EXPECT_EQ(Offset(g, 120, 23).y(), 0);
    // However wide the line, the font keeps a size.
    EXPECT_EQ(FittedSize(g, 1000000), 1);
    LabelPrinter::Geometry tiny = g;
    tiny.labelHeight = 20;
    EXPECT_EQ(FittedSize(tiny, 10), 1);
}

TEST(AddressLabels, sheetsFromAStartLabelWithEachAddressInItsLabel) {
    TestSession s;
    const LabelPrinter::Geometry g = label198();
    QList<QStringList> rows;
    for (int i = 0; i < 25; ++i)
        rows << row({QStringLiteral("K%1AB").arg(i), "Al", "Li", "1 Elm St", "Rye", "", "", "03870", "", "USA"});
    // A long line shrinks the block and moves it to the margin.
    rows[2][Addr1] = QStringLiteral("Apartment 1234, Building of the Radio Amateurs Club, Long Road");
    const QString pdf = s.xdg.path("addresses.pdf");
    ASSERT_TRUE(printPdf(pdf, g, 5, rows));
    EXPECT_EQ(pages(pdf), 2);

    const QList<Word> w = words(pdf);
    QList<double> heights;
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const int label = 5 + i - 1; // position on the sheets from 0
        const int page = label / 24 + 1, r = (label % 24) / 3, c = label % 3;
        const double x0 = g.left + c * g.distHori, y0 = g.top + r * g.distVert;
        const QString call = QStringLiteral("K%1AB").arg(i);
        QList<Word> found;
        for (const Word& x : w)
            if (x.text == call) found << x;
        ASSERT_EQ(found.size(), 1);
        const Word& k = found.front();
        EXPECT_EQ(k.page, page);
        EXPECT_GT(k.y0, y0 + g.rand - 1);
        EXPECT_LT(k.y1, y0 + g.labelHeight);
        EXPECT_LT(k.x1, x0 + g.labelWidth);
        // The block starts inside the label; every line at the same x.
        const Word* first = nullptr;
        const Word* last = nullptr;
        for (const Word& x : w)
            if (x.page == page && x.x0 >= x0 && x.x0 < x0 + g.labelWidth && x.y0 >= y0 && x.y0 < y0 + g.labelHeight) {
                if (x.text == "Al") first = &x;
                if (x.text == "USA") last = &x;
            }
        ASSERT_TRUE(first && last);
        EXPECT_NEAR(first->x0, last->x0, 0.5);
        heights << first->y1 - first->y0;
        if (i == 2)
            EXPECT_NEAR(first->x0, x0 + g.rand, 1) << "a shrunk block starts at the margin";
        else
            EXPECT_GT(first->x0, x0 + 30) << "a narrow block is centred";
    }
    EXPECT_LT(heights[2], heights[0] - 3);
    // Four lines, one text height apart: the country line lies three heights below the name.
    const Word* name = nullptr;
    const Word* country = nullptr;
    for (const Word& x : w)
        if (x.page == 2 && x.x0 < g.distHori && x.y0 < g.top + g.distVert) {
            if (x.text == "Al") name = &x;
            if (x.text == "USA") country = &x;
        }
    ASSERT_TRUE(name && country);
    const double h = name->y1 - name->y0;
    EXPECT_NEAR(country->y0 - name->y0, 3 * h, h * 0.25);
    int onPage2 = 0;
    for (const Word& x : w)
        if (x.page == 2 && x.text == "USA") ++onPage2;
    EXPECT_EQ(onPage2, 5);
}

TEST(AddressLabels, aLabelNoLargerThanItsMarginsStaysEmpty) {
    TestSession s;
    LabelPrinter::Geometry g = label198();
    g.rand = 60;
    const QString pdf = s.xdg.path("empty.pdf");
    ASSERT_TRUE(printPdf(pdf, g, 1, {row({"K1ABC", "John", "Smith"})}));
    EXPECT_EQ(pages(pdf), 1);
    EXPECT_TRUE(words(pdf).isEmpty());
    // A printer that cannot be opened is reported, not taken as printed.
    EXPECT_FALSE(printPdf(s.xdg.path("missing/folder/out.pdf"), label198(), 1, {row({"K1ABC"})}));
}

TEST(AddressLabels, aTallAddressStaysInsideItsOwnLabel) {
    TestSession s;
    const LabelPrinter::Geometry g = label198();
    // Six lines each, one label above the other in the first column.
    QList<QStringList> rows;
    for (int i = 0; i < 9; ++i) {
        const QString tag = QStringLiteral("T%1").arg(i);
        rows << row({"DL" + tag, "", "Max " + tag, "Haus " + tag, "Hof " + tag, "Weg " + tag, "", "12345",
                     "Berlin", "GERMANY" + tag, "X"});
    }
    const QString pdf = s.xdg.path("tall.pdf");
    ASSERT_TRUE(printPdf(pdf, g, 1, rows));
    const QList<Word> w = words(pdf);
    ASSERT_FALSE(w.isEmpty());
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const int r = i / 3, c = i % 3;
        const double x0 = g.left + c * g.distHori, y0 = g.top + r * g.distVert;
        const QString tag = QStringLiteral("T%1").arg(i);
        int seen = 0;
        for (const Word& x : w) {
            if (!x.text.endsWith(tag)) continue;
            ++seen;
            // A word belongs to the label its middle lies in.
            const double middle = (x.y0 + x.y1) / 2;
            EXPECT_GE(middle, y0) << x.text.toStdString();
            EXPECT_LT(middle, y0 + g.labelHeight) << x.text.toStdString();
            EXPECT_GE(x.x0, x0);
            EXPECT_LE(x.x1, x0 + g.labelWidth);
        }
        EXPECT_EQ(seen, 5); // the call, the three address lines, the country
    }
}

// Printed and drawn again by poppler, every ink pixel of a sheet lies inside the inner box of its
// own label (the label less its margin on every side), with addresses of four and six lines whose
// last line reaches below the baseline and one with a line of 120 characters, on sheets whose
// labels touch one another; and every label whose inner box can hold the address at the smallest
// size holds ink. An inner box too small for even that may stay empty, but is never printed past.
TEST(AddressLabels, everyLineInkStaysInsideItsLabelsInnerBox) {
    TestSession s;
    struct Sheet {
        const char* name;
        int width, height, rand, rows, columns;
        bool holdsText;
    };
    const Sheet sheets[] = {{"198 x 102, margin 10", 198, 102, 10, 8, 3, true},
                            {"150 x 60, margin 4", 150, 60, 4, 13, 3, true},
                            {"250 x 120, margin 8", 250, 120, 8, 6, 2, true},
                            {"148 x 84, margin 40: an inner box of 68 x 4", 148, 84, 40, 10, 4, false}};
    // The first service's four lines and the second's six, each ending in descenders, and six
    // lines whose first, the one an inner box of a few points holds, is far wider than any label.
    const QStringList four = row({"K1JPG", "Peggy", "Quigley", "1 Ivy Way", "Spring", "", "", "", "", "Paraguay jpgyq"});
    const QStringList six = row({"ZP5JPG", "", "Gregory Pyq", "Apartado 9", "Piso 3", "Barrio Jaguary", "", "1209",
                                 "Asuncion", "Paraguay jpgyq", "X"});
    QStringList wide = six;
    wide[Call] = QString();
    wide[Name] = QStringLiteral("MOUNT WOMBAT WAY ").repeated(8).left(120);
    ASSERT_EQ(Lines(four).size(), 4);
    ASSERT_EQ(Lines(six).size(), 6);
    ASSERT_EQ(Lines(wide).front().size(), 120);
    const QStringList* addresses[] = {&four, &six, &wide};
    for (const Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        LabelPrinter::Geometry g;
        g.labelWidth = g.distHori = sheet.width;
        g.labelHeight = g.distVert = sheet.height;
        g.rand = sheet.rand;
        g.rows = sheet.rows;
        g.columns = sheet.columns;
        QList<QStringList> rows;
        for (int i = 0; i < g.rows * g.columns; ++i)
            rows << *addresses[(i / g.columns + i) % 3];
        const QString pdf = s.xdg.path(QStringLiteral("ink-%1.pdf").arg(sheet.width));
        ASSERT_TRUE(printPdf(pdf, g, 1, rows));
        const QImage page = pageImage(pdf);
        ASSERT_FALSE(page.isNull()) << "pdftoppm drew no page";
        QList<int> inked(g.rows * g.columns, 0);
        QStringList outside;
        int outsideCount = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                if (qGray(page.pixel(x, y)) >= 192) continue;
                const int c = (x - g.left) / g.distHori, r = (y - g.top) / g.distVert;
                const int x0 = g.left + c * g.distHori, y0 = g.top + r * g.distVert;
                const bool inside = x >= g.left && y >= g.top && c < g.columns && r < g.rows && x >= x0 + g.rand &&
                                    x < x0 + g.labelWidth - g.rand && y >= y0 + g.rand &&
                                    y < y0 + g.labelHeight - g.rand;
                if (inside) {
                    ++inked[r * g.columns + c];
                } else if (++outsideCount <= 5) {
                    outside << QStringLiteral("(%1, %2) near label row %3 column %4").arg(x).arg(y).arg(r).arg(c);
                }
            }
        EXPECT_EQ(outsideCount, 0) << "ink outside the inner boxes: " << outside.join("; ").toStdString();
        for (int i = 0; sheet.holdsText && i < inked.size(); ++i)
            EXPECT_GT(inked[i], 0) << "label " << i + 1 << " holds no ink";
    }
}
