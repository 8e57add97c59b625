// The search window on the offscreen display: opening and closing, the searches, the country lists,
// the send-again commands, the custom search and the progress window.
#include "common/platform/OwnedThread.h"
#include "logbook/app/Windows.h"
#include "logbook/app/tests/kit/KeyboardWalk.h"
#include "logbook/db/DBModul_Migrations.h"
#include "logbook/db/DBModul_MyInfo.h"
#include "logbook/search/ContainerSQL.h"
#include "logbook/search/WinProgress.h"
#include "logbook/search/tests/SearchTestSupport.h"
#include "testing/TickGapWatch.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QHeaderView>
#include <QTabBar>
#include <QCryptographicHash>
#include <QFile>

TEST_F(SearchWindowTest, WithoutALogItSaysSoAndKeepsTheStoredWidths) {
    storeWidths("1,2,3");
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(s.notifier.messages, QStringList{"There is no open Log file!"});
    EXPECT_TRUE(WindowDriver::waitUntil([] { return WinSearch::instance() == nullptr; }));
    EXPECT_EQ(storedWidths(), "1,2,3");
}

TEST_F(SearchWindowTest, OpeningListsTheLogsModesDatesAndCountries) {
    standardLog();
    ASSERT_TRUE(open());
    WindowDriver d(w);
    const QStringList fixed = {"All", "Phone", "Digi", "PSK*", ""}; // the separator line has no text
    EXPECT_EQ(d.items("PopMode"), fixed + QStringList({"CW", "FT8", "SSB"}));
    EXPECT_EQ(d.items("PopMode2"), d.items("PopMode"));
    EXPECT_EQ(d.text("EditFromDate"), "01-01-1960");
    EXPECT_EQ(d.text("EditToDate2"), "31-12-2030");
    EXPECT_EQ(d.text("StaticDateFormat22"), "DD-MM-YYYY");
    EXPECT_EQ(d.text("Static2"), "");
    EXPECT_EQ(d.text("Static3"), "");
    EXPECT_EQ(d.items("PopExCall").first(), "All Times");
    EXPECT_EQ(d.items("PopBand").indexOf("160m"), 2);
    EXPECT_EQ(d.items("PopBand").indexOf("2m"), 13);
    // The country list: "??" first, every entry of the table, the real ones counted.
    const QStringList all = d.items("ListAllDXCC");
    EXPECT_EQ(all.size(), DXCC::dxcount() + 1);
    EXPECT_EQ(all.first(), "??\t#Unknown DXCC");
    int real = 0;
    for (int i = 1; i <= DXCC::dxcount(); ++i)
        real += DBModul::IsRealCountry(i);
    EXPECT_EQ(d.text("Static1"), QString::number(real) + " valid DXCCs in the List");
    EXPECT_TRUE(all.contains("VE\tCanada"));
    EXPECT_EQ(w->windowTitle(), "Logbook Search");
    // The one instance: a second "Search" brings the same window back, also when hidden.
    w->_WindowsHide_Action();
    EXPECT_EQ(WinSearch::Open(), w.data());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SearchWindowTest, TheWidthListIsCompletedAndStoredOnClosing) {
    standardLog();
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"0, 86, 42, 88, 50, 54, 48, 32, 32, 29, 32, 29, 44, 30, 30, 0, 42, 69, 65, 73, 0, 0, 0, 52, 0, 0, 0, 60",
         "0,86,42,88,50,54,48,32,32,29,32,29,44,30,30,0,42,69,65,73,0,0,0,52,0,0,0,60,0,50,60,0,0"},
        {"*", "0,86,42,88,50,80,48,32,32,29,32,29,44,30,30,0,42,69,65,73,0,0,0,52,0,0,0,60,0,0,0,0,0"},
        {"10,86,42,88,50,54,48,32,32,29,32,29,44,30,30,0,42,69,65,73,0,0,0,52,0,0,0,60,0,50,60,7,9",
         "10,86,42,88,50,54,48,32,32,29,32,29,44,30,30,0,42,69,65,73,0,0,0,52,0,0,0,60,0,50,60,7,9"},
    };
    for (const Case& c : cases) {
        storeWidths(c.stored);
        ASSERT_TRUE(open());
        EXPECT_EQ(w->ListLog->ColumnWidths(), c.shown) << c.stored;
        w->_WindowsClose_Action();
        EXPECT_EQ(storedWidths(), c.shown);
        WindowDriver::waitUntil([] { return WinSearch::instance() == nullptr; });
    }
}

