// A picked spot tuning a radio on a pseudo-terminal: the bytes the radio receives, in order, with at
// least the pauses between them, for the K3's order and every other rig type's, the mode table, a
// hidden main window, and two quick picks.
#include "logbook/cluster/SpotTuning.h"

#include "common/platform/Resets.h"
#include "common/records/DXCC.h"
#include "logbook/app/App.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/cluster/tests/RigOnPty.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/rig/TRCVR.h"
#include "testing/TestSession.h"
#include "testing/TickGapWatch.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using RigOnPty::Expect;
using RigOnPty::hex;

namespace {

class SpotTuningPty : public RigOnPty::MainWindowTest {
protected:
    void SetUp() override {
        RigOnPty::MainWindowTest::SetUp();
        // The data modes the K3s are set to for RTTY and PSK.
        TRCVR::K3_RTTY_DataMode_1 = TRCVR::K3_RTTY_DataMode_2 = 2;
        TRCVR::K3_RTTY_DataSubMode_1 = TRCVR::K3_RTTY_DataSubMode_2 = 1;
        TRCVR::K3_PSK_DataMode_1 = TRCVR::K3_PSK_DataMode_2 = 2;
        TRCVR::K3_PSK_DataSubMode_1 = TRCVR::K3_PSK_DataSubMode_2 = 1;
    }
    void TearDown() override {
        TRCVR::K3_RTTY_DataMode_1 = TRCVR::K3_RTTY_DataMode_2 = 0;
        TRCVR::K3_RTTY_DataSubMode_1 = TRCVR::K3_RTTY_DataSubMode_2 = 0;
        TRCVR::K3_PSK_DataMode_1 = TRCVR::K3_PSK_DataMode_2 = 0;
        TRCVR::K3_PSK_DataSubMode_1 = TRCVR::K3_PSK_DataSubMode_2 = 0;
        RigOnPty::MainWindowTest::TearDown();
    }
    static SpotRow row(const QString& qrg, const QString& mode, const QString& call) {
        SpotRow r;
        r.cells[1] = qrg;
        r.cells[2] = mode;
        r.cells[3] = call;
        r.cells[4] = QStringLiteral("CQ up 5 loud");
        return r;
    }
};

std::unique_ptr<FakeRadio> radioFor(int type) {
    if (type == 14) return std::make_unique<FakeKenwood>(FakeKenwood::Elecraft);
    if (type == 1) return std::make_unique<FakeKenwood>(FakeKenwood::Kenwood);
    auto icom = std::make_unique<FakeIcom>();
    icom->address = 0x66; // type 3
    icom->transceive = false;
    return icom;
}

// Icom type 3 (address 66): set mode, set frequency, read the frequency back.
QByteArray icomMode(const char* code) {
    return hex("FEFE66E006") + hex(code) + hex("FD");
}
QList<Expect> icomTune(const char* bcd, int afterMode) {
    return {{hex("FEFE66E005") + hex(bcd) + hex("FD"), afterMode}, {hex("FEFE66E003FD"), 20}};
}

} // namespace

