// The transceiver ports of the main window: set-up from the settings, the write path directly and
// through the keyer router, the active transceiver, framing of what a radio on a pseudo-terminal
// answers, the polls and an adapter that is unplugged.
#include "logbook/rig/tests/RigPortsTest.h"

#include "logbook/rig/tests/KenwoodOnTransceiver1.h"

#include "logbook/rig/ReplyFramer.h"

#include <QSerialPort>
#include <QSerialPortInfo>

namespace {

QStringList noMessages() {
    return {};
}

} // namespace

TEST_F(RigPortsTest, WithoutSettingsBothTransceiversAreOffAndNothingIsShown) {
    w->TXPortInit();
    w->TXPortInit2();
    EXPECT_EQ(TRCVR::TRXType, 0);
    EXPECT_EQ(TRCVR::TRXType2, 0);
    EXPECT_TRUE(BevelTRX1->isHidden());
    EXPECT_TRUE(BevelTRX2->isHidden());
    EXPECT_TRUE(StaticTRX2QRG->isHidden());
    EXPECT_TRUE(StaticTRX2Mode->isHidden());
    EXPECT_EQ(notes->messages, noMessages());
    EXPECT_EQ(notes->beeps, 0);
}

TEST_F(RigPortsTest, ARadioOnItsPortIsOpenedWithTheSettingsAndItsRepliesAreFramedWhereverTheyAreCut) {
    FakeKenwood radio(FakeKenwood::Kenwood);
    FakeKenwood second(FakeKenwood::Kenwood);
    second.frequency = 7010500;
    writePrefs([&](plistDict& d) {
        d.SetString("TRCVRPortName", radio.slavePath());
        d.SetInteger("TRCVRType", 21);
        d.SetString("TRCVRPortName2", second.slavePath());
        d.SetInteger("TRCVRType2", 1);
        d.SetInteger("TRCVRBaud2", 10);
        d.SetBoolean("TRCVRDTR2", true); // a pseudo-terminal has no modem lines: no failure
    });
    w->TXPortInit();
    EXPECT_TRUE(w->tx->isOpen());
    EXPECT_EQ(w->tx->baudRate(), 9600);
    EXPECT_EQ(w->tx->dataBits(), QSerialPort::Data8);
    EXPECT_EQ(w->tx->parity(), QSerialPort::NoParity);
    EXPECT_EQ(w->tx->stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(TRCVR::TRXType, 21);
    EXPECT_FALSE(BevelTRX1->isHidden());
    EXPECT_TRUE(BevelTRX1->isChecked());
    // The session starts after the port had a moment.
    EXPECT_TRUE(radio.frames().isEmpty());
    ASSERT_TRUE(radio.waitForFrames(2));
    EXPECT_EQ(radio.frames(), (QList<QByteArray>{"IF;", "AI2;"}));

    w->TXPortInit2();
    EXPECT_TRUE(w->tx2->isOpen());
    EXPECT_EQ(w->tx2->baudRate(), 19200);
    ASSERT_TRUE(second.waitForFrames(1));
    EXPECT_EQ(second.frames(), QList<QByteArray>{"AI1;"});
    QTest::qWait(50);
    trcvr.clear(); // the start's own answers
    EXPECT_TRUE(BevelTRX2->isChecked());
    EXPECT_FALSE(BevelTRX1->isChecked());
    EXPECT_FALSE(StaticTRX2QRG->isHidden());
    EXPECT_FALSE(StaticTRX2Mode->isHidden());
    EXPECT_EQ(notes->messages, noMessages());

    // Commands reach each radio; their answers come back whole, in order.
    w->TRXWrite("FA;");
    w->TRXWrite2("IF;FA;");
    ASSERT_TRUE(waitAsked("TRCVR.SetLogFromIF "));
    ASSERT_TRUE(waitAsked("TRCVR.SetLogFromIF2 "));
    EXPECT_EQ(
        asked("TRCVR.SetLogFromIF "),
        QStringList{"TRCVR.SetLogFromIF " + QString::fromLatin1(QByteArray("FA00014070000;").toHex(' '))});
    // A TS-570 passes only its IF reply.
    QTest::qWait(50);
    EXPECT_EQ(
        asked("TRCVR.SetLogFromIF2 "),
        QStringList{"TRCVR.SetLogFromIF2 " + QString::fromLatin1(second.informationReply().toHex(' '))});

    // Replies the radio sends in two pieces, cut at every offset, are each one reply.
    const QByteArray replies = "FA00014025000;" + radio.informationReply();
    for (qsizetype cut = 1; cut < replies.size(); ++cut) {
        trcvr.clear();
        ASSERT_TRUE(radio.send(replies.left(cut)));
        // The first piece is read before the second is sent: two arrivals.
        const qsizetype held = cut < 14 ? cut : cut - 14;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return w->serin.size() == held && asked("TRCVR.SetLogFromIF ").size() == (cut < 14 ? 0 : 1);
            },
            5000))
            << cut;
        ASSERT_TRUE(radio.send(replies.mid(cut)));
        ASSERT_TRUE(waitAsked("TRCVR.SetLogFromIF ", 2)) << cut;
        EXPECT_EQ(
            asked("TRCVR.SetLogFromIF "),
            (QStringList{"TRCVR.SetLogFromIF " + QString::fromLatin1(QByteArray("FA00014025000;").toHex(' ')),
                         "TRCVR.SetLogFromIF " + QString::fromLatin1(radio.informationReply().toHex(' '))}))
            << "cut " << cut;
        EXPECT_TRUE(w->serin.isEmpty());
    }
}

