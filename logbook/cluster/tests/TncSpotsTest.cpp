// The packet-radio terminal's spot analysis: the same spots through the telnet terminal and the
// TNC give the same rows and band-map entries; the packet profile's own rules, stage by stage and
// through the window; settings and colours reach the next spot.
#include "logbook/cluster/WinTNC.h"

#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "common/records/Stringfunktionen.h"
#include "common/ui/FormControls.h"
#include "logbook/app/App.h"
#include "logbook/app/EntrySpeech.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/AlertSounds.h"
#include "logbook/cluster/SpotListView.h"
#include "logbook/cluster/SpotLists.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/cluster/tests/ClusterWindowTest.h"
#include "logbook/cluster/tests/SpotTestSupport.h"
#include "logbook/cluster/tests/WindowBuilds.h"
#include "testing/FakeTnc.h"
#include "testing/WindowDriver.h"
#include <QTest>

#include <QEnterEvent>
#include <QHeaderView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTabBar>

#include <memory>

namespace {

// A cluster line of the usual layout: spotter field, frequency, call, comment, time.
QByteArray spotLine(const QString& spotter, double qrg, const QString& call, const QString& comment,
                    const QString& time = QStringLiteral("1048Z")) {
    QString l = QStringLiteral("DX de ") + spotter + u':';
    l = l.leftJustified(16, u' ') + QString::number(qrg, 'f', 1).rightJustified(8, u' ') + QStringLiteral("  ");
    l += call.leftJustified(13, u' ') + comment.leftJustified(30, u' ').left(30) + u' ' + time;
    return l.toLatin1();
}

class TncSpots : public ClusterWindowTest {
protected:
    std::unique_ptr<FakeTnc> tnc = std::make_unique<FakeTnc>();
    AlertSounds::Recorder sounds;
    RecordingSpeech speech;

