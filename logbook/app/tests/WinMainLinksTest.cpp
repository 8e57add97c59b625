// The main window's local links with plain peers, and the command dispatcher.
#include "logbook/app/EntrySpeech.h"
#include "logbook/app/tests/WinMainTestSupport.h"

#include "common/platform/ProgramQuit.h"

#include "logbook/cluster/WinBandMap.h"
#include "logbook/operating/WinCW.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFileInfo>
#include <QSlider>

namespace {

// Frames each message by itself and joins the frames into one run of bytes, so a test can send
// several commands in one write or cut the run at any byte. An empty list gives an empty array.
QByteArray framed(const QList<QByteArray>& messages) {
    QByteArray out;
    for (const QByteArray& m : messages)
        out += LocalLink::frame(m);
    return out;
}

} // namespace

// Each link goes through the same round: listening, connected, commands read, peer gone,
// listening, connected again. The label colour is checked next to the state because the two could
// drift apart: red while no peer is there, green while one is.
TEST_F(WinMainTest, EachLinkListensTakesAPlainPeerAndListensAgainWhenItDrops) {
    winmain::ConnectLinks(window());
    struct Link {
        LocalLink* link;
        QLabel* label;
        QString path;
    };
    const std::vector<Link> links{
        {control<LocalLink>("IPCMavrette"), control<QLabel>("StaticMavrette"), xdg.path("mavrette")},
        {control<LocalLink>("IPCRouter"), control<QLabel>("StaticPontaleur"), xdg.path("router")},
        {control<LocalLink>("IPCCartelle"), control<QLabel>("StaticCartelle"), xdg.path("cartelle")}};
    for (const Link& l : links) {
        SCOPED_TRACE(l.path.toStdString());
        // Nobody there at start: red, and the path listens.
        ASSERT_TRUE(QTest::qWaitFor([&] { return l.link->state() == LocalLink::State::Listening; }, 5000));
        EXPECT_EQ(textColour(l.label), QColor(255, 0, 0));
        const int fd = connectPlain(l.path);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return l.link->isConnected(); }, 5000));
        EXPECT_EQ(textColour(l.label), QColor(0, 170, 0));

        // The same commands whatever the split between two reads.
        const QByteArray all = framed({"CheckCall,dl1abc", "nocomma", "Unknown,1", "checkcall,ea8xyz"});
        // Both ends are included: at cut 0 the first write is empty and the second holds
        // everything, at the full size it is the other way round. Between them the split falls
        // inside every length, name and argument of the four frames.
        for (qsizetype cut = 0; cut <= all.size(); ++cut) {
            // Without this the wait below would already be satisfied by EA8XYZ from the previous
            // cut, and the new bytes would go unchecked.
            callsEntered.clear();
            control<QLabel>("StaticCall")->clear();
            writeAll(fd, all.left(cut));
            // Turns the event loop between the two writes, so that the link can read the first
            // piece alone. Written back to back, both pieces could arrive in one read.
            QTest::qWait(1);
            writeAll(fd, all.mid(cut));
            // EA8XYZ comes from the last frame, so once it is there the three before it have been
            // handled too. The exact list that follows then shows that "nocomma" and "Unknown,1"
            // entered no call.
            ASSERT_TRUE(QTest::qWaitFor([&] { return callsEntered.contains("EA8XYZ"); }, 5000)) << cut;
            EXPECT_EQ(callsEntered, (QStringList{"DL1ABC", "EA8XYZ"})) << "cut " << cut;
            // Each was checked as the call field's lost focus checks it.
            EXPECT_EQ(control<QLabel>("StaticCall")->text(), "EA8XYZ") << "cut " << cut;
        }
        ::close(fd);
        ASSERT_TRUE(QTest::qWaitFor([&] { return l.link->state() == LocalLink::State::Listening; }, 5000));
        EXPECT_EQ(textColour(l.label), QColor(255, 0, 0));
        // A state of Listening alone would not show that the path takes peers again, so a second
        // peer connects.
        const int again = connectPlain(l.path);
        EXPECT_GE(again, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return l.link->isConnected(); }, 5000));
        ::close(again);
    }
}

