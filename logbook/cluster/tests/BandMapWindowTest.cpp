// The band-map windows offscreen with the application object, the main window, a log and a node on
// 127.0.0.1: painted pixels, node spots on the master and two additional maps, the table, the
// lifetime at a fixed clock, clicks and hover, quit and restart.
#include "logbook/cluster/tests/BandMapTest.h"
#include "common/platform/ProgramQuit.h"
#include "common/prefs/plist.h"
#include "common/prefs/plistDict.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/WinTerminal.h"
#include "testing/WindowDriver.h"
#include "logbook/cluster/tests/SpotTestSupport.h"

#include "common/records/DXCC.h"
#include "common/records/QSO.h"
#include "common/ui/OutputArea.h"
#include "common/ui/MenuTarget.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/BandMapEntry.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/rig/WinMain_RigPorts.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>
#include <QHeaderView>
#include <QTimeZone>
#include <QTreeWidget>

#include <set>

namespace {

class BandMapWindow : public BandMapTest {
protected:
    // A point inside spot i's box, in canvas coordinates.
    static QPoint inside(const DxSpot& s, int top) { return {s.x + 5, s.y - 3 + top}; }

    static bool reddish(const QColor& c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }
};

QByteArray clusterLine(const QString& spotter, double kHz, const QString& call, const QString& comment) {
    const QString head = QStringLiteral("DX de ") + spotter + QLatin1Char(':');
    const QString line = head + QString::number(kHz, 'f', 1).rightJustified(24 - head.size()) + QStringLiteral("  ") +
                         call.leftJustified(13) + comment.leftJustified(31) + QStringLiteral("1117Z");
    return line.toLatin1();
}

} // namespace

TEST_F(BandMapWindow, PaintsScaleBarsAndTheMarkWithItsLabel) {
    MainWindow::Get<WinMain_RigPorts>()->TrxQRG = 14025.37;
    field("EditQRG")->setText(QStringLiteral("14025.4"));
    WinBandMap& m = WinBandMap::Get();
    m.show();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Band Map 20m"));
    EXPECT_EQ(m.ppk, 3);
    EXPECT_EQ(m.PicturesTop(), 0);
    const QImage img = m.CanMap->grab().toImage();
    const QColor black(0, 0, 0), red(255, 0, 0);
    // Long tick at 14000 (y 10) to x 70, short tick at 14005 (y 25) to x 65.
    EXPECT_EQ(img.pixelColor(65, 10), black);
    EXPECT_EQ(img.pixelColor(70, 10), black);
    EXPECT_NE(img.pixelColor(71, 10), black);
    EXPECT_EQ(img.pixelColor(64, 25), black);
    EXPECT_NE(img.pixelColor(67, 25), black);
    // Sub-band bars over the axis: CW to 14068 (y 214), digital to 14100 (y 310), then phone.
    EXPECT_EQ(img.pixelColor(59, 150), QColor(0, 150, 100));
    EXPECT_EQ(img.pixelColor(60, 150), QColor(0, 150, 100));
    EXPECT_EQ(img.pixelColor(59, 260), QColor(200, 130, 0));
    EXPECT_EQ(img.pixelColor(59, 400), QColor(0, 0, 255));
    // The mark from 42 to 77 at y 86 (25.37 * 3 + 10).
    for (int x : {42, 50, 60, 77})
        EXPECT_EQ(img.pixelColor(x, 86), red) << x;
    EXPECT_NE(img.pixelColor(41, 86), red);
    EXPECT_NE(img.pixelColor(78, 86), red);
    // The label "5.4" ends at x 59, its baseline 3 pixels above the mark.
    int right = -1, bottom = -1;
    for (int y = 70; y <= 84; ++y)
        for (int x = 0; x < 59 + 1; ++x)
            if (reddish(img.pixelColor(x, y))) right = std::max(right, x), bottom = std::max(bottom, y);
    EXPECT_GE(right, 56);
    EXPECT_LE(right, 59);
    EXPECT_LE(bottom, 84);
    EXPECT_GE(bottom, 81);
    // The table page paints no layers.
    m.PushTable_Action();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Table for all bands"));
}