    void SetUp() override {
        ClusterWindowTest::SetUp();
        app->WinMainIsOpen = true;
        analyseSpots(QStringList{QStringLiteral("IK2JET")});
        if (HasFatalFailure()) return;
        MainWindowKit::SetSoundMode(*w, 1);
        AlertSounds::installRecorder(&sounds);
        EntrySpeech::install(&speech);
    }
    void TearDown() override {
        delete WinTNC::IfOpen();
        EntrySpeech::install(nullptr);
        ClusterWindowTest::TearDown();
        DXCC::Reset();
    }
    void alertSwitches(plistDict& r) {
        for (const char* key : {"CheckNeverWkd", "CheckneverCfd", "CheckModeNotWkd"})
            r.SetBoolean(QLatin1String(key), true);
    }
    WinTNC* openTnc() {
        {
            plist p(prefsPath());
            alertSwitches(*p.root);
            p.root->SetString("TNCPort", tnc->slavePath());
            p.Save();
        }
        WinTNC* t = WinTNC::Show();
        if (t) {
            EXPECT_TRUE(tnc->waitForItems(5));
        }
        return t;
    }
    // Sends the lines in reads of random sizes and waits until the recent-spot list has `rows`.
    bool sendToTnc(const QList<QByteArray>& lines, size_t rows) {
        QByteArray all;
        for (const QByteArray& l : lines)
            all += l + '\r';
        QList<int> cuts;
        QRandomGenerator random(62);
        for (int at = 1 + int(random.bounded(600)); at < all.size(); at += 1 + int(random.bounded(600)))
            cuts << at;
        return tnc->sendSplit(all, cuts) &&
               WindowDriver::waitUntil([rows] { return WinAnnDx::Get().ListDx.size() >= rows; }, 20000);
    }
    static QStringList rowsOf(const SpotList& list) {
        QStringList out;
        for (const SpotRow& r : list.rows) {
            QStringList cells(r.cells.begin(), r.cells.end());
            for (const QColor& c : r.tags)
                cells << (c.isValid() ? c.name() : QStringLiteral("-"));
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList bandMap() {
        QStringList out;
        for (const DxSpot& s : WinBandMap::Get().dx)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(s.callsign)
                       .arg(s.qrg)
                       .arg(s.xband)
                       .arg(s.datetime, s.spotcolor.name(), s.fullspot);
        return out;
    }
    static const SpotRow* row(const QString& call) {
        for (const SpotRow& r : WinAnnDx::Get().ListCollector.rows)
            if (r.cells[3] == call) return &r;
        return nullptr;
    }
};

// 300 spots of worked, confirmed, new and unknown countries on every band, with IOTA references,
// QSL routes, skimmer repeats, LoTW users and a 60 m frequency.
QList<QByteArray> threeHundredSpots() {
    const QStringList calls = {"IK2JET", "LZ1FH", "UA3ABC", "E79Q", "RY21NY", "K1ABC", "VK9XX", "JA1ZZZ",
                               "EA8/DF4UE", "ZS6ABC", "3B8XY", "XX9/MM", "PY2AA", "KH6ZZ", "DL0ABC/P"};
    const double qrgs[] = {1825.0, 3525.0, 7012.0, 10110.0, 14025.0, 18080.0, 21074.0, 24900.0,
                           28450.0, 50110.0, 144300.0, 432100.0, 5357.0, 14195.0, 7150.0};
    const QStringList comments = {"CW 599", "RTTY test", "PSK31 cq", "QSL via EA5XYZ", "IOTA EU-005",
                                  "up 2", "af-32 island", "tnx qso", "qsl via LOTW only", "CW 25 WPM CQ"};
    const QStringList spotters = {"DL1XYZ", "SJ2W-#", "K1TTT", "OH2BH", "W3LPL-2-#"};
    QList<QByteArray> out;
    for (int i = 0; i < 300; ++i) {
        const double qrg = qrgs[i % 15] + (i / 15) * 0.1;
        out << spotLine(spotters[i % 5], qrg, calls[(i * 7 + i / 15) % calls.size()], comments[i % comments.size()],
                        QStringLiteral("%1Z").arg(1000 + i % 60, 4, 10, QChar(u'0')));
    }
    return out;
}

TEST_F(TncSpots, TheSameSpotsThroughTelnetAndTncGiveTheSameRowsAndBandMap) {
    const QList<QByteArray> lines = threeHundredSpots();
    settings(true);
    {
        plist p(prefsPath());
        alertSwitches(*p.root);
        p.Save();
    }
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    for (const QByteArray& l : lines)
        node.push(l);
    ASSERT_TRUE(WindowDriver::waitUntil([] { return WinAnnDx::Get().ListDx.size() >= 300; }, 20000));
    const QStringList telnetRows = rowsOf(WinAnnDx::Get().ListCollector);
    const QStringList telnetBand = rowsOf(WinAnnDx::Get().ListBandCollector[5]);
    const QStringList telnetMap = bandMap();
    delete t;
    WinAnnDx::reset();
    WinBandMap::reset();

    ASSERT_NE(openTnc(), nullptr);
    ASSERT_TRUE(sendToTnc(lines, 300));
    EXPECT_GT(telnetRows.size(), 100);
    EXPECT_EQ(rowsOf(WinAnnDx::Get().ListCollector), telnetRows);
    EXPECT_EQ(rowsOf(WinAnnDx::Get().ListBandCollector[5]), telnetBand);
    EXPECT_EQ(bandMap(), telnetMap);
}

TEST_F(TncSpots, PacketRulesThroughTheWindow) {
    WinTNC* t = openTnc();
    ASSERT_NE(t, nullptr);
    const QByteArray grid = spotLine("DL1XYZ", 14025.0, "K1ABC", "CW 599") + " FN42";
    const QByteArray dash = spotLine("OH2BH-", 14026.0, "JA1ZZZ", "CW");
    const QByteArray noZ = "DX de OH2BH:     14027.0  PY1ABC       CW 599 no time";
    const QByteArray repeat = spotLine("DL1XYZ", 14028.0, "PY2AA", "CW 599");
    QByteArray repeatLater = repeat;
    repeatLater.replace(55, 5, "other");
    ASSERT_TRUE(sendToTnc({grid, dash, noZ, repeat, repeatLater}, 3));
    QTest::qWait(20);
    WinAnnDx& dx = WinAnnDx::Get();
    EXPECT_EQ(dx.ListDx.size(), 3u);
    // After its last "Z" a line has nothing more: no grid field, the long-line flag untouched.
    ASSERT_NE(row("K1ABC"), nullptr);
    EXPECT_EQ(row("K1ABC")->cells[0], "DL1XYZ");
    EXPECT_FALSE(app->DXGrid);
    const DxSpot* k1 = nullptr;
    for (const DxSpot& s : WinBandMap::Get().dx)
        if (s.callsign == QLatin1String("K1ABC")) k1 = &s;
    ASSERT_NE(k1, nullptr);
    EXPECT_TRUE(k1->fullspot.endsWith(QLatin1String("FN42")));
    // A spotter ending in "-" is no skimmer.
    ASSERT_NE(row("JA1ZZZ"), nullptr);
    EXPECT_EQ(row("JA1ZZZ")->cells[0], "OH2BH-");
    // No time, no spot; but remembered.
    EXPECT_EQ(row("ZS6ABC"), nullptr);
    EXPECT_EQ(t->DxMsgHistory.lines().size(), 4);
    // A repeat within the first 50 characters is dropped.
    EXPECT_EQ(dx.ListCollector.rows.size(), 3u);
    // The text view has the lines without the main window's pieces.
    EXPECT_TRUE(dxPane()->toPlainText().isEmpty());
}

TEST_F(TncSpots, TheNewCountryAlertRisesBy20AndSettingsAndColoursReachTheNextSpot) {
    WinTNC* t = openTnc();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(sendToTnc({spotLine("DL1XYZ", 7012.0, "E79Q", "CW")}, 1));
    QStringList played;
    int raised = -1;
    for (const SoundEvent& e : sounds.events) {
        if (e.kind == SoundEvent::Play) played << QStringLiteral("%1x%2").arg(e.name).arg(e.value);
        if (e.kind == SoundEvent::SetVolume && e.name == QLatin1String("Alert")) raised = e.value;
    }
    EXPECT_EQ(played, QStringList{"Alertx2"});
    EXPECT_EQ(raised, 147);
    EXPECT_EQ(row("E79Q")->tags[3].name(), app->DXnotWkdDXCC.name());

    // The settings window writes the filters; the colour editor's save copies the colours.
    t->ShowBand[5] = false;
    app->DXnotWkdDXCC = QColor(1, 2, 3);
    t->CopySpotColours();
    ASSERT_TRUE(sendToTnc({spotLine("DL1XYZ", 14025.0, "K1ABC", "CW"), spotLine("DL1XYZ", 7013.0, "E79Q", "new")}, 2));
    QTest::qWait(20);
    EXPECT_EQ(row("K1ABC"), nullptr);
    EXPECT_EQ(row("E79Q")->tags[3], QColor(1, 2, 3));
}

// The packet terminal appends its spots, where the telnet terminal's enter a list sorted ascending
// first: the all-bands list sorted by QRG ascending by a click on its heading, the pointer in the
// list (so nothing is sorted again), a new spot of the lowest QRG lands last.
TEST_F(TncSpots, ThePacketTerminalAppendsItsSpots) {
    ASSERT_NE(openTnc(), nullptr);
    ASSERT_TRUE(sendToTnc(
        {spotLine("DL1XYZ", 14025.0, "K1ABC", "CW"), spotLine("DL1XYZ", 18080.0, "JA1ZZZ", "CW")}, 2));
    WinAnnDx& dx = WinAnnDx::Get();
    dx.resize(900, 400);
    dx.show();
    dx.TabPanel1View->setCurrentPage(1);
    SpotListView* list = dx.ListCollectorView;
    QHeaderView* heading = list->header();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dx));
    QTest::mouseClick(heading->viewport(), Qt::LeftButton, {},
                      QPoint(heading->sectionViewportPosition(1) + 5, heading->height() / 2));
    ASSERT_EQ(dx.ListCollector.SortedColumn, 1);
    ASSERT_EQ(dx.ListCollector.ColumnSortDirection, 1);
    // The pointer enters the window over the list (the offscreen platform has no pointer of its own).
    const QPointF over = list->viewport()->rect().center();
    QEnterEvent enter(over, list->viewport()->mapTo(&dx, over), list->viewport()->mapToGlobal(over));
    QCoreApplication::sendEvent(&dx, &enter);
    ASSERT_TRUE(dx.MouseInList) << "the pointer in the list";
    const auto calls = [&] {
        QStringList out;
        for (const SpotRow& r : dx.ListCollector.rows)
            out << r.cells[3].trimmed();
        return out;
    };
    ASSERT_EQ(calls(), (QStringList{"K1ABC", "JA1ZZZ"}));
    ASSERT_TRUE(sendToTnc({spotLine("DL1XYZ", 10110.0, "OH2BBB", "CW")}, 3));
    EXPECT_EQ(calls(), (QStringList{"K1ABC", "JA1ZZZ", "OH2BBB"}));
    EXPECT_EQ(dx.ListBandCollector[4].rows.size(), 1u);
}

// A 20 m and a 40 m spot, a WWV bulletin and an announcement while the DX spot window shows its
// text view: the telnet terminal marks the four pages unread, the packet terminal none of them.
TEST_F(TncSpots, OnlyTheTelnetTerminalMarksPagesUnread) {
    const QList<QByteArray> lines = {spotLine("DL1XYZ", 14025.0, "K1ABC", "CW"), spotLine("DL1XYZ", 7012.0, "JA1ZZZ", "CW"),
                                     "WWV de W0MU <18Z> : SFI=150, A=5, K=1, No Storms -> No Storms",
                                     "To ALL de G4ABC: contest this weekend, pse QRX"};
    const struct {
        const char* name;
        bool packet;
        QStringList tabs; // the texts of the tabs 40m, 20m, WWV and Ann
    } rows[] = {
        {"packet terminal", true, {"40m", "20m", "WWV", "Ann"}},
        {"telnet terminal", false, {"40m.", "20m.", "WWV.", "Ann."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WinAnnDx::reset();
        WinBandMap::reset();
        WinAnnDx& dx = WinAnnDx::Get();
        dx.show();
        ASSERT_EQ(dx.TabPanel1View->currentPage(), 0) << "the text view";
        WinTerminal* telnet = nullptr;
        if (row.packet) {
            ASSERT_NE(openTnc(), nullptr);
            ASSERT_TRUE(sendToTnc(lines, 2));
        } else {
            settings(true);
            telnet = open();
            ASSERT_NE(telnet, nullptr);
            ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
            for (const QByteArray& l : lines)
                node.push(l);
        }
        // The announcement comes last.
        ASSERT_TRUE(WindowDriver::waitUntil([&] {
            return dx.ListDx.size() == 2 && dx.TextAnn.contains(QLatin1String("contest this weekend"));
        }));
        QTabBar* bar = dx.TabPanel1View->tabBar();
        EXPECT_EQ((QStringList{bar->tabText(4), bar->tabText(6), bar->tabText(12), bar->tabText(13)}), row.tabs);
        EXPECT_EQ(dx.TabPanel1View->currentPage(), 0);
        delete telnet;
    }
}

// The first spots the TNC passes on, with a bulletin or an announcement before them or none, in one
// read or cut at random: the DX spot window and the band map are built outside the reader's turn,
// open, and hold every spot in the order sent, none lost while they were built.
TEST_F(TncSpots, FirstSpotsBuildTheWindowsOutsideTheReadersTurn) {
    WinTNC* t = openTnc();
    ASSERT_NE(t, nullptr);
    struct Case {
        const char* name;
        QByteArray before; // the first line, before the spots
        bool cut;
    };
    const Case cases[] = {
        {"spots in one read", {}, false},
        {"spots cut at random", {}, true},
        {"a bulletin first", "WWV de W0MU <18Z> : SFI=150, A=5, K=1, No Storms -> No Storms", false},
        {"an announcement first, cut", "To ALL de G4ABC: contest this weekend, pse QRX", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinAnnDx::reset();
        WinBandMap::reset();
        ASSERT_FALSE(WinAnnDx::Exists() || WinBandMap::Exists());
        QStringList calls;
        QByteArray all = c.before.isEmpty() ? QByteArray() : c.before + '\r';
        for (int i = 0; i < 8; ++i) {
            calls << QStringLiteral("DL%1A%2").arg(i).arg(QChar(u'A' + n));
            all += spotLine("OH2BH", 7000.0 + 3 * i + 50 * n, calls.last(), "CW") + '\r';
        }
        ++n;
        QList<int> cuts;
        QRandomGenerator random(n);
        for (int at = 1 + int(random.bounded(90)); c.cut && at < all.size();
             at += 1 + int(random.bounded(90)))
            cuts << at;
        WindowBuilds builds([t] { return t->inReadTurn(); });
        ASSERT_TRUE(tnc->sendSplit(all, cuts));
        ASSERT_TRUE(WindowDriver::waitUntil([] {
            return WinAnnDx::IfOpen() && WinAnnDx::IfOpen()->isVisible() && WinBandMap::Exists() &&
                   WinBandMap::Get().dx.size() == 8;
        })) << "the spots in the DX window and the band map; the TNC shows "
            << t->EditIn(0)->toPlainText().toStdString();
        EXPECT_EQ(builds.insideReader, (QMap<QString, bool>{{"WinAnnDx", false}, {"WinBandMap", false}}));
        WinAnnDx& dx = WinAnnDx::Get();
        EXPECT_EQ(dx.ListCollector.rows.size(), 8u);
        const QString text = dx.EditOut.join(QString());
        EXPECT_FALSE(inOrder(text, calls).contains(-1)) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("OH2BH")), 8);
        QStringList onMap;
        for (const DxSpot& s : WinBandMap::Get().dx)
            onMap << s.callsign;
        EXPECT_EQ(onMap, calls) << "the map lists them by frequency, as sent";
        if (!c.before.isEmpty()) {
            EXPECT_EQ((dx.TextWWV + dx.TextAnn).count(QString::fromLatin1(c.before)), 1);
        }
        EXPECT_FALSE(inOrder(t->EditIn(0)->toPlainText(), calls).contains(-1));
    }
}

// The packet profile stage by stage, beside the telnet terminal's rules it differs from.
class TncProfile : public SpotTest {
protected:
    SpotAnalysis both(const QString& line, bool packet) {
        o.packet = packet;
        return dx(line);
    }
    static QColor modePiece(const SpotAnalysis& a) {
        for (const Piece& p : a.dxWindow)
            if (p.text == Stringfunktionen::FillMid(QStringLiteral("????"), 7)) return p.colour;
        return QColor(1, 1, 1);
    }
};

TEST_F(TncProfile, ParsingDiffersOnlyWhereThePacketTerminalDoes) {
    const QString grid = QString::fromLatin1(spotLine("DL1XYZ", 14025.0, "E79Q", "CW 599")) + QStringLiteral(" JN94");
    SpotAnalysis p = both(grid, true);
    EXPECT_TRUE(p.comment.endsWith(QLatin1String("1048Z")));
    EXPECT_TRUE(p.extraField.isEmpty());
    EXPECT_FALSE(dxGrid);
    SpotAnalysis tel = both(grid, false);
    EXPECT_EQ(tel.extraField, "JN94");
    EXPECT_TRUE(dxGrid);

    const QString dash = QString::fromLatin1(spotLine("OH2BH-", 14025.0, "E79Q", "CW"));
    EXPECT_EQ(both(dash, true).spotter, "OH2BH-");
    EXPECT_FALSE(both(dash, true).isSkimmer);
    EXPECT_EQ(both(dash, false).spotter, "OH2BH-#");
    EXPECT_TRUE(both(QString::fromLatin1(spotLine("OH2BH-#", 14025.0, "E79Q", "CW")), true).isSkimmer);

    EXPECT_EQ(both(QStringLiteral("DX de DL1XYZ:    14025.0  E79Q   no time"), true).exit, SpotExit::Malformed);
}

TEST_F(TncProfile, AlertsOfTheNewCountryAndOfANewBandOfAWorkedMode) {
    o.NeverWkd = true;
    // The packet terminal raises the new country's alert 20 above the volume, never past full
    // scale; the telnet terminal plays it at full scale whatever the volume.
    const struct {
        int volume, packet, telnet;
    } volumes[] = {{0, 20, 255}, {127, 147, 255}, {235, 255, 255}, {250, 255, 255}, {255, 255, 255}};
    for (const bool packet : {true, false})
        for (const auto& v : volumes) {
            SCOPED_TRACE(testing::Message() << (packet ? "packet " : "telnet ") << v.volume);
            o.volume = v.volume;
            const int raised = packet ? v.packet : v.telnet;
            const SpotAnalysis a = both(QString::fromLatin1(spotLine("DL1XYZ", 7012.0, "E79Q", "CW")), packet);
            EXPECT_EQ(plays(a), QStringList{"Alertx2"});
            EXPECT_NE(std::find(a.sounds.begin(), a.sounds.end(), SoundEvent{SoundEvent::SetVolume, "Alert", raised}),
                      a.sounds.end());
        }
    // Italy is confirmed on 20 m CW only: 40 m CW is a new band of a worked mode.
    const QString line = QString::fromLatin1(spotLine("DL1XYZ", 7012.0, "I2XYZ", "CW"));
    o.NeverWkd = o.NeverCfd = o.BandNotWkd = false;
    o.ModeNotWkd = true;
    env.SoundMode = 1;
    EXPECT_EQ(plays(both(line, true)), QStringList{"Alertx1"});
    EXPECT_TRUE(plays(both(line, false)).isEmpty());
    env.SoundMode = 2;
    EXPECT_TRUE(both(line, true).speech.empty());
    o.BandNotWkd = true;
    const SpotAnalysis spoken = both(line, true);
    ASSERT_EQ(spoken.speech.size(), 1u);
    EXPECT_EQ(spoken.speech[0], (Spoken{"I", " never worked on 40 meters"}));
}

TEST_F(TncProfile, MendedStagesSayNothingForSpotsTheyDrop) {
    o.NeverWkd = o.NeverCfd = o.ModeNotWkd = false;
    o.IotaNotWkd = o.BandNotWkd = o.BandModeNotWkd = true;
    env.SoundMode = 2;
    // A spot the DX-continent filter drops gives no IOTA alert.
    o.ShowDXCont[1] = false;
    const SpotAnalysis island = both(QString::fromLatin1(spotLine("DL1XYZ", 14025.0, "E79Q", "IOTA EU-005")), true);
    EXPECT_EQ(island.exit, SpotExit::DXContinent);
    EXPECT_TRUE(island.speech.empty());
    EXPECT_TRUE(island.sounds.empty());
    o.ShowDXCont[1] = true;
    // Off the twelve bands no status cell is read: no "never worked on 0 meters".
    const SpotAnalysis sixty = both(QString::fromLatin1(spotLine("DL1XYZ", 5357.0, "I2XYZ", "CW")), true);
    EXPECT_TRUE(sixty.shown());
    for (const Spoken& said : sixty.speech)
        EXPECT_FALSE(said.text.contains(QLatin1String(" 0 meters"))) << said.text.toStdString();
}

TEST_F(TncProfile, AnUnknownModeIsMagentaOnlyOffTheVhfRange) {
    struct Case {
        const char* call;
        double qrg;
        bool magenta;
    };
    // An unknown country, a country never worked, a confirmed one; 60 m and 4 m.
    const Case cases[] = {{"K1ABC/MM", 5357.0, true}, {"K1ABC/MM", 70150.0, false}, {"E79Q", 5357.0, true},
                          {"E79Q", 70150.0, false},   {"I2XYZ", 5357.0, true},     {"I2XYZ", 70150.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.call)).arg(c.qrg).toStdString());
        const QString line = QString::fromLatin1(spotLine("DL1XYZ", c.qrg, QLatin1String(c.call), "test"));
        const SpotAnalysis p = both(line, true);
        EXPECT_EQ(modePiece(p), c.magenta ? o.magenta : p.defaultColor);
        EXPECT_EQ(modePiece(both(line, false)), o.magenta);
    }
}

} // namespace