// Without stored widths the frequency column shows a frequency with its decimals whole.
TEST_F(SearchWindowTest, TheDefaultFrequencyColumnHoldsAFrequencyWhole) {
    standardLog();
    ASSERT_TRUE(open());
    const QFontMetrics fm(w->ListLog->font());
    const int needed = fm.horizontalAdvance(QStringLiteral("145500.000")) + 2 * fm.horizontalAdvance(QLatin1Char(' '));
    EXPECT_GE(w->ListLog->header()->sectionSize(5), needed);
}

TEST_F(SearchWindowTest, TheDateFormatOrdersTheDateFieldsAndTheirColour) {
    RecordsSettings::current().DateFormat = "YMD";
    standardLog();
    ASSERT_TRUE(open());
    WindowDriver d(w);
    EXPECT_EQ(d.text("EditFromDate2"), "1960-01-01");
    EXPECT_EQ(d.text("EditToDate"), "2030-12-31");
    EXPECT_EQ(d.text("StaticDateFormat1"), "YYYY-MM-DD");
    const QColor good = w->EditToDate->palette().color(QPalette::Base);
    w->EditToDate->setText("2021-02-31");
    EXPECT_EQ(w->EditToDate->palette().color(QPalette::Base), QColor(255, 102, 102));
    EXPECT_EQ(d.text("EditToDate"), "2021-02-31");
    w->EditToDate->setText("2021-02-28");
    EXPECT_EQ(w->EditToDate->palette().color(QPalette::Base), good);
}

TEST_F(SearchWindowTest, ThePageSwitchRebuildsTheOutputChoice) {
    standardLog();
    ASSERT_TRUE(open());
    WindowDriver d(w);
    w->TabPanel1->setCurrentPage(1);
    EXPECT_EQ(d.items("PopOut"), (QStringList{"Clipboard", "Text File"}));
    EXPECT_FALSE(w->ListAllDXCC->isEnabled());
    w->TabPanel1->setCurrentPage(0);
    EXPECT_EQ(d.items("PopOut"), (QStringList{"Clipboard", "Text File", "Talvor File", "ADIF File", "SOTA File"}));
    EXPECT_EQ(d.text("PopOut"), "Clipboard");
    EXPECT_TRUE(w->ListAllDXCC->isEnabled());
}

TEST_F(SearchWindowTest, TheDXCCSearchListsCountriesAndShowQSOsListsTheirQSOs) {
    standardLog();
    ASSERT_TRUE(open());
    WindowDriver d(w);
    w->TabPanel1->setCurrentPage(1);
    ASSERT_TRUE(d.select("PopSearchfor", "Confirmed DXCCs"));
    ASSERT_TRUE(d.select("PopSearchfor", "Confirmed DXCCs"));
    EXPECT_EQ(d.items("PopQSL"), (QStringList{"Either", "Paper", "LotW", "eQSL", "Paper only", "LotW only"}));
    ASSERT_TRUE(d.select("PopQSL", "Paper only"));
    ASSERT_TRUE(d.click("PushSearch"));
    // DL is confirmed on paper (DL1AA) and by LoTW (DL2BB); K by both on one QSO.
    EXPECT_EQ(d.items("ListSelDXCC"), QStringList{});
    EXPECT_EQ(d.text("Static2"), "0 DXCCs found");
    ASSERT_TRUE(d.select("PopQSL", "Paper"));
    ASSERT_TRUE(d.click("PushSearch"));
    EXPECT_EQ(d.items("ListSelDXCC"), (QStringList{"DL\tFed. Rep. of Germany", "K\tUnited States"}));
    EXPECT_EQ(d.text("Static2"), "2 DXCCs found");
    ASSERT_TRUE(w->PushShowQSO->isEnabled());
    ASSERT_TRUE(d.click("PushShowQSO"));
    EXPECT_EQ(column(3), (QStringList{"DL1AA", "K1AB"}));
    EXPECT_EQ(d.text("Static3"), "2 QSOs found");

    ASSERT_TRUE(d.select("PopSearchfor", "Wkd but not cfd DXCCs"));
    EXPECT_EQ(d.items("PopQSL"), (QStringList{"Either", "Paper", "LotW", "eQSL"}));
    EXPECT_FALSE(w->PushShowQSO->isEnabled());
    ASSERT_TRUE(d.click("PushSearch"));
    EXPECT_EQ(d.items("ListSelDXCC"), (QStringList{"G\tEngland", "JA\tJapan", "VE\tCanada"}));
    ASSERT_TRUE(d.click("PushShowQSO"));
    EXPECT_EQ(column(3), (QStringList{"VE3XY", "JA1ZZ", "G4ABC"}));
    // With no country left, nothing is listed.
    ASSERT_TRUE(d.click("PushDeselectall"));
    EXPECT_EQ(d.text("Static2"), "");
    ASSERT_TRUE(d.click("PushShowQSO"));
    EXPECT_EQ(w->ListLog->RowCount(), 0);
    EXPECT_EQ(d.text("Static3"), "0 QSOs found");

    // "Not worked" with a result disables "Show QSOs"; the table's entry without a key is never listed.
    ASSERT_TRUE(d.select("PopSearchfor", "Not worked DXCCs"));
    ASSERT_TRUE(d.select("PopContinent", "NA"));
    ASSERT_TRUE(d.click("PushSearch"));
    const QStringList notWorked = d.items("ListSelDXCC");
    EXPECT_FALSE(notWorked.isEmpty());
    EXPECT_FALSE(notWorked.join('\n').contains("Canada"));
    EXPECT_FALSE(notWorked.join('\n').contains("##"));
    EXPECT_FALSE(w->PushShowQSO->isEnabled());
}

