// The QSL label print window as the operator meets it, on a real log opened by a main window: the
// opening from the menu (picker, queue, count line), the selection question, printing to PDF with
// the marks after the operator's yes, the cancelled dialogs, the ADIF file, a second press while a
// question is open, and the one Club Log upload that follows the marks in real time.
#include "logbook/online/tests/OnlineTestSupport.h"

#include "common/platform/Clock.h"
#include "logbook/formats/AdifSettings.h"
#include "logbook/qsl/LabelFonts.h"
#include "logbook/qsl/LabelLayout.h"
#include "logbook/qsl/LabelPrinter.h"
#include "logbook/qsl/WinPrintQSLNew.h"
#include "logbook/qsl/WinQSL_Layout.h"
#include "logbook/qsl/tests/QslTestSupport.h"
#include "testing/TestCa.h"
#include "testing/WindowDriver.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QProcess>
#include <QTimeZone>

namespace {

class WinPrintQSLNewTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        AdifSettings::current().MyCall = QStringLiteral("DL9XYZ");
    }
    void TearDown() override {
        WinPrintQSLNew::CloseInstance();
        OnlineTest::TearDown();
    }
    // The queue's ADIF file is written off the window's thread: until it is written (or failed).
    static void waitForTheFile() {
        ASSERT_TRUE(WindowDriver::waitUntil(
            [] {
                const WinPrintQSLNew* p = WinPrintQSLNew::instance();
                return !p || !p->writingADIF();
            },
            60000))
            << "the file was never written";
    }
    // The window as the QSL menu's command opens it.
    WinPrintQSLNew* open() {
        app->menuAction(QStringLiteral("QSLPaperQSLPrint"), -1);
        WinPrintQSLNew* p = WinPrintQSLNew::instance();
        if (p) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(p));
            p->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(p));
        }
        return p;
    }
    static QString prefsFile() { return Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")); }
    // The log ids of the list's rows, in the list's order.
    static QStringList listedIds(WinPrintQSLNew* p) {
        QStringList ids;
        for (int r = 0; r < p->ListQSO->rowCount(); ++r)
            ids << p->ListQSO->cell(r, 0);
        return ids;
    }
    static QRect inContent(WinPrintQSLNew* p, QWidget* control) {
        return QRect(control->parentWidget()->mapTo(p->centralWidget(), control->pos()), control->size());
    }
    static QStringList questionTexts(const RecordingNotifier& n) {
        QStringList t;
        for (const auto& q : n.questions)
            t << q.text;
        return t;
    }
    static QPageLayout a4() { return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()); }
    // Presses Print in `p` with an A4 page and a PDF file chosen, and answers that the print did
    // not come out (nothing is marked); the PDF's path.
    QString printUnmarked(WinPrintQSLNew* p) {
        WindowDriver d(p);
        const QString pdf = s.xdg.path("labels.pdf");
        s.notifier.pageLayouts.push_back(a4());
        s.notifier.printFiles.push_back(pdf);
        s.notifier.answers = {1};
        EXPECT_TRUE(d.click("PrintButton"));
        return pdf;
    }
    std::vector<Row> rows(std::initializer_list<const char*> letters) {
        static const char* calls[] = {"OK1AB", "DL1ABC", "G3XYZ", "F5AAA", "SP2BB", "ON4CC", "PA0DD", "I2EE",
                                      "EA3FF", "OZ1GG", "SM5HH", "LA6II", "OH2JJ", "HB9KK", "OE3LL", "YU1MM"};
        std::vector<Row> out;
        for (const char* letter : letters) {
            Row r{calls[out.size() % 16]};
            r.qsl = letter;
            out.push_back(r);
        }
        return out;
    }
};

} // namespace

