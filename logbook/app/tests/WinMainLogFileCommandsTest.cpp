// The Log and File menu commands on whole log files, and the main window's cluster, map, spot-database
// and check-mark commands.
#include "logbook/app/tests/WinMainLogFileTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"

#include "logbook/app/LogListModel.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/WinTerminal.h"
#include "testing/TelnetNode.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include "logbook/online/QRZ.h"
#include "logbook/search/WinProgress.h"

#include <QItemSelectionModel>

namespace {

// A terminal window open (it needs a log to open; the log is set back as the case has it).
void addTerminal() {
    DBModul::LogDatabase* before = DBModul::DBase();
    const QString file = before ? before->file() : QString();
    if (!before) DBModul::SetDBase(QDir::temp().filePath(QStringLiteral("talvor-terminal-test.rsd")));
    WinTerminal::OpenDefault();
    if (!before) DBModul::ClearDBase();
}

void closeTerminals() {
    for (WinTerminal* t : WinTerminal::Open())
        delete t;
}

} // namespace

class WinMainLogFileCommandsTest : public WinMainLogFileTest {
protected:
    void addRow(const QMap<int, QString>& cells) {
        LogListModel* m = w->ListLog->listModel();
        const int row = m->AddRow();
        for (auto it = cells.begin(); it != cells.end(); ++it)
            m->SetCell(row, it.key(), it.value());
        m->Flush();
    }
    void select(int row) {
        w->ListLog->selectionModel()->select(w->ListLog->listModel()->index(row, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(WinMainLogFileCommandsTest, CommandsOnManyQSOsRefuseWithATerminalOpenOrWithoutALog) {
    using Handler = bool (WinMain::*)();
    const std::vector<std::pair<Handler, QString>> commands{
        {&WinMain::menu_LogImportADIF_Action, "modal:WinADIFImport"},
        {&WinMain::menu_LogImportCabrillo_Action, "modal:WinCabrillo"},
        {&WinMain::menu_LogImportPindral_Action, "modal:WinPindralImport"},
        {&WinMain::menu_FileRecountDXCCs_Action, "show:WinRecount"},
        {&WinMain::menu_LogImportPindralQSL_Action, "WinProgress"},
    };
    const QString disconnect = Localisations::Msg_Psedisconnectfromthedxclusterfirst_();
    const QString noLog = Localisations::Msg_ThereisnoopenLogfile();
    struct Situation {
        const char* name;
        bool terminal, tnc, log;
        QString message; // empty: the command runs
    };
    const std::vector<Situation> situations{
        {"terminal open, no log: the terminal check comes first", true, false, false, disconnect},
        {"terminal open with a log", true, false, true, disconnect},
        {"packet-radio terminal open", false, true, true, disconnect},
        {"no terminal, no log", false, false, false, noLog},
        {"no terminal, a log", false, false, true, {}},
    };
    const QString log = makeLog("refusal", 1);
    {
        // A QSO list of a heading and its closing line: no QSO to read.
        QFile list(xdg.path("nothing-to-read.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("Nr Date Time Call Band Mode QSLrcvd QSLsent\nend\n");
    }
    for (const Situation& s : situations) {
        closeTerminals();
        if (s.terminal) addTerminal();
        theApp().WinTNCIsOpen = s.tnc;
        if (s.log)
            DBModul::SetDBase(log);
        else
            DBModul::ClearDBase();
        for (const auto& [handler, opened] : commands) {
            SCOPED_TRACE(std::string(s.name) + " / " + opened.toStdString());
            notes->clear();
            askedCalls().clear();
            WinProgress::reset();
            QStringList progress;
            WinProgress::InstallRecorder([&](const QString& what) { progress << what; });
            notes->files.push_back(xdg.path("nothing-to-read.txt")); // the QSO-list import's dialog
            EXPECT_TRUE((w.get()->*handler)());
            if (s.message.isEmpty()) {
                EXPECT_TRUE(notes->messages.isEmpty());
                // The QSO-list import shows its progress; the others open their windows.
                EXPECT_TRUE(opened == "WinProgress" ? progress.contains("show") : askedCalls().contains(opened));
            } else {
                EXPECT_EQ(notes->messages, QStringList{s.message});
                EXPECT_EQ(notes->beeps, 0);
                EXPECT_TRUE(askedCalls().isEmpty());
                EXPECT_TRUE(progress.isEmpty());
            }
            WinProgress::InstallRecorder(nullptr);
        }
    }
}

TEST_F(WinMainLogFileCommandsTest, NewLogAddsTheExtensionOnceAndOpensTheLog) {
    for (const char* chosen : {"Station", "Contest.rsd", "Field.RSD"}) {
        SCOPED_TRACE(chosen);
        notes->clear();
        notes->files.push_back(xdg.path(chosen));
        w->menu_LogNewLog_Action();
        QString expect = xdg.path(chosen);
        if (expect.endsWith(".rsd", Qt::CaseInsensitive)) expect.chop(4);
        expect += ".rsd";
        EXPECT_TRUE(QFile::exists(expect));
        EXPECT_FALSE(QFile::exists(expect + ".rsd"));
        if (QString(chosen).endsWith(".rsd", Qt::CaseInsensitive)) {
            EXPECT_FALSE(QFile::exists(xdg.path(chosen) + ".rsd"));
        }
        ASSERT_NE(DBModul::DBase(), nullptr);
        EXPECT_EQ(DBModul::DBase()->file(), QFileInfo(expect).absoluteFilePath());
        EXPECT_EQ(w->windowTitle(), QFileInfo(expect).absoluteFilePath());
        EXPECT_EQ(logName(), QFileInfo(expect).absoluteFilePath());
        EXPECT_EQ(prefsValue(expect, "dbversion"), "8");
    }
    // Cancelled: the open log stays.
    const QString open = DBModul::DBase()->file();
    w->menu_LogNewLog_Action();
    EXPECT_EQ(DBModul::DBase()->file(), open);
}

TEST_F(WinMainLogFileCommandsTest, OpenLogOpensTheChosenFileOrGoesBackToThePreviousOne) {
    const QString first = makeLog("first", 2), second = makeLog("second", 3);
    w->LogInit(first);
    ASSERT_EQ(logName(), first);

    // Cancelled: nothing changes.
    w->menu_LogOpenLog_Action();
    EXPECT_EQ(DBModul::DBase()->file(), first);
    EXPECT_EQ(logName(), first);

    notes->files.push_back(second);
    w->menu_LogOpenLog_Action();
    EXPECT_EQ(DBModul::DBase()->file(), second);
    EXPECT_EQ(logName(), second);

    // Not a log: told so, and the previous log is open and remembered again.
    QFile junk(xdg.path("junk.rsd"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("just text, no database");
    junk.close();
    notes->clear();
    notes->files.push_back(junk.fileName());
    w->menu_LogOpenLog_Action();
    EXPECT_EQ(notes->messages, QStringList{Localisations::Msg_Notalogfile()});
    ASSERT_NE(DBModul::DBase(), nullptr);
    EXPECT_EQ(DBModul::DBase()->file(), second);
    EXPECT_EQ(logName(), second);
    EXPECT_EQ(w->windowTitle(), second);
}

TEST_F(WinMainLogFileCommandsTest, TheQSOListImportSavesEveryEntryWithUploadsToSend) {
    const QString log = makeLog("pindral", 0);
    w->LogInit(log);
    const QString list = xdg.path("list.txt");
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Nr Date Time Call Band Mode QSLrcvd QSLsent\n"
                "1 01-Feb-2024 1000 DL1AAA 20 CW 05-Feb-2024 -\n"
                "\n"
                "2 01-Feb-2024 1005 W1AW 40 SSB - 02-Feb-2024\n"
                "3 01-Feb-2024 1009 EA8BB 15 CW - -\n"
                "4 31-Feb-2024 1010 G4XYZ 15 CW - -\n"
                "The list's last line is never a QSO\n");
    }
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QStringList progress;
        WinProgress::InstallRecorder([&](const QString& what) { progress << what; });
        notes->clear();
        notes->files.push_back(list);
        w->menu_LogImportPindralQSL_Action();
        EXPECT_EQ(qsoCount(log), 3 * round); // no duplicate check: a second import stores them again
        // The line with a day its month does not have is reported, not stored.
        EXPECT_EQ(notes->messages,
                  QStringList{QStringLiteral("1 lines of the list were not imported:\n"
                                             "4 31-Feb-2024 1010 G4XYZ 15 CW - -: Bad date")});
        EXPECT_EQ(progress, (QStringList{"show", "maximum 0", "maximum 4", "value 1", "value 2", "value 3",
                                         "value 4", "value 0", "close"}));
        EXPECT_EQ(WinProgress::existing(), nullptr);
        WinProgress::InstallRecorder(nullptr);
    }
    SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("select count(*) from logbook where lotwqsl='W' and eqsl='W'").getInt(), 6);
    EXPECT_EQ(db.execAndGet("select count(*) from logbook where callsign='W1AW' and qsl='S'").getInt(), 2);
    EXPECT_EQ(w->ListLog->rowCountShown() > 0, true);
}

TEST(WinMainAnnounce, TheDxLineHasTheSpecifiedBlanksAndNoSecondCommand) {
    struct Case {
        const char *lastQrg, *loggedQrg, *call, *manager;
        QByteArray line;
    };
    const std::vector<Case> cases{
        {"14025.0", "7010", "DL1ABC", "DJ2XY", "dx 14025.0 DL1ABC  via DJ2XY\r\n"},
        {"14025.0", "7010", "DL1ABC", "", "dx 14025.0 DL1ABC \r\n"},
        {"50", "7010.5", "DL1ABC", "", "dx 7010.5 DL1ABC \r\n"},
        {"", "", "DL1ABC", "", "dx  DL1ABC \r\n"},
        {"14025", "", "DL1ABC", "DJ2XY\r\nset/name evil", "dx 14025 DL1ABC  via DJ2XYset/name evil\r\n"},
        {"14025\n", "", "DL1\rABC", "\x1b", "dx 14025 DL1ABC \r\n"},
    };
    for (const Case& c : cases) {
        const QByteArray line = WinMain::AnnounceLine(c.lastQrg, c.loggedQrg, c.call, c.manager);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.count('\n'), 1);
        EXPECT_EQ(line.count('\r'), 1);
    }
}

TEST_F(WinMainLogFileCommandsTest, TheAnnouncementGoesOnlyToAConnectedDefaultTerminal) {
    TelnetNode node;
    DBModul::SetDBase(makeLog("announce", 0));
    {
        plist p(prefsPath());
        p.root->child("Cluster")->SetString("0", QStringLiteral("Test#127.0.0.1#%1").arg(node.port()));
        p.root->SetInteger("ClusterIndex", 1);
        p.Save();
    }
    w->LastQrg = "21010";
    w->LastCall = "T2AB";
    w->LastManager = "";
    w->menu_ClusterCommandAnnlastloggedQSO_Action(); // terminal closed: nothing at all
    EXPECT_TRUE(notes->messages.isEmpty());

    WinTerminal* t = WinTerminal::OpenDefault();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(theApp().WinTerminalIsOpen);
    w->menu_ClusterCommandAnnlastloggedQSO_Action();
    EXPECT_EQ(notes->messages, QStringList{Localisations::Msg_Notconnected()});
    EXPECT_EQ(notes->beeps, 1);

    notes->clear();
    t->PushConnect->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return WinTerminal::TCPConnected(); }, 5000));
    w->menu_ClusterCommandAnnlastloggedQSO_Action();
    EXPECT_TRUE(notes->messages.isEmpty());
    ASSERT_TRUE(node.waitForReceived("dx 21010 T2AB \r\n"));
    EXPECT_EQ(node.received(), "dx 21010 T2AB \r\n");
    delete t;
}

