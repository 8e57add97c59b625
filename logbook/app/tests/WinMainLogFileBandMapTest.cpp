// "Add Call to Band Map": the form route and the log-list route into the master band map.
#include "logbook/app/tests/WinMainLogFileTestSupport.h"

#include "logbook/rig/WinMain_RigPorts.h"

#include "logbook/app/LogListModel.h"
#include "logbook/cluster/WinBandMap.h"

#include <QItemSelectionModel>
#include <QTreeWidget>

// Fixture with a fixed clock and a known UTC offset, so the time stamped on a band map entry can
// be predicted: local 12:00:00 less 120 minutes is 10:00:00, the time the tests expect.
class WinMainLogFileBandMapTest : public WinMainLogFileTest {
protected:
    // Hands out a reference to the band map's own list, so a test can seed or empty it in place.
    // SortArray is a separate member and has to be set along with it.
    BandMapEntryList& dx() { return WinBandMap::Get().dx; }

    void SetUp() override {
        WinMainLogFileTest::SetUp();
        Clock::fix(QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0)));
        MainWindowKit::SetUTCOffset(window(), 120);
    }
    // Column 3 holds the call and column 5 the frequency. The row is flushed into the model before
    // it is selected, and Select without Clear adds it to the selection, so several calls leave
    // several rows selected.
    void addRow(const QString& call, const QString& qrg, bool selected = true) {
        LogListModel* m = logList()->listModel();
        const int row = m->AddRow();
        m->SetCell(row, 3, call);
        m->SetCell(row, 5, qrg);
        m->Flush();
        if (selected)
            logList()->selectionModel()->select(m->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // A spot with a red colour and a non-empty line. Both differ from what the add command writes,
    // so a test can see which fields the command replaced and which it kept.
    DxSpot cluster(const char* call, double qrg, int band) {
        DxSpot s;
        s.callsign = call;
        s.qrg = qrg;
        s.xband = band;
        s.spotcolor = QColor(255, 0, 0);
        s.fullspot = "DX de X: line";
        return s;
    }
};

TEST_F(WinMainLogFileBandMapTest, TheFormRouteUsesTheTransceiverFrequencyFirstAndTrimsTheCall) {
    control<QLineEdit>("EditCall")->setText("  DL1ABC ");
    control<QLineEdit>("EditQRG")->setText("7010");
    // Both sources are filled with different bands: 14025 from the transceiver and 7010 in the
    // field. The entry's 14025 therefore shows which one was taken.
    winmain::RigPorts(window()).TrxQRG = 14025;
    EXPECT_TRUE(winmain::Run(window(), winmain::Handler::QSOAddCalltoBandMap));
    ASSERT_EQ(dx().size(), 1u);
    EXPECT_EQ(dx()[0].callsign, "DL1ABC");
    EXPECT_EQ(dx()[0].qrg, 14025);
    EXPECT_EQ(dx()[0].xband, 5);
    EXPECT_EQ(dx()[0].spotcolor, QColor(128, 128, 128));
    EXPECT_EQ(dx()[0].datetime, "2024-05-01 10:00:00");
    EXPECT_TRUE(WinBandMap::Exists());
    EXPECT_FALSE(WinBandMap::Get().isVisible()); // created hidden, never shown

    // The field's value when the transceiver has not reported; another band is a second entry.
    winmain::RigPorts(window()).TrxQRG = 0;
    control<QLineEdit>("EditCall")->setText("DL1ABC");
    winmain::Run(window(), winmain::Handler::QSOAddCalltoBandMap);
    // An entry is replaced only for the same call on the same band. DL1ABC on 14025 stays when
    // DL1ABC on 7010 is added, and SortArray follows the list in ascending order.
    ASSERT_EQ(dx().size(), 2u);
    EXPECT_EQ(dx()[0].qrg, 7010); // sorted: 40 m first
    EXPECT_EQ(dx()[0].callsign, "DL1ABC");
    EXPECT_EQ(WinBandMap::Get().SortArray, (std::vector<double>{7010, 14025}));
}

TEST_F(WinMainLogFileBandMapTest, AClusterSpotAddedAgainTakesTheGreyOfTheRoute) {
    dx() = {cluster("EA8XYZ", 21020, 7), cluster("T2AB", 28020, 9)};
    // SortArray carries the frequencies of the entries in list order, so it is seeded to match the
    // two spots above.
    WinBandMap::Get().SortArray = {21020, 28020};
    control<QLineEdit>("EditCall")->setText("ea8xyz");
    control<QLineEdit>("EditQRG")->setText("21025");
    winmain::Run(window(), winmain::Handler::QSOAddCalltoBandMap);
    EXPECT_EQ(dx()[0].callsign, "EA8XYZ"); // the stored text stays
    EXPECT_EQ(dx()[0].qrg, 21025);
    EXPECT_EQ(dx()[0].spotcolor, QColor(128, 128, 128));
    EXPECT_EQ(dx()[0].fullspot, "");

    // A call in the form takes precedence over selected rows, so it must be empty for the list
    // route to run. EditQRG keeps 21025, which still lies in a band, as the list route needs too.
    control<QLineEdit>("EditCall")->clear();
    addRow("T2AB", "28030");
    winmain::Run(window(), winmain::Handler::QSOAddCalltoBandMap);
    EXPECT_EQ(dx()[1].qrg, 28030);
    // The two routes leave different traces on an existing spot: the form route sets grey 128 and
    // empties the spot line, the list route sets grey 129 and keeps the line.
    EXPECT_EQ(dx()[1].spotcolor, QColor(129, 129, 129));
    EXPECT_EQ(dx()[1].fullspot, "DX de X: line");
    EXPECT_EQ(WinBandMap::Get().SortArray, (std::vector<double>{21025, 28030}));
}

TEST_F(WinMainLogFileBandMapTest, TheListRouteTakesEverySelectedRowItCanPlace) {
    struct Case {
        const char* name;
        QString field, fieldQrg;
        std::vector<std::tuple<QString, QString, bool>> rows; // call, qrg, selected
        QString entries;                                      // "CALL@qrg " in list order
    };
    // In the first case K1ABC at 14020 is replaced by the later row's 14010, since both lie in one
    // band, and W1AW at 3520 sorts ahead of it. Where the list route is meant to run, the field
    // holds 14000 to pass the check on the form's frequency.
    const std::vector<Case> cases{
        {"same call and band twice: one entry at the later row's frequency",
         "",
         "14000",
         {{"K1ABC", "14020", true}, {"K1ABC", "14010", true}, {"W1AW", "3520", true}},
         "W1AW@3520 K1ABC@14010 "},
        {"rows without call or outside the bands are skipped",
         "",
         "14000",
         {{"", "14020", true}, {"DL1ABC", "", true}, {"DL2ABC", "5357", true}, {"DL3ABC", "7010", true}},
         "DL3ABC@7010 "},
        {"unselected rows are left alone",
         "",
         "14000",
         {{"A1A", "7010", false}, {"B1B", "7020", true}},
         "B1B@7020 "},
        {"a call in the form adds only the form's call",
         "EA8XYZ",
         "21020",
         {{"W1AW", "3520", true}},
         "EA8XYZ@21020 "},
        {"a form frequency outside the bands adds nothing", "", "", {{"W1AW", "3520", true}}, ""},
        {"blanks only count as no call", "   ", "14000", {{"W1AW", "3520", true}}, "W1AW@3520 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dx().clear();
        // Cleared together with the list, because frequencies left from the previous case would no
        // longer match any entry.
        WinBandMap::Get().SortArray.clear();
        logList()->listModel()->DeleteAllRows();
        logList()->listModel()->Flush();
        for (const auto& [call, qrg, selected] : c.rows)
            addRow(call, qrg, selected);
        control<QLineEdit>("EditCall")->setText(c.field);
        control<QLineEdit>("EditQRG")->setText(c.fieldQrg);
        // With 0 from the transceiver the form's field decides, which the cases with an empty or
        // in-band field depend on.
        winmain::RigPorts(window()).TrxQRG = 0;
        // The command reports true even when it adds nothing, as in the case with an empty form
        // frequency.
        EXPECT_TRUE(winmain::Run(window(), winmain::Handler::QSOAddCalltoBandMap));
        // The entries are joined in list order, so one comparison checks the calls, the
        // frequencies, the number of entries and the sorting.
        QString got;
        for (const DxSpot& s : dx())
            got += s.callsign + "@" + QString::number(s.qrg) + " ";
        EXPECT_EQ(got, c.entries);
        for (const DxSpot& s : dx())
            EXPECT_EQ(s.datetime, "2024-05-01 10:00:00");
    }
}

TEST_F(WinMainLogFileBandMapTest, AVisibleTablePageIsRebuiltAndAMapPageOnlyRedrawn) {
    // The band map reads the form through the application's main window.
    struct Adopted {
        // The destructor takes the window back from the application even when a failed ASSERT
        // leaves the test early.
        App& a;
        ~Adopted() { a.AdoptMainWindow(nullptr); }
    } adopted{*app};
    app->AdoptMainWindow(w.get());
    control<QLineEdit>("EditCall")->setText("DL1ABC");
    control<QLineEdit>("EditQRG")->setText("14025");
    WinBandMap& map = WinBandMap::Get();
    map.show();
    winmain::Run(window(), winmain::Handler::QSOAddCalltoBandMap);
    EXPECT_EQ(map.ListTable->topLevelItemCount(), 0); // the map page shows: the table waits
    ASSERT_EQ(map.CanMap->spots.marks.size(), 1u);    // and the spot is drawn
    // Switching to the table page fills it from the list, so the entry added while the map page
    // was showing appears now.
    map.PushTable_Action();
    EXPECT_EQ(map.ListTable->topLevelItemCount(), 1);
    control<QLineEdit>("EditCall")->setText("DL2ABC");
    winmain::Run(window(), winmain::Handler::QSOAddCalltoBandMap);
    // The table page is showing this time, so the command itself must rebuild it. DL2ABC has the
    // same 14025 as DL1ABC and lands behind it. Column 2 shows just the time of day.
    ASSERT_EQ(map.ListTable->topLevelItemCount(), 2);
    EXPECT_EQ(map.ListTable->topLevelItem(1)->text(0), "DL2ABC");
    EXPECT_EQ(map.ListTable->topLevelItem(1)->text(2), "10:00:00");
}

TEST_F(WinMainLogFileBandMapTest, TheBandMapOpenedByOneRouteIsTheOneEveryOtherRouteSees) {
    // Opened from the Window menu: the log-file commands see it shown and the form finds it made.
    EXPECT_TRUE(app->menuAction("WindowBandmap", -1));
    const WinBandMap* opened = &WinBandMap::Get();
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(&WinBandMap::Get(), opened);

    // Made hidden by the form's route: the log-file route neither shows nor makes it again.
    WinBandMap::reset();
    control<QLineEdit>("EditCall")->setText("DL1ABC");
    control<QLineEdit>("EditQRG")->setText("14025");
    winmain::Run(window(), winmain::Handler::QSOAddCalltoBandMap);
    // Exists() is asked before Get(), so the call to Get() cannot be what made the band map.
    EXPECT_TRUE(WinBandMap::Exists());
    EXPECT_FALSE(WinBandMap::Get().isVisible());
}
