// The Log and File menu commands on whole log files, and the main window's cluster, map, spot-database
// and check-mark commands.
#include "logbook/app/tests/WinMainLogFileTestSupport.h"

#include "logbook/app/tests/OpenedWindows.h"

#include "logbook/app/LogListModel.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/WinTerminal.h"
#include "testing/TelnetNode.h"

#include "logbook/online/QRZ.h"
#include "logbook/online/WinMain_Online.h"
#include "logbook/search/WinProgress.h"
#include <QPushButton>
#include <QTest>

#include <QItemSelectionModel>

#include <optional>

namespace {

// Each situation starts by calling this, so a terminal opened for the one before cannot cause a
// refusal in the next.
void closeTerminals() {
    for (WinTerminal* t : WinTerminal::Open())
        delete t;
}

} // namespace

// Adds helpers for filling and selecting log rows to the shared log-file fixture. Tests that need
// a call from the list clear the form's call first, because the commands look at the form before
// the row.
class WinMainLogFileCommandsTest : public WinMainLogFileTest {
protected:
    // The keys are column numbers: 3 is the call, 18 the locator, 19 the manager and 23 the IOTA
    // reference. The flush puts the row into the model before a test selects it.
    void addRow(const QMap<int, QString>& cells) {
        LogListModel* m = logList()->listModel();
        const int row = m->AddRow();
        for (auto it = cells.begin(); it != cells.end(); ++it)
            m->SetCell(row, it.key(), it.value());
        m->Flush();
    }
    // Adds to the selection instead of replacing it. A test that wants a single selected row
    // therefore relies on the previous selection being gone.
    void select(int row) {
        logList()->selectionModel()->select(logList()->listModel()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(WinMainLogFileCommandsTest, CommandsOnManyQSOsRefuseWithATerminalOpenOrWithoutALog) {
    using H = winmain::Handler;
    // The text is the entry expected among the recorded calls when the command opens its window.
    // WinProgress is the exception: it is watched through its own recorder.
    const std::vector<std::pair<H, QString>> commands{
        {H::LogImportADIF, "modal:WinADIFImport"},       {H::LogImportCabrillo, "modal:WinCabrillo"},
        {H::LogImportPindral, "modal:WinPindralImport"}, {H::FileRecountDXCCs, "show:WinRecount"},
        {H::LogImportPindralQSL, "WinProgress"},
    };
    const QString disconnect = Localisations::Msg_Psedisconnectfromthedxclusterfirst_();
    const QString noLog = Localisations::Msg_ThereisnoopenLogfile();
    struct Situation {
        const char* name;
        bool terminal, tnc, log;
        QString message; // empty: the command runs
    };
    // Every command runs in every situation. The first row has both reasons to refuse and expects
    // the terminal message, which fixes the order of the two checks.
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
        if (s.terminal) openFirstTerminal(xdg.path("terminal.rsd"));
        if (s.log)
            DBModul::SetDBase(log);
        else
            DBModul::ClearDBase();
        // The packet-radio terminal finds its port through the main window.
        app->AdoptMainWindow(w.get());
        // The optional is declared outside the command loop, so the packet-radio terminal stays
        // open for all five commands and is closed when this situation ends.
        std::optional<OpenTnc> packet;
        if (s.tnc) packet.emplace();
        // The window is needed just for opening the terminal. It is taken back before the commands
        // run, so they meet the same application state in every situation.
        app->AdoptMainWindow(nullptr);
        // Checks both directions: the terminal is open where the situation asks for it, and the
        // one from the previous situation is gone elsewhere.
        ASSERT_EQ(bool(theApp().WinTNCIsOpen), s.tnc);
        for (const auto& [handler, opened] : commands) {
            SCOPED_TRACE(std::string(s.name) + " / " + opened.toStdString());
            // Messages, recorded calls and the progress window are reset for each command, so the
            // checks below see the effect of this one alone.
            notes->clear();
            askedCalls().clear();
            WinProgress::reset();
            QStringList progress;
            WinProgress::InstallRecorder([&](const QString& what) { progress << what; });
            notes->files.push_back(xdg.path("nothing-to-read.txt")); // the QSO-list import's dialog
            // True means that the command was handled, not that it did its work: a refused command
            // returns true as well.
            EXPECT_TRUE(winmain::Run(window(), handler));
            // The QSO-list import runs on the event loop after the command returns.
            if (opened == "WinProgress" && progress.contains("show")) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return progress.contains("close"); }, 60000))
                    << "the QSO-list import did not end";
            }
            if (s.message.isEmpty()) {
                EXPECT_TRUE(notes->messages.isEmpty());
                // The QSO-list import shows its progress; the others open their windows.
                EXPECT_TRUE(opened == "WinProgress" ? progress.contains("show") : askedCalls().contains(opened));
            } else {
                // Comparing the whole list also rules out a second message, such as the one about
                // the missing log after the one about the terminal.
                EXPECT_EQ(notes->messages, QStringList{s.message});
                EXPECT_EQ(notes->beeps, 0);
                EXPECT_TRUE(askedCalls().isEmpty());
                EXPECT_TRUE(progress.isEmpty());
            }
            // The recorder refers to the local progress list, so it must be removed before that
            // list goes out of scope at the end of this pass.
            WinProgress::InstallRecorder(nullptr);
        }
    }
}