TEST_F(WinPrintQSLNewTest, opensFromTheMenuOnTheDefaultsAndCancelKeepsWhatItRead) {
    openLog(rows({"W", "R", "S", "X", "W"}));
    writePrefs([](plistDict& d) {
        d.SetString("PrinterSettings", "Office\tA4\t595.276\t841.89\tportrait\t0\t0\t0\t0\t");
        d.SetString("Rig_5", "IC-7300, 100 W");
    });
    WinPrintQSLNew* p = open();
    ASSERT_TRUE(p);
    WindowDriver d(p);
    EXPECT_EQ(p->windowTitle(), "Print QSL");
    EXPECT_EQ(p->centralWidget()->size(), QSize(718, 339));
    EXPECT_EQ(p->minimumSize(), p->maximumSize());
    EXPECT_EQ(p->rig[5], "IC-7300, 100 W");

    // No layout file: 8 rows of 3 labels, button 1 chosen.
    EXPECT_EQ(p->Bevel.count(), 25);
    EXPECT_FALSE(p->Bevel(0)->isVisible());
    EXPECT_EQ(inContent(p, p->Bevel(4)), QRect(25, 69, 53, 28));
    EXPECT_EQ(inContent(p, p->Bevel(24)).topLeft(), QPoint(145, 273));
    EXPECT_EQ(p->startlabel, 1);
    EXPECT_TRUE(p->Bevel(1)->isChecked());

    // The QSOs whose card is due, by call; one label each.
    EXPECT_EQ(listedIds(p), (QStringList{"2", "1", "5"}));
    EXPECT_EQ(d.text("StaticText1"), "3 QSOs found and 3 Labels to print    (0 full sheets +3)");
    EXPECT_EQ(p->ListQSO->cell(0, 3), "DL1ABC");
    EXPECT_EQ(p->ListQSO->cell(0, 7), "R");
    EXPECT_EQ(p->ListQSO->cell(0, 11), "X");
    EXPECT_EQ(p->ListQSO->cell(0, 12), "2024-05-02");
    EXPECT_TRUE(s.notifier.questions.empty());
    // The scheme's row colours by position alone.
    EXPECT_EQ(p->ListQSO->rowColour(0), QColor(240, 240, 240));
    EXPECT_EQ(p->ListQSO->rowColour(1), QColor(206, 220, 185));
    EXPECT_EQ(p->ListQSO->rowColour(2), QColor(240, 240, 240));

    // The picker: a click on another label moves the choice, a click on the chosen one keeps it.
    ASSERT_TRUE(d.click("Bevel", 7));
    EXPECT_EQ(p->startlabel, 7);
    EXPECT_TRUE(p->Bevel(7)->isChecked());
    EXPECT_FALSE(p->Bevel(1)->isChecked());
    ASSERT_TRUE(d.click("Bevel", 7));
    EXPECT_EQ(p->startlabel, 7);
    EXPECT_TRUE(p->Bevel(7)->isChecked());

    bar->setFrontWindowProvider([p] { return p; });
    ASSERT_TRUE(bar->choose("WindowResetPosition"));
    EXPECT_EQ(p->pos(), QPoint(20, 50));
    bar->setFrontWindowProvider({});
    // The menu again only brings the open window to the front.
    EXPECT_EQ(open(), p);
    EXPECT_EQ(p->startlabel, 7);
    EXPECT_EQ(p->ListQSO->rowCount(), 3);

    ASSERT_TRUE(d.key("ListQSO", Qt::Key_Escape));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinPrintQSLNew::instance() == nullptr; }));
    EXPECT_EQ(s.notifier.pageSetups, 0);
    {
        plist prefs(prefsFile());
        EXPECT_EQ(prefs.root->GetString("PrinterSettings"), "Office\tA4\t595.276\t841.89\tportrait\t0\t0\t0\t0\t");
        const auto pos = prefs.root->child("NewPrintWindow")->child("WindowPos");
        EXPECT_EQ(pos->GetInteger("left", -1), 20);
        EXPECT_EQ(pos->GetInteger("top", -1), 50);
    }
    // Opening and cancelling at once writes back what it read.
    const QByteArray before = readBytes(prefsFile());
    p = open();
    ASSERT_TRUE(p);
    ASSERT_TRUE(WindowDriver(p).click("CancelButton"));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinPrintQSLNew::instance() == nullptr; }));
    EXPECT_EQ(readBytes(prefsFile()), before);
    EXPECT_EQ(letters("qsl"), "W,R,S,X,W");
}

