// Save on the real window: the check order, storing a new QSO end to end, failures that keep the
// form, one Save at a time, single and multiple edits and deletion against a real log file.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "common/platform/ProgramQuit.h"
#include "testing/WindowDriver.h"

#include <QTimeZone>

#include <chrono>
#include <future>

namespace {

// Club Log with real-time upload on, counting what the store and Save ask of it.
class CountingClublog final : public DBModul::ClublogLink {
public:
    bool RealTime() const override { return true; }
    void NewFileUploadInit() override {
        ++newUploads;
        if (during) during();
    }
    void ModifyInit(const QSO&, QSO&) override { ++modified; }
    void DeletedUploadInit() override { ++deletions; }
    int newUploads = 0, modified = 0, deletions = 0;
    std::function<void()> during;
};

qint64 count(const QString& sql, const DBModul::Values& v = {}) {
    const auto rs = DBModul::Query(sql, v);
    if (DBModul::DBase()) DBModul::DBase()->Close();
    return rs && !rs->empty() ? rs->integer(0, 0) : -1;
}

} // namespace

class WinMainSaveTest : public WinMainEntryTest {
protected:
    void SetUp() override {
        WinMainEntryTest::SetUp();
        w->PopupDate->setCurrentIndex(0); // "Post QSO": date and time typed
        w->setMark(QStringLiteral("LogShowprevQSOs"), false);
    }
    void TearDown() override {
        DBModul::SetClublog(nullptr);
        WinMainEntryTest::TearDown();
    }
    // A valid form for a new QSO.
    void fillForm(const QString& call) {
        w->EditCall->setText(call);
        fillFormButCall();
        w->EditLocator->clear();
    }
    // Selects list rows by their call.
    void selectCalls(const QStringList& calls) {
        w->ListLog->clearListSelection();
        for (int r = 0; r < w->ListLog->rowCountShown(); ++r)
            if (calls.contains(w->ListLog->cell(r, 3)))
                w->ListLog->selectionModel()->select(w->ListLog->model()->index(r, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(WinMainSaveTest, TypedCallTabSaveIsLoggedListedCountedQueuedAndStillThereAfterARestart) {
    makeLog();
    const QString log = DBModul::DBase()->file();
    writePrefs([&](plistDict& d) {
        d.SetString("LogName", log);
        d.SetInteger("Autodate", 0);
        d.SetInteger("LogSortedColumn", 1); // newest first: Date, descending
        d.SetInteger("LogColumnSortDirection", 1);
    });
    logQSO("F5ABC", "40m", "SSB");
    w->Event_Open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_EQ(w->ListLog->rowCountShown(), 1);

    fillForm(QString());
    typeCall("DL1ABC");
    QTest::keyClick(w->EditCall, Qt::Key_Tab);
    QTest::mouseClick(w->PushSaveQSO, Qt::LeftButton);

    EXPECT_EQ(count("select count(*) from logbook where callsign='DL1ABC'"), 1);
    const QString id = text("select id from logbook where callsign='DL1ABC'");
    EXPECT_EQ(text("select qrg from logbook where id=?", {id}), "14025.0");
    EXPECT_EQ(text("select datetime from logbook where id=?", {id}), "2024-06-01 12:00:00");
    EXPECT_EQ(text("select dxcc from logbook where id=?", {id}), "DL");
    ASSERT_EQ(w->ListLog->rowCountShown(), 2);
    EXPECT_EQ(w->ListLog->cell(0, 3), "DL1ABC");
    EXPECT_EQ(w->ListLog->cell(0, 0), id);
    // The country's cached status has the QSO: 20 m (band 5), CW.
    const QString status = DBModul::GetDXCCInfo("DL");
    ASSERT_EQ(status.size(), 48);
    EXPECT_EQ(status[4 * 4], QLatin1Char('W'));
    EXPECT_EQ(status, DBModul::GetDXCCInfoString("DL"));
    EXPECT_EQ(w->StaticStatDXCC->text(), status);
    EXPECT_EQ(w->StaticModeInfo->text(), "W..");
    // Queued for Club Log by the log's own trigger.
    EXPECT_EQ(count("select count(*) from aux where id=?", {id}), 1);
    EXPECT_EQ(w->LastCall, "DL1ABC");
    EXPECT_EQ(w->LastLoggedQRG, "14025.0");
    EXPECT_TRUE(w->LastSaveStored);

    w->Event_Close();
    w.reset();
    // The next start is a program of its own, whose quit has not begun.
    ProgramQuit::reset();
    w = std::make_unique<WinMain>();
    w->quitProgram = [](int) {};
    w->networkAvailable = [] { return false; };
    w->SetLinkPaths(xdg.path("router2"), xdg.path("mavrette2"), xdg.path("cartelle2"));
    w->Event_Open();
    ASSERT_EQ(w->ListLog->rowCountShown(), 2);
    EXPECT_EQ(w->ListLog->cell(0, 3), "DL1ABC");
}

// While the country tables load, the form takes the operator's keys as typed but logs nothing: a
// QSO then would get no country. Its Return and Save wait, as one Save, for the tables; once they
// are in the QSO typed meanwhile is logged with its country.
TEST_F(WinMainSaveTest, TheQSOTypedBeforeTheCountryDataIsInIsLoggedOnceItIsWithItsCountry) {
    makeLog();
    const QString log = DBModul::DBase()->file();
    writePrefs([&](plistDict& d) {
        d.SetString("LogName", log);
        d.SetInteger("Autodate", 0);
    });
    DXCC::Reset();
    std::promise<void> gate;
    const std::shared_future<void> open = gate.get_future().share();
    const QString file = qEnvironmentVariable("TALVOR_SHARE_DIR") + QStringLiteral("/DXCC.rsd");
    DXCC::DXCCInitInBackground(
        [open, file] {
            open.wait_for(std::chrono::seconds(10)); // bounded, should the window wait for the tables
            return DXCC::LoadTables(file, QString());
        },
        [this] { w->ReleaseEntryForCountryData(); });
    w->Event_Open();
    showActive();
    fillFormButCall();
    WindowDriver driver(w.get());
    driver.type("EditCall", "DL1ABC");
    driver.key("EditCall", Qt::Key_Return);
    driver.click("PushSaveQSO");
    EXPECT_EQ(w->EditCall->text(), QStringLiteral("DL1ABC")) << "the keys typed while the tables load were lost";
    EXPECT_EQ(count("select count(*) from logbook"), 0);
    EXPECT_TRUE(DXCC::DXCCLoading());

    gate.set_value();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return count("select count(*) from logbook") > 0; }))
        << "the QSO typed meanwhile was logged once the tables were in";
    EXPECT_EQ(count("select count(*) from logbook where callsign='DL1ABC'"), 1);
    EXPECT_EQ(text("select dxcc from logbook where callsign='DL1ABC'"), "DL");
    EXPECT_TRUE(w->EditCall->text().isEmpty());
}

// With the settings of a first run (real-time clock, "Show all QSOs", no sorted column) the list
// shows the log oldest first and scrolls to its end, so the QSO just saved is the last row and in
// sight, however long the log.
TEST_F(WinMainSaveTest, WithFirstRunSettingsTheNewQSOIsTheLastRowAndInSight) {
    makeLog();
    const QString log = DBModul::DBase()->file();
    writePrefs([&](plistDict& d) { d.SetString("LogName", log); });
    for (int i = 0; i < 60; ++i)
        logQSO(QStringLiteral("F5A%1").arg(QChar('A' + i % 26)), "40m", "SSB");
    w->Event_Open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_EQ(w->PopupDate->currentIndex(), 1);
    ASSERT_EQ(w->PopLog->currentIndex(), 0);
    ASSERT_EQ(w->ListLog->listModel()->SortedColumn(), -1);
    LogListView* list = w->ListLog;
    // The opened window shows the end of the log already.
    auto lastRowInSight = [&] {
        QApplication::processEvents();
        const int last = list->rowCountShown() - 1;
        const QRect row = list->visualRect(list->model()->index(last, 3));
        return last > 0 && list->viewport()->rect().contains(row);
    };
    EXPECT_TRUE(lastRowInSight()) << list->scrollPosition();
    // The clock's first tick writes today's UTC date.
    const QString today = w->UtcNow().toString(QStringLiteral("dd-MM-yyyy"));
    QTRY_COMPARE_WITH_TIMEOUT(w->EditDate->text(), today, 3000);

    typeCall("DL1ABC");
    QTest::keyClick(w->EditCall, Qt::Key_Tab);
    QTest::mouseClick(w->PushSaveQSO, Qt::LeftButton);
    ASSERT_TRUE(w->LastSaveStored) << notes->messages.join('\n').toStdString();

    const int last = list->rowCountShown() - 1;
    ASSERT_EQ(last, 60);
    EXPECT_EQ(list->cell(last, 3), "DL1ABC");
    EXPECT_TRUE(lastRowInSight()) << list->scrollPosition();
    EXPECT_GT(list->scrollPosition(), 0);
}

TEST_F(WinMainSaveTest, TheFirstFailingCheckInTheFixedOrderTakesTheFocusWithOneBeep) {
    makeLog();
    w->show();
    struct Case {
        const char* what;
        std::function<void()> spoil;
        QWidget* WinMain::*focus;
        int messages;
    };
    const std::vector<Case> cases = {
        {"wildcard call",
         [&] {
             w->EditCall->setText("DL%");
             w->EditDate->setText("99-99-2024");
         },
         nullptr, 0},
        {"date and RST",
         [&] {
             w->EditDate->setText("31-04-2024");
             w->EditRSTTX->setText("600");
         },
         nullptr, 0},
        {"time",
         [&] {
             w->EditTime->setText("2400");
             w->EditRSTRX->setText("1");
         },
         nullptr, 0},
        {"RST received", [&] { w->EditRSTRX->setText("509"); }, nullptr, 0},
        {"paper QSL", [&] { w->EditQSL->setText("WS"); }, nullptr, 0},
        {"LoTW", [&] { w->EditLW->setText("R"); }, nullptr, 0},
        {"locator", [&] { w->EditLocator->setText("FN31Q"); }, nullptr, 0},
        {"power", [&] { w->ComboPower->setEditText("abc"); }, nullptr, 1},
    };
    QList<QWidget*> expected = {w->EditCall, w->EditDate, w->EditTime,    w->EditRSTRX,
                                w->EditQSL,  w->EditLW,   w->EditLocator, w->ComboPower};
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        fillForm("DL1ABC");
        cases[i].spoil();
        w->EditNote->setFocus();
        notes->clear();
        w->PushSaveQSO->click();
        EXPECT_EQ(notes->beeps, 1);
        EXPECT_EQ(notes->messages.size(), cases[i].messages);
        EXPECT_EQ(w->focusWidget(), expected[int(i)])
            << (w->focusWidget() ? w->focusWidget()->objectName().toStdString() : "");
        EXPECT_EQ(count("select count(*) from logbook"), 0);
    }
    // A four-character square passes and is stored as typed.
    fillForm("DL1ABC");
    w->EditLocator->setText("JO62");
    notes->clear();
    w->PushSaveQSO->click();
    EXPECT_EQ(notes->beeps, 0);
    EXPECT_EQ(text("select locator from logbook"), "JO62");
}

