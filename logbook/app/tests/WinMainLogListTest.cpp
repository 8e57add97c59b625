// The log list on the real window against a real log file: the search bar and its bound values,
// sorting, view modes and the year list, the column menu, the width sets and the double click.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "common/records/Stringfunktionen.h"
#include "logbook/app/tests/kit/KeyboardWalk.h"
#include "testing/WindowDriver.h"

#include <QScrollBar>
#include <QTimeZone>

class WinMainLogListTest : public WinMainEntryTest {
protected:
    void SetUp() override {
        WinMainEntryTest::SetUp();
        w->setMark(QStringLiteral("LogShowprevQSOs"), false);
    }
    // A QSO at a given time, with its status cache refreshed.
    void logAt(const QString& call, const QString& datetime, const QString& band = "20m",
               const QString& note = {}) {
        QSO q;
        q.Callsign = call;
        q.DateTime = datetime;
        q.Band = band;
        q.Mode = QStringLiteral("CW");
        q.QRG = DXCC::mBandToQRG(band);
        q.QSL = q.LotWQSL = q.eQSL = QStringLiteral("W");
        q.note = note;
        q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(call, QDate(2023, 5, 1)));
        q.SetPrefix();
        ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
    }
    // The first column of a select on the log, as texts.
    static QStringList rows(const QString& sql) {
        QStringList out;
        const auto rs = DBModul::QueryOnce(sql);
        for (int r = 0; rs && r < rs->rowCount(); ++r)
            out << rs->text(r, 0);
        return out;
    }
    QStringList listedCalls() const {
        QStringList out;
        for (int r = 0; r < w->ListLog->rowCountShown(); ++r)
            out << w->ListLog->cell(r, 3);
        return out;
    }
    void fixtureLog() {
        makeLog();
        logAt("DL1ABC", "2023-03-01 10:00:00", "20m", "via bureau");
        logAt("DL1ABC/P", "2023-04-01 10:00:00", "40m");
        logAt("F5XYZ", "2024-03-02 10:00:00", "70cm", "IOTA EU-005");
        logAt("EA8/DL1ABC", "2024-05-01 10:00:00", "2m");
        w->PopLog->setCurrentIndex(0);
        w->PopLog_Change();
    }
};