TEST_F(WinPrintQSLNewTest, theLayoutSetsThePickerAndCountsOutsideTheDesignersRangesTakeTheDefaults) {
    struct Case {
        const char* name;
        int rows, columns, qsoLines;
        int buttons;
        QRect first;
        int lines;
        const char* count;
        const char* upperGap;
        int top;
    };
    const Case cases[] = {
        {"one label", 0, 0, 1, 1, {25, 35, 170, 263}, 2, "4 QSOs found and 2 Labels to print    (2 full sheets +0)", "10", 28},
        {"damaged", 20, -1, 98, 24, {25, 35, 53, 28}, 4, "4 QSOs found and 1 Labels to print    (0 full sheets +1)", "abc", 0},
    };
    openLog({{"DL1ABC"}, {"DL1ABC"}, {"DL1ABC"}, {"DL1ABC"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QDir().mkpath(QFileInfo(LabelLayout::CurrentFile()).path());
            plist layout(LabelLayout::CurrentFile());
            layout.root->SetInteger("Rows", c.rows);
            layout.root->SetInteger("Columns", c.columns);
            layout.root->SetInteger("QSOLines", c.qsoLines);
            layout.root->SetString("UpperGap", c.upperGap);
            layout.Save();
        }
        WinPrintQSLNew* p = open();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Bevel.count(), c.buttons + 1);
        EXPECT_EQ(inContent(p, p->Bevel(1)), c.first);
        EXPECT_EQ(p->style.qsoLines, c.lines);
        EXPECT_EQ(p->geometry.top, c.top);
        EXPECT_EQ(WindowDriver(p).text("StaticText1"), c.count);
        WinPrintQSLNew::CloseInstance();
    }
}

TEST_F(WinPrintQSLNewTest, withoutAnOpenLogTheOperatorIsToldAndNothingIsStored) {
    writePrefs([](plistDict& d) { d.SetString("PrinterSettings", "kept"); });
    const QByteArray before = readBytes(prefsFile());
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(s.notifier.messages, QStringList{"There is no open Log file!"});
    EXPECT_EQ(readBytes(prefsFile()), before);
}

TEST_F(WinPrintQSLNewTest, aSelectionInTheLogListIsOfferedAndYesTakesExactlyIt) {
    struct Case {
        int answer;
        QStringList ids;
    };
    // Calls by id: 1 OK1AB (W), 2 DL1ABC (S), 3 G3XYZ (R), 4 F5AAA (W).
    const Case cases[] = {{0, {"2", "3"}}, {1, {"4", "3", "1"}}};
    openLog(rows({"W", "S", "R", "W"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        s.notifier.clear();
        select({2, 3});
        s.notifier.answers = {c.answer};
        WinPrintQSLNew* p = open();
        ASSERT_TRUE(p);
        EXPECT_EQ(questionTexts(s.notifier), QStringList{"Do you want to send QSLs for selected QSOs only?"});
        EXPECT_EQ(listedIds(p), c.ids);
        WinPrintQSLNew::CloseInstance();
    }
}

TEST_F(WinPrintQSLNewTest, aConfirmedPrintToPdfMarksTheQueueOnTheUtcDateAndCloses) {
    // 14 labels on a sheet of 2 × 3 from label 5: 2 + 6 + 6 on three pages.
    LabelLayout::Layout l;
    l.columns = 1;
    l.rows = 2;
    l.labelWidth = 280;
    l.labelHeigth = 200;
    writeLayout(LabelLayout::CurrentFile(), l);
    std::vector<Row> log = rows({"W", "R", "W", "W", "R", "W", "W", "W", "W", "W", "W", "W", "W", "W", "S"});
    openLog(log);
    // 00:30 local time one hour ahead of UTC is still the day before in UTC.
    s.fixClock(QDateTime(QDate(2024, 6, 2), QTime(0, 30), QTimeZone(3600)));
    WinPrintQSLNew* p = open();
    ASSERT_TRUE(p);
    WindowDriver d(p);
    ASSERT_EQ(p->qsl.size(), 14u);
    ASSERT_TRUE(d.click("Bevel", 5));
    const QString pdf = s.xdg.path("labels.pdf");
    s.notifier.pageLayouts.push_back(a4());
    s.notifier.printFiles.push_back(pdf);
    s.notifier.answers = {0};
    // Pressed again while the question is open: nothing more starts.
    s.notifier.whileAsking = [&] {
        d.click("PrintButton");
        d.click("PushADIF");
    };
    ASSERT_TRUE(d.key("ListQSO", Qt::Key_Return));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinPrintQSLNew::instance() == nullptr; }));
    EXPECT_EQ(s.notifier.pageSetups, 1);
    EXPECT_EQ(s.notifier.printDialogs, 1);
    EXPECT_TRUE(s.notifier.dialogs.isEmpty());
    EXPECT_EQ(questionTexts(s.notifier), QStringList{"Was the print out successful?"});
    EXPECT_EQ(pages(pdf), 3);
    EXPECT_EQ(letters("qsl"), "S,X,S,S,X,S,S,S,S,S,S,S,S,S,S");
    EXPECT_EQ(letters("ifnull(qsloutdate,'')"), "2024-06-01,2024-06-01,2024-06-01,2024-06-01,2024-06-01,2024-06-01,"
                                                "2024-06-01,2024-06-01,2024-06-01,2024-06-01,2024-06-01,2024-06-01,"
                                                "2024-06-01,2024-06-01,");
    EXPECT_EQ(s.notifier.beeps, 0);
    EXPECT_TRUE(s.notifier.messages.isEmpty());
}

