// Clicks on the offscreen band maps tuning a radio on a pseudo-terminal: the form's fields, the bytes
// the radio receives with at least their pauses, a logged QSO being edited, Ctrl-clicks, and a click
// during a tuning's wait.
#include "logbook/cluster/tests/BandMapTest.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/cluster/tests/RigOnPty.h"
#include "logbook/cluster/tests/SpotTestSupport.h"

#include "common/records/DXCC.h"
#include "logbook/cluster/BandMapEntry.h"
#include "logbook/cluster/SpotTuning.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/cluster/WinBandMap.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/rig/TRCVR.h"

#include <QLineEdit>
#include <QTest>

using RigOnPty::Expect;

namespace {

class BandMapTuning : public BandMapTest {
protected:
    void SetUp() override {
        BandMapTest::SetUp();
        TRCVR::K3_RTTY_DataMode_1 = TRCVR::K3_PSK_DataMode_1 = 2;
        TRCVR::K3_RTTY_DataSubMode_1 = TRCVR::K3_PSK_DataSubMode_1 = 1;
    }
    void TearDown() override {
        RigOnPty::port(1)->close();
        RigOnPty::port(2)->close();
        TRCVR::TRXType = TRCVR::TRXType2 = 0;
        TRCVR::K3_RTTY_DataMode_1 = TRCVR::K3_PSK_DataMode_1 = 0;
        TRCVR::K3_RTTY_DataSubMode_1 = TRCVR::K3_PSK_DataSubMode_1 = 0;
        BandMapTest::TearDown();
    }

    // The master on 20 m at 3 pixels a kHz, shown, with a CW, a PSK and a phone spot.
    WinBandMap& master() {
        WinBandMap& m =
            BandMapTest::master({spot("IK2JET", 14025.0, "DX de X: 14025.0 IK2JET cw"),
                                 spot("RY21NY", 14070.0, "DX de DL9GTB-#: 14070.0 RY21NY psk31 cq"),
                                 spot("K1ABC", 14200.0, "DX de Y: 14200.0 K1ABC 59")});
        EXPECT_EQ(m.dx.size(), 3u);
        return m;
    }
    static const DxSpot& named(const std::vector<DxSpot>& list, const char* call) {
        static const DxSpot none;
        for (const DxSpot& s : list)
            if (s.callsign == QLatin1String(call)) return s;
        ADD_FAILURE() << call << " not on the map";
        return none;
    }
    // A real mouse press on the canvas, inside the spot's box (or at a scale point).
    static void press(BandMapCanvas* canvas, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(canvas, Qt::LeftButton, mods, at);
        QTest::mouseRelease(canvas, Qt::LeftButton, mods, at);
    }
    static QPoint on(const DxSpot& s, int top) { return {s.x + 5, s.y - 3 + top}; }

    void form(const char* call, const char* qrg, const char* mode) const {
        EXPECT_EQ(field("EditCall")->text(), QLatin1String(call));
        EXPECT_EQ(field("EditQRG")->text(), QLatin1String(qrg));
        EXPECT_EQ(field("EditMode")->text(), QLatin1String(mode));
    }
};

} // namespace