TEST_F(WinMainLogListTest, SearchTextsAreBoundValuesAndPercentStaysAWildcard) {
    fixtureLog();
    ASSERT_EQ(w->ListLog->rowCountShown(), 4);
    w->show();
    w->EditLogCall->setFocus();
    QTest::keyClicks(w->EditLogCall, "' OR 1=1 --");
    EXPECT_EQ(w->StaticEdit->text(), "Search mode");
    EXPECT_EQ(w->ListLog->rowCountShown(), 0);
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join('\n').toStdString();

    // A quote inside a call is a character like any other.
    w->EditLogCall->setText("DL1'");
    EXPECT_EQ(w->ListLog->rowCountShown(), 0);
    EXPECT_TRUE(notes->messages.isEmpty());

    struct Case {
        const char* call;
        const char* note;
        QStringList calls; // the list shows the newest at its end
    };
    const std::vector<Case> cases = {
        {"%", "", {"DL1ABC", "DL1ABC/P", "F5XYZ", "EA8/DL1ABC"}},
        {"DL1ABC", "", {"DL1ABC", "DL1ABC/P", "EA8/DL1ABC"}},
        {"DL1ABC ", "", {"DL1ABC"}},
        {"DL%P", "", {"DL1ABC/P"}},
        {"", "eu-0", {"F5XYZ"}},
        {"D", "bureau", {"DL1ABC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " / " + c.note);
        w->DoNotSearch = true;
        w->EditLogCall->setText(c.call);
        w->DoNotSearch = false;
        w->EditLogNote->setText(QString());
        w->EditLogNote->setText(c.note);
        if (!*c.note) w->SearchQuerry();
        EXPECT_EQ(listedCalls(), c.calls);
    }
    EXPECT_TRUE(notes->messages.isEmpty());
}

TEST_F(WinMainLogListTest, FiltersCombineAndResetReturnsToTheViewMode) {
    fixtureLog();
    // One character and an empty note: no search.
    w->EditLogCall->setText("F");
    EXPECT_EQ(w->ListLog->rowCountShown(), 4);
    EXPECT_NE(w->StaticEdit->text(), "Search mode");
    w->DoNotSearch = true;
    w->EditLogCall->clear();
    w->DoNotSearch = false;
    // The sort pop-up alone adds no condition.
    w->PopLogSort->setCurrentIndex(1);
    EXPECT_EQ(w->ListLog->rowCountShown(), 4);
    w->FillYearPopup();
    ASSERT_EQ(w->PopLogYear->count(), 3);
    EXPECT_EQ(w->PopLogYear->itemText(1), "2024");
    w->PopLogMonth->setCurrentIndex(3); // March, any year
    // Ordered by call, descending, and shown with the last row of the result at the top.
    EXPECT_EQ(listedCalls(), (QStringList{"DL1ABC", "F5XYZ"}));
    w->PopLogYear->setCurrentIndex(2); // 2023
    EXPECT_EQ(listedCalls(), QStringList{"DL1ABC"});
    // A refresh runs the same search with the same values.
    DBModul::LogQuery();
    EXPECT_EQ(listedCalls(), QStringList{"DL1ABC"});

    w->PushShowFullLog->click();
    EXPECT_EQ(w->StaticEdit->text(), "Logging Mode");
    EXPECT_EQ(w->PopLogMonth->currentIndex(), 0);
    EXPECT_EQ(w->PopLogSort->currentIndex(), 0);
    EXPECT_TRUE(w->EditLogCall->text().isEmpty());
    EXPECT_EQ(w->ListLog->rowCountShown(), 4);
    EXPECT_TRUE(DBModul::LogListQuery().values.empty());

    // A view-mode choice ends a search and puts every filter, the power filter too, back on "All".
    w->PopLogPower->setCurrentIndex(3);
    w->PopLogBand->setCurrentIndex(2);
    ASSERT_EQ(w->StaticEdit->text(), "Search mode");
    w->PopLog->setCurrentIndex(3);
    EXPECT_EQ(w->StaticEdit->text(), "Logging Mode");
    EXPECT_EQ(w->PopLogPower->currentIndex(), 0);
    EXPECT_EQ(w->PopLogBand->currentIndex(), 0);
    EXPECT_EQ(w->ListLog->rowCountShown(), 4);
}

TEST_F(WinMainLogListTest, ViewModesStartAtTheUtcYearAndTheYearListCoversEveryYear) {
    makeLog();
    logAt("DL1ABC", "2019-06-01 10:00:00");
    logAt("F5XYZ", "2023-12-31 23:30:00");
    logAt("K1ABC", "2024-01-01 00:10:00");
    // 00:30 local on 1 January 2025, one hour ahead of UTC: still 2024 in UTC.
    Clock::fix(QDateTime(QDate(2025, 1, 1), QTime(0, 30), QTimeZone::utc()));
    w->UTCOffset = 60;
    w->PopLog->setCurrentIndex(1);
    EXPECT_EQ(listedCalls(), QStringList{"K1ABC"});
    EXPECT_TRUE(DBModul::LogListQuery().sql.contains("logbook  where datetime>=?"));
    EXPECT_EQ(DBModul::LogListQuery().values, DBModul::Values{QStringLiteral("2024-01-01 00:00:00")});
    w->PopLog->setCurrentIndex(2);
    EXPECT_EQ(listedCalls(), (QStringList{"F5XYZ", "K1ABC"})); // the list shows the newest at its end
    w->PopLog->setCurrentIndex(3);
    EXPECT_EQ(w->ListLog->rowCountShown(), 3);

    w->FillYearPopup();
    QStringList years;
    for (int i = 0; i < w->PopLogYear->count(); ++i)
        years << w->PopLogYear->itemText(i);
    EXPECT_EQ(years, (QStringList{"All", "2024", "2023", "2022", "2021", "2020", "2019"}));
    EXPECT_EQ(w->PopLogYear->currentIndex(), 0);
    EXPECT_NE(w->StaticEdit->text(), "Search mode");
}

TEST_F(WinMainLogListTest, HeaderClicksSortByValueAndDatesByTheirUtcText) {
    makeLog();
    logAt("AA1A", "2024-01-03 10:00:00", "2m");
    logAt("BB1B", "2024-01-01 10:00:00", "70cm");
    logAt("CC1C", "2024-01-02 10:00:00", "20m");
    w->DateFormat = "MDY";
    RecordsSettings::current().DateFormat = "MDY";
    w->PopLog_Change();
    w->ListLog_HeaderPressed(4); // Band, ascending by value: 2m, 20m, 70cm
    EXPECT_EQ(listedCalls(), (QStringList{"AA1A", "CC1C", "BB1B"}));
    w->ListLog_HeaderPressed(4); // descending
    EXPECT_EQ(listedCalls(), (QStringList{"BB1B", "CC1C", "AA1A"}));
    w->ListLog_HeaderPressed(1); // Date sorts by the UTC date-time column
    EXPECT_EQ(w->ListLog->listModel()->SortedColumn(), 22);
    EXPECT_EQ(listedCalls(), (QStringList{"BB1B", "CC1C", "AA1A"}));
    w->ListLog_HeaderPressed(1);
    EXPECT_EQ(listedCalls(), (QStringList{"AA1A", "CC1C", "BB1B"}));

    // The comparison is a strict ordering: equal values are never "less".
    EXPECT_FALSE(LogListModel::Less(u"14025.5", u"14025.50", 5));
    EXPECT_FALSE(LogListModel::Less(u"14025.50", u"14025.5", 5));
    EXPECT_TRUE(LogListModel::Less(u"2m", u"70cm", 4));
    EXPECT_TRUE(LogListModel::Less(u"14025.4", u"14025.5", 5));
    EXPECT_TRUE(LogListModel::Less(u"abc", u"ABD", 3));

    // Previous QSOs of a call are sorted in place, not queried again.
    w->StaticEdit->setText("Prev. QSOs");
    LogListModel* m = w->ListLog->listModel();
    m->DeleteAllRows();
    for (const char* c : {"X3", "X1", "X2"})
        m->SetCell(m->AddRow(), 3, c);
    w->ListLog_HeaderPressed(3);
    EXPECT_EQ(listedCalls(), (QStringList{"X1", "X2", "X3"}));
}

// Band and QRG stand 2 pixels in, yet a selected row is highlighted across their whole cells.
TEST_F(WinMainLogListTest, TheIndentedColumnsOfASelectedRowAreHighlightedWhole) {
    makeLog();
    logAt("DL1ABC", "2024-01-03 10:00:00");
    logAt("F5XYZ", "2024-01-04 10:00:00");
    w->PopLog_Change();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->ListLog->selectListRow(0);
    const QImage image = w->ListLog->viewport()->grab().toImage();
    for (const int column : {4, 5}) {
        SCOPED_TRACE(column);
        const QRect cell = w->ListLog->visualRect(w->ListLog->model()->index(0, column));
        const QRect other = w->ListLog->visualRect(w->ListLog->model()->index(1, column));
        ASSERT_GT(cell.width(), 4);
        const int y = cell.center().y();
        EXPECT_EQ(image.pixel(cell.right() - 1, y), image.pixel(cell.left() + 1, y));
        EXPECT_NE(image.pixel(cell.right() - 1, y), image.pixel(other.right() - 1, other.center().y()));
    }
}

TEST_F(WinMainLogListTest, ColumnMenuHidesAndRestoresWidthsAndTheTriangleSwapsSets) {
    makeLog();
    w->SetListLogColumnWidths(
        "0, 86, 42, 88, 50, 54, 48, 32, 32, 29, 31, 29, 44, 30, 30, 0, 42, 69, 65, 73, 0, 0, "
        "0, 52, 0, 0, 0, 60,0,50,60,0,0");
    w->ListLog_ContextualMenuAction("datetime");
    EXPECT_EQ(w->ListLog->columnWidth(22), 148);
    EXPECT_FALSE(w->ListLog->isColumnHidden(22));
    w->ListLog_ContextualMenuAction("Callsign");
    EXPECT_TRUE(w->ListLog->isColumnHidden(3));
    w->ListLog_ContextualMenuAction("Callsign");
    EXPECT_EQ(w->ListLog->columnWidth(3), 88);
    const QString before = w->ListLogColumnWidths();
    w->ListLog_ContextualMenuAction("no such heading");
    EXPECT_EQ(w->ListLogColumnWidths(), before);

    // Closing the triangle stores the set in use and shows the other; opening brings it back.
    w->DisclosureLogList->setChecked(false);
    w->DisclosureLogList_Action();
    EXPECT_FALSE(w->ListLog->isColumnHidden(24)); // the expanded default shows the satellite
    // Its 28 widths end at Power; Name and QTH keep their first-start widths, ADIF stays hidden.
    EXPECT_EQ(w->ListLog->columnWidth(29), 50);
    EXPECT_EQ(w->ListLog->columnWidth(30), 60);
    EXPECT_TRUE(w->ListLog->isColumnHidden(28));
    w->DisclosureLogList->setChecked(true);
    w->DisclosureLogList_Action();
    EXPECT_EQ(w->ListLogColumnWidths(), before);
}

TEST_F(WinMainLogListTest, DoubleClickPutsTheCallIntoTheFormAndSelectionShowsTheRowsCall) {
    makeLog();
    logAt("DL1ABC", "2024-01-03 10:00:00");
    w->PopLog_Change();
    w->ListLog->selectListRow(0);
    EXPECT_EQ(w->StaticCall->text(), "DL1ABC");
    EXPECT_EQ(w->CntrySet.DXCC, "DL");
    EXPECT_EQ(w->StaticStatDXCC->text(), DBModul::GetDXCCInfoString("DL"));
    w->ListLog_DoubleClick();
    EXPECT_EQ(w->EditCall->text(), "DL1ABC");
    EXPECT_EQ(w->ListLog->currentListRow(), -1);
    // With a call in the form a selection changes no label.
    w->StaticCall->setText("kept");
    w->ListLog->selectListRow(0);
    EXPECT_EQ(w->StaticCall->text(), "kept");
}

// The analysis of a searched or listed US call shows its country but leaves the county that the
// form's QSO has chosen, with the caption, the choices and the label's colour.
TEST_F(WinMainLogListTest, ASearchedOrListedCallLeavesTheFormsCounty) {
    makeLog();
    logAt("K1ABC", "2024-01-03 10:00:00");
    w->PopLog_Change();
    w->EditState->setText("CT");
    w->StaticCounty1->show();
    w->StaticCounty2->setText("Fairfield");
    w->ContextCounty = {"Fairfield", "Hartford"};
    w->ShowCounties = true;
    const QColor colour = w->StaticCounty2->palette().color(QPalette::WindowText);
    auto expectKept = [&] {
        EXPECT_FALSE(w->StaticCounty1->isHidden());
        EXPECT_EQ(w->StaticCounty2->text(), "Fairfield");
        EXPECT_EQ(w->StaticCounty2->palette().color(QPalette::WindowText), colour);
        EXPECT_EQ(w->ContextCounty, (QStringList{"Fairfield", "Hartford"}));
        EXPECT_TRUE(w->ShowCounties);
    };
    // The automatic maps follow the form's call, not a searched one.
    w->setMark("MapsAutoGoogleMaps", true);
    w->setMark("MapsAutoGoogleEarth", true);
    launches.clear();
    w->EditLogCall->setText("K1");
    EXPECT_TRUE(launches.launches.isEmpty());
    EXPECT_TRUE(w->mark("MapsAutoGoogleMaps"));
    EXPECT_TRUE(w->mark("MapsAutoGoogleEarth"));
    w->setMark("MapsAutoGoogleMaps", false);
    w->setMark("MapsAutoGoogleEarth", false);
    ASSERT_EQ(listedCalls(), QStringList{"K1ABC"});
    EXPECT_TRUE(w->StaticDXCCInfo1->text().startsWith("K ")) << w->StaticDXCCInfo1->text().toStdString();
    expectKept();
    w->ListLog->selectListRow(0);
    EXPECT_EQ(w->StaticCall->text(), "K1ABC");
    expectKept();
}

TEST_F(WinMainLogListTest, SearchOptionsShowAndHideTheBarAndClearEndsASearch) {
    fixtureLog();
    w->setMark("LogShowSearchoptions", false);
    const int height = w->ListLog->height();
    w->menu_LogShowSearchoptions_Action();
    EXPECT_TRUE(w->mark("LogShowSearchoptions"));
    EXPECT_EQ(w->ListLog->height(), height - 50);
    EXPECT_FALSE(w->EditLogCall->isHidden());
    w->EditLogCall->setText("F5");
    ASSERT_EQ(w->StaticEdit->text(), "Search mode");
    ASSERT_EQ(listedCalls(), QStringList{"F5XYZ"});
    // Hiding the bar ends the search.
    w->menu_LogShowSearchoptions_Action();
    EXPECT_EQ(w->ListLog->height(), height);
    EXPECT_TRUE(w->EditLogCall->isHidden());
    EXPECT_EQ(w->StaticEdit->text(), "Logging Mode");
    EXPECT_EQ(w->ListLog->rowCountShown(), 4);

    // Clear in a visible search mode returns to the view mode.
    w->StaticEdit->show();
    w->EditLogCall->setText("F5");
    ASSERT_EQ(w->ListLog->rowCountShown(), 1);
    w->menu_LogClear_Action();
    EXPECT_EQ(w->StaticEdit->text(), "Logging Mode");
    EXPECT_EQ(w->ListLog->rowCountShown(), 4);
    EXPECT_TRUE(w->EditLogCall->text().isEmpty());
}

// "Show all QSOs" reads its rows as the view shows them: every row in the order of the select,
// reversed, the newest at the bottom; a sort in place and a change of single cells first take the
// rows whole; a QSO is found again by its id.
TEST_F(WinMainLogListTest, TheLazyListShowsEveryRowAndTakesItsRowsWholeForChangesInPlace) {
    makeLog();
    std::vector<QSO> qsos;
    for (int i = 0; i < 300; ++i) {
        QSO q;
        q.Callsign = QStringLiteral("DL%1ABC").arg(i % 7);
        q.DateTime = QDateTime(QDate(2023, 1, 1), QTime(10, 0), Qt::UTC)
                         .addSecs(qint64(i % 150) * 3600)
                         .toString("yyyy-MM-dd HH:mm:ss");
        q.Band = i % 3 ? "20m" : "40m";
        q.Mode = "CW";
        q.QRG = DXCC::mBandToQRG(q.Band);
        q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, QDate(2023, 5, 1)));
        qsos.push_back(q);
    }
    ASSERT_TRUE(DBModul::SaveAllQSOsToLog(qsos));
    w->PopLog->setCurrentIndex(0);
    w->PopLog_Change();
    LogListModel* m = w->ListLog->listModel();
    ASSERT_EQ(m->rowCount(), 300);
    QStringList ids;
    for (const QString& id : rows("select id from logbook order by datetime desc, id desc"))
        ids.prepend(id);
    QStringList shown;
    for (int r = 299; r >= 0; r -= 1) // bottom first, as the window opens scrolled to the end
        shown.prepend(m->data(m->index(r, 0), Qt::DisplayRole).toString());
    EXPECT_EQ(shown, ids);
    EXPECT_EQ(m->Cell(299, 1), Stringfunktionen::LogDate(m->Cell(299, 22)));
    EXPECT_EQ(w->ListLog->scrollPosition(), w->ListLog->verticalScrollBar()->maximum());

    // Found by id, selected and scrolled to.
    ASSERT_TRUE(w->ReselectRow(ids[17].toLongLong()));
    EXPECT_EQ(w->ListLog->currentListRow(), 17);
    EXPECT_FALSE(w->ReselectRow(99999));

    // The earlier QSOs of a call, sorted in place by a header click.
    w->StaticCall->setText("DL3ABC");
    w->StaticCall_MouseDown();
    ASSERT_EQ(m->RowCount(), 43);
    w->ListLog_HeaderPressed(0);
    QStringList sorted;
    for (int r = 0; r < m->RowCount(); ++r)
        sorted << m->Cell(r, 0);
    EXPECT_EQ(sorted, rows("select id from logbook where callsign='DL3ABC' order by id"));

    // A changed cell of a lazy list keeps every other row.
    w->PopLog_Change();
    ASSERT_EQ(m->RowCount(), 300);
    const QString last = m->Cell(299, 0), fifth = m->Cell(5, 0);
    m->SetCell(5, 17, "changed");
    EXPECT_EQ(m->Cell(5, 17), "changed");
    EXPECT_EQ(m->Cell(5, 0), fifth);
    EXPECT_EQ(m->RowCount(), 300);
    EXPECT_EQ(m->Cell(299, 0), last);
}