TEST_F(BandMapWindow, NodeSpotsOnTheMasterTwoFortyMetreMapsAndTheTable) {
    settings(true);
    WinTerminal* t = open();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(node.waitForReceived("sh/dx/50"));
    field("EditQRG")->setText(QStringLiteral("14000"));
    WinBandMap& m = WinBandMap::Get();
    m.show();
    app->menuAction("AdditionalBandMapsm", 2);
    app->menuAction("AdditionalBandMapsm", 2);
    ASSERT_EQ(WinAddBandMap::all().size(), 2u);
    const QStringList prefixes = {"DL", "F", "G", "I", "EA", "OH", "SM", "LA", "OZ", "PA", "ON", "OK", "SP", "HA", "LZ"};
    std::map<QString, double> sent20, sent40;
    int n = 0;
    for (int i = 0; i < 150; ++i) {
        const QString suffix = QString(QChar(u'A' + i % 26)) + QChar(u'A' + (i / 26) % 26) + QChar(u'A' + i % 7);
        const QString call20 = prefixes[i % prefixes.size()] + QStringLiteral("1") + suffix;
        const QString call40 = prefixes[(i + 3) % prefixes.size()] + QStringLiteral("2") + suffix;
        const double f20 = 14000.5 + (i * 37) % 340 + 0.1 * (i % 10);
        const double f40 = 7000.5 + (i * 13) % 190 + 0.1 * (i % 10);
        sent20[call20] = f20;
        sent40[call40] = f40;
        node.push(clusterLine(QStringLiteral("SQ5AM"), f20, call20, QStringLiteral("CW")));
        node.push(clusterLine(QStringLiteral("K1TTT-#"), f40, call40, QStringLiteral("")));
        n += 2;
    }
    ASSERT_EQ(sent20.size(), 150u);
    ASSERT_EQ(sent40.size(), 150u);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return m.dx.size() == 300; }, 20000)) << m.dx.size();
    // The list in frequency order, the two lists parallel.
    for (std::size_t i = 0; i < m.dx.size(); ++i) {
        EXPECT_EQ(m.SortArray[i], m.dx[i].qrg);
        if (i) {
            EXPECT_LE(m.dx[i - 1].qrg, m.dx[i].qrg);
        }
    }
    // What each map must show: its band's calls, placed first-fit down the map.
    auto expected = [](const std::map<QString, double>& sent, int band, int ppk, int width) {
        std::vector<DxSpot> list;
        for (const auto& [call, f] : sent)
            list.push_back(spot(call, f));
        std::stable_sort(list.begin(), list.end(), [](const DxSpot& a, const DxSpot& b) { return a.qrg < b.qrg; });
        BandMapLayout::Place(list, band, BandMapLayout::BandRange(DXCC::qrg[band][1], DXCC::qrg[band][4]).origin,
                             ppk, ppk, width);
        std::map<QString, std::pair<int, int>> at;
        for (const DxSpot& s : list)
            at[s.callsign] = {s.x, s.y};
        return at;
    };
    auto shown = [](const BandMapCanvas* c, const std::vector<DxSpot>& list) {
        std::map<QString, std::pair<int, int>> at;
        for (const BandMapLayout::SpotMark& mk : c->spots.marks)
            at[list[std::size_t(mk.index)].callsign] = {mk.fits ? mk.x : 0, mk.fits ? mk.baseline : 0};
        return at;
    };
    EXPECT_EQ(shown(m.CanMap, m.dx.entries()), expected(sent20, 5, m.ppk, m.width()));
    for (const auto& map : WinAddBandMap::all()) {
        EXPECT_EQ(map->active_xBand, 3);
        EXPECT_EQ(map->windowTitle(), QStringLiteral("Band Map 40m"));
        EXPECT_EQ(shown(map->CanMap, map->dx), expected(sent40, 3, map->ppk, map->width()));
    }
    // The table: one row per spot, in the list's order until a heading is clicked.
    m.PushTable_Action();
    ASSERT_EQ(m.ListTable->topLevelItemCount(), 300);
    EXPECT_EQ(m.ListTable->topLevelItem(0)->text(0), m.dx[0].callsign);
    EXPECT_EQ(m.ListTable->topLevelItem(0)->text(1), QString::number(m.dx[0].qrg, 'f', 1));
    EXPECT_EQ(m.ListTable->topLevelItem(0)->text(2), m.dx[0].datetime.right(8));
    // Frequency sorted descending by clicking its heading twice: by number, not text.
    emit m.ListTable->header()->sectionClicked(1);
    emit m.ListTable->header()->sectionClicked(1);
    EXPECT_EQ(m.ListTable->topLevelItem(0)->text(1), QString::number(m.dx.back().qrg, 'f', 1));
    EXPECT_EQ(m.ListTable->topLevelItem(299)->text(1), QString::number(m.dx.front().qrg, 'f', 1));
    // A new spot while the table shows refreshes it.
    node.push(clusterLine(QStringLiteral("SQ5AM"), 21025.0, QStringLiteral("JA1XYZ"), QStringLiteral("CW")));
    // Through the node, the terminal and the analysis: a machine shared with other work may take
    // seconds, so the bound only catches a table that is never refreshed.
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return m.ListTable->topLevelItemCount() == 301; }, 30000))
        << m.ListTable->topLevelItemCount() << " rows, " << m.dx.size() << " spots listed; the terminal "
        << (t->EditIn->toPlainText().contains(QStringLiteral("JA1XYZ")) ? "shows" : "does not show")
        << " the line; connections the node took: " << node.connectionsAccepted();
    delete t;
}