TEST_F(RigPortsTest, AMissingOrUnopenablePortSwitchesTheTransceiverOffWithOneMessage) {
    writePrefs([](plistDict& d) {
        d.SetString("TRCVRPortName", "/dev/no-such-port");
        d.SetInteger("TRCVRType", 5);
        d.SetString("TRCVRPortName2", "/dev/null"); // a character device, but no serial port
        d.SetInteger("TRCVRType2", 21);
    });
    BevelTRX1->show();
    MainWindowKit::SetQrg(*main, "14025");
    w->TrxQRG = 14025;
    w->TXPortInit();
    EXPECT_EQ(TRCVR::TRXType, 0);
    EXPECT_TRUE(BevelTRX1->isHidden());
    EXPECT_TRUE(MainWindowKit::Qrg(*main).isEmpty());
    EXPECT_EQ(w->TrxQRG, 0);
    EXPECT_EQ(notes->beeps, 1);
    EXPECT_EQ(notes->messages, QStringList{"Can't find port for TRCVR: /dev/no-such-port"});
    w->TXPortInit2();
    EXPECT_EQ(TRCVR::TRXType2, 0);
    EXPECT_EQ(notes->beeps, 1);
    EXPECT_EQ(notes->messages.last(), "Can't open TRX#2 Control Port");
    EXPECT_FALSE(TRCVR::SessionBusy(1) || TRCVR::SessionBusy(2));
}

TEST_F(RigPortsTest, PortNamesAreFoundInAnyLetterCase) {
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    if (ports.isEmpty()) GTEST_SKIP() << "the system lists no serial port";
    const QString name = ports.first().systemLocation();
    EXPECT_EQ(w->CheckForPort(name.toUpper()), 0);
    EXPECT_EQ(w->CheckForPort(ports.first().portName().toLower()), 0);
    EXPECT_EQ(w->CheckForPort(QString()), -1);
}

TEST_F(RigPortsTest, Bin2xReadsBinaryDigits) {
    const std::pair<const char*, int> rows[] = {
        {"", 0}, {"1", 1}, {"10000000", 128}, {"1x1", 5}, {"00000101", 5}};
    for (const auto& [bits, value] : rows)
        EXPECT_EQ(WinMain_RigPorts::bin2x(bits), value) << bits;
}

