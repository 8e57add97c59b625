// The SdrDx links on 127.0.0.1: datagrams only from the configured address, commands by unicast to
// it, and the TCP link with its failure message.
#include "logbook/rig/tests/RigPortsTest.h"

#include "common/platform/ProgramQuit.h"
#include "common/ui/WidgetNotifier.h"
#include "testing/ScopedNotifier.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

quint16 freeUdpPort() {
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

} // namespace

TEST_F(RigPortsTest, SdrOverUdpHearsOnlyItsProgramAndSendsOnlyToIt) {
    // The SdrDx program on this machine: it sends from 127.0.0.2 and listens there.
    QUdpSocket program;
    ASSERT_TRUE(program.bind(QHostAddress("127.0.0.2"), 0));
    const quint16 rx = freeUdpPort();
    writePrefs([](plistDict& d) { d.SetInteger("TRCVRType", 23); });
    TRCVR::SdrDxUsesTCP1 = false;
    TRCVR::SdrDxAddress1 = "127.0.0.2";
    TRCVR::RxPort1 = rx;
    TRCVR::TxPort1 = program.localPort();
    w->TXPortInit();
    EXPECT_EQ(TRCVR::TRXType, 23);
    EXPECT_FALSE(BevelTRX1->isHidden());
    // The session's start: one datagram to the program.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.hasPendingDatagrams(); }, 5000));
    EXPECT_EQ(program.receiveDatagram().data(), QByteArray("poll:0", 7));

    // Two datagrams from the program, each whole; one from elsewhere is not heard.
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress::LocalHost, 0));
    stranger.writeDatagram("freq:7000000", QHostAddress::LocalHost, rx);
    program.writeDatagram("freq:14025000", QHostAddress::LocalHost, rx);
    program.writeDatagram("mode:3", QHostAddress::LocalHost, rx);
    ASSERT_TRUE(waitAsked("TRCVR.SetLogFromIF ", 2));
    QTest::qWait(50);
    EXPECT_EQ(
        asked("TRCVR.SetLogFromIF "),
        (QStringList{"TRCVR.SetLogFromIF " + QString::fromLatin1(QByteArray("freq:14025000").toHex(' ')),
                     "TRCVR.SetLogFromIF " + QString::fromLatin1(QByteArray("mode:3").toHex(' '))}));

    // A command goes to the program's address and port, and nowhere else.
    w->SdrDxSend(1, QByteArray("poll:0", 7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.hasPendingDatagrams(); }, 5000));
    const QNetworkDatagram d = program.receiveDatagram();
    EXPECT_EQ(d.data(), QByteArray("poll:0", 7));
    EXPECT_EQ(d.senderAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(d.senderPort(), w->UDPSdrTX1->localPort());

    // A datagram on the command socket from the program is shown with its sender.
    program.writeDatagram("hello", QHostAddress::LocalHost, w->UDPSdrTX1->localPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notes->messages.isEmpty(); }, 5000));
    EXPECT_EQ(notes->messages,
              QStringList{"hello TX Address: 127.0.0.2 Port: " + QString::number(program.localPort())});
    stranger.writeDatagram("spam", QHostAddress::LocalHost, w->UDPSdrTX1->localPort());
    QTest::qWait(50);
    EXPECT_EQ(notes->messages.size(), 1);
}