TEST_F(BandMapWindow, LifetimeTwoMinutesAtAnOffsetOf120) {
    const QTimeZone plus2 = QTimeZone(7200);
    s.fixClock(QDateTime(QDate(2024, 6, 1), QTime(12, 0, 30), plus2));
    MainWindowKit::SetUTCOffset(*w, 120);
    WinBandMap& m = master({});
    m.PopTime->setCurrentIndex(1); // "2 min"
    field("EditCall")->setText(QStringLiteral("DL1ABC"));
    field("EditQRG")->setText(QStringLiteral("14025"));
    dynamic_cast<MenuTarget&>(*w).menuAction(QStringLiteral("QSOAddCalltoBandMap"), -1);
    ASSERT_EQ(m.dx.size(), 1u);
    EXPECT_EQ(m.dx[0].datetime, QStringLiteral("2024-06-01 10:00:30"));
    s.fixClock(QDateTime(QDate(2024, 6, 1), QTime(12, 2, 30), plus2));
    m.TimerRemove_Action();
    EXPECT_EQ(m.dx.size(), 1u);
    EXPECT_EQ(m.CanMap->spots.marks.size(), 1u);
    s.fixClock(QDateTime(QDate(2024, 6, 1), QTime(12, 2, 31), plus2));
    m.TimerRemove_Action();
    EXPECT_TRUE(m.dx.empty());
    EXPECT_TRUE(m.SortArray.empty());
    EXPECT_TRUE(m.CanMap->spots.marks.empty());
    // "Never" does nothing at all.
    dynamic_cast<MenuTarget&>(*w).menuAction(QStringLiteral("QSOAddCalltoBandMap"), -1);
    m.PopTime->setCurrentIndex(0);
    s.fixClock(QDateTime(QDate(2025, 6, 1), QTime(12, 0, 0), plus2));
    m.TimerRemove_Action();
    EXPECT_EQ(m.dx.size(), 1u);
    EXPECT_EQ(m.TimerRemove->interval(), 60000);
    EXPECT_TRUE(m.TimerRemove->isActive());
}

