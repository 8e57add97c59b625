// The result list: numeric and date sorting, stripes, the column menu and removing rows.
#include "logbook/search/tests/SearchTestSupport.h"

#include <QHeaderView>
#include <QImage>

TEST_F(SearchWindowTest, TheListSortsBandsByNumberAndDatesByTime) {
    standardLog();
    ASSERT_TRUE(open());
    ASSERT_TRUE(WindowDriver(w).click("PushSearch2"));
    w->ListLog->SortByHeading(4);
    EXPECT_EQ(column(4), (QStringList{"2m", "2.2km", "6m", "20m", "70cm", "160m"}));
    w->ListLog->SortByHeading(4);
    EXPECT_EQ(column(4), (QStringList{"160m", "70cm", "20m", "6m", "2.2km", "2m"}));
    // "Date" (day-month-year) sorts in time order: 31-12-2019 before 01-01-2020.
    w->ListLog->SortByHeading(1);
    EXPECT_EQ(column(1).mid(0, 2), (QStringList{"31-12-2019", "01-01-2020"}));
    EXPECT_EQ(w->ListLog->ColumnSortDirection(1), 1);
    w->ListLog->SortByHeading(1);
    EXPECT_EQ(column(1).last(), "31-12-2019");
}

TEST_F(SearchWindowTest, TheColumnMenuHidesAndShowsColumnsAndClosingKeepsThat) {
    standardLog();
    ASSERT_TRUE(open());
    ASSERT_TRUE(WindowDriver(w).click("PushSearch2"));
    w->ListLog->selectAll();
    const auto items = w->ListLog_ConstructContextualMenu();
    EXPECT_EQ(w->ListLog->SelCount(), 0);
    ASSERT_EQ(items.size(), 33);
    QStringList unchecked;
    for (const auto& [heading, checked] : items)
        if (!checked) unchecked << heading;
    EXPECT_EQ(unchecked, (QStringList{"id", "Cnt", "QSLin", "QSLout", "DateTime", "Sat.", "S. Md", "S. RX", "ADIF",
                                      "Prefix", "County"}));
    w->ListLog_ContextualMenuAction("Callsign", true);
    EXPECT_TRUE(w->ListLog->header()->isSectionHidden(3));
    w->ListLog_ContextualMenuAction("callsign", false);
    EXPECT_EQ(w->ListLog->header()->sectionSize(3), 88);
    w->ListLog_ContextualMenuAction("id", false);
    EXPECT_EQ(w->ListLog->ColumnWidths().split(',').first(), "45");
    w->ListLog_ContextualMenuAction("Note", true);
    w->ListLog_ContextualMenuAction("nothing", true);
    w->_WindowsClose_Action();
    EXPECT_EQ(storedWidths().split(',').value(17), "0");
    WindowDriver::waitUntil([] { return WinSearch::instance() == nullptr; });
    ASSERT_TRUE(open());
    EXPECT_TRUE(w->ListLog->header()->isSectionHidden(17));
}

TEST_F(SearchWindowTest, RemovingSelectedRowsLeavesTheLogAlone) {
    standardLog();
    ASSERT_TRUE(open());
    WindowDriver d(w);
    ASSERT_TRUE(d.click("PushSearch2"));
    ASSERT_TRUE(d.click("PushRemoveQSOs"));
    EXPECT_EQ(d.text("Static3"), "6 QSOs found");
    for (int r : {0, 2, 5})
        w->ListLog->selectionModel()->select(w->ListLog->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(d.click("PushRemoveQSOs"));
    EXPECT_EQ(column(3), (QStringList{"K1AB", "JA1ZZ", "G4ABC"}));
    EXPECT_EQ(d.text("Static3"), "3 QSOs found");
    EXPECT_EQ(DBModul::CountQSOs(), 6);
}

TEST_F(SearchWindowTest, RowsAreStripedUnderTheSelection) {
    standardLog();
    ASSERT_TRUE(open());
    ASSERT_TRUE(WindowDriver(w).click("PushSearch2"));
    w->show();
    w->ListLog->selectionModel()->select(w->ListLog->model()->index(2, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QImage img = w->ListLog->viewport()->grab().toImage();
    const auto colourOf = [&](int row) {
        const QRect r = w->ListLog->visualRect(w->ListLog->model()->index(row, 0));
        // A cell of the hidden id column is not drawn: take the date column's left edge.
        const QRect date = w->ListLog->visualRect(w->ListLog->model()->index(row, 1));
        Q_UNUSED(r);
        return img.pixelColor(date.left() + 1, date.center().y());
    };
    EXPECT_EQ(colourOf(0), searchListColour2());
    EXPECT_EQ(colourOf(1), searchListColour1());
    EXPECT_NE(colourOf(2), searchListColour2());
    EXPECT_EQ(colourOf(3), searchListColour1());
}

TEST_F(SearchWindowTest, OnlyTheResultListGrowsWithTheWindow) {
    standardLog();
    ASSERT_TRUE(open());
    w->show();
    QWidget* content = w->centralWidget();
    const QRect tab = w->TabPanel1->geometry(), save = w->PushSave->geometry();
    w->resize(w->width(), w->height() - 150);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return content->height() == 450; }));
    EXPECT_EQ(w->ListLog->geometry(), QRect(9, 326, 930, 96));
    EXPECT_EQ(w->PushSQL->geometry().top(), 326 + 96 + 2);
    EXPECT_EQ(w->PushRemoveQSOs->geometry().top(), 326 + 96 + 2);
    w->resize(w->width() + 100, w->height() + 250);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return content->height() == 700; }));
    EXPECT_EQ(w->ListLog->geometry(), QRect(9, 326, 1030, 346));
    EXPECT_EQ(w->PushSQL->geometry(), QRect(515, 674, 120, 20));
    EXPECT_EQ(w->TabPanel1->geometry(), tab);
    EXPECT_EQ(w->PushSave->geometry(), save);
    // The window never gets smaller than its minimum.
    w->resize(600, 300);
    QApplication::processEvents();
    EXPECT_GE(content->width(), 950);
    EXPECT_GE(content->height(), 450);
}
