// The transceiver connections: the CAT write path, the SdrDx links' sending, the framing of what
// the ports receive, and the choice of the active transceiver.
#include "logbook/rig/TransceiverPorts.h"

#include "common/platform/Notifier.h"
#include "logbook/app/App.h"
#include "logbook/rig/TRCVR.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSerialPort>
#include <QTcpSocket>
#include <QUdpSocket>

// ---- Writing ----------------------------------------------------------------------------------------

void TransceiverPorts::Write(int trx, const QByteArray& command) {
    // "SendToTrx," takes 10 of the 255 bytes, so a routed command may be at most 245 bytes long. A
    // longer one is dropped whole after the message, since a cut command would be a different one.
    if (trx == 1 && TRCVR::UseMKforTRX) {
        const QByteArray text = "SendToTrx," + command;
        if (text.size() > 255) {
            MsgBox(QStringLiteral("TRX Control command >255 bytes !"));
            return;
        }
        if (toRouter) toRouter(text);
        return;
    }
    // A closed port (never opened, or lost) takes nothing.
    QSerialPort* port = Port(trx);
    if (port && port->isOpen()) port->write(command);
}

void TransceiverPorts::Flush(int trx) {
    QSerialPort* port = Port(trx);
    // Transceiver 1 behind the router never gets its bytes from this port, so there is nothing
    // here to push out even when the port is open.
    if (port && port->isOpen() && !(trx == 1 && TRCVR::UseMKforTRX)) port->flush();
}

QHostAddress TransceiverPorts::SdrDxPeer(int trx) {
    const QString text = (trx == 1 ? TRCVR::SdrDxAddress1 : TRCVR::SdrDxAddress2).trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    // An address written as numbers is taken as it stands. Only a name goes on to the lookup,
    // which blocks the calling thread until it is answered.
    const QHostAddress literal(text);
    if (!literal.isNull()) return literal;
    const QList<QHostAddress> found = QHostInfo::fromName(text).addresses();
    return found.isEmpty() ? QHostAddress() : found.first();
}

void TransceiverPorts::SdrDxSend(int trx, const QByteArray& command) {
    // The link type is settled by the setting alone: a command for an unconnected TCP link is
    // dropped, not sent as a datagram instead.
    if (trx == 1 ? TRCVR::SdrDxUsesTCP1 : TRCVR::SdrDxUsesTCP2) {
        QTcpSocket* tcp = trx == 1 ? TCPSdrDx1 : TCPSdrDx2;
        // Written while the link still connects, it goes out once connected.
        if (tcp->state() != QAbstractSocket::UnconnectedState) tcp->write(command);
        return;
    }
    const QHostAddress peer = SdrDxPeer(trx);
    if (peer.isNull()) return;
    (trx == 1 ? UDPSdrTX1 : UDPSdrTX2)
        ->writeDatagram(command, peer, quint16(trx == 1 ? TRCVR::TxPort1 : TRCVR::TxPort2));
}

// ---- What comes in ----------------------------------------------------------------------------------

namespace {

ReplyFramer::Sink decoderOf(int trx) {
    // The number is captured by value, so the sink stays valid after this function has returned.
    return [trx](ReplyFramer::Decoder d, const QByteArray& reply) {
        if (d == ReplyFramer::Decoder::FromK3)
            TRCVR::DataFromK3(reply, trx);
        else if (trx == 1)
            TRCVR::SetLogFromIF(reply);
        else
            TRCVR::SetLogFromIF2(reply);
    };
}

} // namespace

void TransceiverPorts::PortReadable(int trx) {
    const QByteArray piece = Port(trx)->readAll();
    (trx == 1 ? serin : TX2serin).feed(piece, trx == 1 ? TRCVR::TRXType : TRCVR::TRXType2, decoderOf(trx));
}

void TransceiverPorts::Relayed(const QByteArray& oneByte) {
    // Transceiver 1 has one reply buffer for its port and another for relayed bytes, so a
    // half-received reply of one path never mixes with the other's.
    if (!TRCVR::UseMKforTRX) return;
    serin2.feed(oneByte, TRCVR::TRXType, decoderOf(1));
}

void TransceiverPorts::SdrTcpReadable(int trx) {
    if (theApp().appquitt) return;
    const QByteArray piece = (trx == 1 ? TCPSdrDx1 : TCPSdrDx2)->readAll();
    // One read may complete several messages or none; an unfinished one stays in the framer until
    // a later read.
    for (const QByteArray& m : (trx == 1 ? sdrTcp1 : sdrTcp2).feed(piece))
        trx == 1 ? TRCVR::SetLogFromIF(m) : TRCVR::SetLogFromIF2(m);
}

// ---- The active transceiver -------------------------------------------------------------------------

void TransceiverPorts::SetShown(int trx, bool shown) {
    // An unchanged state ends here without a call to `changed`, so a handler that sets the same
    // state again does not loop.
    if (state(trx).shown == shown) return;
    state(trx).shown = shown;
    if (changed) changed(trx);
}

void TransceiverPorts::SetDown(int trx, bool down) {
    if (state(trx).down == down) return;
    state(trx).down = down;
    if (changed) changed(trx);
}

void TransceiverPorts::Choose(int trx) {
    // Between the two calls both can be down. While `changed` runs for transceiver 2 with 1 still
    // down, Active() therefore still answers 1.
    SetDown(trx, true);
    SetDown(other(trx), false);
}

void TransceiverPorts::SwitchOff(int trx) {
    SetShown(trx, false);
    SetDown(trx, false);
}

bool TransceiverPorts::Pressed(int trx) {
    // A lone transceiver cannot be released: a press that set it up is undone here, and `changed`
    // tells the button to go down again.
    if (!Shown(other(trx))) {
        SetDown(trx, true);
        return false;
    }
    SetDown(other(trx), !Down(trx));
    return true;
}
