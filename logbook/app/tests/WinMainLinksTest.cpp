// The main window's local links with plain peers, and the command dispatcher.
#include "logbook/app/EntrySpeech.h"
#include "logbook/app/tests/WinMainTestSupport.h"

// The window's own form tests reach the window whole.
#include "logbook/app/WinMain.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/operating/WinCW.h"
#include "logbook/rig/TRCVR.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFileInfo>

namespace {

QByteArray framed(const QList<QByteArray>& messages) {
    QByteArray out;
    for (const QByteArray& m : messages)
        out += LocalLink::frame(m);
    return out;
}

} // namespace

TEST_F(WinMainTest, EachLinkListensTakesAPlainPeerAndListensAgainWhenItDrops) {
    w->ConnectLinks();
    struct Link {
        LocalLink* link;
        QLabel* label;
        QString path;
    };
    const std::vector<Link> links{{w->IPCMavrette, w->StaticMavrette, xdg.path("mavrette")},
                                  {w->IPCRouter, w->StaticPontaleur, xdg.path("router")},
                                  {w->IPCCartelle, w->StaticCartelle, xdg.path("cartelle")}};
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
        for (qsizetype cut = 0; cut <= all.size(); ++cut) {
            callsEntered.clear();
            w->StaticCall->clear();
            writeAll(fd, all.left(cut));
            QTest::qWait(1);
            writeAll(fd, all.mid(cut));
            ASSERT_TRUE(QTest::qWaitFor([&] { return callsEntered.contains("EA8XYZ"); }, 5000)) << cut;
            EXPECT_EQ(callsEntered, (QStringList{"DL1ABC", "EA8XYZ"})) << "cut " << cut;
            // Each was checked as the call field's lost focus checks it.
            EXPECT_EQ(w->StaticCall->text(), "EA8XYZ") << "cut " << cut;
        }
        ::close(fd);
        ASSERT_TRUE(QTest::qWaitFor([&] { return l.link->state() == LocalLink::State::Listening; }, 5000));
        EXPECT_EQ(textColour(l.label), QColor(255, 0, 0));
        const int again = connectPlain(l.path);
        EXPECT_GE(again, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return l.link->isConnected(); }, 5000));
        ::close(again);
    }
}

TEST_F(WinMainTest, RouterLinkPassesTransceiverBytesAndSendsThePortCommandOnlyThroughTheRouter) {
    w->MK_TRX_Init_String = "InitTRXPort,8,3,0,0,0";
    w->CW_Interface_Org = 3;
    for (const bool throughRouter : {false, true}) {
        SCOPED_TRACE(throughRouter);
        TRCVR::UseMKforTRX = throughRouter;
        askedCalls().clear();
        w->IPCRouter->recoverByListening();
        const int fd = connectPlain(xdg.path("router"));
        ASSERT_GE(fd, 0);
        // The port command only through the router, then the keyer's start (default settings).
        const QByteArray keyer =
            framed({"InitCW,", QByteArray("SetWkModeString,\0", 17), "SetWkWeighting,2",
                    QByteArray("SetWkPot,\x0a\x1e\xff", 12), "AskWkSpeed,"});
        const QByteArray expected =
            (throughRouter ? LocalLink::frame("InitTRXPort,8,3,0,0,0") : QByteArray()) + keyer;
        QByteArray got;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                char buf[256];
                const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
                if (n > 0) got += QByteArray(buf, int(n));
                return got.size() >= expected.size();
            },
            5000));
        EXPECT_EQ(got.toHex(' '), expected.toHex(' '));

        // Transceiver bytes, a keyer notice between them, a lower-case prefix and a prefix without
        // its byte: one reply of the router's transceiver, in order, only when it goes through the
        // router.
        askedCalls().clear();
        TRCVR::TRXType = 21;
        w->CW_Interface = 3;
        theApp().WinCWisOpen = true;
        WinCW::instance().StaticCWin.clear();
        writeAll(fd, framed({"TRX:I", "CWEcho,K", "trx:F", "TRX:", "TRX:;", "CWEcho,Z"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return WinCW::instance().StaticCWin.endsWith("Z"); }, 5000));
        EXPECT_EQ(askedCalls().filter("TRCVR.SetLogFromIF"),
                  throughRouter ? QStringList{"TRCVR.SetLogFromIF 49 46 3b"} : QStringList{});
        EXPECT_TRUE(WinCW::instance().StaticCWin.endsWith("KZ"));
        ::close(fd);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return w->IPCRouter->state() == LocalLink::State::Listening; }, 5000));
    }
}