TEST_F(WinPrintQSLNewTest, withNoLayoutFileEveryLineIsPrintedInsideItsLabel) {
    // The built-in layout: 3 × 8 labels of 198 × 102 points from 14 points down, its 14-point
    // to-radio line stored 5 points below a label's top edge.
    openLog(rows({"W", "W", "W", "W"}));
    WinPrintQSLNew* p = open();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->qsl.size(), 4u);
    const QString pdf = printUnmarked(p);
    ASSERT_EQ(pages(pdf), 1);
    const QList<Word> w = words(pdf);
    int calls = 0;
    for (const Word& x : w) {
        SCOPED_TRACE(x.text.toStdString());
        // Row r of the labels spans 14 + 102 r to 14 + 102 (r + 1).
        const int row = qBound(0, int((x.y0 - 14) / 102), 7);
        EXPECT_GE(x.y0, 14 + 102 * row);
        EXPECT_LE(x.y1, 14 + 102 * (row + 1));
        if (x.text == "Radio:") {
            ++calls;
            EXPECT_EQ(row, calls <= 3 ? 0 : 1) << "the to-radio line in its own label";
        }
    }
    EXPECT_EQ(calls, 4);
}

// The designer offers Courier, Helvetica and Times for the faces fontconfig resolves them to (the
// URW fonts of tools/install-deps.sh); a sheet printed on a layout naming them holds those faces,
// as fc-match names them, and no other.
TEST_F(WinPrintQSLNewTest, theFacesTheDesignerOffersAreTheFacesPrinted) {
    QStringList expected;
    for (const char* name : {"Courier", "Helvetica", "Times"}) {
        ASSERT_TRUE(LabelFonts::Offered().contains(QLatin1String(name))) << name << " is not offered";
        QProcess match;
        match.start(QStringLiteral("fc-match"),
                    {QStringLiteral("-f"), QStringLiteral("%{postscriptname}"), QString::fromLatin1(name)});
        ASSERT_TRUE(match.waitForFinished(20000)) << "fc-match did not end within 20 s";
        expected << QString::fromUtf8(match.readAllStandardOutput());
    }
    expected.sort();
    // Every line upright and light, so that each name stands for its regular face.
    LabelLayout::Layout l;
    l.toRadio.font = QStringLiteral("Courier");
    l.toRadio.bold = false;
    l.isGlad.font = QStringLiteral("Helvetica");
    l.isGlad.italic = false;
    l.header.font = QStringLiteral("Courier"); // the QSO lines too
    l.header.underline = false;
    l.tnxQSO.font = QStringLiteral("Times");
    l.rig.print = false;
    writeLayout(LabelLayout::CurrentFile(), l);
    openLog(rows({"W", "W"}));
    WinPrintQSLNew* p = open();
    ASSERT_TRUE(p);
    const QString pdf = printUnmarked(p);
    ASSERT_EQ(pages(pdf), 1);
    EXPECT_EQ(fonts(pdf), expected);
}