TEST_F(WinMainSaveTest, AnInsertThatFailsKeepsTheFormAndSaysSo) {
    makeLog();
    ASSERT_TRUE(DBModul::OpenDB());
    DBModul::DBase()->SQLExecute(
        "create trigger refuse before insert on logbook begin select raise(abort, 'disk full'); end");
    DBModul::DBase()->Commit();
    DBModul::DBase()->Close();
    fillForm("DL1ABC");
    w->EditNote->setText("keep me");
    w->PushSaveQSO->click();
    EXPECT_FALSE(w->LastSaveStored);
    EXPECT_EQ(w->EditCall->text(), "DL1ABC");
    EXPECT_EQ(w->EditNote->text(), "keep me");
    EXPECT_TRUE(w->LastCall.isEmpty());
    ASSERT_FALSE(notes->messages.isEmpty());
    EXPECT_TRUE(notes->messages.join('\n').contains("disk full")) << notes->messages.join('\n').toStdString();
}

TEST_F(WinMainSaveTest, ASecondPressWhileSaveRunsIsRefused) {
    makeLog();
    CountingClublog clublog;
    DBModul::SetClublog(&clublog);
    clublog.during = [&] { w->PushSaveQSO->click(); };
    fillForm("DL1ABC");
    w->PushSaveQSO->click();
    EXPECT_EQ(count("select count(*) from logbook"), 1);
    EXPECT_EQ(clublog.newUploads, 1);
    EXPECT_EQ(notes->beeps, 1);
}

