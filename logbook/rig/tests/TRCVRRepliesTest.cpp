// What the transceivers' replies do in the main window (form, labels, fldigi's queue, the other
// transceiver, the K3 panel), and tuning through each transceiver's command queue, against radios
// on pseudo-terminals.
#include "logbook/operating/FLdigi.h"
#include "logbook/rig/K3PanelModel.h"
#include "logbook/rig/TrxCommandQueue.h"
#include "logbook/rig/tests/ElecraftIfReply.h"
#include "logbook/rig/tests/RigPortsTest.h"

#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QUdpSocket>

class TRCVRRepliesTest : public RigPortsTest {
protected:
    // Transceiver 1 alone, or both configured with one of them active.
    void configure(bool second, int active = 1) {
        BevelTRX1->show();
        second ? BevelTRX2->show() : BevelTRX2->hide();
        BevelTRX1->setChecked(active == 1);
        BevelTRX2->setChecked(active == 2);
    }
    void TearDown() override {
        FLdigi::SendTrxData = false;
        FLdigi::FldigiCommand.clear();
        TRCVR::Synch1To2 = TRCVR::Synch2To1 = TRCVR::IgnoreSSB1 = false;
        RigPortsTest::TearDown();
    }
};

TEST_F(TRCVRRepliesTest, ARadioAnsweringInPiecesUpdatesTheFormOncePerReply) {
    FakeKenwood radio(FakeKenwood::Kenwood);
    radio.pieceBytes = 3;
    attach(1, radio.pty(), 21);
    configure(false);
    QSignalSpy qrgChanges(EditQRG, &QLineEdit::textChanged);
    QSignalSpy modeChanges(EditMode, &QLineEdit::textChanged);
    radio.sendInPieces("FA00007010000;MD3;FA00007010000;");
    ASSERT_TRUE(runUntil([&] { return asked("TRCVR.SetLogFromIF ").size() == 3; }, 5000));
    EXPECT_EQ(EditQRG->text(), "7010.0");
    EXPECT_EQ(EditMode->text(), "CW");
    EXPECT_EQ(qrgChanges.size(), 1);
    EXPECT_EQ(modeChanges.size(), 1);

    // An Icom is tuned and asked its frequency back after the pause: the form shows where it was
    // sent at once, and the answer, the same frequency, changes it no more.
    FakeIcom icom;
    icom.address = 0x58;
    icom.pieceBytes = 2;
    attach(1, icom.pty(), 2);
    trcvr.clear();
    TRCVR::SetVFOA(14025.5);
    EXPECT_EQ(EditQRG->text(), "14025.5");
    ASSERT_TRUE(
        runUntil([&] { return icom.frames().size() >= 2 && !asked("TRCVR.SetLogFromIF ").isEmpty(); }, 5000))
        << "the read request sent and a reply taken";
    EXPECT_EQ(EditQRG->text(), "14025.5");
    EXPECT_EQ(icom.frames().first(), hex("FEFE58E0050055021400FD"));
    EXPECT_EQ(icom.frames().value(1), hex("FEFE58E003FD"));
    EXPECT_EQ(qrgChanges.size(), 2);
}

TEST_F(TRCVRRepliesTest, TheNewestFrequencyAndModeWaitForFldigiBehindTheOtherCommands) {
    TRCVR::TRXType = 21;
    configure(false);
    FLdigi::SendTrxData = true;
    FLdigi::FldigiCommand = {"SetQRG,1", "SetCallsign,DL1ABC", "SetQRG,2", "SetMode,CW"};
    TRCVR::SetLogFromIF("FA00007002000;");
    EXPECT_EQ(FLdigi::FldigiCommand, (QStringList{"SetCallsign,DL1ABC", "SetMode,CW", "SetQRG,7002000"}));
    TRCVR::SetLogFromIF("MD2;");
    EXPECT_EQ(FLdigi::FldigiCommand, (QStringList{"SetCallsign,DL1ABC", "SetQRG,7002000", "SetMode,USB"}));
    EXPECT_EQ(TRCVR::DataSideBand1, "USBC");
    // While a logged QSO is edited, fldigi still hears; the form does not change.
    MainWindowKit::SetQSOedit(*main, true);
    TRCVR::SetLogFromIF("FA00014074000;");
    EXPECT_EQ(FLdigi::FldigiCommand.last(), "SetQRG,14074000");
    EXPECT_EQ(EditQRG->text(), "7002.0");
    MainWindowKit::SetQSOedit(*main, false);
    // With transceiver data off, nothing is queued.
    FLdigi::SendTrxData = false;
    FLdigi::FldigiCommand.clear();
    TRCVR::SetLogFromIF("FA00003573000;");
    EXPECT_TRUE(FLdigi::FldigiCommand.isEmpty());
    EXPECT_EQ(EditQRG->text(), "3573.0");
}