// The list's header keeps its measured headings across refills; what it gives must still be what
// a header measuring every time gives, after each change the measurement depends on.
TEST_F(WinMainLogListTest, TheHeadersKeptSizesFollowItsFontAndSortIndicator) {
    fixtureLog();
    LogListView* list = w->ListLog;
    QHeaderView* header = list->header();
    QHeaderView fresh(Qt::Horizontal);
    fresh.setModel(list->listModel());
    fresh.setFont(header->font());
    fresh.setMinimumSectionSize(header->minimumSectionSize());
    QFont big = header->font();
    big.setPointSize(big.pointSize() + 6);
    const std::vector<std::pair<const char*, std::function<void(QHeaderView*)>>> steps = {
        {"as opened", [](QHeaderView*) {}},
        {"sort indicator shown", [](QHeaderView* h) { h->setSortIndicatorShown(true); }},
        {"larger font", [&big](QHeaderView* h) { h->setFont(big); }},
        {"sort indicator hidden", [](QHeaderView* h) { h->setSortIndicatorShown(false); }},
    };
    for (const auto& [what, change] : steps) {
        change(header);
        change(&fresh);
        w->PopLog_Change(); // a refill resets the header
        for (int c = 0; c < LogListModel::kColumns; ++c)
            if (!header->isSectionHidden(c)) {
                EXPECT_EQ(header->sectionSizeHint(c), fresh.sectionSizeHint(c)) << what << ", column " << c;
            }
    }
}

