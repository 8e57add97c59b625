#pragma once

// The station's transceiver connections, which the rig module owns: the serial ports of
// transceivers 1 and 2 and of the keyer, the SdrDx programs' sockets, the framing of what comes in
// on them, and which transceiver is the active one. The transceiver module writes through it. The
// main window makes one, its form creates the ports into it, and its TRX buttons show the choice
// and change it.

#include "logbook/rig/ReplyFramer.h"
#include "logbook/rig/TrxDecode.h"

#include <QByteArray>

#include <array>
#include <functional>

class QHostAddress;
class QSerialPort;
class QTcpSocket;
class QUdpSocket;

class TransceiverPorts {
public:
    // The ports of the main window while it lives; null otherwise.
    static TransceiverPorts* Current();

    // ---- The ports ---------------------------------------------------------------------------------
    // Created by the main window's form with their design settings, as its children.
    QSerialPort *tx = nullptr, *tx2 = nullptr, *WinKeyer = nullptr;
    QUdpSocket *UDPSdrTX1 = nullptr, *UDPSdrRX1 = nullptr, *UDPSdrTX2 = nullptr, *UDPSdrRX2 = nullptr;
    QTcpSocket *TCPSdrDx1 = nullptr, *TCPSdrDx2 = nullptr;
    // Transceiver 1's or 2's serial port.
    QSerialPort* Port(int trx) const { return trx == 1 ? tx : tx2; }

    // ---- Writing -----------------------------------------------------------------------------------
    // A command to transceiver 1 (its serial port, or the keyer router when it is reached through
    // the router) or to transceiver 2 (its serial port). A closed port takes nothing.
    void Write(int trx, const QByteArray& command);
    // Pushes what was written to a transceiver's serial port out to the line now, so the radio sees
    // the whole pause a caller waits next. Nothing for a transceiver reached through the router.
    void Flush(int trx);
    // A command to the SdrDx program of transceiver 1 or 2: over its TCP link, or as a datagram to
    // its configured address (never a broadcast).
    void SdrDxSend(int trx, const QByteArray& command);
    // The SdrDx program's machine: the configured address, this machine when none is set; a null
    // address when the name does not resolve.
    static QHostAddress SdrDxPeer(int trx);
    // How a text goes to the keyer router (the window's link to it).
    std::function<void(const QByteArray&)> toRouter;

    // ---- What comes in -----------------------------------------------------------------------------
    // Reply buffers: transceiver 1's port, transceiver 1's bytes relayed by the keyer router,
    // transceiver 2's port.
    ReplyFramer serin{ReplyFramer::Stream::Port1};
    ReplyFramer serin2{ReplyFramer::Stream::Relayed};
    ReplyFramer TX2serin{ReplyFramer::Stream::Port2};
    // The SdrDx programs' TCP text of transceivers 1 and 2, cut at the messages' zero bytes.
    TRCVR::SdrTextFramer sdrTcp1, sdrTcp2;
    // What transceiver `trx`'s serial port has received, framed into replies for the decoders.
    void PortReadable(int trx);
    // One byte of transceiver 1's reply, relayed by the keyer router.
    void Relayed(const QByteArray& oneByte);
    // What transceiver `trx`'s SdrDx TCP link has received, each message once its zero byte came.
    void SdrTcpReadable(int trx);

    // ---- The active transceiver --------------------------------------------------------------------
    // A transceiver is shown while its connection is there (its button is on the window) and down
    // while it is chosen (its button pressed).
    bool Shown(int trx) const { return state(trx).shown; }
    bool Down(int trx) const { return state(trx).down; }
    // Where tuning and mode commands go: transceiver 1 when down, else 2 when down, else none (0).
    int Active() const { return Down(1) ? 1 : Down(2) ? 2 : 0; }
    // Whether the form shows what transceiver `trx` reports: it is down, or the other is not shown.
    bool OnForm(int trx) const { return Down(trx) || !Shown(other(trx)); }
    void SetShown(int trx, bool shown);
    void SetDown(int trx, bool down);
    // Transceiver `trx` down, the other up.
    void Choose(int trx);
    // The connection is off: neither shown nor down.
    void SwitchOff(int trx);
    // The operator's press on transceiver `trx`'s button, which has just set it down or up: with
    // the other transceiver shown, the other takes the opposite state and the answer is true (the
    // form then swaps its frequency and mode with the other's labels); alone, it stays down.
    bool Pressed(int trx);
    // Told after a transceiver's shown or down state changed (the window's button follows).
    std::function<void(int trx)> changed;

private:
    struct Choice {
        bool shown = false, down = false;
    };
    static int other(int trx) { return trx == 1 ? 2 : 1; }
    const Choice& state(int trx) const { return choice_[trx == 1 ? 0 : 1]; }
    Choice& state(int trx) { return choice_[trx == 1 ? 0 : 1]; }
    std::array<Choice, 2> choice_{};
};