TEST_F(WinMainSaveTest, AnEditLandsOnTheRowItBeganOnEvenAfterARefillAndKeepsZonesAndSeconds) {
    makeLog();
    logQSO("DL1AAA", "20m", "CW");
    logQSO("DL2BBB", "40m", "CW");
    logQSO("F5CCC", "20m", "SSB");
    // The second QSO's zones were corrected by hand once; its time has seconds.
    const QString id = text("select id from logbook where callsign='DL2BBB'");
    ASSERT_TRUE(DBModul::UpdateField("cq", id.toLongLong(), "15"));
    ASSERT_TRUE(DBModul::UpdateField("datetime", id.toLongLong(), "2023-05-01 12:00:56"));
    w->PopLog->setCurrentIndex(0);
    w->PopLog_Change();
    selectCalls({"DL2BBB"});
    ASSERT_TRUE(w->menu_QSOEditQSO_Action());
    ASSERT_TRUE(w->QSOedit);
    EXPECT_EQ(w->EditCall->text(), "DL2BBB");
    EXPECT_EQ(w->EditCQ->text(), "15");
    EXPECT_EQ(w->ComboPower->currentText(), "Unknown");

    // Another window refills the list in another order meanwhile.
    DBModul::SetLogListQuery({"select * from logbook order by callsign desc", {}});
    DBModul::LogQuery();
    ASSERT_NE(w->ListLog->cell(w->ListLog->currentListRow(), 3), "DL2BBB");

    w->EditNote->setText("edited");
    w->PushSaveQSO->click();
    EXPECT_FALSE(w->QSOedit) << notes->beeps << notes->messages.join('/').toStdString()
                             << (w->focusWidget() ? w->focusWidget()->objectName().toStdString() : "");
    EXPECT_EQ(text("select note from logbook where id=?", {id}), "edited");
    EXPECT_EQ(count("select count(*) from logbook where note='edited'"), 1);
    EXPECT_EQ(text("select cq from logbook where id=?", {id}), "15");
    EXPECT_EQ(text("select datetime from logbook where id=?", {id}), "2023-05-01 12:00:56");
    EXPECT_TRUE(w->LastCall.isEmpty()); // an edit is not the last logged QSO
}