TEST_F(BandMapWindow, ClicksFillTheFormAndOnlyTheMasterQueuesTheCall) {
    WinBandMap& m = master({spot("IK2JET", 14025.0, "DX de X: IK2JET CW"),
                            spot("RY21NY", 14070.0, "DX de DL9GTB-#: 14070.0 RY21NY psk31 cq"),
                            spot("K1ABC", 14200.0)});
    ASSERT_EQ(m.dx.size(), 3u);
    const DxSpot psk = m.dx[1];
    ASSERT_EQ(psk.callsign, "RY21NY");
    EXPECT_EQ(psk.x, 80);
    EXPECT_EQ(psk.y, (14070 - 14000) * 3 + 10 + 5);
    FLdigi::FldigiCommand.clear();

    // Hover: the line as the tip, a pointing hand; off the spot: nothing, the arrow.
    const QPoint on = inside(psk, m.PicturesTop());
    m.CanMap_MouseMove(on.x(), on.y());
    EXPECT_EQ(m.CanMap->toolTip(), psk.fullspot);
    EXPECT_EQ(m.CanMap->cursor().shape(), Qt::PointingHandCursor);
    m.CanMap_MouseMove(on.x() + 57, on.y());
    EXPECT_EQ(m.CanMap->toolTip(), QString());
    EXPECT_EQ(m.CanMap->cursor().shape(), Qt::ArrowCursor);

    // A click on the PSK spot: call, frequency, the refined mode; the call queued for fldigi.
    m.CanMap_MouseDown(on.x(), on.y(), Qt::NoModifier);
    EXPECT_EQ(field("EditCall")->text(), "RY21NY");
    EXPECT_EQ(field("EditQRG")->text(), "14070.0");
    EXPECT_EQ(field("EditMode")->text(), "PSK31");
    EXPECT_EQ(FLdigi::FldigiCommand, QStringList{"SendCallsign"});
    // Empty scale 3 kHz below the top: the frequency only, the call stays.
    m.CanMap_MouseDown(200, 10 + 3 * 3 + m.PicturesTop(), Qt::NoModifier);
    EXPECT_EQ(field("EditCall")->text(), "RY21NY");
    EXPECT_EQ(field("EditQRG")->text(), "14003.0");
    EXPECT_EQ(field("EditMode")->text(), "CW");
    // Phone segment: SSB in the form.
    const DxSpot phone = m.dx[2];
    m.CanMap_MouseDown(inside(phone, m.PicturesTop()).x(), inside(phone, m.PicturesTop()).y(), Qt::NoModifier);
    EXPECT_EQ(field("EditMode")->text(), "SSB");
    // While a logged QSO is edited: the call changes, frequency and mode stay.
    MainWindowKit::SetQSOedit(*w, true);
    const DxSpot cw = m.dx[0];
    m.CanMap_MouseDown(inside(cw, m.PicturesTop()).x(), inside(cw, m.PicturesTop()).y(), Qt::NoModifier);
    EXPECT_EQ(field("EditCall")->text(), "IK2JET");
    EXPECT_EQ(field("EditQRG")->text(), "14200.0");
    EXPECT_EQ(field("EditMode")->text(), "SSB");
    MainWindowKit::SetQSOedit(*w, false);

    // An additional 20 m map: the same form, nothing queued for fldigi.
    FLdigi::FldigiCommand.clear();
    WinAddBandMap& add = WinAddBandMap::OpenFromMenu(4);
    ASSERT_EQ(add.dx.size(), 3u);
    const DxSpot copy = add.dx[1];
    add.CanMap->mouseDown(inside(copy, add.PicturesTop()).x(), inside(copy, add.PicturesTop()).y(), Qt::NoModifier);
    EXPECT_EQ(field("EditCall")->text(), "RY21NY");
    EXPECT_EQ(field("EditMode")->text(), "PSK31");
    EXPECT_TRUE(FLdigi::FldigiCommand.isEmpty());
}