TEST_F(TRCVRRepliesTest, TheFormsModeRulesAndTheClearingAfterAMove) {
    TRCVR::TRXType = 21;
    configure(false);
    EditMode->setText("PSK63");
    TRCVR::SetLogFromIF(ElecraftIfReply("00014070000", '0', '9')); // the same IF layout, mode digit 9
    EXPECT_EQ(EditMode->text(), "RTTY");
    TRCVR::TRXType = 2;
    EditMode->setText("PSK63");
    TRCVR::SetLogFromIF(hex("0412"));
    EXPECT_EQ(EditMode->text(), "PSK63");
    TRCVR::IgnoreSSB1 = true;
    EditMode->setText("JT65");
    TRCVR::SetLogFromIF(hex("0401"));
    EXPECT_EQ(EditMode->text(), "JT65");
    TRCVR::IgnoreSSB1 = false;
    TRCVR::SetLogFromIF(hex("0401"));
    EXPECT_EQ(EditMode->text(), "SSB");

    // Clear after QSY: more than 5 kHz from where the call was typed.
    bar->setChecked("Menu_Log_ClearAfterQSY", true);
    TRCVR::TRXType = 21;
    TRCVR::SetLogFromIF("FA00014074000;");
    EditCall->setText("DL1ABC");
    auto* sinceCallChange = MainWindowKit::Control<QTimer>(*main, "TimerGetFrequency");
    sinceCallChange->stop();
    MainWindowKit::SetQrgAtLastCallChange(*main, 14074);
    TRCVR::SetLogFromIF("FA00014079000;");
    EXPECT_EQ(EditCall->text(), "DL1ABC");
    TRCVR::SetLogFromIF("FA00014079100;");
    EXPECT_EQ(EditCall->text(), "");
    // Within the second after a call was typed, nothing is cleared.
    EditCall->setText("DL1ABC");
    sinceCallChange->start();
    TRCVR::SetLogFromIF("FA00014200000;");
    EXPECT_EQ(EditCall->text(), "DL1ABC");
    bar->setChecked("Menu_Log_ClearAfterQSY", false);
}

TEST_F(TRCVRRepliesTest, TheInactiveTransceiverFillsItsLabelsAndCanTakeOver) {
    TRCVR::TRXType = 21;
    TRCVR::TRXType2 = 21;
    configure(true, 2);
    EditQRG->setText("7074.0");
    EditMode->setText("RTTY");
    TRCVR::SetLogFromIF("FA00014025000;");
    EXPECT_EQ(StaticTRX2QRG->text(), "14025.0 kHz");
    EXPECT_EQ(EditQRG->text(), "7074.0");
    // Transceiver 2's own reply goes to the form; to the labels and qrg2 once it is not active.
    TRCVR::SetLogFromIF2("FA00007075000;");
    EXPECT_EQ(EditQRG->text(), "7075.0");
    configure(true, 1);
    TRCVR::SetLogFromIF2("FA00007076000;");
    EXPECT_EQ(StaticTRX2QRG->text(), "7076.0 kHz");
    EXPECT_EQ(w->qrg2, "7076.0");
    EXPECT_DOUBLE_EQ(w->TrxQRG2, 7076.0);

    bar->setChecked("TransceiverAutoToggleTRX", true);
    // The same value again changes no label: nothing switches.
    TRCVR::SetLogFromIF2("FA00007076000;");
    EXPECT_TRUE(BevelTRX1->isChecked());
    TRCVR::SetLogFromIF2("MD1;");
    EXPECT_TRUE(BevelTRX2->isChecked());
    EXPECT_FALSE(BevelTRX1->isChecked());
    EXPECT_EQ(EditQRG->text(), "7076.0");
    EXPECT_EQ(EditMode->text(), "SSB");
    bar->setChecked("TransceiverAutoToggleTRX", false);

    // Transceiver 1 not configured: transceiver 2 is active whatever its button shows.
    BevelTRX1->hide();
    BevelTRX2->setChecked(false);
    TRCVR::SetLogFromIF2("FA00007080000;");
    EXPECT_EQ(EditQRG->text(), "7080.0");
}