TEST_F(WinMainSaveTest, AMultipleEditWritesOnlyFilledFieldsAndRefreshesTheStatusOfConfirmations) {
    makeLog();
    logQSO("DL1AAA", "20m", "CW");
    logQSO("DL2BBB", "40m", "CW");
    logQSO("F5CCC", "20m", "SSB");
    w->PopLog_Change();
    selectCalls({"DL1AAA", "DL2BBB"});
    notes->answers.push_back(0);
    ASSERT_TRUE(w->menu_QSOEditQSO_Action());
    EXPECT_FALSE(w->EditCall->isEnabled());
    EXPECT_TRUE(w->EditQSL->text().isEmpty());
    // A refill meanwhile does not move the edit.
    DBModul::SetLogListQuery({"select * from logbook where callsign='F5CCC'", {}});
    DBModul::LogQuery();
    w->EditCall->setText("%"); // no check runs for several QSOs
    w->EditQSL->setText("R");
    w->EditLW->setText("X");
    w->EditNote->setText("   ");
    w->PushSaveQSO->click();
    EXPECT_EQ(count("select count(*) from logbook where qsl='R' and lotwqsl='X'"), 2);
    EXPECT_EQ(text("select qsl from logbook where callsign='F5CCC'"), "W");
    EXPECT_EQ(count("select count(*) from logbook where note<>''"), 0);
    EXPECT_EQ(DBModul::GetDXCCInfo("DL"), DBModul::GetDXCCInfoString("DL"));
    EXPECT_EQ(DBModul::GetDXCCInfo("DL")[4 * 4], QLatin1Char('X'));
    EXPECT_TRUE(w->EditCall->isEnabled());
}