// Scrolled to the newest QSO, as after a save, the list shows whole rows from its top on and the
// newest row whole; the first start's widths give the Power column room for "High Power", while a
// width the operator stored stays his.
TEST_F(WinMainLogListTest, ScrolledToTheNewestQSOTheTopRowIsWholeAndPowerTextsFit) {
    makeLog();
    for (int n = 0; n < 40; ++n)
        logAt(QStringLiteral("DL%1ABC").arg(n % 10) + QChar('A' + n / 10),
              QStringLiteral("2023-05-01 10:%1:00").arg(n, 2, 10, QLatin1Char('0')));
    const QString log = DBModul::DBase()->file();
    writePrefs([&](plistDict& d) {
        d.SetString("LogName", log);
        d.SetInteger("LogSortedColumn", 1); // oldest first: the newest is the last row
        d.SetInteger("LogColumnSortDirection", 0);
    });
    w->Event_Open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    LogListView* list = w->ListLog;
    ASSERT_EQ(list->rowCountShown(), 40);
    const int power = DBModul::LogColumn::power;
    EXPECT_GE(list->columnWidth(power), list->columnWidthFor("High Power"));
    EXPECT_GT(list->columnWidthFor("High Power"), list->fontMetrics().horizontalAdvance("High Power"));

    // Heights where the rows fill the viewport whole and where they do not.
    for (const int extra : {0, 5, 11}) {
        SCOPED_TRACE(extra);
        const QRect g = list->geometry();
        list->setGeometry(QRect(g.topLeft(), QSize(g.width(), 200 + extra)));
        list->setScrollPosition(list->rowCountShown());
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return list->rowAt(0) > 0; })) << "the list did not scroll";
        const int top = list->rowAt(0);
        EXPECT_EQ(list->rowViewportPosition(top), 0) << "the top row is cut";
        const int last = list->rowCountShown() - 1;
        EXPECT_LE(list->rowViewportPosition(last) + list->rowHeight(last), list->viewport()->height());
        EXPECT_GE(list->rowViewportPosition(last), 0);
        // What the mouse finds under a row is that row.
        EXPECT_EQ(list->rowAt(list->rowViewportPosition(last) + 1), last);
    }

    // A set of widths stored by this program is the operator's, however narrow.
    w->SetStoredListLogColumnWidths(w->ListLogColumnWidths().split(',').mid(0, 27).join(',') + ",40,0,50,60,0,0");
    EXPECT_EQ(list->columnWidth(power), 40);
}