// The confirmation line, on a label 250 points wide with a margin of 12 (226 for text), in the
// faces a monospaced name and a proportional one resolve to: a line the designer's sample label
// shows whole, fitting by less than a letter, prints whole, and one it shows shortened prints
// shortened at the same letter; each at the place the preview shows it, whatever its alignment.
// The preview is compared with the whole (or the toolkit's shortened) text drawn on a picture; the
// print is read with pdftotext and drawn with pdftoppm at one pixel per point.
TEST_F(WinPrintQSLNewTest, aLabelLinePrintsWithTheLettersAndThePlaceThePreviewShows) {
    struct Case {
        const char* font;
        int size; // points
        int align;
        bool tooLong;
    };
    const Case cases[] = {
        {"Courier", 14, 0, false},     {"Courier", 12, 1, false},     {"Courier", 11, 2, false},
        {"Courier", 14, 2, false},     {"Courier", 14, 0, true},      {"Courier", 12, 2, true},
        {"Andale Mono", 14, 1, false}, {"Andale Mono", 12, 0, false}, {"Andale Mono", 11, 1, true},
        {"Monaco", 14, 2, false},      {"Monaco", 12, 1, true},       {"Helvetica", 14, 2, false},
        {"Helvetica", 12, 0, false},   {"Helvetica", 11, 1, true},
    };
    const QString sentence = QStringLiteral("Glad to confirm QSO with you and many thanks for the fine contact");
    constexpr int kWidth = 250, kMargin = 12, kTop = 45;
    constexpr double kLimit = kWidth - 2 * kMargin;
    openLog(rows({"W"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 pt, alignment %3%4")
                         .arg(c.font)
                         .arg(c.size)
                         .arg(c.align)
                         .arg(c.tooLong ? ", too long" : "")
                         .toStdString());
        ASSERT_TRUE(LabelFonts::Offered().contains(QLatin1String(c.font))) << c.font << " is not offered";
        LabelPrinter::Element element;
        element.font = QLatin1String(c.font);
        element.size = c.size;
        const QFont font = LabelPrinter::ElementFont(element, false);
        const QFontMetricsF picture(font);
        // The longest start of the sentence that a picture lays out within the text width, or the
        // whole sentence, which it shortens.
        QString text = sentence;
        if (!c.tooLong) {
            text.clear();
            for (qsizetype n = 1; n <= sentence.size(); ++n)
                if (sentence[n - 1] != QLatin1Char(' ') && picture.horizontalAdvance(sentence.left(n)) <= kLimit - 1)
                    text = sentence.left(n);
            ASSERT_LT(text.size(), sentence.size());
        }
        const QString shown = picture.elidedText(text, Qt::ElideRight, kLimit);
        ASSERT_EQ(shown == text, !c.tooLong);

        // 88.2 mm of paper in one column of one label: 250 × 141 points.
        LabelLayout::Layout l;
        l.paperWidth = QStringLiteral("88.2");
        l.paperHeigth = QStringLiteral("50");
        l.columns = 0;
        l.rows = 0;
        l.upperGap = l.lowerGap = QStringLiteral("0");
        l.labelMargin = QString::number(kMargin);
        l.toRadio.top = QStringLiteral("16 px");
        l.isGlad.text = text;
        l.isGlad.font = element.font;
        l.isGlad.fontSize = c.size - 5; // 5 to 14 points are indexes 0 to 9
        l.isGlad.italic = false;
        l.isGlad.align = c.align;
        l.isGlad.top = QString("%1 px").arg(kTop);
        l.header.print = false;
        l.qsoLines = 0;
        l.qso1Top = QStringLiteral("100 px");
        l.tnxQSO.print = false;
        l.rig.print = false;
        writeLayout(LabelLayout::CurrentFile(), l);

        // The designer's sample label, then the layout saved as the operator saves it.
        Windows::Show("WinQSL_Layout");
        QPointer<WinQSL_Layout> designer = WinQSL_Layout::instance();
        ASSERT_TRUE(designer);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(designer));
        designer->RepaintLabel();
        const QImage preview = designer->PicLabel;
        ASSERT_EQ(preview.size(), QSize(kWidth, 141));
        ASSERT_TRUE(WindowDriver(designer).click("PushSaveLabel"));
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return designer.isNull(); })) << "the designer closes once saved";

        // The band of the confirmation line, and where the alignment puts the text the picture
        // lays out (its left end at the margin at least).
        const QFontMetrics whole(font);
        const int y0 = kTop - whole.ascent() - 1, y1 = kTop + whole.descent() + 1;
        const int width = int(picture.horizontalAdvance(text));
        int x = c.align == 1 ? (kWidth - width) / 2 : c.align == 2 ? kWidth - width - kMargin : kMargin;
        x = qMax(x, kMargin);
        QImage drawn(preview.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        {
            QPainter p(&drawn);
            p.setPen(Qt::black);
            p.setFont(font);
            p.drawText(QPointF(x, kTop), shown);
        }
        int differ = 0;
        for (int y = y0; y <= y1; ++y)
            for (int px = 3; px < kWidth - 3; ++px)
                differ += preview.pixel(px, y) != drawn.pixel(px, y);
        EXPECT_EQ(differ, 0) << "the preview draws \"" << shown.toStdString() << "\" at " << x;
        const QPair<int, int> previewInk = inkColumns(preview, y0, y1, 3, kWidth - 4);
        ASSERT_GE(previewInk.first, kMargin);

        WinPrintQSLNew* p = open();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->qsl.size(), 1u);
        const QString pdf = printUnmarked(p);
        WinPrintQSLNew::CloseInstance();
        ASSERT_TRUE(WindowDriver::waitUntil([] { return WinPrintQSLNew::instance() == nullptr; }));
        ASSERT_EQ(pages(pdf), 1);
        // The label's corner is the page's.
        QStringList printed;
        for (const Word& word : words(pdf))
            if (word.y0 >= y0 && word.y1 <= y1 + 1) printed << word.text;
        EXPECT_EQ(printed.join(QLatin1Char(' ')).toStdString(), shown.simplified().toStdString());
        const QImage page = pageImage(pdf);
        ASSERT_FALSE(page.isNull()) << "pdftoppm drew no page";
        const QPair<int, int> printInk = inkColumns(page, y0, y1, 3, kWidth - 4);
        EXPECT_NEAR(printInk.first, previewInk.first, 1) << "the line's left end";
        EXPECT_NEAR(printInk.second, previewInk.second, 1) << "the line's right end";
        QFile::remove(pdf);
        QFile::remove(pdf + QStringLiteral(".page.png"));
    }
}