TEST_F(RigPortsTest, SdrOverTcpShowsItsButtonWhenConnectedAndReportsAFailure) {
    QTcpServer program;
    ASSERT_TRUE(program.listen(QHostAddress::LocalHost, 0));
    writePrefs([](plistDict& d) { d.SetInteger("TRCVRType2", 23); });
    TRCVR::SdrDxUsesTCP2 = true;
    TRCVR::SdrDxAddress2 = "127.0.0.1";
    TRCVR::SdrDxTcpPort2 = program.serverPort();
    BevelTRX2->hide();
    w->TXPortInit2();
    // The session starts at once, its message held until the link is up; the button waits for
    // the connection.
    EXPECT_TRUE(BevelTRX2->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.hasPendingConnections(); }, 5000));
    std::unique_ptr<QTcpSocket> peer(program.nextPendingConnection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !BevelTRX2->isHidden(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->bytesAvailable() >= 7; }, 5000));
    EXPECT_EQ(peer->readAll(), QByteArray("poll:0", 7));

    w->SdrDxSend(2, QByteArray("poll:0", 7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->bytesAvailable() >= 7; }, 5000));
    EXPECT_EQ(peer->readAll(), QByteArray("poll:0", 7));
    // What arrives is passed on as it comes; the decoder takes it apart.
    peer->write("freq:14025000\0mode:", 19);
    ASSERT_TRUE(waitAsked("TRCVR.SetLogFromIF2 "));
    EXPECT_TRUE(
        asked("TRCVR.SetLogFromIF2 ").join("").remove("TRCVR.SetLogFromIF2 ").contains("66 72 65 71"));

    // While quitting nothing is read.
    trcvr.clear();
    ProgramQuit::begin();
    peer->write("freq:7000000");
    QTest::qWait(100);
    EXPECT_TRUE(asked("TRCVR.SetLogFromIF2").isEmpty());
    EXPECT_GT(w->TCPSdrDx2->bytesAvailable(), 0);
    ProgramQuit::reset();

    // The program goes away: the button hides, with the code.
    peer.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return BevelTRX2->isHidden(); }, 5000));
    ASSERT_EQ(notes->messages.size(), 1);
    EXPECT_TRUE(notes->messages[0].startsWith("SdrDx #2 TCP Control Error: 102"))
        << notes->messages[0].toStdString();
    EXPECT_EQ(notes->notices, notes->messages) << "the program's going is not the operator's command";
    EXPECT_EQ(TRCVR::TRXType2, 23);
}

TEST_F(RigPortsTest, AReceivePortInUseIsReportedAndHidesTheButton) {
    // Another program holds the port, without sharing it.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    writePrefs([](plistDict& d) { d.SetInteger("TRCVRType2", 23); });
    TRCVR::SdrDxUsesTCP2 = false;
    TRCVR::SdrDxAddress2 = "127.0.0.1";
    TRCVR::RxPort2 = holder.localPort();
    QUdpSocket program; // where the start's message goes
    ASSERT_TRUE(program.bind(QHostAddress::LocalHost, 0));
    TRCVR::TxPort2 = program.localPort();
    w->TXPortInit2();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notes->messages.isEmpty(); }, 5000));
    EXPECT_EQ(notes->messages, QStringList{"SdrDx #2 RX Socket Failure:\nAddress in use Error"});
    EXPECT_EQ(notes->notices, notes->messages) << "a socket's event: a notice";
    EXPECT_TRUE(BevelTRX2->isHidden());
    // The transceiver stays an SdrDx one; the operator re-initialises it.
    EXPECT_EQ(TRCVR::TRXType2, 23);
}

// The SdrDx program of transceiver 2 sends the same datagram to the command socket thirty times:
// one notice on the screen, which says how often it came, not thirty boxes to click away.
TEST_F(RigPortsTest, ThirtyDatagramsOnTheCommandSocketAreOneNoticeThatCountsThem) {
    QUdpSocket program;
    ASSERT_TRUE(program.bind(QHostAddress("127.0.0.2"), 0));
    writePrefs([](plistDict& d) { d.SetInteger("TRCVRType2", 23); });
    TRCVR::SdrDxUsesTCP2 = false;
    TRCVR::SdrDxAddress2 = "127.0.0.2";
    TRCVR::RxPort2 = freeUdpPort();
    TRCVR::TxPort2 = program.localPort();
    w->TXPortInit2();
    WidgetNotifier boxes;
    const ScopedNotifier shown(boxes, notes.notifier);
    for (int i = 0; i < 30; ++i) {
        program.writeDatagram("hello", QHostAddress::LocalHost, w->UDPSdrTX2->localPort());
        QTest::qWait(5);
    }
    const QString text = "hello TX Address: 127.0.0.2 Port: " + QString::number(program.localPort());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !boxes.notices().isEmpty() && WidgetNotifier::NoticeCount(boxes.notices().front()) == 30; }, 5000));
    ASSERT_EQ(boxes.notices().size(), 1);
    EXPECT_EQ(WidgetNotifier::NoticeText(boxes.notices().front()), text);
}
