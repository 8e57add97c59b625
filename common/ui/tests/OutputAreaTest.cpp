// The capped output area: it keeps its last lines, follows the newest while the operator reads at
// the end, keeps the operator's place while they read further up (also while the cap drops lines
// above them), and Ctrl+End brings it back to the end.
#include "common/ui/FormBuilder.h"
#include "common/ui/OutputArea.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QWidget>

#include <iterator>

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
TEST(OutputArea, ALineInPiecesAtOnceIsItsPiecesOneByOne) {
    QWidget host;
    host.resize(800, 200);
    OutputArea* areas[2];
    for (int k = 0; k < 2; ++k) {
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
        }
    };
    auto same = [&](const char* when) {
        EXPECT_EQ(areas[0]->toPlainText(), areas[1]->toPlainText()) << when;
        EXPECT_EQ(areas[0]->document()->blockCount(), areas[1]->document()->blockCount()) << when;
        EXPECT_EQ(areas[0]->verticalScrollBar()->value(), areas[1]->verticalScrollBar()->value()) << when;
        EXPECT_EQ(areas[0]->following(), areas[1]->following()) << when;
        QStringList formats[2];
        for (int k = 0; k < 2; ++k)
            for (QTextBlock b = areas[k]->document()->firstBlock(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    formats[k] << it.fragment().text() + u'|' + it.fragment().charFormat().foreground().color().name() +
                                      u'|' + QString::number(it.fragment().charFormat().fontWeight());
        EXPECT_EQ(formats[0], formats[1]) << when;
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