// Runs twice over the same bytes, first with the transceiver off the router, then on it. What the
// keyer gets stays the same in both rounds; only the port command and the transceiver reply depend
// on the flag.
TEST_F(WinMainTest, RouterLinkPassesTransceiverBytesAndSendsThePortCommandOnlyThroughTheRouter) {
    winmain::RigPorts(window()).MK_TRX_Init_String = "InitTRXPort,8,3,0,0,0";
    winmain::RigPorts(window()).CW_Interface_Org = 3;
    for (const bool throughRouter : {false, true}) {
        SCOPED_TRACE(throughRouter);
        // Set before the peer connects, since the link sends its opening messages on connection
        // and the flag decides whether the port command is among them.
        TRCVR::UseMKforTRX = throughRouter;
        askedCalls().clear();
        control<LocalLink>("IPCRouter")->recoverByListening();
        const int fd = connectPlain(xdg.path("router"));
        ASSERT_GE(fd, 0);
        // The port command only through the router, then the keyer's start (default settings).
        const QByteArray keyer =
            framed({"InitCW,", QByteArray("SetWkModeString,\0", 17), "SetWkWeighting,2",
                    QByteArray("SetWkPot,\x0a\x1e\xff", 12), "AskWkSpeed,"});
        // The port command has to come first and is the init string set above, framed unchanged.
        // The keyer messages with binary arguments carry explicit lengths because a zero byte
        // would end a plain C string: "SetWkModeString," is 16 characters, plus the zero byte
        // makes 17.
        const QByteArray expected =
            (throughRouter ? LocalLink::frame("InitTRXPort,8,3,0,0,0") : QByteArray()) + keyer;
        QByteArray got;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                char buf[256];
                // The link writes from this same thread's event loop, so a blocking read here
                // would keep it from ever sending. MSG_DONTWAIT returns at once with nothing, and
                // the wait turns the loop before it tries again.
                const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
                if (n > 0) got += QByteArray(buf, int(n));
                // At least the expected size, not exactly: surplus bytes that came along stay in
                // the buffer and make the comparison fail. Compared as hex, since the text holds
                // control bytes.
                return got.size() >= expected.size();
            },
            5000));
        EXPECT_EQ(got.toHex(' '), expected.toHex(' '));

        // Transceiver bytes, a keyer notice between them, a lower-case prefix and a prefix without
        // its byte: one reply of the router's transceiver, in order, only when it goes through the
        // router.
        askedCalls().clear();
        TRCVR::TRXType = 21;
        winmain::RigPorts(window()).CW_Interface = 3;
        Windows::Show(QStringLiteral("WinCW"));
        WinCW::instance().StaticCWin.clear();
        writeAll(fd, framed({"TRX:I", "CWEcho,K", "trx:F", "TRX:", "TRX:;", "CWEcho,Z"}));
        // The Z is the last frame's echo, so the transceiver frames before it are done by then.
        // That also makes the empty result of the round without the router meaningful.
        ASSERT_TRUE(QTest::qWaitFor([&] { return WinCW::instance().StaticCWin.endsWith("Z"); }, 5000));
        // The bytes I, F and ; are 49 46 3b in hex. They are gathered over three frames into one
        // reply, although an echo lies between them, and "TRX:" with nothing behind it adds no
        // byte.
        EXPECT_EQ(askedCalls().filter("TRCVR.SetLogFromIF"),
                  throughRouter ? QStringList{"TRCVR.SetLogFromIF 49 46 3b"} : QStringList{});
        EXPECT_TRUE(WinCW::instance().StaticCWin.endsWith("KZ"));
        ::close(fd);
        // The next round opens the same link again, so this peer's drop must have been worked off
        // first.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return control<LocalLink>("IPCRouter")->state() == LocalLink::State::Listening; }, 5000));
    }
}