TEST_F(WinMainLogFileCommandsTest, NewLogAddsTheExtensionOnceAndOpensTheLog) {
    // One name without extension, one with it and one with it in capitals. Field.RSD must give
    // Field.rsd: the four characters are cut whatever their case and the lower-case form is
    // appended.
    for (const char* chosen : {"Station", "Contest.rsd", "Field.RSD"}) {
        SCOPED_TRACE(chosen);
        notes->clear();
        notes->files.push_back(xdg.path(chosen));
        winmain::Run(window(), winmain::Handler::LogNewLog);
        QString expect = xdg.path(chosen);
        if (expect.endsWith(".rsd", Qt::CaseInsensitive)) expect.chop(4);
        expect += ".rsd";
        EXPECT_TRUE(QFile::exists(expect));
        EXPECT_FALSE(QFile::exists(expect + ".rsd"));
        if (QString(chosen).endsWith(".rsd", Qt::CaseInsensitive)) {
            // For Field.RSD this looks for Field.RSD.rsd, a name the check above does not cover
            // because it starts from the normalised one.
            EXPECT_FALSE(QFile::exists(xdg.path(chosen) + ".rsd"));
        }
        ASSERT_NE(DBModul::DBase(), nullptr);
        // The open database, the window title and the remembered log name must all carry the same
        // absolute path.
        EXPECT_EQ(DBModul::DBase()->file(), QFileInfo(expect).absoluteFilePath());
        EXPECT_EQ(window().windowTitle(), QFileInfo(expect).absoluteFilePath());
        EXPECT_EQ(logName(), QFileInfo(expect).absoluteFilePath());
        EXPECT_EQ(prefsValue(expect, "dbversion"), "8");
    }
    // Cancelled: the open log stays.
    const QString open = DBModul::DBase()->file();
    // No file is queued this time, so the file dialog returns as if cancelled.
    winmain::Run(window(), winmain::Handler::LogNewLog);
    EXPECT_EQ(DBModul::DBase()->file(), open);
}