TEST_F(SearchWindowTest, TheQSOSearchFillsTheListOldestFirst) {
    standardLog();
    ASSERT_TRUE(open());
    WindowDriver d(w);
    ASSERT_TRUE(d.click("PushSearch2"));
    EXPECT_EQ(column(3), (QStringList{"DL1AA", "K1AB", "VE3XY", "JA1ZZ", "G4ABC", "DL2BB"}));
    EXPECT_EQ(d.text("Static3"), "6 QSOs found");
    EXPECT_EQ(w->ListLog->Cell(0, 1), "31-12-2019");
    ASSERT_TRUE(d.select("PopSearchQSO", "Paper confirmed QSOs (R or X)"));
    ASSERT_TRUE(d.select("PopCall", "Call begins"));
    ASSERT_TRUE(d.type("EditCall", "dl"));
    EXPECT_EQ(d.text("EditCall"), "DL");
    ASSERT_TRUE(d.key("EditCall", Qt::Key_Return));
    EXPECT_EQ(column(3), (QStringList{"DL1AA"}));
    EXPECT_EQ(d.text("Static3"), "1 QSOs found");
    // The selected countries filter the search.
    ASSERT_TRUE(d.replace("EditCall", ""));
    ASSERT_TRUE(d.select("PopSearchQSO", "All QSOs"));
    w->ListAllDXCC->SetSelected(int(d.items("ListAllDXCC").indexOf("JA\tJapan")), true);
    w->ListAllDXCC_DoubleClick();
    EXPECT_EQ(d.text("Static2"), "1 DXCCs in the list");
    ASSERT_TRUE(d.click("PushSearch2"));
    EXPECT_EQ(column(3), (QStringList{"JA1ZZ"}));
}

TEST_F(SearchWindowTest, TheCountryListsAddOnceRemoveSelectedAndSearchByTypedKeys) {
    standardLog();
    ASSERT_TRUE(open());
    WindowDriver d(w);
    const QStringList all = d.items("ListAllDXCC");
    const int dl = int(all.indexOf("DL\tFed. Rep. of Germany")), ja = int(all.indexOf("JA\tJapan"));
    w->ListAllDXCC->SetSelected(dl, true);
    w->ListAllDXCC_DoubleClick();
    w->ListAllDXCC->SetSelected(dl, true);
    w->ListAllDXCC->SetSelected(ja, true);
    w->ListAllDXCC_DoubleClick();
    EXPECT_EQ(s.notifier.beeps, 1);
    EXPECT_EQ(d.items("ListSelDXCC"), (QStringList{"DL\tFed. Rep. of Germany", "JA\tJapan"}));
    EXPECT_FALSE(w->ListAllDXCC->Selected(dl));
    EXPECT_EQ(d.text("Static2"), "2 DXCCs in the list");
    w->ListSelDXCC->SetSelected(0, true);
    w->ListSelDXCC->SetSelected(1, true);
    w->ListSelDXCC_DoubleClick();
    EXPECT_EQ(w->ListSelDXCC->RowCount(), 0);
    EXPECT_EQ(d.text("Static2"), "");

    // Type-ahead: a typed letter scrolls to the first row not below it; an arrow key does not.
    w->resize(950, 700);
    w->show();
    const auto top = [&] { return w->ListAllDXCC->indexAt(QPoint(2, 2)).row(); };
    w->ListAllDXCC->setFocus();
    QTest::keyClick(w->ListAllDXCC, Qt::Key_V);
    int first = 0;
    while (w->ListAllDXCC->Cell(first, 0).left(1).compare("V", Qt::CaseInsensitive) < 0)
        ++first;
    EXPECT_EQ(top(), first);
    EXPECT_EQ(w->CountryList_KeyDown(w->ListAllDXCC, QString(QChar(30))), false);
    EXPECT_EQ(top(), first);
}