TEST_F(WinMainTest, TransceiverPrefixOnTheOtherLinksGoesToTheDispatcher) {
    control<LocalLink>("IPCCartelle")->recoverByListening();
    const int fd = connectPlain(xdg.path("cartelle"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<LocalLink>("IPCCartelle")->isConnected(); }, 5000));
    // The same settings under which the router's link does deliver transceiver bytes, so only the
    // choice of link can make the difference here.
    TRCVR::UseMKforTRX = true;
    TRCVR::TRXType = 21;
    writeAll(fd, framed({"TRX:;", "CheckCall,g4abc"}));
    // The call check sent behind the transceiver frame serves as a marker: when its call shows,
    // the frame before it has been handled, and the absence of a reply can be checked without a
    // guess at the time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QLabel>("StaticCall")->text() == "G4ABC"; }, 5000));
    EXPECT_EQ(at("TRCVR.SetLogFromIF"), -1);
    ::close(fd);
}

TEST_F(WinMainTest, QuittingLinksOnlyTurnRed) {
    control<LocalLink>("IPCMavrette")->recoverByListening();
    const int fd = connectPlain(xdg.path("mavrette"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<LocalLink>("IPCMavrette")->isConnected(); }, 5000));
    // Must come before the peer's close: the same drop outside a quit sends the link back to
    // listening.
    ProgramQuit::begin();
    ::close(fd);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return textColour(control<QLabel>("StaticMavrette")) == QColor(255, 0, 0); }, 5000));
    // Red is shown while listening as well as when closed, so the colour does not tell them apart.
    // The short wait gives a link that would listen again the time to do so before its state is
    // read.
    QTest::qWait(20);
    EXPECT_EQ(control<LocalLink>("IPCMavrette")->state(), LocalLink::State::Closed);
    EXPECT_FALSE(QFile::exists(xdg.path("mavrette")));
}

TEST_F(WinMainTest, CloseRequestClosesTheLinksWithoutListeningAgain) {
    winmain::ConnectLinks(window());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control<LocalLink>("IPCCartelle")->state() == LocalLink::State::Listening; }, 5000));
    // False as the argument is the window's own close, not a quit of the program; false as the
    // answer means the close is not refused. The links are closed in the course of this call.
    EXPECT_FALSE(winmain::CancelClose(window(), false));
    QTest::qWait(20);
    for (LocalLink* l : {control<LocalLink>("IPCCartelle"), control<LocalLink>("IPCRouter"),
                         control<LocalLink>("IPCMavrette")})
        EXPECT_EQ(l->state(), LocalLink::State::Closed);
}

// ---- Dispatcher ------------------------------------------------------------------------------------