TEST_F(WinMainLogFileCommandsTest, SpotDatabaseAdditionFromTheFormOrTheOneSelectedRow) {
    w->UTCOffset = 90;
    Clock::fix(QDateTime(QDate(2024, 5, 1), QTime(0, 30, 0)));
    DXSpots::SaveSpots = true;
    w->EditCall->setText("  EA8XYZ ");
    w->EditManager->setText(" DL1ABC ");
    w->EditIota->setText("");
    w->menu_QSOAddCalltoDXspotDB_Action();
    std::vector<DXSpots::StoredSpot> saved = DXSpots::Spots();
    ASSERT_EQ(saved.size(), 1u);
    const DXSpots::DxSpotRecord r = saved[0].record;
    EXPECT_EQ(r.dxcall, "EA8XYZ");
    EXPECT_EQ(r.manager, "DL1ABC");
    EXPECT_EQ(r.iota, "");
    EXPECT_EQ(r.datetime, "2024-04-30 23:00:00"); // UTC, not the local time
    EXPECT_EQ(r.spot, "Added by operator");

    // From a row: cells as they stand; a row without manager and IOTA stores nothing but loses the
    // selection.
    w->EditCall->clear();
    w->EditManager->clear();
    addRow({{3, "T2AB"}, {19, ""}, {23, "OC-015"}});
    addRow({{3, "W1AW"}, {19, ""}, {23, ""}});
    select(0);
    w->menu_QSOAddCalltoDXspotDB_Action();
    saved = DXSpots::Spots();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].record.dxcall, "T2AB");
    EXPECT_EQ(saved[1].record.iota, "OC-015");
    EXPECT_TRUE(w->ListLog->selectedRows().isEmpty());
    select(1);
    w->menu_QSOAddCalltoDXspotDB_Action();
    EXPECT_EQ(DXSpots::Spots().size(), 2u);
    EXPECT_TRUE(w->ListLog->selectedRows().isEmpty());
}