TEST_F(TRCVRRepliesTest, TransceiverTwoFollowsTransceiverOneByName) {
    PtyPair pty2;
    attach(2, pty2, 21);
    TRCVR::TRXType = 21;
    configure(true, 1);
    StaticTRX2QRG->setText("7074.0 kHz");
    StaticTRX2Mode->setText("CW");
    TRCVR::SetLogFromIF("FA00014074000;");
    EXPECT_TRUE(asked("TRCVR.SetVFOAOn").isEmpty()); // not synchronised
    TRCVR::Synch1To2 = true;
    TRCVR::SetLogFromIF("FA00014074000;");
    TRCVR::SetLogFromIF("MD1;");
    EXPECT_EQ(asked("TRCVR.SetVFOAOn"), QStringList{"TRCVR.SetVFOAOn 2 14074"});
    EXPECT_EQ(asked("TRCVR.SetModeOn"), QStringList{"TRCVR.SetModeOn 2 USB"});
    ASSERT_TRUE(runUntil([&] { return pty2.buffered().contains("FA00014074000;"); }, 3000));
    // The buttons were never touched.
    EXPECT_TRUE(BevelTRX1->isChecked());
    EXPECT_FALSE(BevelTRX2->isChecked());
    // RTTY is not mirrored; the label already shows the frequency: nothing is sent again.
    trcvr.clear();
    StaticTRX2QRG->setText("14074.0 kHz");
    TRCVR::SetLogFromIF("MD6;");
    TRCVR::SetLogFromIF("FA00014074000;");
    EXPECT_TRUE(asked("TRCVR.SetVFOAOn").isEmpty());
    EXPECT_TRUE(asked("TRCVR.SetModeOn").isEmpty());

    // A K3 on transceiver 1 tells an SdrDx program on transceiver 2 whether it transmits.
    ASSERT_TRUE(openK3Panel());
    QUdpSocket program;
    ASSERT_TRUE(program.bind(QHostAddress::LocalHost, 0));
    TRCVR::TRXType = 14;
    TRCVR::TRXType2 = 23;
    TRCVR::SdrDxUsesTCP2 = false;
    TRCVR::SdrDxAddress2 = "127.0.0.1";
    TRCVR::TxPort2 = program.localPort();
    TRCVR::SetLogFromIF(ElecraftIfReply("00014074000", '1', '2'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.hasPendingDatagrams(); }, 3000));
    EXPECT_EQ(program.receiveDatagram().data(), QByteArray("xmit:1", 7));
}

TEST_F(TRCVRRepliesTest, TuningReachesTheChosenTransceiverOnly) {
    PtyPair pty1, pty2;
    attach(1, pty1, 21);
    attach(2, pty2, 12);
    configure(true, 2);
    TRCVR::SetVFOA(14025.5);
    ASSERT_TRUE(runUntil([&] { return pty2.buffered().contains("FA14025500;"); }, 3000));
    configure(true, 1);
    BevelTRX2->setChecked(true); // both down: transceiver 1
    TRCVR::SetVFOA(7010);
    ASSERT_TRUE(runUntil([&] { return pty1.buffered().contains("FA00007010000;"); }, 3000));
    BevelTRX1->setChecked(false);
    BevelTRX2->setChecked(false);
    TRCVR::SetVFOA(7020);
    // Outside every band too: a receiver tunes WWV on 5 MHz.
    configure(true, 1);
    TRCVR::SetVFOA(5000);
    TRCVR::SetVFOA(7030);
    ASSERT_TRUE(runUntil([&] { return pty1.buffered().contains("FA00007030000;"); }, 3000));
    EXPECT_FALSE(pty1.buffered().contains("FA00007020000;"));
    EXPECT_FALSE(pty2.buffered().contains("FA00007020000;"));
    EXPECT_TRUE(pty1.buffered().contains("FA00005000000;"));
}

