// A spot list on the screen: headings, alignments and the column-width text, the cell colours of
// both table styles, sorting by a clicked heading, and picking a row.
#include "logbook/cluster/SpotListView.h"

#include "common/platform/Resets.h"
#include "logbook/app/App.h"
#include "testing/TestSession.h"
#include "testing/WindowDriver.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

SpotRow row(const char* qrg, const char* call, const QColor& callTag = {}) {
    SpotRow r;
    r.cells[0] = QStringLiteral("DL1ABC");
    r.cells[1] = QString::fromLatin1(qrg);
    r.cells[2] = QStringLiteral("CW");
    r.cells[3] = QString::fromLatin1(call);
    r.cells[4] = QStringLiteral("up 2");
    r.cells[9] = QStringLiteral("20m");
    r.tags[1] = QColor(0, 0, 0);
    r.tags[3] = callTag;
    return r;
}

class SpotListViewTest : public ::testing::Test {
protected:
    TestSession s;
    std::unique_ptr<App> app;
    SpotList list;
    SpotPaint paint;
    void SetUp() override {
        app = std::make_unique<App>();
        app->SetDefaultColours();
        app->ClusterColour = QColor(0x112233);
        app->ClusterTextColour = QColor(0x445566);
        app->LBColour1 = QColor(0xAAAAAA);
        app->LBColour2 = QColor(0xBBBBBB);
    }
    void TearDown() override {
        Resets::all();
        app.reset();
    }
};

TEST_F(SpotListViewTest, HeadingsAlignmentAndWidths) {
    list.rows = {row("14025.0", "JA1XYZ")};
    SpotListView v(&list, &paint, nullptr);
    v.resize(704, 190);
    v.setColumnWidths(QStringLiteral("0.7*,0.8*,0.5*,1*,2.1*,0.7*,0.6*,0.6*,0.4*,0,0.55*,0*,0*,0*"));
    const QHeaderView* h = v.header();
    for (int c : {9, 11, 12, 13})
        EXPECT_TRUE(h->isSectionHidden(c)) << c;
    // The shares split the whole width.
    int total = 0;
    for (int c = 0; c < 14; ++c)
        total += h->isSectionHidden(c) ? 0 : h->sectionSize(c);
    EXPECT_EQ(total, v.viewport()->width());
    EXPECT_EQ(h->sectionSize(4) * 10 / h->sectionSize(3), 21);
    const SpotListModel* m = v.spotModel();
    EXPECT_EQ(m->headerData(13, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("TimeStamp"));
    EXPECT_EQ(m->index(0, 7).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(m->index(0, 8).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

TEST_F(SpotListViewTest, CellColoursOfBothTableStyles) {
    const SpotRow r = row("14025.0", "JA1XYZ", QColor(0xFF0000));
    // By text colour: the cluster background everywhere; a coloured tag in its colour, bold with
    // style 2; a tag of 0 in the cluster text colour, plain; no tag: the list's own colour.
    paint = {0, 2};
    EXPECT_EQ(SpotListView::Fill(paint, &r, 0, 3), QColor(0x112233));
    EXPECT_EQ(SpotListView::Fill(paint, nullptr, 5, 0), QColor(0x112233));
    SpotListView::Text t = SpotListView::TextFormat(paint, r, 3);
    EXPECT_EQ(t.colour, QColor(0xFF0000));
    EXPECT_TRUE(t.bold);
    t = SpotListView::TextFormat(paint, r, 1);
    EXPECT_EQ(t.colour, QColor(0x445566));
    EXPECT_FALSE(t.bold);
    EXPECT_FALSE(SpotListView::TextFormat(paint, r, 4).colour.isValid());
    paint = {0, 1};
    EXPECT_TRUE(SpotListView::TextFormat(paint, r, 3).italic);
    // By background: the bands, coloured cells filled, all text plain in the list's colour.
    paint = {1, 2};
    EXPECT_EQ(SpotListView::Fill(paint, &r, 0, 4), QColor(0xBBBBBB));
    EXPECT_EQ(SpotListView::Fill(paint, &r, 1, 4), QColor(0xAAAAAA));
    EXPECT_EQ(SpotListView::Fill(paint, &r, 1, 3), QColor(0xFF0000));
    EXPECT_EQ(SpotListView::Fill(paint, &r, 0, 1), QColor(0xBBBBBB));
    EXPECT_FALSE(SpotListView::TextFormat(paint, r, 3).colour.isValid());
    EXPECT_FALSE(SpotListView::TextFormat(paint, r, 3).bold);

    // On the screen: the call cell of row 0 in its colour, the bands below the last row.
    list.rows = {r};
    SpotListView v(&list, &paint, nullptr);
    v.resize(704, 190);
    v.setColumnWidths(QStringLiteral("0.7*,0.8*,0.5*,1*,2.1*,0.7*,0.6*,0.6*,0.4*,0,0.55*,0*,0*,0*"));
    v.show();
    // No current row: the style marks the current row with a tint of its own.
    v.setCurrentIndex({});
    QTest::qWait(0);
    const QImage shot = v.viewport()->grab().toImage();
    const QRect call = v.visualRect(v.spotModel()->index(0, 3));
    EXPECT_EQ(QColor(shot.pixel(call.right() - 3, call.top() + 2)), QColor(0xFF0000));
    const int below = call.bottom() + 1 + call.height() / 2;
    EXPECT_EQ(QColor(shot.pixel(5, below)), QColor(0xAAAAAA));
    EXPECT_EQ(QColor(shot.pixel(5, below + call.height())), QColor(0xBBBBBB));
}

TEST_F(SpotListViewTest, HeadingSortsByNumberAndRowsArePicked) {
    list.rows = {row("14025.0", "A"), row("7005.0", "B"), row("1830.5", "C")};
    SpotListView v(&list, &paint, nullptr);
    v.resize(704, 190);
    v.show();
    QTest::qWait(0);
    QList<int> picks;
    v.picked = [&](int r) { picks << r; };
    const QRect qrg = v.header()->rect();
    const int x = v.header()->sectionViewportPosition(1) + v.header()->sectionSize(1) / 2;
    QTest::mouseClick(v.header()->viewport(), Qt::LeftButton, {}, QPoint(x, qrg.center().y()));
    EXPECT_EQ(list.SortedColumn, 1);
    EXPECT_EQ(list.rows[0].cells[3], QStringLiteral("C"));
    EXPECT_EQ(list.rows[2].cells[3], QStringLiteral("A"));
    QTest::mouseClick(v.header()->viewport(), Qt::LeftButton, {}, QPoint(x, qrg.center().y()));
    EXPECT_EQ(list.ColumnSortDirection, -1);
    EXPECT_EQ(list.rows[0].cells[3], QStringLiteral("A"));
    // Return without a selected row picks nothing; with one, that row.
    QTest::keyClick(&v, Qt::Key_Return);
    EXPECT_TRUE(picks.isEmpty());
    v.selectionModel()->select(v.spotModel()->index(1, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(&v, Qt::Key_Return);
    QTest::keyClick(&v, Qt::Key_Enter);
    const QRect second = v.visualRect(v.spotModel()->index(2, 3));
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, second.center());
    WindowDriver::doubleClick(v.viewport(), second.center());
    EXPECT_EQ(picks, (QList<int>{1, 1, 2}));
}

} // namespace