TEST_F(WinPrintQSLNewTest, cancelledDialogsAndNoLeaveTheLogAsItWas) {
    openLog(rows({"W", "R"}));
    WinPrintQSLNew* p = open();
    ASSERT_TRUE(p);
    WindowDriver d(p);

    // Page setup cancelled: no print dialog, no question, nothing said.
    s.notifier.pageLayouts.push_back(std::nullopt);
    ASSERT_TRUE(d.click("PrintButton"));
    EXPECT_EQ(s.notifier.pageSetups, 1);
    EXPECT_EQ(s.notifier.printDialogs, 0);
    EXPECT_TRUE(s.notifier.questions.empty());
    EXPECT_TRUE(s.notifier.messages.isEmpty());

    // Print dialog cancelled after a new page: a beep and the message, and the page is kept.
    s.notifier.pageLayouts.push_back(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF()));
    ASSERT_TRUE(d.click("PrintButton"));
    EXPECT_EQ(s.notifier.printDialogs, 1);
    EXPECT_EQ(s.notifier.beeps, 1);
    EXPECT_EQ(s.notifier.messages, QStringList{"Can't open Printer!"});
    EXPECT_TRUE(s.notifier.questions.empty());
    EXPECT_TRUE(p->printersettings.contains("A5")) << p->printersettings.toStdString();
    EXPECT_TRUE(p->printersettings.contains("landscape"));

    // A print job that cannot start is no print to confirm.
    s.notifier.pageLayouts.push_back(a4());
    s.notifier.printFiles.push_back(s.xdg.path("no/such/folder/labels.pdf"));
    ASSERT_TRUE(d.click("PrintButton"));
    EXPECT_EQ(s.notifier.beeps, 2);
    EXPECT_EQ(s.notifier.messages, (QStringList{"Can't open Printer!", "Can't open Printer!"}));
    EXPECT_TRUE(s.notifier.questions.empty());

    // Printed, but the operator says it did not come out: nothing marked, the window stays.
    s.notifier.pageLayouts.push_back(a4());
    s.notifier.printFiles.push_back(s.xdg.path("labels.pdf"));
    s.notifier.answers = {1};
    ASSERT_TRUE(d.click("PrintButton"));
    EXPECT_EQ(questionTexts(s.notifier), QStringList{"Was the print out successful?"});
    EXPECT_EQ(pages(s.xdg.path("labels.pdf")), 1);
    EXPECT_EQ(WinPrintQSLNew::instance(), p);
    EXPECT_EQ(letters("qsl"), "W,R");
    EXPECT_EQ(letters("ifnull(qsloutdate,'')"), ",");

    ASSERT_TRUE(d.click("CancelButton"));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinPrintQSLNew::instance() == nullptr; }));
    plist prefs(prefsFile());
    const QString page = prefs.root->GetString("PrinterSettings");
    EXPECT_TRUE(page.contains("A4")) << page.toStdString();
}