TEST_F(WinMainLogFileCommandsTest, OpenLogOpensTheChosenFileOrGoesBackToThePreviousOne) {
    // The logs hold different numbers of QSOs, but the checks below go by their paths.
    const QString first = makeLog("first", 2), second = makeLog("second", 3);
    MainWindowKit::OpenLog(window(), first);
    ASSERT_EQ(logName(), first);

    // Cancelled: nothing changes.
    winmain::Run(window(), winmain::Handler::LogOpenLog);
    EXPECT_EQ(DBModul::DBase()->file(), first);
    EXPECT_EQ(logName(), first);

    notes->files.push_back(second);
    winmain::Run(window(), winmain::Handler::LogOpenLog);
    EXPECT_EQ(DBModul::DBase()->file(), second);
    EXPECT_EQ(logName(), second);

    // Not a log: told so, and the previous log is open and remembered again.
    QFile junk(xdg.path("junk.rsd"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("just text, no database");
    // Closed before the command runs, so the text is on disk when the file is opened as a log.
    junk.close();
    notes->clear();
    notes->files.push_back(junk.fileName());
    winmain::Run(window(), winmain::Handler::LogOpenLog);
    EXPECT_EQ(notes->messages, QStringList{Localisations::Msg_Notalogfile()});
    ASSERT_NE(DBModul::DBase(), nullptr);
    // After the failed attempt the database, the remembered name and the title must all be back at
    // the second log. Any one of them left on the junk file would disagree with the others.
    EXPECT_EQ(DBModul::DBase()->file(), second);
    EXPECT_EQ(logName(), second);
    EXPECT_EQ(window().windowTitle(), second);
}

TEST_F(WinMainLogFileCommandsTest, TheQSOListImportSavesEveryEntryWithUploadsToSend) {
    const QString log = makeLog("pindral", 0);
    MainWindowKit::OpenLog(window(), log);
    const QString list = xdg.path("list.txt");
    {
        // The inner block closes the file, so its contents are written out before the import reads
        // them.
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
    // Runs the same list twice into the same log. The second round shows that nothing is skipped
    // as already present: the count goes from 3 to 6.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        QStringList progress;
        WinProgress::InstallRecorder([&](const QString& what) { progress << what; });
        notes->clear();
        notes->files.push_back(list);
        winmain::Run(window(), winmain::Handler::LogImportPindralQSL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress.contains("close"); }, 60000))
            << "the import did not end: " << progress.join(' ').toStdString();
        EXPECT_EQ(qsoCount(log), 3 * round); // no duplicate check: a second import stores them again
        // The line with a day its month does not have is reported, not stored.
        EXPECT_EQ(notes->messages,
                  QStringList{QStringLiteral("1 lines of the list were not imported:\n"
                                             "4 31-Feb-2024 1010 G4XYZ 15 CW - -: Bad date")});
        // The bar goes to the list's count as its lines are read (a slice of them at a time), then
        // back to 0.
        ASSERT_GE(progress.size(), 6);
        // The maximum is 4: the heading, the blank line and the closing line are not counted, but
        // the line with the bad date is, although it is not stored.
        EXPECT_EQ(progress.mid(0, 3), (QStringList{"show", "maximum 0", "maximum 4"}));
        EXPECT_EQ(progress.mid(progress.size() - 3), (QStringList{"value 4", "value 0", "close"}));
        // The window must be gone after closing, so the next round starts with a new one.
        EXPECT_EQ(WinProgress::existing(), nullptr);
        WinProgress::InstallRecorder(nullptr);
    }
    // A separate read-only connection reads what is really stored in the file. The last argument
    // is the busy timeout: SQLite waits up to 30 seconds if the log is locked.
    SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, 30000);
    // Three stored lines in each of two rounds give 6, all marked W for both upload services.
    EXPECT_EQ(db.execAndGet("select count(*) from logbook where lotwqsl='W' and eqsl='W'").getInt(), 6);
    // W1AW's line has a dash for received and a date for sent, which is stored as S. It was
    // imported twice, hence 2.
    EXPECT_EQ(db.execAndGet("select count(*) from logbook where callsign='W1AW' and qsl='S'").getInt(), 2);
    EXPECT_EQ(logList()->rowCountShown() > 0, true);
}