TEST_F(WinMainLogFileCommandsTest, StationCommandsTakeFieldsThenTheRowAndLookUpWithoutALocator) {
    QRZ::UserName.clear();
    QRZ::Password.clear();
    askedCalls().clear();
    // A 4-character locator is completed to the middle of its square for Google Earth.
    w->EditLocator->setText("JN58");
    w->menu_MapsCallinGoogleEarth_Action();
    bool earth = false;
    for (const ExternalActions::Launch& l : launches.launches)
        earth = earth || l.action == "GoogleEarth";
    EXPECT_TRUE(earth);
    EXPECT_FALSE(w->ShowQRZLocator);

    // No locator anywhere and no credentials: nothing happens.
    launches.clear();
    w->EditLocator->clear();
    w->EditCall->setText("DL1ABC");
    w->menu_MapsCallinGoogleEarth_Action();
    w->menu_MapsCallinGoogleMaps_Action();
    EXPECT_TRUE(launches.launches.isEmpty());
    EXPECT_TRUE(askedCalls().filter("QRZ.GetStationData").isEmpty());

    // With credentials the call is looked up; the row supplies what the fields lack.
    QRZ::UserName = "u";
    QRZ::Password = "p";
    w->EditCall->clear();
    addRow({{3, "T2AB"}, {18, ""}});
    select(0);
    w->menu_MapsCallinGoogleEarth_Action();
    EXPECT_TRUE(w->ShowQRZLocator);
    EXPECT_TRUE(askedCalls().contains("QRZ.GetStationData T2AB"));
    w->StnGMKeepFocus = false;
    w->menu_MapsCallinGoogleMaps_Action();
    EXPECT_TRUE(w->StnGMKeepFocus);
    EXPECT_TRUE(askedCalls().contains("show:WinGMLocatorView"));
    QRZ::UserName.clear();
    QRZ::Password.clear();
}