TEST_F(WinPrintQSLNewTest, theAdifFileIsWrittenShownAndMarkedOnlyOnceItIsWritten) {
    openLog(rows({"W", "R", "S"}));
    WinPrintQSLNew* p = open();
    ASSERT_TRUE(p);
    WindowDriver d(p);

    // A folder that does not exist: the operator is told, nothing is asked or marked.
    const QString missing = s.xdg.path("no/such/folder/DL9XYZ-QSLs.adi");
    s.notifier.files.push_back(missing);
    ASSERT_TRUE(d.click("PushADIF"));
    waitForTheFile();
    ASSERT_EQ(s.notifier.messages.size(), 1);
    EXPECT_TRUE(s.notifier.messages[0].startsWith("Can't write ")) << s.notifier.messages[0].toStdString();
    EXPECT_TRUE(s.notifier.questions.empty());
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(s.actions.launches.empty());

    // Written and shown; No keeps the log and the window.
    const QString file = s.xdg.path("DL9XYZ-QSLs.adi");
    s.notifier.files.push_back(file);
    s.notifier.answers = {1};
    ASSERT_TRUE(d.click("PushADIF"));
    waitForTheFile();
    const QByteArray adif = readBytes(file);
    EXPECT_EQ(adif.count("<eor>"), 2);
    EXPECT_TRUE(adif.contains("<call:6>DL1ABC"));
    ASSERT_EQ(s.actions.launches.size(), 1);
    EXPECT_TRUE(showsFile(s.actions.launches[0], file));
    EXPECT_EQ(questionTexts(s.notifier), QStringList{"Change QSL status to 'Sent'?"});
    EXPECT_EQ(letters("qsl"), "W,R,S");

    s.notifier.files.push_back(file);
    s.notifier.answers = {0};
    ASSERT_TRUE(d.click("PushADIF"));
    waitForTheFile();
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinPrintQSLNew::instance() == nullptr; }));
    EXPECT_EQ(letters("qsl"), "S,X,S");
    EXPECT_EQ(letters("ifnull(qsloutdate,'')"), "2024-06-01,2024-06-01,");
}