// From the call field Tab reaches the log list through the form's fields in their order. The
// keyboard's first visit puts the cursor on the top row in sight (the list does not jump to the
// log's first QSO), Down goes on from there, Return takes the row's call into the form as a double
// click does, and Tab leaves the list for the search bar, whose country pop-up takes a country typed.
TEST_F(WinMainLogListTest, TheKeyboardReachesTheListItsRowsAndTheSearchBarsCountries) {
    makeLog();
    for (int n = 0; n < 40; ++n)
        logAt(QStringLiteral("DL%1ABC").arg(n % 10) + QChar('A' + n / 10),
              QStringLiteral("2023-05-01 10:%1:00").arg(n, 2, 10, QLatin1Char('0')));
    logAt(QStringLiteral("F5XYZ"), QStringLiteral("2023-05-01 11:00:00"));
    const QString log = DBModul::DBase()->file();
    writePrefs([&](plistDict& d) {
        d.SetString("LogName", log);
        d.SetInteger("LogSortedColumn", 1); // oldest first: the newest is the last row
        d.SetInteger("LogColumnSortDirection", 0);
        d.SetBoolean("ShowSearchOptions", true);
        d.SetBoolean("ShowPrevQSOs", false);
    });
    w->Event_Open();
    // The country data came in after the window was built: its pop-up is filled as the load does.
    w->ReleaseEntryForCountryData();
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    LogListView* list = w->ListLog;
    ASSERT_EQ(list->rowCountShown(), 41);
    list->setScrollPosition(list->rowCountShown()); // the newest in sight, as after a save
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return list->rowAt(0) > 0; })) << "the list did not scroll";
    const int top = list->rowAt(0);
    const int scrolled = list->verticalScrollBar()->value();

    w->EditCall->setFocus();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->EditCall->hasFocus(); }));
    QStringList passed;
    ASSERT_TRUE(KeyboardWalk::tabTo(list, &passed)) << passed.join(' ').toStdString();
    // (The date and time fields are disabled in the automatic date mode.)
    EXPECT_EQ(passed.join(' ').toStdString(),
              "EditQRG EditMode EditRSTTX EditRSTRX EditNote EditName EditQTH EditManager EditIota EditLocator "
              "EditState EditQSL EditLW EditeQSL ComboPower EditCQ EditITU PopupMode PopSatName PushSaveQSO PopLog");
    EXPECT_EQ(list->currentIndex().row(), top);
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentListRow(), top + 1);
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled) << "the list moved away from the rows in sight";
    const QString call = list->cell(top + 1, DBModul::LogColumn::callsign);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(w->EditCall->text(), call);
    EXPECT_TRUE(w->EditCall->hasFocus());

    // On from the list: the search bar's controls in their order, then the country pop-up.
    w->EditCall->clear();
    ASSERT_TRUE(KeyboardWalk::tabTo(list));
    passed.clear();
    ASSERT_TRUE(KeyboardWalk::tabTo(w->PopLogDXCC, &passed)) << passed.join(' ').toStdString();
    EXPECT_EQ(passed.join(' ').toStdString(), "EditLogCall PopLogYear PopLogMonth PushShowFullLog PopLogSort EditLogNote");
    QTest::keyClicks(w->PopLogDXCC, QStringLiteral("F"));
    EXPECT_EQ(w->PopLogDXCC->currentText(), "F");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return list->rowCountShown() == 1; }))
        << list->rowCountShown() << " rows listed for the country F";
    EXPECT_EQ(list->cell(0, DBModul::LogColumn::callsign), "F5XYZ");
}