TEST_F(WinMainLogFileCommandsTest, TheTwoCheckMarksInvert) {
    for (const char* item : {"LogSpeakcallcheckresults", "MapsAutoStationGoogleMaps"}) {
        SCOPED_TRACE(item);
        const bool before = w->mark(item);
        w->menuAction(item, -1);
        EXPECT_EQ(w->mark(item), !before);
        w->menuAction(item, -1);
        EXPECT_EQ(w->mark(item), before);
    }
    EXPECT_FALSE(w->menuAction("NoSuchItem", -1));
}

// Where the map commands point: the country's reference locator, or the station's locator with a
// 4-character square taken at its middle sub-square, with the country or the station view range.
TEST_F(WinMainLogFileCommandsTest, MapCommandsShowTheCentreOfTheLocatorWithTheirViewRange) {
    theApp().GEdistance = 700;
    theApp().GECallDistance = 20;
    w->DistancesIn = 0;
    auto kml = [this]() -> QString {
        for (const ExternalActions::Launch& l : launches.launches)
            if (l.action == "GoogleEarth") {
                QFile f(l.program);
                return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
            }
        return {};
    };
    auto urls = [this] {
        QStringList out;
        for (const ExternalActions::Launch& l : launches.launches)
            if (l.kind == ExternalActions::Launch::Url) out << l.program;
        return out;
    };

    // JO62QM: latitude 52.5208..., longitude 13.375.
    w->LastUsedLocator = "JO62QM";
    w->menu_MapsDXCCinGoogleEarth_Action();
    EXPECT_TRUE(kml().contains("<longitude>13.375</longitude>")) << kml().toStdString();
    EXPECT_TRUE(kml().contains("<latitude>52.52083")) << kml().toStdString();
    EXPECT_TRUE(kml().contains("<range>700000</range>")) << kml().toStdString();
    launches.clear();
    w->menu_MapsDXCCinGoogleMaps_Action();
    ASSERT_FALSE(urls().isEmpty());
    EXPECT_TRUE(urls().front().contains("ll=52.52083333,13.375&")) << urls().front().toStdString();

    // JN58 is shown at JN58LL: longitude 10.958..., latitude 48.479...; the station range.
    launches.clear();
    w->EditLocator->setText("JN58");
    w->menu_MapsCallinGoogleEarth_Action();
    EXPECT_TRUE(kml().contains("<longitude>10.95833")) << kml().toStdString();
    EXPECT_TRUE(kml().contains("<latitude>48.47916")) << kml().toStdString();
    EXPECT_TRUE(kml().contains("<range>20000</range>")) << kml().toStdString();
    // Google Maps gets the square as typed; with the browser map its middle is shown.
    launches.clear();
    theApp().GMViewWhere = 0;
    w->StnGMKeepFocus = false;
    w->menu_MapsCallinGoogleMaps_Action();
    EXPECT_TRUE(w->StnGMKeepFocus);
    ASSERT_FALSE(urls().isEmpty());
    EXPECT_TRUE(urls().front().contains("ll=48.47916")) << urls().front().toStdString();
}
