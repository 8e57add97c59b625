// The capped output area: it keeps its last lines, follows the newest while the operator reads at
// the end, keeps the operator's place while they read further up (also while the cap drops lines
// above them), and Ctrl+End brings it back to the end.
#include "common/ui/FormBuilder.h"
#include "common/ui/OutputArea.h"

#include <gtest/gtest.h>

#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWidget>

#include <iterator>
#include <optional>

namespace {

QString lineText(int i) {
    return QStringLiteral("line %1\n").arg(i, 5, 10, QLatin1Char('0'));
}

// The text of the first line the view shows.
QString firstShown(OutputArea& a) {
    return a.cursorForPosition(QPoint(2, 2)).block().text();
}

// Whether the view shows the line of that text.
bool shows(OutputArea& a, const QString& text) {
    const int top = a.cursorForPosition(QPoint(2, 2)).blockNumber();
    const int bottom = a.cursorForPosition(QPoint(2, a.viewport()->height() - 2)).blockNumber();
    for (QTextBlock b = a.document()->firstBlock(); b.isValid(); b = b.next())
        if (b.text() == text) return b.blockNumber() >= top && b.blockNumber() <= bottom;
    return false;
}

} // namespace

TEST(OutputArea, FollowsTheEndKeepsAScrolledPlaceAndCtrlEndReturns) {
    QWidget host;
    host.resize(400, 200);
    auto* a = new OutputArea(&host);
    a->setGeometry(0, 0, 400, 200);
    a->setLineWrapMode(QPlainTextEdit::NoWrap);
    a->setLineCap(300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    for (int i = 0; i < 200; ++i)
        a->append(lineText(i));
    EXPECT_TRUE(a->following());
    EXPECT_TRUE(shows(*a, QStringLiteral("line 00199")));
    EXPECT_FALSE(shows(*a, QStringLiteral("line 00100")));

    // The operator scrolls up: the lines in view stay while more arrive, even once the cap drops
    // the oldest lines above them.
    a->verticalScrollBar()->setValue(120);
    EXPECT_FALSE(a->following());
    const QString place = firstShown(*a);
    for (int i = 200; i < 330; ++i)
        a->append(lineText(i));
    EXPECT_EQ(a->document()->blockCount(), 300);
    EXPECT_EQ(a->document()->firstBlock().text(), QStringLiteral("line 00031"));
    EXPECT_EQ(firstShown(*a), place);
    EXPECT_FALSE(shows(*a, QStringLiteral("line 00329")));

    // Ctrl+End shows the newest line and follows again.
    a->setFocus();
    QTest::keyClick(a, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(a->following());
    a->append(lineText(450));
    EXPECT_TRUE(shows(*a, QStringLiteral("line 00450")));

    // Scrolling back to the end by hand follows too.
    a->verticalScrollBar()->setValue(10);
    a->append(lineText(451));
    EXPECT_FALSE(a->following());
    a->verticalScrollBar()->setValue(a->verticalScrollBar()->maximum());
    a->append(lineText(452));
    EXPECT_TRUE(a->following());
    EXPECT_TRUE(shows(*a, QStringLiteral("line 00452")));
}

// A line given in pieces at once reads as the same pieces given one by one: the text, each piece's
// format, the lines the cap keeps, and the view's place, following the end and scrolled up while the
// cap drops lines above it.
TEST(OutputArea, ALineInPiecesAtOnceOrATurnInABatchIsItsPiecesOneByOne) {
    // 0: a line at once; 1: piece by piece; 2: the lines of a reader's turn held in a batch.
    constexpr int kAreas = 3;
    QWidget host;
    host.resize(1200, 200);
    OutputArea* areas[kAreas];
    for (int k = 0; k < kAreas; ++k) {
        areas[k] = new OutputArea(&host);
        areas[k]->setGeometry(k * 400, 0, 400, 200);
        areas[k]->setLineWrapMode(QPlainTextEdit::NoWrap);
        areas[k]->setLineCap(300);
    }
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTextCharFormat red, bold;
    red.setForeground(QColor(200, 0, 0));
    bold.setFontWeight(QFont::Bold);
    auto feed = [&](int from, int to) {
        std::optional<OutputArea::Batch> turn;
        for (int i = from; i < to; ++i) {
            // Line ends inside and between pieces, of every kind, and an empty piece.
            const OutputArea::Piece line[] = {{QStringLiteral("DX de A:  "), {}},
                                              {QString::number(14000 + i), red},
                                              {QString(), bold},
                                              {i % 7 == 0   ? QStringLiteral(" E79Q\nmore")
                                               : i % 7 == 3 ? QStringLiteral(" E79Q\r\nmore")
                                                            : QStringLiteral(" E79Q"),
                                               bold},
                                              {i % 5 == 0 ? QStringLiteral(" cq\r") : QStringLiteral(" cq\n"), {}}};
            areas[0]->append(line, qsizetype(std::size(line)));
            for (const OutputArea::Piece& p : line)
                areas[1]->append(p.text, p.format);
            // Turns of different lengths, some longer than the cap.
            if (i % 37 == 0) turn.reset();
            if (!turn) turn.emplace();
            areas[2]->append(line, qsizetype(std::size(line)));
            if (i % 37 == 36) turn.reset();
        }
    };
    auto same = [&](const char* when) {
        QStringList formats[kAreas];
        for (int k = 0; k < kAreas; ++k)
            for (QTextBlock b = areas[k]->document()->firstBlock(); b.isValid(); b = b.next()) {
                formats[k] << u'[' + b.charFormat().foreground().color().name();
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    formats[k] << it.fragment().text() + u'|' + it.fragment().charFormat().foreground().color().name() +
                                      u'|' + QString::number(it.fragment().charFormat().fontWeight());
            }
        for (int k = 1; k < kAreas; ++k) {
            EXPECT_EQ(areas[0]->toPlainText(), areas[k]->toPlainText()) << when << " area " << k;
            EXPECT_EQ(areas[0]->document()->blockCount(), areas[k]->document()->blockCount()) << when << " area " << k;
            EXPECT_EQ(areas[0]->verticalScrollBar()->value(), areas[k]->verticalScrollBar()->value())
                << when << " area " << k;
            EXPECT_EQ(areas[0]->following(), areas[k]->following()) << when << " area " << k;
            EXPECT_EQ(formats[0], formats[k]) << when << " area " << k;
        }
    };
    feed(0, 250);
    same("following");
    EXPECT_TRUE(areas[0]->following());
    for (OutputArea* a : areas)
        a->verticalScrollBar()->setValue(250);
    feed(250, 400);
    same("scrolled up while the cap drops lines");
    EXPECT_EQ(areas[0]->document()->blockCount(), 300);
    EXPECT_FALSE(areas[0]->following());
    feed(400, 1000);
    same("a flood far beyond the cap");
}

TEST(OutputArea, ABatchPutsEachAreasLinesInAsOneEditWhenItEnds) {
    QWidget host;
    host.resize(800, 200);
    OutputArea* areas[2];
    QList<QString> added[2];
    for (int k = 0; k < 2; ++k) {
        areas[k] = new OutputArea(&host);
        areas[k]->setGeometry(k * 400, 0, 400, 200);
        areas[k]->setLineCap(50);
        for (int i = 0; i < 60; ++i)
            areas[k]->append(lineText(i));
        // What each change adds, as a listener sees it when the change is told.
        QObject::connect(areas[k]->document(), &QTextDocument::contentsChange, areas[k],
                         [&list = added[k], doc = areas[k]->document()](int pos, int, int count) {
                             if (count <= 0) return;
                             QTextCursor c(doc);
                             c.setPosition(pos);
                             c.setPosition(qMin(pos + count, doc->characterCount() - 1), QTextCursor::KeepAnchor);
                             list << c.selectedText();
                         });
    }
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QString before = areas[0]->toPlainText();
    QString expected[2];
    {
        const OutputArea::Batch turn;
        for (int i = 60; i < 90; ++i) {
            {
                // A batch inside the turn's ends without putting anything in.
                const OutputArea::Batch inner;
                areas[0]->append(lineText(i));
            }
            expected[0] += lineText(i);
            if (i % 3 == 0) {
                areas[1]->append(lineText(i));
                expected[1] += lineText(i);
            }
        }
        EXPECT_EQ(areas[0]->toPlainText(), before) << "shown before the turn ended";
        EXPECT_TRUE(added[0].isEmpty() && added[1].isEmpty());
    }
    for (int k = 0; k < 2; ++k) {
        expected[k].replace(u'\n', QChar::ParagraphSeparator);
        EXPECT_EQ(added[k], QList<QString>{expected[k]}) << "area " << k;
        EXPECT_EQ(areas[k]->document()->blockCount(), 50) << "area " << k;
    }
    EXPECT_TRUE(areas[0]->toPlainText().startsWith(QStringLiteral("line 00041\n")));
    EXPECT_TRUE(areas[0]->toPlainText().endsWith(QStringLiteral("line 00089\n")));
    EXPECT_TRUE(areas[0]->following());
    // Emptied in the turn: what it held before goes too. Closed in the turn: nothing is put in.
    {
        const OutputArea::Batch turn;
        areas[0]->append(lineText(90));
        areas[0]->clearLines();
        areas[0]->append(lineText(91));
        areas[1]->append(lineText(92));
        delete areas[1];
    }
    EXPECT_EQ(areas[0]->toPlainText(), lineText(91));
}

// The plain-text layout with a count of the lines it lays out.
class CountingLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;
    QRectF blockBoundingRect(const QTextBlock& block) const override {
        if (block.isValid() && block.layout()->lineCount() == 0) ++laidOut;
        return QPlainTextDocumentLayout::blockBoundingRect(block);
    }
    mutable int laidOut = 0;
};

TEST(OutputArea, LinesTheCapDropsAreNotLaidOutOnTheirWayOut) {
    // A view not on screen lays out nothing; a thousand lines through a cap of twenty leave it so,
    // one by one or in a batch.
    OutputArea area;
    auto* doc = new QTextDocument(&area);
    auto* layout = new CountingLayout(doc);
    doc->setDocumentLayout(layout);
    doc->setUndoRedoEnabled(false);
    area.setDocument(doc);
    area.setLineCap(20);
    layout->laidOut = 0;
    for (int i = 0; i < 500; ++i)
        area.append(lineText(i));
    {
        const OutputArea::Batch turn;
        for (int i = 500; i < 1000; ++i)
            area.append(lineText(i));
    }
    EXPECT_EQ(area.document()->blockCount(), 20);
    EXPECT_TRUE(area.toPlainText().endsWith(lineText(999)));
    EXPECT_EQ(layout->laidOut, 0);
}

TEST(OutputArea, PiecesKeepTheirColoursAndLineEndsOfEveryKind) {
    OutputArea a;
    a.setLineCap(3);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    a.append(QStringLiteral("DX de A: 14025.0 "));
    a.append(QStringLiteral("E79Q"), red);
    a.append(QStringLiteral(" cq\r\nnext\rthird\nfourth"));
    EXPECT_EQ(a.toPlainText(), QStringLiteral("next\nthird\nfourth"));
    a.clearLines();
    a.append(QStringLiteral("DX de A: "));
    a.append(QStringLiteral("E79Q"), red);
    QTextBlock b = a.document()->firstBlock();
    QColor colourOfCall;
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().text() == QStringLiteral("E79Q")) colourOfCall = it.fragment().charFormat().foreground().color();
    EXPECT_EQ(colourOfCall, QColor(200, 0, 0));
    // The operator's selection survives what arrives.
    QTextCursor sel(a.document());
    sel.setPosition(0);
    sel.setPosition(5, QTextCursor::KeepAnchor);
    a.setTextCursor(sel);
    a.append(QStringLiteral(" more\n"));
    EXPECT_EQ(a.textCursor().selectedText(), QStringLiteral("DX de"));
}

TEST(OutputArea, TheFormBuildsItWithItsCapWrapAndColours) {
    QWidget host;
    OutputArea* area = nullptr;
    const FormDesign design[] = {
        {.name = "EditIn", .kind = FormKind::OutputArea, .rect = {0, 0, 300, 100}, .anchors = "L T R B",
         .flags = FormFlag::ReadOnly, .colour = "102030", .fill = "CEDCB9", .length = 50},
    };
    const FormBinding bindings[] = {{"EditIn", area}};
    FormBuilder form(&host, QSize(300, 100), &host);
    ASSERT_TRUE(form.build(design, bindings)) << form.problems().join('\n').toStdString();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->lineCap(), 50);
    EXPECT_TRUE(area->isReadOnly());
    EXPECT_EQ(area->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(area->palette().color(QPalette::Base), QColor(0xCE, 0xDC, 0xB9));
    for (int i = 0; i < 80; ++i)
        area->append(lineText(i));
    EXPECT_EQ(area->document()->blockCount(), 50);
}