// Needs no window or log, since AnnounceLine builds its result from the four texts alone.
TEST(WinMainAnnounce, TheDxLineHasTheSpecifiedBlanksAndNoSecondCommand) {
    struct Case {
        const char *lastQrg, *loggedQrg, *call, *manager;
        QByteArray line;
    };
    // The last frequency is preferred, but 50 or an empty one gives way to the logged one. Without
    // a manager the blank after the call stays, and with both frequencies empty two blanks follow
    // dx. Control characters are dropped, so DL1, a carriage return and ABC become DL1ABC, and a
    // manager made of a lone escape character counts as none.
    const std::vector<Case> cases{
        {"14025.0", "7010", "DL1ABC", "DJ2XY", "dx 14025.0 DL1ABC  via DJ2XY\r\n"},
        {"14025.0", "7010", "DL1ABC", "", "dx 14025.0 DL1ABC \r\n"},
        {"50", "7010.5", "DL1ABC", "", "dx 7010.5 DL1ABC \r\n"},
        {"", "", "DL1ABC", "", "dx  DL1ABC \r\n"},
        {"14025", "", "DL1ABC", "DJ2XY\r\nset/name evil", "dx 14025 DL1ABC  via DJ2XYset/name evil\r\n"},
        {"14025\n", "", "DL1\rABC", "\x1b", "dx 14025 DL1ABC \r\n"},
    };
    for (const Case& c : cases) {
        const QByteArray line = winmain::AnnounceLine(c.lastQrg, c.loggedQrg, c.call, c.manager);
        EXPECT_EQ(line, c.line);
        // A cluster node takes each line as a command. Exactly one line feed and one carriage
        // return mean that text in a field cannot start another.
        EXPECT_EQ(line.count('\n'), 1);
        EXPECT_EQ(line.count('\r'), 1);
    }
}

TEST_F(WinMainLogFileCommandsTest, TheAnnouncementGoesOnlyToAConnectedDefaultTerminal) {
    TelnetNode node;
    DBModul::SetDBase(makeLog("announce", 0));
    {
        plist p(prefsPath());
        // The node's port is known only at run time, so the cluster entry is written here, as
        // name, host and port separated by #. It must be saved before the default terminal is
        // opened from it.
        p.root->child("Cluster")->SetString("0", QStringLiteral("Test#127.0.0.1#%1").arg(node.port()));
        p.root->SetInteger("ClusterIndex", 1);
        p.Save();
    }
    // The announcement is built from these remembered values, not from the form. The empty manager
    // leaves out the via part, so the line ends with a blank before the line break.
    winmain::SetLastQrg(window(), "21010");
    winmain::SetLastCall(window(), "T2AB");
    winmain::SetLastManager(window(), "");
    winmain::Run(window(),
                 winmain::Handler::ClusterCommandAnnlastloggedQSO); // terminal closed: nothing at all
    EXPECT_TRUE(notes->messages.isEmpty());

    WinTerminal* t = WinTerminal::OpenDefault();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(theApp().WinTerminalIsOpen);
    // The terminal is open but not yet connected. This is the one state that gives a message and a
    // beep; a closed terminal is passed over silently.
    winmain::Run(window(), winmain::Handler::ClusterCommandAnnlastloggedQSO);
    EXPECT_EQ(notes->messages, QStringList{Localisations::Msg_Notconnected()});
    EXPECT_EQ(notes->beeps, 1);

    notes->clear();
    t->PushConnect->click();
    // Connecting is asynchronous, so the event loop has to run until the connection stands.
    // Announcing earlier would give the not-connected message again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return WinTerminal::TCPConnected(); }, 5000));
    winmain::Run(window(), winmain::Handler::ClusterCommandAnnlastloggedQSO);
    EXPECT_TRUE(notes->messages.isEmpty());
    ASSERT_TRUE(node.waitForReceived("dx 21010 T2AB \r\n"));
    // Comparing everything received shows that the two earlier attempts were not kept and sent
    // after connecting.
    EXPECT_EQ(node.received(), "dx 21010 T2AB \r\n");
    delete t;
}