// 10 MHz typed into the call field, outside the band plan: the radio is tuned there, and the
// form's mode stays as the radio has it (a QSO saved then keeps its mode).
TEST_F(TRCVRRepliesTest, AFrequencyOutsideTheBandPlanTypedIntoTheCallFieldTunesAndKeepsTheMode) {
    PtyPair pty;
    attach(1, pty, 21);
    configure(false);
    EditMode->setText("CW");
    EditCall->setFocus();
    QTest::keyClicks(EditCall, "10000");
    QTest::keyClick(EditCall, Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return pty.buffered().contains("FA00010000000;"); }, 3000));
    EXPECT_EQ(EditMode->text(), "CW");
    EXPECT_FALSE(pty.buffered().contains("MD"));
}

TEST_F(TRCVRRepliesTest, CommandsToOneTransceiverNeverInterleave) {
    FakeIcom radio;
    radio.address = 0x04;
    radio.silent = true;
    attach(1, radio.pty(), 16);
    configure(false);
    TRCVR::SetVFOA(14025.5);
    TRCVR::SetVFOA(7010);
    ASSERT_TRUE(radio.waitForFrames(4, 5000));
    EXPECT_EQ(radio.frames(), (QList<QByteArray>{hex("FEFE04E00500550214FD"), hex("FEFE04E003FD"),
                                                 hex("FEFE04E00500000107FD"), hex("FEFE04E003FD")}));
    EXPECT_TRUE(QTest::qWaitFor([] { return !TRCVR::CommandQueue(1).busy(); }, 3000));
}

// Each Icom type is tuned with as many frequency bytes as its replies carry, and reads the radio's
// answer of that length: a radio refuses a command of another length.
TEST_F(TRCVRRepliesTest, IcomTypesAreTunedWithTheFrameLengthTheirRadiosTake) {
    struct Case {
        int type;
        quint8 address;
        int bytes;
    };
    for (const Case c : {Case{24, 0x2C, 5}, Case{16, 0x04, 4}, Case{17, 0x1C, 5}, Case{2, 0x58, 5}}) {
        FakeIcom radio;
        radio.address = c.address;
        radio.frequencyBytes = c.bytes;
        radio.transceive = false;
        attach(1, radio.pty(), c.type);
        configure(false);
        EditQRG->clear();
        TRCVR::SetVFOA(14025);
        EXPECT_TRUE(QTest::qWaitFor([&] { return radio.frequency == 14025000; }, 3000)) << c.type;
        // The read-back's answer carries the same number of bytes, and the form shows it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return EditQRG->text() == "14025.0"; }, 3000)) << c.type;
        EXPECT_TRUE(QTest::qWaitFor([] { return !TRCVR::CommandQueue(1).busy(); }, 3000));
        w->tx->close();
    }
}