TEST_F(BandMapWindow, CtrlClickRemovesTheMastersSpotOfThatCallAndBand) {
    WinBandMap& m = master({spot("A1AA", 14010.0), spot("B1BB", 14050.0), spot("C1CC", 14090.0)});
    WinAddBandMap& add = WinAddBandMap::OpenFromMenu(4);
    ASSERT_EQ(add.dx.size(), 3u);
    const DxSpot b = add.dx[1];
    // The master changes after the copy: a new lower spot moves every index up by one.
    m.dx.insert(m.dx.entries().begin(), spot("Z9ZZ", 7010.0));
    m.SortArray.insert(m.SortArray.begin(), 7010.0);
    add.CanMap->mouseDown(inside(b, add.PicturesTop()).x(), inside(b, add.PicturesTop()).y(), Qt::ControlModifier);
    QStringList left;
    for (const DxSpot& s : m.dx)
        left << s.callsign;
    EXPECT_EQ(left, (QStringList{"Z9ZZ", "A1AA", "C1CC"}));
    EXPECT_EQ(m.SortArray, (std::vector<double>{7010, 14010, 14090}));
    // Redrawn at once on both maps; a Ctrl-click fills nothing.
    ASSERT_EQ(add.dx.size(), 2u);
    EXPECT_EQ(add.dx[1].callsign, "C1CC");
    EXPECT_EQ(add.CanMap->spots.marks.size(), 2u);
    EXPECT_EQ(m.CanMap->spots.marks.size(), 2u);
    EXPECT_TRUE(field("EditCall")->text().isEmpty());
    // In the master by its own index; on empty scale nothing happens.
    const DxSpot a = m.dx[1];
    m.CanMap_MouseDown(300, 300, Qt::ControlModifier);
    EXPECT_EQ(m.dx.size(), 3u);
    m.CanMap_MouseDown(inside(a, m.PicturesTop()).x(), inside(a, m.PicturesTop()).y(), Qt::ControlModifier);
    EXPECT_EQ(m.dx.size(), 2u);
    EXPECT_EQ(m.dx[1].callsign, "C1CC");
}

TEST_F(BandMapWindow, WheelAndKeepInViewOnAScrolledMap) {
    WinBandMap& m = master({spot("K1ABC", 14300.0)});
    m.resize(280, 475);
    EXPECT_EQ(m.CanMap->scale.height, 1070);
    // The mark at 14000 (y 10) is kept 15 pixels from the top.
    EXPECT_EQ(m.PicturesTop(), 5);
    m.CanMap_MouseWheel(1);
    EXPECT_EQ(m.PicturesTop(), 0);
    m.CanMap_MouseWheel(1);
    EXPECT_EQ(m.PicturesTop(), -5);
    m.CanMap_MouseWheel(-3);
    EXPECT_EQ(m.PicturesTop(), 0);
    m.CanMap_MouseWheel(10000);
    EXPECT_EQ(m.PicturesTop(), m.content->height() - 1070 - 130);
    // A scrolled click is tested in layer coordinates.
    const DxSpot s = m.dx[0];
    m.CanMap_MouseDown(s.x + 5, s.y - 3 + m.PicturesTop(), Qt::NoModifier);
    EXPECT_EQ(field("EditCall")->text(), "K1ABC");
    // The mark brought back into view 15 pixels above the bottom.
    field("EditQRG")->setText(QStringLiteral("14330"));
    const int y = (14330 - 14000) * 3 + 10;
    EXPECT_EQ(m.PicturesTop(), std::min(m.PicturesTop(), m.CanMap->height() - y - 15));
    EXPECT_LE(m.PicturesTop() + y, m.CanMap->height() - 15);
    EXPECT_GT(m.PicturesTop() + y, 15);
}

