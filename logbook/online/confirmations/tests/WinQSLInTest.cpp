// The paper QSL window, driven as the operator does, on a real log.
#include "logbook/db/tests/DbTestSupport.h"
#include "logbook/app/Windows.h"
#include "logbook/online/confirmations/WinQSLIn.h"
#include "testing/WindowDriver.h"

namespace {

class WinQSLInTest : public dbtest::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        loadCountries();
        makeLog();
        Windows::Show(QStringLiteral("WinQSLIn"));
        w = WinQSLIn::instance();
        ASSERT_NE(w, nullptr);
        w->LocalNow = [] { return QDateTime(QDate(2014, 3, 2), QTime(0, 30)); };
        w->UTCOffset = [] { return 60; };
    }
    void TearDown() override {
        WinQSLIn::CloseInstance();
        DbTest::TearDown();
    }
    void search(const QString& call) {
        w->EditCall->setText(call);
        w->EditCall_LostFocus();
    }
    WinQSLIn* w = nullptr;
};

TEST_F(WinQSLInTest, OneQsoOfStatusSBecomesXAndTheWindowClears) {
    exec("insert into logbook(id,datetime,date,time,callsign,band,mode,dxcc,qsl,qslindate,cq,itu,state,locator,iota) "
         "values(1,'2014-03-01 12:00:00','01.03.2014','1200','DL1AB','20m','CW','DL','S','','14','28','','JO31','')");
    search("DL1AB");
    ASSERT_EQ(w->ListQSO->topLevelItemCount(), 1);
    EXPECT_EQ(w->Push->text(), "Got QSL");
    EXPECT_EQ(w->EditLocator->text(), "JO31");
    w->EditState->setText("NW");
    w->Push_Action();
    EXPECT_EQ(rows("select qsl,qslindate,state from logbook"), QStringList({"X|2014-03-01|NW"}));
    EXPECT_EQ(w->EditHistory->toPlainText(), "01.03.2014 1200 DL1AB         20m   CW   X");
    EXPECT_EQ(w->ListQSO->topLevelItemCount(), 0);
    EXPECT_TRUE(w->EditCall->text().isEmpty());
    EXPECT_EQ(w->Push->text(), "Search");
}

TEST_F(WinQSLInTest, SecondOfThreeComesFirstAfterGotQslAndKeysSetTheLetter) {
    exec("insert into logbook(id,datetime,callsign,band,mode,dxcc,qsl) values"
         "(1,'2014-03-01 12:00:00','DL1AB','20m','CW','DL','W'),(2,'2014-03-02 12:00:00','DL1AB','40m','CW','DL','W'),"
         "(3,'2014-03-03 12:00:00','DL1AB','80m','CW','DL','W')");
    search("DL1AB");
    w->ListQSO->setCurrentItem(w->ListQSO->topLevelItem(1));
    w->Push_Action();
    QStringList ids;
    for (int r = 0; r < w->ListQSO->topLevelItemCount(); ++r)
        ids << w->ListQSO->topLevelItem(r)->text(0) + w->ListQSO->topLevelItem(r)->text(6);
    EXPECT_EQ(ids.join(','), "2R,1W,3W");
    // A status key sets its letter and clears the received date; the list keeps its order.
    EXPECT_TRUE(w->ListQSO_KeyDown("s"));
    EXPECT_EQ(rows("select qsl,qslindate from logbook where id=2"), QStringList({"S|"}));
    EXPECT_EQ(w->ListQSO->topLevelItem(0)->text(0), "2");
    EXPECT_FALSE(w->ListQSO_KeyDown("q"));
}

TEST_F(WinQSLInTest, AFailedWriteChangesNeitherRowNorHistory) {
    exec("insert into logbook(id,datetime,callsign,band,mode,dxcc,qsl) values"
         "(1,'2014-03-01 12:00:00','DL1AB','20m','CW','DL','W')");
    search("DL1AB");
    exec("create trigger refuse before update of qsl on logbook begin select raise(abort,'locked'); end");
    w->Push_Action();
    EXPECT_EQ(w->ListQSO->topLevelItem(0)->text(6), "W");
    EXPECT_TRUE(w->EditHistory->toPlainText().isEmpty());
    EXPECT_EQ(scalar("select qsl from logbook"), "W");
}

TEST_F(WinQSLInTest, CancelClearsThenCloses) {
    exec("insert into logbook(id,datetime,callsign,band,mode,dxcc,qsl) values"
         "(1,'2014-03-01 12:00:00','DL1AB','20m','CW','DL','W')");
    search("DL1AB");
    WindowDriver d(w);
    ASSERT_TRUE(d.click("PushCancel"));
    EXPECT_EQ(w->ListQSO->topLevelItemCount(), 0);
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(d.click("PushCancel"));
    EXPECT_TRUE(WindowDriver::waitUntil([] { return WinQSLIn::instance() == nullptr; }));
}

// A press on "Search" while the call field has the focus: the search runs and the list takes the
// focus, but no card is marked until the operator chose a row and pressed "Got QSL".
TEST_F(WinQSLInTest, AClickOnSearchFromTheCallFieldSearchesAndMarksNothing) {
    exec("insert into logbook(id,datetime,callsign,band,mode,dxcc,qsl) values"
         "(1,'2014-03-01 12:00:00','DL1AB','20m','CW','DL','W'),(2,'2014-03-02 12:00:00','DL1AB','40m','CW','DL','W')");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    WindowDriver d(w);
    ASSERT_TRUE(d.type("EditCall", "DL1AB"));
    ASSERT_TRUE(w->EditCall->hasFocus());
    ASSERT_TRUE(d.click("Push"));
    EXPECT_EQ(w->ListQSO->topLevelItemCount(), 2);
    EXPECT_EQ(d.text("Push"), "Got QSL");
    EXPECT_TRUE(w->ListQSO->hasFocus());
    EXPECT_EQ(rows("select qsl,qslindate from logbook order by id"), QStringList({"W|<null>", "W|<null>"}));
    EXPECT_TRUE(w->EditHistory->toPlainText().isEmpty());
    // The chosen row, then "Got QSL": that card only.
    w->ListQSO->setCurrentItem(w->ListQSO->topLevelItem(1));
    ASSERT_TRUE(d.click("Push"));
    EXPECT_EQ(rows("select qsl,qslindate from logbook order by id"), QStringList({"W|<null>", "R|2014-03-01"}));
    // Cancel from the call field clears without a search (and without its beep for a call not in the log).
    ASSERT_TRUE(d.replace("EditCall", "K1XX"));
    notes->clear();
    ASSERT_TRUE(d.click("PushCancel"));
    EXPECT_TRUE(w->EditCall->text().isEmpty());
    EXPECT_EQ(w->ListQSO->topLevelItemCount(), 0);
    EXPECT_EQ(notes->beeps, 0);
}

} // namespace