// The country lists are reached by Tab after the page's fields, in their order. A prefix typed in
// the full list puts the cursor on its country, and Return adds it to the selection as a double
// click does (it does not run the query, which Return runs elsewhere); Return in the selection, on
// the row at the cursor, takes it out again.
TEST_F(SearchWindowTest, TheKeyboardAddsACountryAndTakesItOutAgain) {
    standardLog();
    ASSERT_TRUE(open());
    WindowDriver d(w);
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->TabPanel1->tabBar()->setFocus();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return w->TabPanel1->tabBar()->hasFocus(); }));
    QStringList passed;
    ASSERT_TRUE(KeyboardWalk::tabTo(w->ListAllDXCC, &passed)) << passed.join(' ').toStdString();
    EXPECT_EQ(passed, (QStringList{"PopMode2", "PopBand2", "EditFromDate2", "EditToDate2", "PopContinent2",
                                   "PopSearchQSO", "PopCall", "EditCall", "PushSearch2", "PopPower2",
                                   "PopExCalls2"}));
    QTest::keyClicks(w->ListAllDXCC, QStringLiteral("JA"));
    const QTreeWidgetItem* at = w->ListAllDXCC->currentItem();
    ASSERT_TRUE(at);
    ASSERT_EQ(at->text(0), "JA");
    QTest::keyClick(w->ListAllDXCC, Qt::Key_Return);
    EXPECT_EQ(d.items("ListSelDXCC"), (QStringList{"JA\tJapan"}));
    EXPECT_EQ(d.text("Static2"), "1 DXCCs in the list");
    EXPECT_EQ(w->ListLog->RowCount(), 0) << "Return in the list ran the query";

    passed.clear();
    ASSERT_TRUE(KeyboardWalk::tabTo(w->ListSelDXCC, &passed));
    EXPECT_TRUE(passed.isEmpty()) << passed.join(' ').toStdString();
    QTest::keyClick(w->ListSelDXCC, Qt::Key_Return);
    EXPECT_EQ(w->ListSelDXCC->RowCount(), 0);
    EXPECT_EQ(d.text("Static2"), "");
    EXPECT_EQ(w->ListLog->RowCount(), 0) << "Return in the list ran the query";
    // Return elsewhere still runs the query; Tab goes on from its result list of rows.
    ASSERT_TRUE(KeyboardWalk::tabTo(w->PushDeselectall));
    ASSERT_TRUE(d.key("EditCall", Qt::Key_Return));
    EXPECT_EQ(w->ListLog->RowCount(), 6);
    ASSERT_TRUE(KeyboardWalk::tabTo(w->ListLog));
    passed.clear();
    ASSERT_TRUE(KeyboardWalk::tabTo(w->PushSQL, &passed, 20)) << "Tab stays in the result list";
    EXPECT_TRUE(passed.isEmpty()) << passed.join(' ').toStdString();
}