TEST_F(BandMapWindow, QuitAndRestartWithThreeAdditionalMapsOneHidden) {
    WinBandMap& m = master({});
    m.PopTime->setCurrentIndex(4);
    for (int band : {2, 2, 8})
        app->menuAction("AdditionalBandMapsm", band);
    ASSERT_EQ(WinAddBandMap::all().size(), 3u);
    WinAddBandMap::all()[1]->setGeometry(300, 120, 210, 500);
    WinAddBandMap::all()[2]->hide();
    WinAddBandMap::all()[2]->PopPpK->setCurrentIndex(6); // stored for 10 m additional maps
    app->RunQuitSequence(nullptr);
    Windows::CloseAll();
    EXPECT_FALSE(WinBandMap::Exists());
    EXPECT_TRUE(WinAddBandMap::all().empty());
    {
        plist p(prefsPath());
        plistDict& d = *p.root;
        EXPECT_TRUE(d.GetBoolean("WinBandMapIsOpen", false));
        EXPECT_EQ(d.GetInteger("BM_Time", -1), 4);
        EXPECT_EQ(d.GetInteger("BM_PPK", -1), 2);
        EXPECT_EQ(d.GetInteger("PpkIndexOnBand_9", -1), 6);
        for (int k = 1; k <= 3; ++k)
            EXPECT_TRUE(d.GetBoolean(QStringLiteral("WinAddBandmapIsOpen_%1").arg(k), false)) << k;
        EXPECT_FALSE(d.GetBoolean("WinAddBandmapIsOpen_4", false));
        EXPECT_EQ(d.GetInteger("WinAddBandMapBandIndex_1", -1), 2);
        EXPECT_EQ(d.GetInteger("WinAddBandMapBandIndex_3", -1), 8);
    }
    ProgramQuit::reset();
    plist p(prefsPath());
    MainWindowKit::ReopenWindows(*w, *p.root);
    ASSERT_TRUE(WinBandMap::Exists());
    EXPECT_TRUE(WinBandMap::Get().isVisible());
    EXPECT_EQ(WinBandMap::Get().PopTime->currentIndex(), 4);
    EXPECT_TRUE(WinBandMap::Get().dx.empty());
    ASSERT_EQ(WinAddBandMap::all().size(), 3u);
    for (const auto& map : WinAddBandMap::all())
        EXPECT_TRUE(map->isVisible());
    EXPECT_EQ(WinAddBandMap::all()[0]->active_xBand, 3);
    EXPECT_EQ(WinAddBandMap::all()[1]->size(), QSize(210, 500));
    EXPECT_LE((WinAddBandMap::all()[1]->pos() - QPoint(300, 120)).manhattanLength(), 4); // the frame's offset
    EXPECT_EQ(WinAddBandMap::all()[2]->active_xBand, 9);
    EXPECT_EQ(WinAddBandMap::all()[2]->ppk, 10);
    // Closing one and quitting: it does not come back; the master only hides.
    WinAddBandMap::all()[0]->close();
    EXPECT_EQ(WinAddBandMap::all().size(), 2u);
    WinBandMap::Get().close();
    EXPECT_TRUE(WinBandMap::Exists());
    EXPECT_FALSE(WinBandMap::Get().isVisible());
}