TEST_F(WinMainTest, TransceiverPrefixOnTheOtherLinksGoesToTheDispatcher) {
    w->IPCCartelle->recoverByListening();
    const int fd = connectPlain(xdg.path("cartelle"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->IPCCartelle->isConnected(); }, 5000));
    TRCVR::UseMKforTRX = true;
    TRCVR::TRXType = 21;
    writeAll(fd, framed({"TRX:;", "CheckCall,g4abc"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->StaticCall->text() == "G4ABC"; }, 5000));
    EXPECT_EQ(at("TRCVR.SetLogFromIF"), -1);
    ::close(fd);
}

TEST_F(WinMainTest, QuittingLinksOnlyTurnRed) {
    w->IPCMavrette->recoverByListening();
    const int fd = connectPlain(xdg.path("mavrette"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->IPCMavrette->isConnected(); }, 5000));
    theApp().appquitt = true;
    ::close(fd);
    ASSERT_TRUE(QTest::qWaitFor([&] { return textColour(w->StaticMavrette) == QColor(255, 0, 0); }, 5000));
    QTest::qWait(20);
    EXPECT_EQ(w->IPCMavrette->state(), LocalLink::State::Closed);
    EXPECT_FALSE(QFile::exists(xdg.path("mavrette")));
}

TEST_F(WinMainTest, CloseRequestClosesTheLinksWithoutListeningAgain) {
    w->ConnectLinks();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w->IPCCartelle->state() == LocalLink::State::Listening; }, 5000));
    EXPECT_FALSE(w->CancelClose(false));
    QTest::qWait(20);
    for (LocalLink* l : {w->IPCCartelle, w->IPCRouter, w->IPCMavrette})
        EXPECT_EQ(l->state(), LocalLink::State::Closed);
}

// ---- Dispatcher ------------------------------------------------------------------------------------