TEST_F(WinPrintQSLNewTest, anEmptyQueuePrintsNothingAndExportsOnlyTheHeader) {
    openLog(rows({"S", "X"}));
    WinPrintQSLNew* p = open();
    ASSERT_TRUE(p);
    WindowDriver d(p);
    EXPECT_EQ(d.text("StaticText1"), "0 QSOs found and 0 Labels to print    (0 full sheets +0)");
    ASSERT_TRUE(d.click("PrintButton"));
    EXPECT_EQ(s.notifier.pageSetups, 0);
    EXPECT_TRUE(s.notifier.questions.empty());
    EXPECT_TRUE(s.notifier.messages.isEmpty());

    const QString file = s.xdg.path("DL9XYZ-QSLs.adi");
    s.notifier.files.push_back(file);
    s.notifier.answers = {0};
    ASSERT_TRUE(d.click("PushADIF"));
    waitForTheFile();
    const QByteArray adif = readBytes(file);
    EXPECT_TRUE(adif.endsWith("<eoh>\r\n\r\n\r\n")) << adif.right(20).toStdString();
    EXPECT_FALSE(adif.contains("<eor>"));
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinPrintQSLNew::instance() == nullptr; }));
    EXPECT_EQ(letters("qsl"), "S,X");
}

namespace {

// The window on a log whose QSOs wait for Club Log, with the service's fake on 127.0.0.1.
class WinPrintQSLNewClublog : public WinPrintQSLNewTest {
protected:
    void SetUp() override {
        WinPrintQSLNewTest::SetUp();
        ASSERT_TRUE(tls.isListening());
        writePrefs([this](plistDict& d) {
            d.SetString("ClublogURL", tls.url(QString()).replace("http://", "https://"));
            d.SetString("ClublogApiKey", "0123456789abcdef0123456789abcdef01234567");
        });
        Clublog::UserName = "op@example.org";
        Clublog::Password = "secret";
        Clublog::Callsign = "DL9XYZ";
    }
    void TearDown() override {
        ASSERT_TRUE(waitUntil([] { return !Clublog::UploadRunning() && Clublog::QueuedRequests() == 0; }));
        WinPrintQSLNewTest::TearDown();
    }
    int uploads() const {
        int n = 0;
        for (const auto& r : tls.requests())
            n += r.path == QLatin1String("/realtime.php") || r.path == QLatin1String("/putlogs.php");
        return n;
    }
    // Exports the queue to ADIF, or prints it to PDF, and confirms the marks, with real-time upload
    // as given: only the export uploads.
    void markThrough(bool exportAdif, bool realTime) {
        openLog(rows({"W", "R", "W"}));
        Clublog::RealTime = realTime;
        Clublog::Init();
        asked.clear();
        tls.clearRequests();
        WinPrintQSLNew* p = open();
        ASSERT_TRUE(p);
        if (exportAdif) {
            s.notifier.files.push_back(s.xdg.path("DL9XYZ-QSLs.adi"));
        } else {
            s.notifier.pageLayouts.push_back(a4());
            s.notifier.printFiles.push_back(s.xdg.path("labels.pdf"));
        }
        s.notifier.answers = {0};
        ASSERT_TRUE(WindowDriver(p).click(exportAdif ? "PushADIF" : "PrintButton"));
        waitForTheFile();
        ASSERT_TRUE(WindowDriver::waitUntil([] { return WinPrintQSLNew::instance() == nullptr; }));
        EXPECT_EQ(letters("qsl"), "S,X,S");
        const int expected = exportAdif && realTime ? 1 : 0;
        EXPECT_EQ(asked.count("Clublog.NewFileUploadInit"), expected);
        if (expected) {
            EXPECT_TRUE(tls.waitForRequests(1));
        }
        ASSERT_TRUE(waitUntil([] { return !Clublog::UploadRunning() && Clublog::QueuedRequests() == 0; }));
        EXPECT_EQ(uploads(), expected);
    }
    TestCa::TrustedByDefault trust;
    LocalHttpServer tls{LocalHttpServer::Scheme::Https};
    FakeServices clublog{tls};
};

} // namespace

TEST_F(WinPrintQSLNewClublog, inRealTimeAnExportsMarksAreFollowedByOneUpload) {
    markThrough(true, true);
}

TEST_F(WinPrintQSLNewClublog, withoutRealTimeNothingIsUploaded) {
    markThrough(true, false);
}

TEST_F(WinPrintQSLNewClublog, printingUploadsNothingEvenInRealTime) {
    markThrough(false, true);
}