TEST_F(TRCVRRepliesTest, AnElecraftIfReplyKeepsTheOpenPanelAndSendsTheMacroOnce) {
    PtyPair pty;
    attach(1, pty, 14);
    configure(false);
    TRCVR::K3isConnected = true;
    TRCVR::K3CurrentXmode = 1;
    TRCVR::K3Panel().TxModeMacro = {"", "MC1;", "MC2;", "MC3;"};
    // Closed panel: the form only.
    TRCVR::SetLogFromIF(ElecraftIfReply("00014200000", '0', '2'));
    EXPECT_EQ(EditQRG->text(), "14200.0");
    EXPECT_EQ(TRCVR::K3Panel().text("StaticVFOA"), "14.195.000");
    // The panel opened with its cross-mode macros stored; its opening questions reach the port,
    // which does not answer.
    writePrefs([](plistDict& d) {
        for (int n = 1; n <= 3; ++n)
            d.SetString(QStringLiteral("K3xModeMcr_%1").arg(n), QStringLiteral("MC%1;").arg(n));
    });
    ASSERT_TRUE(openK3Panel());
    QElapsedTimer since;
    since.start();
    TRCVR::SetLogFromIF(ElecraftIfReply("00014200000", '0', '2'));
    TRCVR::SetLogFromIF(ElecraftIfReply("00014200000", '0', '2'));
    const K3PanelModel& p = TRCVR::K3Panel();
    EXPECT_EQ(p.text("StaticVFOA"), "14200.000");
    EXPECT_EQ(p.text("StaticModeA"), "USB");
    EXPECT_EQ(p.text("StaticSubDataA"), "");
    EXPECT_FALSE(p.visible("StaticTXon"));
    EXPECT_TRUE(p.pressed("BevelBand5"));
    EXPECT_EQ(TRCVR::K3CurrentXmode, 3);
    ASSERT_TRUE(runUntil([&] { return pty.buffered().contains("MC3;"); }, 3000));
    EXPECT_GE(since.elapsed(), 1000);
    QTest::qWait(50);
    EXPECT_EQ(pty.buffered().count("MC3;"), 1);

    // Split with VFO B beside it.
    TRCVR::K3Panel().setText("StaticVFOB", "14026.500");
    TRCVR::SetLogFromIF(ElecraftIfReply("00014025000", '0', '2', '1'));
    EXPECT_EQ(p.text("StaticSplit"), "Split: +1.5");
    EXPECT_TRUE(p.pressed("BevelSplit"));
    EXPECT_TRUE(p.pressed("BevelBand5"));
    TRCVR::K3Panel().setText("StaticVFOB", "14125.000");
    TRCVR::SetLogFromIF(ElecraftIfReply("00014025000", '1', '2', '1'));
    EXPECT_EQ(p.text("StaticSplit"), "Split: >100");
    EXPECT_TRUE(p.visible("StaticTXon"));
    TRCVR::SetLogFromIF(ElecraftIfReply("00007025000", '0', '6', '0', '2'));
    EXPECT_EQ(p.text("StaticSplit"), "");
    EXPECT_EQ(p.text("StaticModeA"), "Data");
    EXPECT_EQ(p.text("StaticSubDataA"), "FSK D");
    EXPECT_TRUE(p.pressed("BevelBand3"));
    EXPECT_FALSE(p.pressed("BevelBand5"));
    EXPECT_TRUE(TRCVR::K3DataMode);
    EXPECT_EQ(EditMode->text(), "RTTY");
}

TEST_F(TRCVRRepliesTest, AnSdrDxLogCommandSavesWithTheMessagesFrequency) {
    TRCVR::TRXType = 23;
    configure(false);
    QStringList savedAt;
    auto* save = MainWindowKit::Control<QPushButton>(*main, "PushSaveQSO");
    auto* editLabel = MainWindowKit::Control<QLabel>(*main, "StaticEdit");
    QObject::connect(save, &QPushButton::clicked, main.get(), [&] { savedAt << EditQRG->text(); });
    editLabel->setText("Logging Mode");
    TRCVR::SetLogFromIF("freq:7074000 log:");
    TRCVR::SetLogFromIF("catalog:1");
    editLabel->setText("Edit mode");
    TRCVR::SetLogFromIF("log:");
    EXPECT_EQ(savedAt, QStringList{"7074.0"});
}

TEST_F(TRCVRRepliesTest, ATuningCallKeepsItsTransceiverWhenTheButtonsChangeInItsPause) {
    PtyPair pty1, pty2;
    attach(1, pty1, 16);
    attach(2, pty2, 16);
    configure(true, 2);
    TRCVR::SetVFOA(14025.5);
    // The operator takes transceiver 1 during the 200 ms pause.
    configure(true, 1);
    ASSERT_TRUE(pty2.waitForContains(hex("FEFE04E003FD"), 3000));
    EXPECT_EQ(pty2.buffered(), hex("FEFE04E00500550214FD") + hex("FEFE04E003FD"));
    QTest::qWait(50);
    EXPECT_TRUE(pty1.buffered().isEmpty());
}