TEST_F(SpotTuningPty, EveryRigTypeGetsItsCommandsInOrderWithThePausesAndTheModeTable) {
    struct Case {
        int trx, type;
        const char *qrg, *mode, *formMode;
        QList<Expect> frames;
    };
    const QList<Case> cases{
        // The K3: frequency first, the mode 750 ms later.
        {1, 14, "14200.0", "Phone", "SSB", {{"FA00014200000;", 0}, {"MD2;", 750}}},
        {1, 14, "7050.0", "Phone", "SSB", {{"FA00007050000;", 0}, {"MD1;", 750}}},
        {2, 14, "14080", "Digi", "RTTY", {{"FA00014080000;", 0}, {"MD6;DT1;", 750}}},
        {1, 14, "14070.5", "PSK", "PSK31", {{"FA00014070500;", 0}, {"MD6;DT3;", 750}}},
        {2, 14, "14025", "CW", "CW", {{"FA00014025000;", 0}, {"MD3;", 750}}},
        // Every other type: the mode first, the frequency 100 ms later.
        {1, 3, "7050", "phone", "SSB", QList<Expect>{{icomMode("00"), 0}} + icomTune("0000050700", 100)},
        {2, 3, "14200", "Phone", "SSB", QList<Expect>{{icomMode("01"), 0}} + icomTune("0000201400", 100)},
        {1, 3, "14080", "digi", "RTTY", QList<Expect>{{icomMode("04"), 0}} + icomTune("0000081400", 100)},
        {2, 1, "14025.0", "CW", "CW", {{"MD3;FS1;", 0}, {"FA00014025000;", 100}}},
        {1, 1, "7150", "Phone", "SSB", {{"MD1;FS0;", 0}, {"FA00007150000;", 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1 on transceiver %2: %3 %4").arg(c.type).arg(c.trx).arg(c.qrg, c.mode).toStdString());
        std::unique_ptr<FakeRadio> radio = radioFor(c.type);
        ASSERT_TRUE(RigOnPty::attach(*w, c.trx, *radio, c.type));
        // The other transceiver's type must not count.
        (c.trx == 1 ? TRCVR::TRXType2 : TRCVR::TRXType) = c.type == 14 ? 3 : 14;
        PauseLog pauses({&radio->pty()});
        SpotTuning::PickSpot(row(QString::fromLatin1(c.qrg), QString::fromLatin1(c.mode), QStringLiteral("K1ABC")));
        // The pauses run on timers: the call returns with the first command out and the second not.
        radio->pty().drain();
        EXPECT_EQ(RigOnPty::printable(RigOnPty::received(*radio)).toStdString(),
                  RigOnPty::printable(c.frames.first().bytes).toStdString());
        // The loop keeps turning through the pauses (replies and clicks are served meanwhile): the
        // timer ticks while commands are still to come, where a pause slept on the window's thread
        // would let through one tick at most. The 750 ms pause leaves room for several.
        qsizetype total = 0;
        int pausesMs = 0;
        for (const Expect& e : c.frames) {
            total += e.bytes.size();
            pausesMs += e.afterMs;
        }
        TickGapWatch loop(20);
        loop.start([&] { return RigOnPty::received(*radio).size() < total; });
        RigOnPty::expectCommands(*radio, &pauses, c.frames);
        loop.stop();
        EXPECT_GE(loop.ticks(), pausesMs >= 750 ? 3 : 1) << "the loop stood still through the pauses";
        std::printf("ticks while commands were due %d, longest gap %lld ms\n", loop.ticks(), loop.longestGapMs());
        EXPECT_EQ(field("EditMode")->text(), QString::fromLatin1(c.formMode));
        EXPECT_EQ(field("EditCall")->text(), QStringLiteral("K1ABC"));
        RigOnPty::port(c.trx)->close();
    }
}

TEST_F(SpotTuningPty, NothingReachesTheRadioAtOrBelow100kHzOrWithNoTransceiverActive) {
    FakeKenwood k3(FakeKenwood::Elecraft);
    ASSERT_TRUE(RigOnPty::attach(*w, 1, k3, 14));
    for (const char* qrg : {"", "100", "  50.0", "x"})
        SpotTuning::PickSpot(row(QString::fromLatin1(qrg), QStringLiteral("CW"), QStringLiteral("K1ABC")));
    RigOnPty::trxButton(*w, 1)->setChecked(false);
    SpotTuning::PickSpot(row(QStringLiteral("14025"), QStringLiteral("CW"), QStringLiteral("K2ABC")));
    RigOnPty::expectCommands(k3, nullptr, {}, 900);
    // The form is filled all the same.
    EXPECT_EQ(field("EditCall")->text(), QStringLiteral("K2ABC"));
    EXPECT_EQ(field("EditQRG")->text(), QStringLiteral("14025"));
}

TEST_F(SpotTuningPty, AHiddenMainWindowIsLeftAloneAndTheRigStillTuned) {
    FakeKenwood k3(FakeKenwood::Elecraft);
    ASSERT_TRUE(RigOnPty::attach(*w, 1, k3, 14));
    field("EditCall")->setText(QStringLiteral("DL1XYZ"));
    field("EditNote")->setText(QStringLiteral("my note"));
    field("EditMode")->setText(QStringLiteral("CW"));
    w->hide();
    app->WinMainIsHidden = true;
    PauseLog pauses({&k3.pty()});
    SpotTuning::PickSpot(row(QStringLiteral("14200.0"), QStringLiteral("Phone"), QStringLiteral("JA1XYZ.")));
    RigOnPty::expectCommands(k3, &pauses, {{"FA00014200000;", 0}, {"MD2;", 750}});
    EXPECT_EQ(field("EditCall")->text(), QStringLiteral("DL1XYZ"));
    EXPECT_EQ(field("EditNote")->text(), QStringLiteral("my note"));
    // The form's frequency and mode follow the radio, as they follow its reports.
    EXPECT_EQ(field("EditMode")->text(), QStringLiteral("SSB"));
    EXPECT_EQ(field("EditQRG")->text(), QStringLiteral("14200.0"));
    EXPECT_TRUE(FLdigi::FldigiCommand.isEmpty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(k3.frequency, 14200000);
    EXPECT_EQ(k3.mode, QStringLiteral("USB"));
}

TEST_F(SpotTuningPty, TwoQuickPicksEndOnTheSecondAlone) {
    struct Case {
        int type;
        QList<Expect> frames;
    };
    const QList<Case> cases{
        // The first pick's mode never follows its frequency; the second's frequency keeps 60 ms.
        {14, {{"FA00014025000;", 0}, {"FA00007150000;", 60}, {"MD1;", 750}}},
        // The first pick's frequency never follows its mode.
        {1, {{"MD3;FS1;", 0}, {"MD1;FS0;", 60}, {"FA00007150000;", 100}}},
        {3, QList<Expect>{{icomMode("03"), 0}, {icomMode("00"), 60}} + icomTune("0000150700", 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<FakeRadio> radio = radioFor(c.type);
        ASSERT_TRUE(RigOnPty::attach(*w, 1, *radio, c.type));
        PauseLog pauses({&radio->pty()});
        SpotTuning::PickSpot(row(QStringLiteral("14025"), QStringLiteral("CW"), QStringLiteral("K1ABC")));
        ASSERT_TRUE(RigOnPty::runUntil([&] { return !RigOnPty::received(*radio).isEmpty(); }, 3000));
        SpotTuning::PickSpot(row(QStringLiteral("7150"), QStringLiteral("Phone"), QStringLiteral("K2ABC")));
        RigOnPty::expectCommands(*radio, &pauses, c.frames, 900);
        EXPECT_EQ(radio->frequency, 7150000);
        EXPECT_EQ(radio->mode, QStringLiteral("LSB"));
        EXPECT_EQ(field("EditCall")->text(), QStringLiteral("K2ABC"));
        RigOnPty::port(1)->close();
    }
}

TEST_F(SpotTuningPty, TheSecondCommandGoesToTheTransceiverWhoseTypeWasTestedThoughTheButtonsChange) {
    FakeKenwood k3(FakeKenwood::Elecraft), kenwood(FakeKenwood::Kenwood);
    ASSERT_TRUE(RigOnPty::attach(*w, 2, kenwood, 1));
    ASSERT_TRUE(RigOnPty::attach(*w, 1, k3, 14));
    PauseLog pauses({&k3.pty()});
    SpotTuning::PickSpot(row(QStringLiteral("14200"), QStringLiteral("Phone"), QStringLiteral("K1ABC")));
    ASSERT_TRUE(RigOnPty::runUntil([&] { return !RigOnPty::received(k3).isEmpty(); }, 3000));
    // The operator switches to transceiver 2 while the K3 waits for its mode.
    RigOnPty::trxButton(*w, 1)->setChecked(false);
    RigOnPty::trxButton(*w, 2)->setChecked(true);
    RigOnPty::expectCommands(k3, &pauses, {{"FA00014200000;", 0}, {"MD2;", 750}}, 900);
    RigOnPty::expectCommands(kenwood, nullptr, {}, 0);
}