TEST_F(RigPortsTest, TheRouterGetsThePortCommandAndCarriesCatCommandsUpTo255Characters) {
    writePrefs([](plistDict& d) {
        d.SetInteger("TRCVRType", 14);
        d.SetInteger("TRCVRBaud", 10);
        d.SetBoolean("TRCVRuseCTS", true);
        d.SetString("TRCVRPortName", "/dev/ignored-with-the-router");
    });
    TRCVR::UseMKforTRX = true;

    // The router not running yet: it is started, the message waits for its link, and the button
    // keeps its state.
    BevelTRX1->hide();
    w->TXPortInit();
    ASSERT_EQ(launches.launches.size(), 1);
    EXPECT_TRUE(launches.launches[0].action.contains("Pontaleur"))
        << launches.launches[0].action.toStdString();
    EXPECT_EQ(TRCVR::TRXType, 14);
    EXPECT_EQ(w->MK_TRX_Init_String, "InitTRXPort,10,3,0,0,1");
    EXPECT_TRUE(BevelTRX1->isHidden());
    QTest::qWait(300);
    EXPECT_EQ(notes->messages, noMessages());

    // Running: exactly the one message, then the session.
    std::unique_ptr<LocalPeer> router = connectRouter();
    ASSERT_TRUE(router);
    QTest::qWait(300);
    ASSERT_TRUE(QTest::qWaitFor([] { return !TRCVR::SessionBusy(1); }, 5000));
    QTest::qWait(50);
    router->clearReceived(); // what the link's own connect sent
    trcvr.clear();
    w->TXPortInit();
    ASSERT_TRUE(router->waitForBytes(23));
    QTest::qWait(50);
    EXPECT_EQ(router->received(), LocalLink::frame("InitTRXPort,10,3,0,0,1"));
    EXPECT_EQ(launches.launches.size(), 1);
    EXPECT_FALSE(BevelTRX1->isHidden());
    // Then the K3's start, through the router.
    const QByteArray first = LocalLink::frame("SendToTrx,;;;");
    ASSERT_TRUE(router->waitForBytes(23 + first.size()));
    EXPECT_EQ(router->received().mid(23), first);
    ASSERT_TRUE(QTest::qWaitFor([] { return !TRCVR::SessionBusy(1); }, 5000));
    QTest::qWait(50);

    // A command of 245 bytes (binary ones too) is one message of 255; one more is refused.
    router->clearReceived();
    QByteArray command(244, 'x');
    command.append('\xFD');
    w->TRXWrite(command);
    ASSERT_TRUE(router->waitForBytes(256));
    EXPECT_EQ(router->received(), LocalLink::frame("SendToTrx," + command));
    router->clearReceived();
    w->TRXWrite(command + 'y');
    QTest::qWait(50);
    EXPECT_TRUE(router->received().isEmpty());
    EXPECT_EQ(notes->messages, QStringList{"TRX Control command >255 bytes !"});
    // Transceiver 2 is never reached through the router.
    w->TRXWrite2("FA;");
    QTest::qWait(50);
    EXPECT_TRUE(router->received().isEmpty());

    // The router gone: commands are dropped without a word.
    router.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !IPCRouter->isConnected(); }, 5000));
    w->TRXWrite("FA;");
    EXPECT_EQ(notes->messages.size(), 1);
}

TEST_F(RigPortsTest, TransceiverTwoNeverGoesThroughTheRouter) {
    FakeKenwood radio(FakeKenwood::Kenwood);
    writePrefs([&](plistDict& d) {
        d.SetString("TRCVRPortName2", radio.slavePath());
        d.SetInteger("TRCVRType2", 21);
    });
    TRCVR::UseMKforTRX = true;
    w->TXPortInit2();
    EXPECT_TRUE(w->tx2->isOpen());
    EXPECT_TRUE(launches.launches.isEmpty());
    settle({&radio});
    w->TRXWrite2("FA;");
    ASSERT_TRUE(radio.waitForFrames(1));
    EXPECT_EQ(radio.frames(), QList<QByteArray>{"FA;"});
    w->tx2->close();
}

TEST_F(RigPortsTest, TheRouterPathNeverWritesToTheDirectPort) {
    const std::unique_ptr<FakeKenwood> radio = OpenKenwoodOnTransceiver1(*w);
    ASSERT_TRUE(w->tx->isOpen());
    TRCVR::UseMKforTRX = true;
    w->TXPortInit();
    w->TRXWrite("FA;");
    QTest::qWait(100);
    EXPECT_TRUE(radio->frames().isEmpty());
}

TEST_F(RigPortsTest, TheButtonsMoveTheActiveTransceiverAndSwapTheDisplays) {
    BevelTRX1->show();
    BevelTRX2->hide();
    BevelTRX1->setChecked(true);
    EditQRG->setText("14025.0");
    // Only transceiver 1: a click leaves it pressed and the form as it was.
    BevelTRX1->click();
    EXPECT_TRUE(BevelTRX1->isChecked());
    EXPECT_EQ(EditQRG->text(), "14025.0");

    BevelTRX2->show();
    EditMode->setText("CW");
    StaticTRX2QRG->setText("7010.5 kHz");
    StaticTRX2Mode->setText("SSB");
    MainWindowKit::SetQrg(*main, "14025");
    w->qrg2 = "7010.5";
    w->TrxQRG = 14025;
    w->TrxQRG2 = 7010.5;
    BevelTRX1->click();
    EXPECT_FALSE(BevelTRX1->isChecked());
    EXPECT_TRUE(BevelTRX2->isChecked());
    EXPECT_EQ(EditQRG->text(), "7010.5");
    EXPECT_EQ(EditMode->text(), "SSB");
    EXPECT_EQ(StaticTRX2QRG->text(), "14025.0 kHz");
    EXPECT_EQ(StaticTRX2Mode->text(), "CW");
    EXPECT_EQ(MainWindowKit::Qrg(*main), "7010.5");
    EXPECT_EQ(w->TrxQRG2, 14025);
    BevelTRX2->click();
    EXPECT_TRUE(BevelTRX1->isChecked());
    EXPECT_FALSE(BevelTRX2->isChecked());
    EXPECT_EQ(EditQRG->text(), "14025.0");
    EXPECT_EQ(StaticTRX2QRG->text(), "7010.5 kHz");
    EXPECT_EQ(w->TrxQRG, 14025);

    // An empty label: the form's frequency empty, the old one in the label.
    StaticTRX2QRG->clear();
    w->SwapTRX();
    EXPECT_TRUE(EditQRG->text().isEmpty());
    EXPECT_EQ(StaticTRX2QRG->text(), "14025.0 kHz");
}