TEST_F(WinMainLogFileCommandsTest, SpotDatabaseAdditionFromTheFormOrTheOneSelectedRow) {
    // The offset is chosen to cross midnight: 00:30 on 1 May less 90 minutes is 23:00 on 30 April,
    // so a wrong date shows as clearly as a wrong hour.
    MainWindowKit::SetUTCOffset(window(), 90);
    Clock::fix(QDateTime(QDate(2024, 5, 1), QTime(0, 30, 0)));
    DXSpots::SaveSpots = true;
    // The blanks around call and manager must not reach the stored record, which is compared
    // without them.
    control<QLineEdit>("EditCall")->setText("  EA8XYZ ");
    control<QLineEdit>("EditManager")->setText(" DL1ABC ");
    control<QLineEdit>("EditIota")->setText("");
    winmain::Run(window(), winmain::Handler::QSOAddCalltoDXspotDB);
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
    control<QLineEdit>("EditCall")->clear();
    control<QLineEdit>("EditManager")->clear();
    // The first row has just an IOTA reference, which is enough for it to be stored. The second
    // has neither that nor a manager.
    addRow({{3, "T2AB"}, {19, ""}, {23, "OC-015"}});
    addRow({{3, "W1AW"}, {19, ""}, {23, ""}});
    select(0);
    winmain::Run(window(), winmain::Handler::QSOAddCalltoDXspotDB);
    saved = DXSpots::Spots();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].record.dxcall, "T2AB");
    EXPECT_EQ(saved[1].record.iota, "OC-015");
    // The command clears the selection, so selecting row 1 next leaves exactly one row selected.
    EXPECT_TRUE(logList()->selectedRows().isEmpty());
    select(1);
    winmain::Run(window(), winmain::Handler::QSOAddCalltoDXspotDB);
    EXPECT_EQ(DXSpots::Spots().size(), 2u);
    EXPECT_TRUE(logList()->selectedRows().isEmpty());
}

TEST_F(WinMainLogFileCommandsTest, StationCommandsTakeFieldsThenTheRowAndLookUpWithoutALocator) {
    // The credentials are static and outlive a test. They are emptied here for the part without a
    // lookup, and again at the end so that later tests do not find them.
    QRZ::UserName.clear();
    QRZ::Password.clear();
    askedCalls().clear();
    // A 4-character locator is completed to the middle of its square for Google Earth.
    control<QLineEdit>("EditLocator")->setText("JN58");
    winmain::Run(window(), winmain::Handler::MapsCallinGoogleEarth);
    bool earth = false;
    for (const ExternalActions::Launch& l : launches.launches)
        earth = earth || l.action == "GoogleEarth";
    EXPECT_TRUE(earth);
    // The locator was known, so no lookup was started and the flag that goes with one stays off.
    EXPECT_FALSE(winmain::Online(window()).ShowQRZLocator);

    // No locator anywhere and no credentials: nothing happens.
    launches.clear();
    control<QLineEdit>("EditLocator")->clear();
    control<QLineEdit>("EditCall")->setText("DL1ABC");
    winmain::Run(window(), winmain::Handler::MapsCallinGoogleEarth);
    winmain::Run(window(), winmain::Handler::MapsCallinGoogleMaps);
    EXPECT_TRUE(launches.launches.isEmpty());
    // The recorded calls were emptied at the start, so this covers both map commands just run.
    EXPECT_TRUE(askedCalls().filter("QRZ.GetStationData").isEmpty());

    // With credentials the call is looked up; the row supplies what the fields lack.
    QRZ::UserName = "u";
    QRZ::Password = "p";
    control<QLineEdit>("EditCall")->clear();
    // The row supplies the call but has an empty locator, so the command can go on only by looking
    // the station up.
    addRow({{3, "T2AB"}, {18, ""}});
    select(0);
    winmain::Run(window(), winmain::Handler::MapsCallinGoogleEarth);
    EXPECT_TRUE(winmain::Online(window()).ShowQRZLocator);
    EXPECT_TRUE(askedCalls().contains("QRZ.GetStationData T2AB"));
    // Put back to false so that the check after the next command shows that the Google Maps
    // command sets it.
    winmain::Online(window()).StnGMKeepFocus = false;
    winmain::Run(window(), winmain::Handler::MapsCallinGoogleMaps);
    EXPECT_TRUE(winmain::Online(window()).StnGMKeepFocus);
    EXPECT_TRUE(askedCalls().contains("show:WinGMLocatorView"));
    QRZ::UserName.clear();
    QRZ::Password.clear();
}