TEST_F(SearchWindowTest, SendAgainAsksOnceAndChangesTheLettersItWrote) {
    standardLog();
    ASSERT_TRUE(open());
    WindowDriver d(w);
    ASSERT_TRUE(d.click("PushSearch2"));
    // Cancel: nothing changes, the main list is still refreshed.
    s.notifier.answers = {1};
    EXPECT_TRUE(w->menuAction("QSLSendPaperQSLagn", -1));
    ASSERT_EQ(s.notifier.questions.size(), 1u);
    EXPECT_EQ(s.notifier.questions[0].text,
              "Do you really want to change the Paper QSL Status to 'W' or to 'R'  of   6 QSOs?");
    EXPECT_EQ(column(9), (QStringList{"X", "R", "W", "S", "-", "B"}));
    EXPECT_EQ(logQueries, 1);

    // A QSO deleted meanwhile keeps its letter in the list; the others change in the list and the file.
    const auto file = [] {
        return std::make_unique<SQLite::Database>(DBModul::DBase()->file().toStdString(), SQLite::OPEN_READWRITE);
    };
    file()->exec("delete from logbook where callsign = 'JA1ZZ'");
    EXPECT_TRUE(w->menuAction("QSLSendPaperQSLagn", -1));
    EXPECT_EQ(column(9), (QStringList{"R", "R", "W", "S", "W", "W"}));
    EXPECT_EQ(file()->execAndGet("select group_concat(qsl, '') from (select qsl from logbook order by datetime)")
                  .getString(),
              "RRWWW");
    EXPECT_TRUE(s.notifier.messages.isEmpty());
    EXPECT_EQ(logQueries, 2);

    // Two selected rows: the question names two, only they change.
    w->ListLog->selectionModel()->select(w->ListLog->model()->index(2, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->ListLog->selectionModel()->select(w->ListLog->model()->index(3, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(w->menuAction("QSLSendLotWQSlagn", -1));
    EXPECT_EQ(s.notifier.questions.back().text,
              "Do you really want to change the LotW QSL Status from 'S' to 'W' of   2 QSOs?");
    EXPECT_EQ(column(10), (QStringList{"W", "X", "W", "W", "-", "X"}));
}

TEST_F(SearchWindowTest, TheMenuCommandsFollowTheResultList) {
    standardLog();
    ASSERT_TRUE(open());
    bar->setFrontWindowProvider([this] { return w.data(); });
    bar->runEnablingPass();
    EXPECT_FALSE(bar->isEnabled("QSLSendPaperQSLagn"));
    WindowDriver(w).click("PushSearch2");
    bar->runEnablingPass();
    for (const char* item : {"QSLSendPaperQSLagn", "QSLSendeQSLagn", "QSLSendLotWQSlagn"})
        EXPECT_TRUE(bar->isEnabled(item)) << item;
    const QSize size = w->size();
    EXPECT_TRUE(bar->choose("WindowResetPosition"));
    EXPECT_EQ(w->pos(), QPoint(20, 50));
    EXPECT_EQ(w->size(), size);
    EXPECT_TRUE(bar->choose("WindowsClose"));
    EXPECT_TRUE(WindowDriver::waitUntil([] { return WinSearch::instance() == nullptr; }));
}

TEST_F(SearchWindowTest, TheCustomSearchFillsTheListAndCannotWrite) {
    standardLog();
    ASSERT_TRUE(open());
    const auto sha = [] {
        QFile f(DBModul::DBase()->file());
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = sha();
    WindowDriver d(w);
    ASSERT_TRUE(d.click("PushSQL"));
    ContainerSQL* p = ContainerSQL::instance();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowModality(), Qt::WindowModal);
    EXPECT_EQ(p->parentWidget(), w.data());
    WindowDriver sql(p);
    EXPECT_EQ(sql.items("PopDBfields").value(1), "id");
    ASSERT_TRUE(sql.type("TextSQLquery", "band = '20m' or"));
    ASSERT_TRUE(sql.select("PopDBfields", "mode"));
    EXPECT_EQ(sql.text("TextSQLquery"), "band = '20m' or mode ");
    ASSERT_TRUE(sql.type("TextSQLquery", "= 'FT8' order by datetime desc"));
    ASSERT_TRUE(sql.click("PushQuery"));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return d.text("Static3") == "3 QSOs found"; }));
    EXPECT_EQ(column(3), (QStringList{"JA1ZZ", "VE3XY", "DL1AA"}));
    EXPECT_EQ(d.text("Static3"), "3 QSOs found");
    WindowDriver::waitUntil([] { return ContainerSQL::instance() == nullptr; });

    for (const char* bad : {"1; delete from logbook", "nosuchcolumn = 1"}) {
        s.notifier.clear();
        ASSERT_TRUE(d.click("PushSQL"));
        WindowDriver again(ContainerSQL::instance());
        ASSERT_TRUE(again.replace("TextSQLquery", bad));
        ASSERT_TRUE(again.click("PushQuery"));
        ASSERT_TRUE(WindowDriver::waitUntil([&] { return s.notifier.messages.size() == 1; })) << bad;
        EXPECT_EQ(column(3).size(), 3);
        EXPECT_EQ(d.text("Static3"), "3 QSOs found");
        WindowDriver::waitUntil([] { return ContainerSQL::instance() == nullptr; });
    }
    EXPECT_TRUE(s.notifier.messages.value(0).contains("nosuchcolumn"));
    // The faulty condition comes back for correction; Cancel keeps the last one.
    ASSERT_TRUE(d.click("PushSQL"));
    EXPECT_EQ(WindowDriver(ContainerSQL::instance()).text("TextSQLquery"), "nosuchcolumn = 1");
    ContainerSQL::instance()->PushCancel_Action();
    EXPECT_EQ(w->LastQuery, "nosuchcolumn = 1");
    EXPECT_EQ(sha(), before);
}

TEST_F(SearchWindowTest, EachUseOfTheProgressWindowStartsFromItsDesign) {
    WinProgress& p = WinProgress::instance();
    EXPECT_EQ(p.ProgBar->maximum(), 100);
    EXPECT_EQ(p.StaticCancel->text(), "Press Escape or Command-period to cancel import");
    p.SetMaximum(0);
    p.SetLabelVisible(false);
    p.Show();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(&WinProgress::instance(), &p);
    p.Close();
    EXPECT_EQ(WinProgress::existing(), nullptr);
    EXPECT_FALSE(WinProgress::instance().StaticCancel->isHidden());
    WinProgress::reset();
    // The migrations show it through the log database's progress interface.
    DBModul::MigrationProgress& m = WinProgress::MigrationDisplay();
    m.Show("Updating Database ....", 0);
    ASSERT_TRUE(WinProgress::existing());
    EXPECT_TRUE(WinProgress::existing()->isVisible());
    EXPECT_EQ(WinProgress::existing()->ProgBar->maximum(), 0);
    EXPECT_EQ(WinProgress::existing()->StaticCancel->text(), "Updating Database ....");
    m.Close();
    EXPECT_EQ(WinProgress::existing(), nullptr);
}

TEST_F(SearchWindowTest, TheWindowOpensByNameThroughTheRegistry) {
    standardLog();
    Windows::Show("WinSearch");
    ASSERT_TRUE(WinSearch::instance());
    w = WinSearch::instance();
    EXPECT_TRUE(Windows::IsOpen("WinSearch"));
    EXPECT_TRUE(w->isVisible());
}

// A settings file with values of other types under the keys the close stores: the window's record
// and its column widths are written over them, and the file's other keys stay.
TEST_F(SearchWindowTest, ClosingWritesTheRecordOverKeysOfAnotherType) {
    standardLog();
    {
        plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
        p.root->SetString("Other", "kept");
        p.root->SetString("SearchWindow", "a window");
        p.root->AddChild("LogListWiths");
        p.root->child("LogListWiths")->SetString("stale", "x");
        p.Save();
    }
    Windows::Show("WinSearch");
    ASSERT_TRUE(WinSearch::instance());
    w = WinSearch::instance();
    w->close();
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    EXPECT_EQ(p.root->GetString("Other", ""), "kept");
    EXPECT_EQ(p.root->GetType("LogListWiths"), "string");
    ASSERT_EQ(p.root->GetType("SearchWindow"), "dict");
    EXPECT_EQ(p.root->child("SearchWindow")->child("WindowPos")->GetType("width"), "integer");
}

TEST_F(SearchWindowTest, AFormerCallSetsTheDatesOfItsPeriod) {
    standardLog();
    const QDateTime utc(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC);
    s.fixClock(utc);
    DBModul::SaveExCalls({{"DL9OLD", QDateTime(QDate(2001, 3, 4), QTime(0, 0), Qt::UTC),
                           QDateTime(QDate(2010, 5, 6), QTime(23, 59, 59), Qt::UTC)}});
    ASSERT_TRUE(open());
    WindowDriver d(w);
    EXPECT_EQ(d.items("PopExCalls2"), (QStringList{"All Times", "", "DL9OLD"}));
    ASSERT_TRUE(d.select("PopExCalls2", "DL9OLD"));
    EXPECT_EQ(d.text("EditFromDate2"), "04-03-2001");
    EXPECT_EQ(d.text("EditToDate2"), "06-05-2010");
    // The own call: from the day after the last former call ended.
    w->PopExCalls2->setCurrentIndex(1);
    EXPECT_EQ(d.text("EditFromDate2"), "07-05-2010");
    EXPECT_EQ(d.text("EditToDate2"), "31-12-2030");
    ASSERT_TRUE(d.select("PopExCall", "All Times"));
    EXPECT_EQ(d.text("EditFromDate"), "01-01-1960");
}

TEST_F(SearchWindowTest, WithoutFormerCallsTheOwnCallStartsAfterTodayIn1900) {
    standardLog();
    // 1900 had no 29 February: the day before stands in.
    s.fixClock(QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC));
    ASSERT_TRUE(open());
    WindowDriver d(w);
    w->PopExCalls2->setCurrentIndex(1);
    EXPECT_EQ(d.text("EditFromDate2"), "01-03-1900");
    s.fixClock(QDateTime(QDate(2024, 7, 14), QTime(12, 0), Qt::UTC));
    w->PopExCall->setCurrentIndex(0);
    w->PopExCall->setCurrentIndex(1);
    EXPECT_EQ(d.text("EditFromDate"), "15-07-1900");
}