TEST_F(WinMainSaveTest, DeletingThreeQSOsOfTwoCountriesLeavesTheCacheAsAFullRebuild) {
    makeLog();
    logQSO("DL1AAA", "20m", "CW", "R", "X");
    logQSO("DL2BBB", "40m", "CW");
    logQSO("DL3CCC", "15m", "SSB", "R");
    logQSO("F5CCC", "20m", "SSB");
    logQSO("F6DDD", "10m", "CW", "R");
    w->PopLog_Change();
    w->show();
    // One row asks the store's own question, several the counting one; Cancel deletes nothing.
    const std::vector<std::pair<QStringList, QString>> declined = {
        {{"DL2BBB"}, "Do you really want to delete the selected QSO?"},
        {{"DL2BBB", "F5CCC"}, "Do you really want to delete  2 QSOs?"}};
    for (const auto& [calls, question] : declined) {
        selectCalls(calls);
        notes->clear();
        notes->answers.push_back(1);
        w->EditNote->setFocus();
        EXPECT_FALSE(w->menu_QSODelete_Action());
        ASSERT_EQ(notes->questions.size(), 1u);
        EXPECT_EQ(notes->questions[0].text, question);
        EXPECT_EQ(count("select count(*) from logbook"), 5);
        EXPECT_EQ(w->focusWidget(), w->EditCall);
    }
    notes->clear();
    selectCalls({"DL1AAA", "DL3CCC", "F6DDD"});
    notes->answers.push_back(0);
    w->menu_QSODelete_Action();
    ASSERT_EQ(notes->questions.size(), 1u);
    EXPECT_EQ(notes->questions[0].text, "Do you really want to delete  3 QSOs?");
    EXPECT_EQ(count("select count(*) from logbook"), 2);
    EXPECT_EQ(w->ListLog->rowCountShown(), 2);
    EXPECT_EQ(count("select count(*) from aux where clublog='D'"), 3);
    auto cache = [] {
        const auto rs = DBModul::Query("select dxcc, info from dxlist order by dxcc");
        QStringList out;
        for (int r = 0; rs && r < rs->rowCount(); ++r)
            out << rs->text(r, 0) + "=" + rs->text(r, 1);
        if (DBModul::DBase()) DBModul::DBase()->Close();
        return out;
    };
    const QStringList after = cache();
    DBModul::RenewDX();
    EXPECT_EQ(after, cache());
}

TEST_F(WinMainSaveTest, TheCallIsResolvedAgainAtSave) {
    makeLog();
    fillForm("DL1ABC");
    // The form's country record was left by another call (a search call, a spot).
    w->CntrySet = DXCC::GetDXCC("F5XYZ", QDate(2024, 6, 1));
    w->EditCQ->setText("13");
    w->PushSaveQSO->click();
    EXPECT_EQ(text("select dxcc from logbook"), "DL");
    EXPECT_EQ(text("select cq from logbook"), "13"); // the operator's zone
    EXPECT_EQ(text("select dxccadif from logbook"),
              QString::number(DXCC::GetDXCC("DL1ABC", QDate(2024, 6, 1)).ADIF));
}