TEST_F(BandMapTuning, ClicksOnSpotsAndTheScaleFillTheFormAndTuneTheRadio) {
    WinBandMap& m = master();
    struct Case {
        const char* what;
        int trx, type;
        const char* spot; // nullptr: the scale 3 kHz below its top
        bool editing;
        const char *call, *qrg, *mode;
        bool queued;
        QList<Expect> frames;
    };
    const QList<Case> cases{
        {"psk spot, K3", 1, 14, "RY21NY", false, "RY21NY", "14070.0", "PSK31", true,
         {{"FA00014070000;", 0}, {"MD6;DT3;", 750}}},
        {"phone spot, K3", 1, 14, "K1ABC", false, "K1ABC", "14200.0", "SSB", true, {{"FA00014200000;", 0}, {"MD2;", 750}}},
        {"cw spot, K3 on transceiver 2", 2, 14, "IK2JET", false, "IK2JET", "14025.0", "CW", true,
         {{"FA00014025000;", 0}, {"MD3;", 750}}},
        {"scale, K3", 1, 14, nullptr, false, "IK2JET", "14003.0", "CW", false, {{"FA00014003000;", 0}, {"MD3;", 750}}},
        {"phone spot, Kenwood", 2, 1, "K1ABC", false, "K1ABC", "14200.0", "SSB", true,
         {{"MD2;FS0;", 0}, {"FA00014200000;", 100}}},
        {"scale, Kenwood", 1, 1, nullptr, false, "K1ABC", "14003.0", "CW", false, {{"MD3;FS1;", 0}, {"FA00014003000;", 100}}},
        // Editing a logged QSO: the call changes, frequency and mode stay, the radio gets the band
        // plan's mode unrefined by the line.
        {"psk spot while editing, K3", 1, 14, "RY21NY", true, "RY21NY", "14003.0", "CW", true,
         {{"FA00014070000;", 0}, {"MD6;DT1;", 750}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeKenwood radio(c.type == 14 ? FakeKenwood::Elecraft : FakeKenwood::Kenwood);
        ASSERT_TRUE(RigOnPty::attach(*w, c.trx, radio, c.type));
        FLdigi::FldigiCommand.clear();
        MainWindowKit::SetQSOedit(*w, c.editing);
        const QPoint at = c.spot ? on(named(m.dx.entries(), c.spot), m.PicturesTop()) : QPoint(200, 10 + 3 * 3 + m.PicturesTop());
        PauseLog pauses({&radio.pty()});
        press(m.CanMap, at);
        // The fldigi link works its queue off meanwhile: seen at once.
        EXPECT_EQ(FLdigi::FldigiCommand.join(u' '), c.queued ? QStringLiteral("SendCallsign") : QString());
        RigOnPty::expectCommands(radio, &pauses, c.frames);
        form(c.call, c.qrg, c.mode);
        MainWindowKit::SetQSOedit(*w, false);
        RigOnPty::port(c.trx)->close();
    }

    // An additional 20 m map tunes the same way and queues nothing for fldigi.
    WinAddBandMap& add = WinAddBandMap::OpenFromMenu(4);
    FakeKenwood k3(FakeKenwood::Elecraft);
    ASSERT_TRUE(RigOnPty::attach(*w, 1, k3, 14));
    FLdigi::FldigiCommand.clear();
    PauseLog pauses({&k3.pty()});
    press(add.CanMap, on(named(add.dx, "RY21NY"), add.PicturesTop()));
    EXPECT_TRUE(FLdigi::FldigiCommand.isEmpty());
    RigOnPty::expectCommands(k3, &pauses, {{"FA00014070000;", 0}, {"MD6;DT3;", 750}});
    form("RY21NY", "14070.0", "PSK31");
}

TEST_F(BandMapTuning, CtrlClicksRemoveAndSendNothing) {
    WinBandMap& m = master();
    WinAddBandMap& add = WinAddBandMap::OpenFromMenu(4);
    FakeKenwood k3(FakeKenwood::Elecraft);
    ASSERT_TRUE(RigOnPty::attach(*w, 1, k3, 14));
    field("EditCall")->setText(QStringLiteral("DL1XYZ"));
    press(m.CanMap, on(named(m.dx.entries(), "K1ABC"), m.PicturesTop()), Qt::ControlModifier);
    press(add.CanMap, on(named(add.dx, "IK2JET"), add.PicturesTop()), Qt::ControlModifier);
    press(m.CanMap, QPoint(200, 10 + 3 * 3 + m.PicturesTop()), Qt::ControlModifier);
    RigOnPty::expectCommands(k3, nullptr, {}, 900);
    ASSERT_EQ(m.dx.size(), 1u);
    EXPECT_EQ(m.dx[0].callsign, "RY21NY");
    EXPECT_EQ(field("EditCall")->text(), QStringLiteral("DL1XYZ"));
    EXPECT_EQ(field("EditQRG")->text(), QStringLiteral("14000"));
    EXPECT_TRUE(FLdigi::FldigiCommand.isEmpty());
}

TEST_F(BandMapTuning, AClickDuringATuningsWaitSupersedesIt) {
    WinBandMap& m = master();
    struct Case {
        int type;
        int secondAfterMs; // when the second click comes, after the first command arrived
        QList<Expect> frames;
    };
    const QList<Case> cases{
        // The first spot's mode never follows; the second click's first command keeps the first
        // tuning's closing 60 ms (passed already after 300, the rest of it after 30), its others
        // their own pauses.
        {14, 300, {{"FA00014025000;", 0}, {"FA00014200000;", 60}, {"MD2;", 750}}},
        {1, 30, {{"MD3;FS1;", 0}, {"MD2;FS0;", 60}, {"FA00014200000;", 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        FakeKenwood radio(c.type == 14 ? FakeKenwood::Elecraft : FakeKenwood::Kenwood);
        ASSERT_TRUE(RigOnPty::attach(*w, 1, radio, c.type));
        PauseLog pauses({&radio.pty()});
        press(m.CanMap, on(named(m.dx.entries(), "IK2JET"), m.PicturesTop()));
        ASSERT_TRUE(RigOnPty::runUntil([&] { return !RigOnPty::received(radio).isEmpty(); }, 3000));
        form("IK2JET", "14025.0", "CW");
        RigOnPty::settle(c.secondAfterMs);
        press(m.CanMap, on(named(m.dx.entries(), "K1ABC"), m.PicturesTop()));
        RigOnPty::expectCommands(radio, &pauses, c.frames, 900);
        form("K1ABC", "14200.0", "SSB");
        EXPECT_EQ(radio.frequency, 14200000);
        EXPECT_EQ(radio.mode, QStringLiteral("USB"));
        RigOnPty::port(1)->close();
    }
}

TEST_F(BandMapTuning, AClickDuringASpotListPicksWaitSupersedesItToo) {
    WinBandMap& m = master();
    FakeKenwood k3(FakeKenwood::Elecraft);
    ASSERT_TRUE(RigOnPty::attach(*w, 1, k3, 14));
    SpotRow row;
    row.cells[1] = QStringLiteral("14025.0");
    row.cells[2] = QStringLiteral("CW");
    row.cells[3] = QStringLiteral("DL1XYZ");
    PauseLog pauses({&k3.pty()});
    SpotTuning::PickSpot(row);
    ASSERT_TRUE(RigOnPty::runUntil([&] { return !RigOnPty::received(k3).isEmpty(); }, 3000));
    RigOnPty::settle(200);
    press(m.CanMap, on(named(m.dx.entries(), "K1ABC"), m.PicturesTop()));
    // The click's first command after the pick's closing 60 ms (passed by then).
    RigOnPty::expectCommands(k3, &pauses, {{"FA00014025000;", 0}, {"FA00014200000;", 60}, {"MD2;", 750}}, 900);
    EXPECT_EQ(k3.mode, QStringLiteral("USB"));
    form("K1ABC", "14200.0", "SSB");
}