TEST_F(SearchWindowTest, ShowQSOsAfterPaperOnlyListsTheQSOsConfirmedOnlyOnPaper) {
    paperOnlyLog();
    ASSERT_TRUE(open());
    WindowDriver d(w);
    ASSERT_TRUE(paperOnlySearch(d));
    EXPECT_EQ(d.items("ListSelDXCC"), (QStringList{"F\tFrance", "G\tEngland"}));
    // A country taken out of the selection loses its QSOs too.
    w->ListSelDXCC->SetSelected(1, true);
    w->ListSelDXCC_DoubleClick();
    ASSERT_TRUE(d.click("PushShowQSO"));
    EXPECT_EQ(column(3), (QStringList{"F5AA", "F5BB"}));
    EXPECT_EQ(d.text("Static3"), "2 QSOs found");
}

// Results read by id (every result but one row, here) do what whole ones do: "Show QSOs" keeps only
// the rows its confirmation kind wants, a send-again command writes and shows its letters; a QSO
// deleted meanwhile is left out of the exports.
TEST_F(SearchWindowTest, ResultsReadByIdShowQSOsAndTakeSendAgainAsWholeOnes) {
    struct Whole {
        size_t old = DBModul::WholeResultRows();
        ~Whole() { DBModul::WholeResultRows() = old; }
    } restore;
    DBModul::WholeResultRows() = 1;
    paperOnlyLog();
    ASSERT_TRUE(open());
    WindowDriver d(w);
    ASSERT_TRUE(paperOnlySearch(d));
    w->ListSelDXCC->SetSelected(1, true);
    w->ListSelDXCC_DoubleClick();
    ASSERT_TRUE(d.click("PushShowQSO"));
    EXPECT_TRUE(w->ListLog->model()->readsById());
    EXPECT_EQ(column(3), (QStringList{"F5AA", "F5BB"}));
    EXPECT_EQ(d.text("Static3"), "2 QSOs found");

    ASSERT_TRUE(d.click("PushDeselectall"));
    w->TabPanel1->setCurrentPage(0);
    ASSERT_TRUE(d.click("PushSearch2"));
    ASSERT_TRUE(w->ListLog->model()->readsById());
    EXPECT_EQ(column(9), (QStringList{"X", "R", "W", "R", "X"}));
    s.notifier.answers = {0};
    EXPECT_TRUE(w->menuAction("QSLSendPaperQSLagn", -1));
    EXPECT_EQ(column(9), (QStringList{"R", "R", "W", "R", "R"}));
    SQLite::Database file(DBModul::DBase()->file().toStdString());
    EXPECT_EQ(file.execAndGet("select group_concat(qsl, '') from (select qsl from logbook order by datetime)")
                  .getString(),
              "RRWRR");

    // A QSO deleted before its row is read again (a sort reads them again) shows only its id, and
    // no export writes it.
    SQLite::Database(DBModul::DBase()->file().toStdString(), SQLite::OPEN_READWRITE)
        .exec("delete from logbook where callsign = 'F5CC'");
    w->ListLog->SortByHeading(3);
    EXPECT_EQ(column(3), (QStringList{"", "DL1AA", "F5AA", "F5BB", "G4AA"}));
    EXPECT_EQ(d.text("Static3"), "5 QSOs found");
    const QByteArray written = savedAdif(d, "left.adif");
    EXPECT_EQ(written.count("<eor>"), 4);
    EXPECT_TRUE(written.contains("G4AA") && !written.contains("F5CC"));

    // Nor does it count among the QSOs found once a command writes the count: a row clicked and
    // removed leaves three QSOs in four rows.
    w->show();
    const QModelIndex dl1aa = w->ListLog->model()->index(1, 3);
    QTest::mouseClick(w->ListLog->viewport(), Qt::LeftButton, {}, w->ListLog->visualRect(dl1aa).center());
    ASSERT_EQ(w->ListLog->SelCount(), 1);
    ASSERT_TRUE(d.click("PushRemoveQSOs"));
    EXPECT_EQ(column(3), (QStringList{"", "F5AA", "F5BB", "G4AA"}));
    EXPECT_EQ(d.text("Static3"), "3 QSOs found");
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('|').toStdString();
}