TEST_F(WinMainSaveTest, CancelGivesBackThePowerAndReselectsTheRowAndZoneTogglesAsk) {
    makeLog();
    logQSO("DL1AAA", "20m", "CW");
    logQSO("DL2BBB", "40m", "CW");
    const QString id = text("select id from logbook where callsign='DL2BBB'");
    ASSERT_TRUE(DBModul::UpdateField("cq", id.toLongLong(), "15"));
    w->PopLog_Change();
    w->ComboPower->setCurrentIndex(-1);
    w->ComboPower->setEditText("100");
    selectCalls({"DL2BBB"});
    w->menu_QSOEditQSO_Action();
    EXPECT_TRUE(w->PushCancel->isVisibleTo(w.get()));
    w->PushCancel->click();
    EXPECT_FALSE(w->QSOedit);
    EXPECT_FALSE(w->PushCancel->isVisibleTo(w.get()));
    EXPECT_EQ(w->ComboPower->currentText(), "100");
    ASSERT_GE(w->ListLog->currentListRow(), 0);
    EXPECT_EQ(w->ListLog->cell(w->ListLog->currentListRow(), 3), "DL2BBB");
    EXPECT_EQ(w->StaticEdit->text(), "Logging Mode");

    // Recalculate without zones keeps the corrected zone; a declined question changes nothing.
    notes->answers.push_back(1);
    w->menu_QSO_With_Zones_Action();
    EXPECT_EQ(text("select cq from logbook where id=?", {id}), "15");
    selectCalls({"DL2BBB"});
    notes->answers.push_back(0);
    w->menu_QSO_Without_Zones_Action();
    EXPECT_EQ(text("select cq from logbook where id=?", {id}), "15");
    selectCalls({"DL2BBB"});
    notes->answers.push_back(0);
    w->menu_QSO_With_Zones_Action();
    EXPECT_EQ(text("select cq from logbook where id=?", {id}),
              QString::number(DXCC::GetDXCC("DL2BBB", QDate(2023, 5, 1)).Zone));
}

TEST_F(WinMainSaveTest, AnEditWhoseQSOWasDeletedMeanwhileSaysSoAndStaysOpen) {
    makeLog();
    logQSO("DL1AAA", "20m", "CW");
    logQSO("DL2BBB", "40m", "CW");
    w->PopLog_Change();
    for (const bool several : {false, true}) {
        SCOPED_TRACE(several ? "several" : "one");
        selectCalls(several ? QStringList{"DL1AAA", "DL2BBB"} : QStringList{"DL2BBB"});
        if (several) notes->answers.push_back(0);
        w->menu_QSOEditQSO_Action();
        ASSERT_TRUE(w->QSOedit);
        const QString id = text("select id from logbook where callsign='DL2BBB'");
        ASSERT_TRUE(DBModul::OpenDB());
        DBModul::DBase()->SQLExecute("delete from logbook where id=?", {id});
        DBModul::DBase()->Commit();
        DBModul::DBase()->Close();
        w->EditNote->setText("typed");
        notes->clear();
        w->PushSaveQSO->click();
        EXPECT_TRUE(w->QSOedit);
        EXPECT_EQ(w->EditNote->text(), "typed");
        // A multiple edit that stays open keeps the fields it does not write disabled.
        EXPECT_EQ(w->EditCall->isEnabled(), !several);
        EXPECT_EQ(notes->messages.size(), 1);
        w->PushCancel->click();
        EXPECT_FALSE(w->QSOedit);
        logQSO("DL2BBB", "40m", "CW");
        w->PopLog_Change();
    }
}

// The edit of one QSO fills the form from the row: the list's own time cell (not one made from the
// date-time), the stored texts, and a zone cell left empty is no zone: the field keeps what it
// holds rather than showing 0.
TEST_F(WinMainSaveTest, TheEditFillsTheFormFromTheRowAndAnEmptyZoneCellIsNoZone) {
    makeLog();
    logQSO("DL2BBB", "40m", "CW");
    const qint64 id = count("select id from logbook where callsign='DL2BBB'");
    ASSERT_TRUE(DBModul::UpdateField("cq", id, ""));
    ASSERT_TRUE(DBModul::UpdateField("itu", id, "28"));
    ASSERT_TRUE(DBModul::UpdateField("time", id, "0931"));
    ASSERT_TRUE(DBModul::UpdateField("county", id, "Kreis Steinfurt"));
    w->PopLog_Change();
    selectCalls({"DL2BBB"});
    w->EditCQ->setText("14");
    ASSERT_TRUE(w->menu_QSOEditQSO_Action());
    EXPECT_EQ(w->EditCall->text(), "DL2BBB");
    EXPECT_EQ(w->EditTime->text(), "0931");
    EXPECT_EQ(w->EditCQ->text(), "14");
    EXPECT_EQ(w->EditITU->text(), "28");
    EXPECT_EQ(w->StaticCounty2->text(), "Kreis Steinfurt");
    EXPECT_TRUE(w->StaticCounty1->isVisibleTo(w.get()));
}