TEST_F(RigPortsTest, PollsGoOutAtThePeriodAndTheirEchoIsNoReply) {
    struct Case {
        const char* what;
        int type;
        std::function<std::unique_ptr<FakeRadio>()> make;
        QList<QByteArray> frames; // what the radio receives from one tick
    };
    const Case cases[] = {
        {"FT-817 on a single-wire line",
         7,
         [] {
             auto y = std::make_unique<FakeYaesu>();
             y->echo = true;
             return y;
         },
         {ReplyFramer::FrequencyModePoll()}},
        {"FT-1000MP",
         5,
         [] {
             auto y = std::make_unique<FakeYaesu>();
             y->echo = true;
             y->statusRecords = 2; // both VFOs: only the first record is the reply
             return y;
         },
         {ReplyFramer::StatusPoll()}},
        {"Orion", 15, [] { return std::make_unique<FakeOrion>(); }, {"?AF\r", "?RMM\r"}},
        {"PowerSDR",
         20,
         [] { return std::make_unique<FakeKenwood>(FakeKenwood::Kenwood); },
         {"ZZMD;", "ZZFA;"}},
        {"a K3 is not polled", 14, [] { return std::make_unique<FakeKenwood>(FakeKenwood::Elecraft); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<FakeRadio> radio = c.make();
        writePrefs([&](plistDict& d) {
            d.SetString("TRCVRPortName", radio->slavePath());
            d.SetInteger("TRCVRType", c.type);
        });
        w->TXPortInit();
        ASSERT_TRUE(w->tx->isOpen());
        settle({radio.get()});
        TimerYaesu->stop();
        TimerYaesu->setInterval(300);
        TimerYaesu->start(); // what the session start does for a polled rig
        QTest::qWait(450);
        TimerYaesu->stop();
        QTest::qWait(150);
        EXPECT_EQ(radio->frames(), c.frames);
        if (c.type == 7) {
            ASSERT_EQ(asked("TRCVR.SetLogFromIF ").size(), 1);
            EXPECT_EQ(asked("TRCVR.SetLogFromIF ").front(), "TRCVR.SetLogFromIF 01 40 70 00 01");
        }
        if (c.type == 5) {
            const QByteArray record = static_cast<FakeYaesu*>(radio.get())->statusRecord();
            EXPECT_EQ(asked("TRCVR.SetLogFromIF "),
                      QStringList{"TRCVR.SetLogFromIF " + QString::fromLatin1(record.toHex(' '))});
        }
        w->tx->close(); // before the radio goes, so its hang-up is not reported
        if (c.type == 15) {
            const QList<PtyPair::Chunk>& chunks = radio->pty().chunks();
            ASSERT_GE(chunks.size(), 2);
            EXPECT_GE(chunks.last().msecs - chunks.first().msecs, 90);
            // The frequency answer was framed before the mode query went out.
            EXPECT_EQ(asked("TRCVR.SetLogFromIF ").size(), 2) << trcvr.join(" / ").toStdString();
        }
    }
}

TEST_F(RigPortsTest, APollEmptiesOnlyItsTransceiversBuffers) {
    TRCVR::TRXType = 22;
    TRCVR::TRXType2 = 5;
    TRCVR::UseMKforTRX = true;
    w->TrxInfoFromMK("\x01");
    w->TimerYaesu_Action();
    // FT-847 through the router: what it relayed stays.
    EXPECT_EQ(w->serin2.size(), 1);
    TRCVR::TRXType = 7;
    w->TimerYaesu_Action();
    EXPECT_TRUE(w->serin2.isEmpty());
}

TEST_F(RigPortsTest, AnUnpluggedAdapterSwitchesItsTransceiverOffWithAMessage) {
    auto radio = OpenKenwoodOnTransceiver1(*w);
    const QString path = radio->slavePath();
    ASSERT_TRUE(w->tx->isOpen());
    radio.reset(); // the adapter is gone
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->tx->isOpen(); }, 5000));
    EXPECT_EQ(TRCVR::TRXType, 0);
    EXPECT_TRUE(BevelTRX1->isHidden());
    EXPECT_EQ(notes->messages, QStringList{"TRX#1 Control Port lost: " + path});
    EXPECT_EQ(notes->notices, notes->messages) << "the operator did not ask: a notice";
    // Writes afterwards go nowhere and show nothing.
    w->TRXWrite("FA;");
    EXPECT_EQ(notes->messages.size(), 1);
}