// The operator's condition runs while the window answers: one that never ends is cancelled from the
// progress window, and a result of millions of rows stops at the cap with its message.
TEST_F(SearchWindowTest, TheCustomSearchCanBeCancelledAndStopsAtItsCap) {
    standardLog();
    {
        // Ten thousand QSOs.
        SQLite::Database db(QFile::encodeName(DBModul::DBase()->file()).toStdString(), SQLite::OPEN_READWRITE);
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                "INSERT INTO logbook(callsign, band, mode, datetime) "
                "SELECT 'DL' || i || 'X', '20m', 'CW', '2026-01-01 00:00:00' FROM n");
    }
    ASSERT_TRUE(open());
    WindowDriver d(w);
    const auto run = [&](const char* condition) {
        s.notifier.clear();
        EXPECT_TRUE(d.click("PushSQL"));
        WindowDriver sql(ContainerSQL::instance());
        EXPECT_TRUE(sql.replace("TextSQLquery", condition));
        EXPECT_TRUE(sql.click("PushQuery"));
    };

    run("exists (with recursive c(x) as (select 1 union all select x + 1 from c) select 1 from c where x < 0)");
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinProgress::existing() != nullptr; }));
    TickGapWatch watch(20);
    watch.start();
    // The search runs beside the loop: the timer ticks while it goes on (it never ends by itself,
    // so a search on the window's thread would give no tick at all).
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return watch.ticks() > 0; }, 20000))
        << "the window stood still while searching";
    ASSERT_NE(WinProgress::existing(), nullptr) << "still searching";
    ASSERT_TRUE(WindowDriver(WinProgress::existing()).click("PushCancel"));
    // The condition never ends of itself: the progress window going away shows the query was
    // stopped. The wait only ends the test.
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinProgress::existing() == nullptr; }, 60000))
        << "the search still ran 60 s after Cancel";
    watch.stop();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !s.notifier.messages.isEmpty(); }));
    EXPECT_EQ(s.notifier.messages, QStringList{"The search was cancelled."});

    run("0 union all select logbook.* from logbook, (with recursive c(x) as (select 1 union all select x + 1 "
        "from c where x < 500) select x from c)");
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !s.notifier.messages.isEmpty(); }, 60000));
    EXPECT_EQ(s.notifier.messages, QStringList{"The search stopped at 100,000 QSOs; a narrower condition shows the rest."});
    EXPECT_EQ(d.text("Static3"), "100000 QSOs found");
    EXPECT_EQ(WinProgress::existing(), nullptr);
}