TEST_F(WinMainTest, DispatcherCarriesOutEachCommandAndRefusesTheRest) {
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
    auto checked = [&](const char* call) { return w->StaticCall->text() == call; };
    RecordingSpeech speech;
    EntrySpeech::install(&speech);
    auto spoken = [&] { return !speech.said.isEmpty(); };
    auto saveRan = [&] { return w->LastSaveFailed || w->LastSaveStored || notes->beeps > 0; };
    const std::vector<Row> rows{
        {"echo through the router",
         [&] {
             w->CW_Interface = 3;
             theApp().WinCWisOpen = true;
             win().StaticCWin = QString(120, 'x');
         },
         "CWEcho,E", [&] { return win().StaticCWin == QString(100, 'x') + "E"; }},
        {"echo refused: keyer on a serial port",
         [&] {
             w->CW_Interface = 1;
             theApp().WinCWisOpen = true;
         },
         "CWEcho,E", [&] { return win().StaticCWin.isEmpty(); }},
        {"echo dropped: CW window closed",
         [&] {
             w->CW_Interface = 3;
             theApp().WinCWisOpen = false;
         },
         "CWEcho,E", [&] { return win().StaticCWin.isEmpty(); }},
        {"speed, CW window closed",
         [&] {
             w->CW_Interface = 3;
             theApp().WinCWisOpen = false;
         },
         QByteArray("CWSpeed,\x1c", 9), [&] { return w->CWSpeed == 28 && win().Slider == 28 && !win().SpeedSetFromTx; }},
        {"speed, CW window open",
         [&] {
             w->CW_Interface = 3;
             theApp().WinCWisOpen = true;
         },
         QByteArray("CWSpeed,\x1c", 9), [&] { return win().Slider == 28 && win().SpeedSetFromTx; }},
        {"speed refused: WinKeyer", [&] { w->CW_Interface = 1; }, QByteArray("CWSpeed,\x1c", 9),
         [&] { return w->CWSpeed == 0; }},
        {"speed without its byte", [&] { w->CW_Interface = 3; }, "CWSpeed,", [&] { return w->CWSpeed == 0; }},
        {"check call, name in any case", [&] { w->setMark("LogSpeakcallcheckresults", true); },
         "checkcall,dl1abc",
         [&] { return w->EditCall->text() == "DL1ABC" && checked("DL1ABC") && spoken(); }},
        {"check call without speech", [&] { w->setMark("LogSpeakcallcheckresults", false); },
         "CheckCall,dl1abc", [&] { return checked("DL1ABC") && !spoken(); }},
        {"check call refused while a logged QSO is edited",
         [&] {
             w->QSOedit = true;
             w->EditCall->setText("OLD");
         },
         "CheckCall,dl1abc", [&] { return w->EditCall->text() == "OLD" && w->StaticCall->text().isEmpty(); }},
        {"log call", [] {}, "LogCall,f5xyz", [&] { return checked("F5XYZ") && saveRan(); }},
        {"log call refused while editing", [&] { w->QSOedit = true; }, "LogCall,f5xyz",
         [&] { return !saveRan(); }},
        {"text without comma", [] {}, "CheckCall",
         [&] { return callsEntered.isEmpty() && askedCalls().isEmpty(); }},
        {"unknown name", [] {}, "Hello,world",
         [&] { return callsEntered.isEmpty() && askedCalls().isEmpty(); }},
        {"empty text", [] {}, "", [&] { return callsEntered.isEmpty() && askedCalls().isEmpty(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        WinCW::reset();
        w->QSOedit = false;
        w->CWSpeed = 0;
        w->EditCall->clear();
        w->StaticCall->clear();
        w->EditQRG->setText("14025");
        w->EditMode->setText("CW");
        w->LastSaveFailed = w->LastSaveStored = false;
        notes->clear();
        speech.said.clear();
        r.given();
        askedCalls().clear();
        callsEntered.clear();
        w->AnalyseCmd(r.text);
        EXPECT_TRUE(r.expected()) << askedCalls().join(" / ").toStdString();
    }
    EntrySpeech::install(nullptr);
}

TEST_F(WinMainTest, AddToMapMovesOneEntryPerBandAndIgnoresWhatCannotBePlaced) {
    struct Map {
        BandMapEntryList& dx = WinBandMap::Get().dx;
        std::vector<double>& SortArray = WinBandMap::Get().SortArray;
    } win;
    win.dx.clear();
    win.SortArray.clear();
    plist p(xdg.path("b.plist"));
    w->ReadBandLimits(*p.root);
    w->UTCOffset = 0;
    w->TrxQRG = 14025;
    w->AnalyseCmd("AddToMap,dl1abc");
    w->TrxQRG = 14030;
    w->AnalyseCmd("AddToMap,DL1ABC");
    ASSERT_EQ(win.dx.size(), 1u);
    EXPECT_EQ(win.dx[0].qrg, 14030);
    EXPECT_EQ(win.dx[0].spotcolor, QColor(128, 128, 128));
    EXPECT_EQ(win.SortArray, (std::vector<double>{14030}));
    w->TrxQRG = 0;
    w->EditQRG->setText("7012.5 kHz");
    w->AnalyseCmd("AddToMap,DL1ABC");
    ASSERT_EQ(win.dx.size(), 2u);
    EXPECT_EQ(win.dx[0].xband, 3); // sorted by frequency: 40 m first
    EXPECT_EQ(win.dx[0].qrg, 7012.5);
    EXPECT_TRUE(WinBandMap::Exists());
    // Mended: nothing to place.
    w->AnalyseCmd("AddToMap,");
    w->EditQRG->setText("26000");
    w->AnalyseCmd("AddToMap,EA8XYZ");
    EXPECT_EQ(win.dx.size(), 2u);
}

TEST_F(WinMainTest, ReloadOfTheCountryListKeepsTheOldTablesWhenTheFileCannotBeRead) {
    w->PopLogDXCC->clear();
    w->PopLogDXCC->addItems({"All", "DL"});
    // The data folder may have been seeded with the shipped country file: take it away.
    QFile::remove(Paths::dataFile("DXCC.rsd"));
    w->AnalyseCmd("ReloadDXCCList,ignored");
    ASSERT_EQ(notes->messages.size(), 1) << notes->messages.join(" | ").toStdString();
    EXPECT_TRUE(notes->messages[0].contains("not reloaded"));
    EXPECT_EQ(w->PopLogDXCC->count(), 2);

    // A readable country data file: reloaded, the log's countries checked, the filter refilled.
    notes->clear();
    QFile sql(sourceDir() + "/common/records/tests/fixtures/dated.sql");
    ASSERT_TRUE(sql.open(QIODevice::ReadOnly)) << sql.fileName().toStdString();
    {
        SQLite::Database db(QFile::encodeName(Paths::dataFile("DXCC.rsd")).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(sql.readAll().toStdString());
    }
    w->AnalyseCmd("ReloadDXCCList,");
    ASSERT_TRUE(DXCC::DXCCBaseValid());
    EXPECT_EQ(w->PopLogDXCC->count(), DXCC::dxcount() + 1);
    // In the filter's own order, the same as when it opens.
    QStringList listed;
    for (int i = 1; i < w->PopLogDXCC->count(); ++i)
        listed << w->PopLogDXCC->itemText(i);
    EXPECT_EQ(listed, DXCC::SortedKeys());
    QStringList sorted = listed;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, sorted);
    EXPECT_EQ(w->PopLogDXCC->currentIndex(), -1);
    EXPECT_TRUE(notes->messages.contains(Localisations::Msg_DXCCdatabasereloaded()));
    EXPECT_GE(notes->beeps, 1);
    DXCC::Reset();
}

TEST_F(WinMainTest, LogDatabaseFillsTheListAndTheFormThroughTheWindow) {
    DBModul::MainWindowLink* link = DBModul::MainWindow();
    ASSERT_NE(link, nullptr);
    DBModul::ListView* list = link->ListLog();
    ASSERT_NE(list, nullptr);
    const int r = list->AddRow();
    list->SetCell(r, 3, "DL1ABC");
    list->SetCell(list->InsertRow(0), 3, "EA8XYZ");
    EXPECT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->Cell(0, 3), "EA8XYZ");
    EXPECT_EQ(w->ListLog->cell(1, 3), "DL1ABC");
    w->SetListLogSortedColumn(3);
    w->SetListLogSortDirection(1);
    EXPECT_EQ(list->SortedColumn(), 3);
    EXPECT_EQ(list->ColumnSortDirection(3), -1);
    EXPECT_EQ(list->Cell(0, 3), "EA8XYZ"); // the list keeps the order it was given
    list->DeleteAllRows();
    EXPECT_EQ(list->RowCount(), 0);
    link->SetFormText(DBModul::MainWindowLink::Field::EditQRG, "14025.0");
    EXPECT_EQ(w->EditQRG->text(), "14025.0");
    link->SetTitle("/logs/x.rsd");
    EXPECT_EQ(w->windowTitle(), "/logs/x.rsd");
    w.reset();
    EXPECT_EQ(DBModul::MainWindow(), nullptr);
}
