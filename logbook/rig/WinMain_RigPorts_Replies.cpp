// What the transceivers send: replies cut out of the two serial ports and the router's relay, the
// SdrDx program's datagrams and TCP data, and the polls of the transceivers that do not report by
// themselves.
#include "logbook/rig/WinMain_RigPorts.h"

#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
// Implements a part of the main window, so it sees the whole window (WinMain.h).
#include "logbook/app/WinMain.h"
#include "logbook/rig/RigTypeTable.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TransceiverPorts.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QSerialPort>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

bool fromSdr(const QHostAddress& sender, int trx) {
    const QHostAddress expected = TransceiverPorts::SdrDxPeer(trx);
    return !expected.isNull() && sender.isEqual(expected, QHostAddress::TolerantConversion);
}

// The platform's codes and the reasons the failure messages give for them.
struct Failure {
    int code;
    QString reason;
};
Failure failureOf(QAbstractSocket::SocketError e) {
    switch (e) {
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::NetworkError:
        return {102, QStringLiteral("Lost Connection")};
    case QAbstractSocket::AddressInUseError:
        return {105, QStringLiteral("Address in use Error")};
    case QAbstractSocket::UnsupportedSocketOperationError:
    case QAbstractSocket::OperationError:
        return {106, QStringLiteral("Invalid State Error")};
    case QAbstractSocket::SocketAddressNotAvailableError:
        return {107, QStringLiteral("Invalid Port Error")};
    default:
        return {int(e), QString()};
    }
}

} // namespace

void WinMain_RigPorts::tx_DataAvailable() {
    ports_->PortReadable(1);
}

void WinMain_RigPorts::tx2_DataAvailable() {
    ports_->PortReadable(2);
}

void WinMain_RigPorts::TrxInfoFromMK(const QByteArray& b) {
    ports_->Relayed(b);
}

// ---- Polling ----------------------------------------------------------------------------------------

void WinMain_RigPorts::TimerYaesu_Action() {
    pollTRX(1);
}
void WinMain_RigPorts::TimerYaesu2_Action() {
    pollTRX(2);
}

void WinMain_RigPorts::pollTRX(int trx) {
    const TRCVR::RigType* t = TRCVR::RigTypeOf(trx == 1 ? TRCVR::TRXType : TRCVR::TRXType2);
    if (!t || (t->trx1Only && trx == 2)) return;
    auto write = [this, trx](const QByteArray& b) { trx == 1 ? TRXWrite(b) : TRXWrite2(b); };
    ReplyFramer& port = trx == 1 ? serin : TX2serin;
    using P = TRCVR::RigProtocol;
    switch (t->protocol) {
    case P::YaesuStatus:
    case P::YaesuCount:
        port.clear();
        if (trx == 1) serin2.clear();
        write(ReplyFramer::StatusPoll());
        return;
    case P::Yaesu5:
        // The serial answer is counted in 5-byte replies from the poll on; a relay that keeps
        // its answer keeps what it collected.
        port.clear();
        if (trx == 1 && !t->relayKeepsAnswer) serin2.clear();
        write(ReplyFramer::FrequencyModePoll());
        return;
    case P::TenTec: {
        write("?AF\r");
        // The mode query follows 100 ms later, while the loop frames what arrives meanwhile.
        WinMain& win = w();
        QTimer::singleShot(100, &win, [this, trx, write, alive = std::weak_ptr<const bool>(win.EntryAlive)] {
            if (alive.expired()) return;
            if (TRCVR::ProtocolOf(trx == 1 ? TRCVR::TRXType : TRCVR::TRXType2) == P::TenTec) write("?RMM\r");
        });
        return;
    }
    case P::PowerSdr:
        write("ZZMD;");
        write("ZZFA;");
        return;
    default:
        return;
    }
}

// ---- SdrDx links ------------------------------------------------------------------------------------