// A quit while a custom search runs (a condition that never ends): the search ends with the loop,
// though the window is not deleted at a quit, and nothing of it arrives after; so does the window's
// end while a search runs.
TEST_F(SearchWindowTest, AQuitOrTheWindowsEndStopsACustomSearchAndNothingOfItArrives) {
    standardLog();
    const char* kForever =
        "exists (with recursive c(x) as (select 1 union all select x + 1 from c) select 1 from c where x < 0)";
    const auto start = [&] {
        ASSERT_TRUE(open());
        WindowDriver d(w);
        s.notifier.clear();
        ASSERT_TRUE(d.click("PushSQL"));
        WindowDriver sql(ContainerSQL::instance());
        ASSERT_TRUE(sql.replace("TextSQLquery", kForever));
        ASSERT_TRUE(sql.click("PushQuery"));
        ASSERT_TRUE(w->CustomSearch().running());
    };
    start();
    // The loop's end as a quit ends it (without the windows' closing, which a quit asks first).
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->CustomSearch().running()) << "the search still runs after the quit";
    QTest::qWait(100);
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('|').toStdString();

    if (WinProgress* p = WinProgress::existing()) p->Close();
    start();
    delete w.data();
    QTest::qWait(100);
    EXPECT_TRUE(s.notifier.messages.isEmpty()) << s.notifier.messages.join('|').toStdString();
}