TEST_F(WinMainTest, DispatcherCarriesOutEachCommandAndRefusesTheRest) {
    // One command with its surroundings: `given` runs after the common reset and may override it,
    // `text` is the bare command without a frame, and `expected` is asked right after the
    // dispatch. `what` names the row in a failure.
    struct Row {
        const char* what;
        std::function<void()> given;
        QByteArray text;
        std::function<bool()> expected;
    };
    // The window the router's commands reach (a row starts with none).
    auto win = [] () -> WinCW& { return WinCW::instance(); };
    // The call check shows the call; the spoken result follows it only with its menu mark; Save
    // ran when it stored, failed or refused with a beep.
    auto checked = [&](const char* call) { return control<QLabel>("StaticCall")->text() == call; };
    RecordingSpeech speech;
    EntrySpeech::install(&speech);
    auto spoken = [&] { return !speech.said.isEmpty(); };
    // Three traces count because a save may end in any of them. They only mean something since the
    // loop clears all three before each row.
    auto saveRan = [&] {
        return winmain::LastSaveFailed(window()) || winmain::LastSaveStored(window()) || notes->beeps > 0;
    };
    const std::vector<Row> rows{
        {"echo through the router",
         [&] {
             winmain::RigPorts(window()).CW_Interface = 3;
             Windows::Show(QStringLiteral("WinCW"));
             // The window's text is kept short: 120 old characters and the new E come out as 100
             // old ones and the E, 101 in all.
             win().StaticCWin = QString(120, 'x');
         },
         "CWEcho,E", [&] { return win().StaticCWin == QString(100, 'x') + "E"; }},
        {"echo refused: keyer on a serial port",
         [&] {
             winmain::RigPorts(window()).CW_Interface = 1;
             // The CW window is open here, so the missing echo can only come from the keyer's
             // interface; the row after it tests the closed window by itself.
             Windows::Show(QStringLiteral("WinCW"));
         },
         "CWEcho,E", [&] { return win().StaticCWin.isEmpty(); }},
        {"echo dropped: CW window closed", [&] { winmain::RigPorts(window()).CW_Interface = 3; }, "CWEcho,E",
         [&] { return win().StaticCWin.isEmpty(); }},
        {"speed, CW window closed", [&] { winmain::RigPorts(window()).CW_Interface = 3; },
         QByteArray("CWSpeed,\x1c", 9),
         [&] {
             // The speed travels as one raw byte, 0x1c, which is 28; the length 9 is the eight
             // characters of "CWSpeed," and that byte. With the window closed the value must still
             // reach both the rig part and the slider's variable.
             return winmain::RigPorts(window()).CWSpeed == 28 && win().Slider == 28 && !win().SpeedSetFromTx;
         }},
        {"speed, CW window open",
         [&] {
             winmain::RigPorts(window()).CW_Interface = 3;
             Windows::Show(QStringLiteral("WinCW"));
             // A value other than 28, because a QSlider reports a change only when its value
             // really changes.
             win().SliderSpeed->setValue(20); // where the operator left it
         },
         // The open window's slider moves as a report: the flag the report raised is used up by the
         // move, so the operator's next move is not swallowed.
         QByteArray("CWSpeed,\x1c", 9), [&] { return win().Slider == 28 && !win().SpeedSetFromTx; }},
        {"speed refused: WinKeyer", [&] { winmain::RigPorts(window()).CW_Interface = 1; },
         QByteArray("CWSpeed,\x1c", 9), [&] { return winmain::RigPorts(window()).CWSpeed == 0; }},
        {"speed without its byte", [&] { winmain::RigPorts(window()).CW_Interface = 3; }, "CWSpeed,",
         [&] { return winmain::RigPorts(window()).CWSpeed == 0; }},
        {"check call, name in any case",
         [&] { MainWindowKit::SetMark(window(), "LogSpeakcallcheckresults", true); }, "checkcall,dl1abc",
         [&] { return control<QLineEdit>("EditCall")->text() == "DL1ABC" && checked("DL1ABC") && spoken(); }},
        {"check call without speech",
         [&] { MainWindowKit::SetMark(window(), "LogSpeakcallcheckresults", false); }, "CheckCall,dl1abc",
         [&] { return checked("DL1ABC") && !spoken(); }},
        {"check call refused while a logged QSO is edited",
         [&] {
             MainWindowKit::SetQSOedit(window(), true);
             control<QLineEdit>("EditCall")->setText("OLD");
         },
         "CheckCall,dl1abc",
         [&] {
             return control<QLineEdit>("EditCall")->text() == "OLD" &&
                    control<QLabel>("StaticCall")->text().isEmpty();
         }},
        {"log call", [] {}, "LogCall,f5xyz", [&] { return checked("F5XYZ") && saveRan(); }},
        {"log call refused while editing", [&] { MainWindowKit::SetQSOedit(window(), true); },
         "LogCall,f5xyz", [&] { return !saveRan(); }},
        {"text without comma", [] {}, "CheckCall",
         [&] { return callsEntered.isEmpty() && askedCalls().isEmpty(); }},
        {"unknown name", [] {}, "Hello,world",
         [&] { return callsEntered.isEmpty() && askedCalls().isEmpty(); }},
        {"empty text", [] {}, "", [&] { return callsEntered.isEmpty() && askedCalls().isEmpty(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row must start from the same state, as some open the CW window, set the edit flag
        // or change a field. The reset therefore comes before `given`, never after it.
        WinCW::reset();
        MainWindowKit::SetQSOedit(window(), false);
        winmain::RigPorts(window()).CWSpeed = 0;
        control<QLineEdit>("EditCall")->clear();
        control<QLabel>("StaticCall")->clear();
        control<QLineEdit>("EditQRG")->setText("14025");
        control<QLineEdit>("EditMode")->setText("CW");
        winmain::SetLastSaveFailed(window(), false);
        winmain::SetLastSaveStored(window(), false);
        notes->clear();
        speech.said.clear();
        r.given();
        // Emptied only after `given`, whose own steps may leave entries. The rows for refused
        // texts expect both lists to be empty and would otherwise fail on their preparation.
        askedCalls().clear();
        callsEntered.clear();
        winmain::AnalyseCmd(window(), r.text);
        EXPECT_TRUE(r.expected()) << askedCalls().join(" / ").toStdString();
    }
    // The recorder is a local of this test, so the program must let go of the pointer before it
    // goes out of scope.
    EntrySpeech::install(nullptr);
}

TEST_F(WinMainTest, AddToMapMovesOneEntryPerBandAndIgnoresWhatCannotBePlaced) {
    // References to the band map's own lists, not copies: what a command changes there shows here
    // without fetching it again.
    struct Map {
        BandMapEntryList& dx = WinBandMap::Get().dx;
        std::vector<double>& SortArray = WinBandMap::Get().SortArray;
    } win;
    win.dx.clear();
    win.SortArray.clear();
    plist p(xdg.path("b.plist"));
    // Needed before the first command, since entries are kept per band and a frequency outside all
    // bands is dropped.
    winmain::ReadBandLimits(window(), *p.root);
    MainWindowKit::SetUTCOffset(window(), 0);
    winmain::RigPorts(window()).TrxQRG = 14025;
    winmain::AnalyseCmd(window(), "AddToMap,dl1abc");
    winmain::RigPorts(window()).TrxQRG = 14030;
    // The same call in other letter case and on the same band: the entry moves from 14025 to 14030
    // instead of a second one appearing, and the sort array loses the old frequency with it.
    winmain::AnalyseCmd(window(), "AddToMap,DL1ABC");
    ASSERT_EQ(win.dx.size(), 1u);
    EXPECT_EQ(win.dx[0].qrg, 14030);
    EXPECT_EQ(win.dx[0].spotcolor, QColor(128, 128, 128));
    EXPECT_EQ(win.SortArray, (std::vector<double>{14030}));
    // With no frequency from the rig the form's field is used, and its number is read despite the
    // unit behind it. 7012.5 lies on another band than 14030, so this time the call gets a second
    // entry.
    winmain::RigPorts(window()).TrxQRG = 0;
    control<QLineEdit>("EditQRG")->setText("7012.5 kHz");
    winmain::AnalyseCmd(window(), "AddToMap,DL1ABC");
    ASSERT_EQ(win.dx.size(), 2u);
    EXPECT_EQ(win.dx[0].xband, 3); // sorted by frequency: 40 m first
    EXPECT_EQ(win.dx[0].qrg, 7012.5);
    EXPECT_TRUE(WinBandMap::Exists());
    // A command without a call, and a call at a frequency outside every band: nothing to place.
    winmain::AnalyseCmd(window(), "AddToMap,");
    // The rig's frequency is still 0, so this field decides. The command without a call ran while
    // the field held a usable frequency, so there only the missing call kept it off the map.
    control<QLineEdit>("EditQRG")->setText("26000");
    winmain::AnalyseCmd(window(), "AddToMap,EA8XYZ");
    EXPECT_EQ(win.dx.size(), 2u);
}

TEST_F(WinMainTest, ReloadOfTheCountryListKeepsTheOldTablesWhenTheFileCannotBeRead) {
    control<QComboBox>("PopLogDXCC")->clear();
    // Two entries stand in for a filled filter; the count of 2 after the failed reload shows that
    // it was left alone.
    control<QComboBox>("PopLogDXCC")->addItems({"All", "DL"});
    // The data folder may have been seeded with the shipped country file: take it away.
    QFile::remove(Paths::dataFile("DXCC.rsd"));
    winmain::AnalyseCmd(window(), "ReloadDXCCList,ignored");
    ASSERT_EQ(notes->messages.size(), 1) << notes->messages.join(" | ").toStdString();
    EXPECT_TRUE(notes->messages[0].contains("not reloaded"));
    EXPECT_EQ(control<QComboBox>("PopLogDXCC")->count(), 2);

    // A readable country data file: reloaded, the log's countries checked, the filter refilled.
    notes->clear();
    QFile sql(sourceDir() + "/common/records/tests/fixtures/dated.sql");
    ASSERT_TRUE(sql.open(QIODevice::ReadOnly)) << sql.fileName().toStdString();
    {
        // The block closes the database before the reload reads the file. It is created anew
        // because the earlier one was removed above.
        SQLite::Database db(QFile::encodeName(Paths::dataFile("DXCC.rsd")).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(sql.readAll().toStdString());
    }
    winmain::AnalyseCmd(window(), "ReloadDXCCList,");
    ASSERT_TRUE(DXCC::DXCCBaseValid());
    // One more than the countries, for the entry at the top that stands for all of them; the loop
    // below starts at 1 to skip it.
    EXPECT_EQ(control<QComboBox>("PopLogDXCC")->count(), DXCC::dxcount() + 1);
    // In the filter's own order, the same as when it opens.
    QStringList listed;
    for (int i = 1; i < control<QComboBox>("PopLogDXCC")->count(); ++i)
        listed << control<QComboBox>("PopLogDXCC")->itemText(i);
    EXPECT_EQ(listed, DXCC::SortedKeys());
    QStringList sorted = listed;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, sorted);
    EXPECT_EQ(control<QComboBox>("PopLogDXCC")->currentIndex(), -1);
    EXPECT_TRUE(notes->messages.contains(Localisations::Msg_DXCCdatabasereloaded()));
    EXPECT_EQ(notes->notices, notes->messages)
        << "a peer's message: what it makes the program say is a notice";
    EXPECT_GE(notes->beeps, 1);
    // The tables loaded from the fixture are shared by the whole process, so they are dropped
    // before another test can meet them.
    DXCC::Reset();
}

TEST_F(WinMainTest, LogDatabaseFillsTheListAndTheFormThroughTheWindow) {
    DBModul::MainWindowLink* link = DBModul::MainWindow();
    ASSERT_NE(link, nullptr);
    DBModul::ListView* list = link->ListLog();
    ASSERT_NE(list, nullptr);
    const int r = list->AddRow();
    list->SetCell(r, 3, "DL1ABC");
    // Inserting at the top pushes DL1ABC from row 0 to row 1, so `r` no longer names its row from
    // here on.
    list->SetCell(list->InsertRow(0), 3, "EA8XYZ");
    EXPECT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->Cell(0, 3), "EA8XYZ");
    EXPECT_EQ(logList()->cell(1, 3), "DL1ABC");
    winmain::SetListLogSortedColumn(window(), 3);
    winmain::SetListLogSortDirection(window(), 1);
    EXPECT_EQ(list->SortedColumn(), 3);
    // The two sides count the direction with opposite signs: 1 set on the window is read as -1
    // through the link.
    EXPECT_EQ(list->ColumnSortDirection(3), -1);
    EXPECT_EQ(list->Cell(0, 3), "EA8XYZ"); // the list keeps the order it was given
    list->DeleteAllRows();
    EXPECT_EQ(list->RowCount(), 0);
    link->SetFormText(DBModul::MainWindowLink::Field::EditQRG, "14025.0");
    EXPECT_EQ(control<QLineEdit>("EditQRG")->text(), "14025.0");
    link->SetTitle("/logs/x.rsd");
    EXPECT_EQ(window().windowTitle(), "/logs/x.rsd");
    // The link and the list belong to the window's life, so after this only the global pointer is
    // asked; it must be null rather than point at the window that is gone.
    dropWindow();
    EXPECT_EQ(DBModul::MainWindow(), nullptr);
}