void WinMain_RigPorts::openSdrLink(int trx) {
    QUdpSocket* command = trx == 1 ? UDPSdrTX1 : UDPSdrTX2;
    QUdpSocket* receive = trx == 1 ? UDPSdrRX1 : UDPSdrRX2;
    QTcpSocket* tcp = trx == 1 ? TCPSdrDx1 : TCPSdrDx2;
    if (trx == 1 ? TRCVR::SdrDxUsesTCP1 : TRCVR::SdrDxUsesTCP2) {
        tcp->connectToHost(trx == 1 ? TRCVR::SdrDxAddress1 : TRCVR::SdrDxAddress2,
                           quint16(trx == 1 ? TRCVR::SdrDxTcpPort1 : TRCVR::SdrDxTcpPort2));
        return;
    }
    ports_->SetShown(trx, true);
    // Only this machine's loop-back is listened on when the program runs here.
    const QHostAddress peer = TransceiverPorts::SdrDxPeer(trx);
    const bool v6 = peer.protocol() == QAbstractSocket::IPv6Protocol;
    const QHostAddress local = peer.isLoopback()
                                   ? QHostAddress(v6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost)
                                   : QHostAddress(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4);
    command->bind(local, 0);
    receive->bind(local, quint16(trx == 1 ? TRCVR::RxPort1 : TRCVR::RxPort2));
}

void WinMain_RigPorts::sdrDatagrams(QUdpSocket* s, int trx, bool commandSocket) {
    while (s->hasPendingDatagrams()) {
        const QNetworkDatagram d = s->receiveDatagram();
        // Only the configured SdrDx machine is heard; anyone else on the network is not.
        if (!fromSdr(d.senderAddress(), trx)) {
            qCDebug(lcRig) << "SdrDx datagram from" << d.senderAddress().toString() << "ignored";
            continue;
        }
        if (commandSocket)
            Notice(QString::fromLatin1(d.data()) + QStringLiteral(" TX Address: ") +
                   d.senderAddress().toString() + QStringLiteral(" Port: ") +
                   QString::number(d.senderPort()));
        else if (trx == 1)
            TRCVR::SetLogFromIF(d.data());
        else
            TRCVR::SetLogFromIF2(d.data());
    }
}

void WinMain_RigPorts::UDPSdrRX1_DataAvailable() {
    sdrDatagrams(UDPSdrRX1, 1, false);
}
void WinMain_RigPorts::UDPSdrRX2_DataAvailable() {
    sdrDatagrams(UDPSdrRX2, 2, false);
}
void WinMain_RigPorts::UDPSdrTX1_DataAvailable() {
    sdrDatagrams(UDPSdrTX1, 1, true);
}
void WinMain_RigPorts::UDPSdrTX2_DataAvailable() {
    sdrDatagrams(UDPSdrTX2, 2, true);
}

void WinMain_RigPorts::sdrUdpError(QUdpSocket* s, int trx, bool commandSocket) {
    Notice(QStringLiteral("SdrDx #%1 %2 Socket Failure:\n").arg(trx).arg(commandSocket ? "TX" : "RX") +
           failureOf(s->error()).reason);
    ports_->SetShown(trx, false);
}

void WinMain_RigPorts::UDPSdrRX1_Error() {
    sdrUdpError(UDPSdrRX1, 1, false);
}
void WinMain_RigPorts::UDPSdrRX2_Error() {
    sdrUdpError(UDPSdrRX2, 2, false);
}
void WinMain_RigPorts::UDPSdrTX1_Error() {
    sdrUdpError(UDPSdrTX1, 1, true);
}
void WinMain_RigPorts::UDPSdrTX2_Error() {
    sdrUdpError(UDPSdrTX2, 2, true);
}

void WinMain_RigPorts::TCPSdrDx1_Connected() {
    ports_->sdrTcp1.clear();
    ports_->SetShown(1, true);
}
void WinMain_RigPorts::TCPSdrDx2_Connected() {
    ports_->sdrTcp2.clear();
    ports_->SetShown(2, true);
}

void WinMain_RigPorts::sdrTcpError(QTcpSocket* s, int trx) {
    ports_->SetShown(trx, false);
    // The code as the message has always shown it, then the system's words for it.
    Notice(QStringLiteral("SdrDx #%1 TCP Control Error: %2\n").arg(trx).arg(failureOf(s->error()).code) +
           s->errorString());
}

void WinMain_RigPorts::TCPSdrDx1_Error() {
    sdrTcpError(TCPSdrDx1, 1);
}
void WinMain_RigPorts::TCPSdrDx2_Error() {
    sdrTcpError(TCPSdrDx2, 2);
}

// A TCP read holds any part of the program's messages: each is decoded once its zero byte came.
void WinMain_RigPorts::TCPSdrDx1_DataAvailable() {
    ports_->SdrTcpReadable(1);
}
void WinMain_RigPorts::TCPSdrDx2_DataAvailable() {
    ports_->SdrTcpReadable(2);
}