TEST_F(BandMapWindow, RecolouredSpotsShowAtOnceAndStoredIndexesOutsideThePopUpsTakeTheDefault) {
    WinBandMap& m = master({spot("K1ABC", 14025.0), spot("W1AW", 14030.0)});
    m.dx[0].spotcolor = BandMapEntry::GreyAddedByHand();
    m.DrawSpots();
    QSO q;
    q.Callsign = QStringLiteral("k1abc");
    q.QRG = QStringLiteral("14029.9");
    m.UpdateBandMap(q);
    ASSERT_EQ(m.CanMap->spots.colours.size(), 2u);
    EXPECT_EQ(m.CanMap->spots.colours[0], BandMapEntry::GreyInLog()); // painted so, not only stored
    m.UpdateBandMap(q);
    EXPECT_EQ(m.CanMap->spots.colours[0], QColor(20, 115, 40));
    EXPECT_EQ(m.CanMap->spots.colours[1], QColor(255, 0, 0));
    // The map page again: its plain title until the scale is drawn.
    m.PushTable_Action();
    m.PushMap_Action();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Band Map"));
    EXPECT_EQ(m.PagePan->currentIndex(), 0);

    WinBandMap::reset();
    WinAddBandMap::reset();
    {
        plist p(prefsPath());
        p.root->SetInteger("BM_PPK", 0); // "1 ppk": a resolution, not a zero
        p.root->SetInteger("BM_Time", 12);
        p.root->SetInteger("PpkIndexMasterOnBand_5", 44);
        p.root->SetInteger("PpkIndexOnBand_3", -7);
        p.Save();
    }
    WinAddBandMap& add = WinAddBandMap::Create();
    EXPECT_EQ(add.ppk, 1);
    add.PopBand->setCurrentIndex(2);
    EXPECT_EQ(add.PopPpK->currentIndex(), 2);
    EXPECT_EQ(add.ppk, 3);
    WinBandMap& again = WinBandMap::Get();
    EXPECT_EQ(again.PopTime->currentIndex(), 2);
    EXPECT_EQ(again.PopPpK->currentIndex(), 2);
    EXPECT_EQ(again.ppk, 3);
    EXPECT_TRUE(s.notifier.messages.isEmpty());
}

TEST_F(BandMapWindow, AdditionalMapsOpenedBeforeTheMasterCreateItOnce) {
    // The form on 20 m: a new master draws at once, and so redraws the shown additional maps.
    field("EditQRG")->setText(QStringLiteral("14000"));
    WinBandMap::reset();
    WinAddBandMap& a = WinAddBandMap::Create();
    a.show();
    WinBandMap::reset(); // the master goes again; a stays shown
    WinAddBandMap& b = WinAddBandMap::Create();
    b.show();
    ASSERT_TRUE(WinBandMap::Exists());
    EXPECT_EQ(a.active_xBand, 5);
    EXPECT_EQ(b.active_xBand, 5);
    EXPECT_TRUE(WinBandMap::Get().dx.empty());
    EXPECT_EQ(WinBandMap::Get().active_xBand, 5);
}

TEST_F(BandMapWindow, ANarrowMapPaintsTheOverflowMarkAndEdgeLinesAndSkipsWhite) {
    master({spot("A1AA", 14030.0), spot("B1BB", 14030.5), spot("C1CC", 14031.0), spot("W1TE", 14100.0)});
    WinBandMap::Get().dx[3].spotcolor = QColor(255, 255, 255);
    WinAddBandMap& add = WinAddBandMap::OpenFromMenu(4);
    add.resize(200, 475);
    add.PopPpK->setCurrentIndex(3); // 4 ppk
    ASSERT_EQ(add.width(), 200);
    const QImage img = add.CanMap->grab().toImage();
    const QColor red(255, 0, 0);
    const int tick = (14030 - 14000) * 4 + 10;
    // Ticks in the spots' colour, the two calls that fit, the third only as ">" at the right.
    EXPECT_EQ(img.pixelColor(74, tick), red);
    int callPixels = 0, markPixels = 0;
    for (int y = tick - 8; y <= tick + 8; ++y) {
        for (int x = 80; x < 137; ++x)
            callPixels += reddish(img.pixelColor(x, y));
        for (int x = 191; x < 197; ++x)
            markPixels += reddish(img.pixelColor(x, y));
    }
    EXPECT_GT(callPixels, 10);
    EXPECT_GT(markPixels, 2);
    for (int y : {0, 200, 400}) {
        EXPECT_EQ(img.pixelColor(199, y), red) << y;
        EXPECT_EQ(img.pixelColor(198, y), red) << y;
        EXPECT_NE(img.pixelColor(197, y), red) << y;
    }
    // A white spot leaves no trace, though it is placed.
    const int white = (14100 - 14000) * 4 + 10;
    for (int x = 72; x < 137; ++x)
        EXPECT_NE(img.pixelColor(x, white), QColor(255, 255, 255)) << x;
    EXPECT_EQ(add.dx[3].x, 80);
}