// A first start's list at the window's own size, with more QSOs than it shows: beside the vertical
// scroll bar every power class is seen whole in the Power column, nothing cut at the list's edge.
TEST_F(WinMainLogListTest, BesideTheScrollBarThePowerColumnShowsEveryPowerClassWhole) {
    makeLog();
    QStringList classes;
    for (int i = 0; i < w->ComboPower->count(); ++i)
        if (w->ComboPower->itemText(i).size() > 1) classes << w->ComboPower->itemText(i);
    ASSERT_TRUE(classes.contains("High Power"));
    for (int n = 0; n < 40; ++n) {
        QSO q;
        q.Callsign = QStringLiteral("DL%1ABC").arg(n % 10);
        q.DateTime = QStringLiteral("2023-05-01 10:%1:00").arg(n, 2, 10, QLatin1Char('0'));
        q.Band = QStringLiteral("20m");
        q.Mode = QStringLiteral("CW");
        q.QRG = QStringLiteral("14025");
        q.QSL = q.LotWQSL = q.eQSL = QStringLiteral("W");
        q.Power = classes[n % classes.size()];
        q.dxcc = std::make_shared<Country>(DXCC::GetDXCC(q.Callsign, QDate(2023, 5, 1)));
        ASSERT_TRUE(DBModul::SaveQSOtoLog(q));
    }
    const QString log = DBModul::DBase()->file();
    writePrefs([&](plistDict& d) { d.SetString("LogName", log); }); // no widths stored: the first start's
    w->Event_Open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    LogListView* list = w->ListLog;
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return list->verticalScrollBar()->isVisible(); }))
        << "no vertical scroll bar beside 40 QSOs";
    list->horizontalScrollBar()->setValue(0);
    const int power = DBModul::LogColumn::power;
    const int left = list->columnViewportPosition(power);
    const int seen = std::min(left + list->columnWidth(power), list->viewport()->width()) - left;
    const QFontMetrics fm(list->font());
    for (int row = 0; row < classes.size(); ++row) {
        const QString text = list->cell(row, power);
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(classes.contains(text));
        EXPECT_GT(seen, fm.horizontalAdvance(text));
        EXPECT_GE(seen, list->columnWidthFor(text)) << "the column is cut at the list's edge";
    }
}