TEST_F(WinMainLogFileCommandsTest, TheTwoCheckMarksInvert) {
    for (const char* item : {"LogSpeakcallcheckresults", "MapsAutoStationGoogleMaps"}) {
        SCOPED_TRACE(item);
        // The starting state is read, not assumed. The second run has to bring it back, which
        // tells inverting apart from merely switching on.
        const bool before = winmain::Mark(window(), item);
        winmain::MenuAction(window(), item, -1);
        EXPECT_EQ(winmain::Mark(window(), item), !before);
        winmain::MenuAction(window(), item, -1);
        EXPECT_EQ(winmain::Mark(window(), item), before);
    }
    // An item name that is not in the menu is reported as false, not ignored silently.
    EXPECT_FALSE(winmain::MenuAction(window(), "NoSuchItem", -1));
}

// Where the map commands point: the country's reference locator, or the station's locator with a
// 4-character square taken at its middle sub-square, with the country or the station view range.
TEST_F(WinMainLogFileCommandsTest, MapCommandsShowTheCentreOfTheLocatorWithTheirViewRange) {
    // The two distances differ so that the range in the file tells which one was used. They appear
    // multiplied by 1000: 700 gives 700000 for the country and 20 gives 20000 for the station.
    theApp().GEdistance = 700;
    theApp().GECallDistance = 20;
    RecordsSettings::current().DistancesIn = 0;
    // For Google Earth the launch names a file, whose text is returned. The first such launch is
    // taken, so the list must be cleared between commands. With no launch the text is empty and
    // the checks fail.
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
    winmain::SetLastUsedLocator(window(), "JO62QM");
    winmain::Run(window(), winmain::Handler::MapsDXCCinGoogleEarth);
    EXPECT_TRUE(kml().contains("<longitude>13.375</longitude>")) << kml().toStdString();
    // The decimals do not end, so only the leading digits are compared.
    EXPECT_TRUE(kml().contains("<latitude>52.52083")) << kml().toStdString();
    EXPECT_TRUE(kml().contains("<range>700000</range>")) << kml().toStdString();
    launches.clear();
    winmain::Run(window(), winmain::Handler::MapsDXCCinGoogleMaps);
    ASSERT_FALSE(urls().isEmpty());
    // The address carries eight decimals for the latitude. The ampersand in the expected text
    // makes sure that the longitude ends at 13.375.
    EXPECT_TRUE(urls().front().contains("ll=52.52083333,13.375&")) << urls().front().toStdString();

    // JN58 is shown at JN58LL: longitude 10.958..., latitude 48.479...; the station range.
    launches.clear();
    // LL completes the square: longitude 10 plus 11 times 5 minutes plus 2.5 minutes is 10.9583,
    // latitude 48 plus 11 times 2.5 minutes plus 1.25 minutes is 48.4792.
    control<QLineEdit>("EditLocator")->setText("JN58");
    winmain::Run(window(), winmain::Handler::MapsCallinGoogleEarth);
    EXPECT_TRUE(kml().contains("<longitude>10.95833")) << kml().toStdString();
    EXPECT_TRUE(kml().contains("<latitude>48.47916")) << kml().toStdString();
    EXPECT_TRUE(kml().contains("<range>20000</range>")) << kml().toStdString();
    // Google Maps gets the square as typed; with the browser map its middle is shown.
    launches.clear();
    // With 0 the command launches a web address, which is what urls() collects.
    theApp().GMViewWhere = 0;
    winmain::Online(window()).StnGMKeepFocus = false;
    winmain::Run(window(), winmain::Handler::MapsCallinGoogleMaps);
    EXPECT_TRUE(winmain::Online(window()).StnGMKeepFocus);
    ASSERT_FALSE(urls().isEmpty());
    EXPECT_TRUE(urls().front().contains("ll=48.47916")) << urls().front().toStdString();
}
