// CW: the WinKeyer on its own serial port, the keyer of a K3 on transceiver 1 and the keyer
// router's WinKeyer channel; the queue that feeds them piece by piece and the memory texts.
#include "logbook/rig/WinMain_RigPorts.h"

#include "common/platform/LocalLink.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
// Implements a part of the main window, so it sees the whole window (WinMain.h).
#include "logbook/app/WinMain.h"
#include "logbook/operating/WinCW.h"
#include "logbook/rig/RigTypeTable.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/WinKeyerProtocol.h"

#include <QSerialPort>

namespace {

// Reads the keyer settings with a default for each missing entry, so a fresh settings file still
// gives a usable set. The mode bits come from the keys "CWModeBit0" to "CWModeBit5".
WinKeyerProtocol::Settings keyerSettings(plistDict& d) {
    WinKeyerProtocol::Settings s;
    for (int i = 0; i <= 5; ++i)
        s.modeBit[i] = d.GetBoolean(QStringLiteral("CWModeBit%1").arg(i), false);
    s.keyerMode = d.GetInteger("KeyerMode", 0);
    s.weighting = d.GetInteger("CWWeighting", 50);
    s.cwMin = d.GetInteger("CWMin", 10);
    s.cwMax = d.GetInteger("CWMax", 40);
    s.sideTone = d.GetInteger("KeyerSideTone", 4);
    s.paddleToneOnly = d.GetBoolean("KeyerPaddleToneOnly", false);
    return s;
}

// How many characters go to the keyer at once. The rest waits in CWtoSend, where CancelCW can
// still drop it.
constexpr int kWinKeyerPiece = 8;
constexpr int kK3Piece = 6;
// "SendCW," and 248 characters: the most one length byte announces.
constexpr int kRouterPiece = 248;

} // namespace

// Bytes for a closed port are silently dropped, so callers need not check the port first.
void WinMain_RigPorts::writeKeyer(const QByteArray& bytes) {
    if (w().WinKeyer->isOpen()) w().WinKeyer->write(bytes);
}

void WinMain_RigPorts::sendToRouter(const QByteArray& text) {
    w().SendToRouter(text);
}

// ---- WinKeyer link ----------------------------------------------------------------------------------

void WinMain_RigPorts::InitWinKeyer() {
    WinMain& win = w();
    // Retires the timed steps of an earlier start, which would otherwise continue on the newly
    // opened port.
    const int generation = ++keyerGeneration_;
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const QString name = p.root->GetString("CWPortName", QString());
    // Closed before the search, so a failed search leaves no keyer connection open.
    win.WinKeyer->close();
    const int index = CheckForPort(name);
    if (index < 0) {
        Beep();
        MsgBox(Localisations::Msg_Cant_find_WinKeyer_port() + QStringLiteral(": ") + name);
        // With no interface chosen, SendCW, CancelCW and SetCWSpeed do nothing. CW_Interface_Org
        // keeps the choice, so a later InitCW tries again.
        CW_Interface = CWNone;
        return;
    }
    QSerialPort* port = win.WinKeyer;
    selectPort(port, index);
    // The line parameters are fixed here and not read from the settings; only the port name and
    // the two modem lines are.
    port->setBaudRate(1200);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::TwoStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        Beep();
        MsgBox(Localisations::Msg_Cant_open_WinKeyerPort() + QStringLiteral(": ") + name);
        CW_Interface = CWNone;
        return;
    }
    // Modem lines a pseudo-terminal or a bare adapter refuses are no failure; DTR handshaking has
    // no equivalent on Linux.
    port->setDataTerminalReady(p.root->GetBoolean("CheckCWDataTermReady", false));
    port->setRequestToSend(p.root->GetBoolean("CheckCWReqToSend", false));
    // Removes the error a refused modem line may have left, so it is not taken for a fault of the
    // connection.
    port->clearError();
    keyerInitStep(KeyerStep::Wake, generation);
}

// The initialisation's timed steps: the keyer wakes up (1.5 s, then 1 s), is opened and answers
// its version (0.4 s), then takes its settings.
void WinMain_RigPorts::keyerInitStep(KeyerStep step, int generation) {
    WinMain& win = w();
    // Checked at each step: a newer start, a lost port or DeInitCW ends the sequence here, and no
    // further step is scheduled.
    if (generation != keyerGeneration_ || !win.WinKeyer->isOpen()) return;
    // The wait is a timer and not a sleep, so the window keeps responding. The step checks first
    // that the window still lives.
    auto next = [this, &win, generation](int ms, KeyerStep step) {
        QTimer::singleShot(ms, &win,
                           [this, generation, step, alive = std::weak_ptr<const bool>(win.EntryAlive)] {
                               if (!alive.expired()) keyerInitStep(step, generation);
                           });
    };
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const WinKeyerProtocol::Settings s = keyerSettings(*p.root);
    switch (step) {
    case KeyerStep::Wake:
        next(1500, KeyerStep::ReadPot);
        break;
    case KeyerStep::ReadPot:
        // Must be known before the first speed report, as the keyer sends only the offset from
        // this minimum.
        MinPoti = s.cwMin;
        next(1000, KeyerStep::Open);
        break;
    case KeyerStep::Open:
        for (int i = 0; i < 4; ++i)
            writeKeyer(QByteArray(1, WinKeyerProtocol::kNull));
        // Set before the open command goes out, because the parsing of the answer takes this flag
        // into account.
        WinKeyerJustReseted = true;
        writeKeyer(WinKeyerProtocol::HostOpen());
        writeKeyer(QByteArray(1, WinKeyerProtocol::kNull));
        writeKeyer(QByteArray(1, WinKeyerProtocol::kNull));
        next(400, KeyerStep::Setup);
        break;
    case KeyerStep::Setup:
        // The speed pot is asked last, after its range has been set; the answer arrives in
        // WinKeyer_DataAvailable and sets the speed.
        writeKeyer(WinKeyerProtocol::SetMode(bin2x(WinKeyerProtocol::ModeString(s))));
        writeKeyer(WinKeyerProtocol::SetupSpeedPot(s.cwMin, s.cwMax));
        writeKeyer(WinKeyerProtocol::SetWeighting(s.weighting));
        writeKeyer(WinKeyerProtocol::Sidetone(s.sideTone, s.paddleToneOnly));
        writeKeyer(WinKeyerProtocol::GetSpeedPot());
        break;
    }
}

// Drives the queue as well as the display: a status event that allows more text triggers the next
// piece. The keyer window is updated only while it is open.
void WinMain_RigPorts::WinKeyer_DataAvailable() {
    WinMain& win = w();
    const QByteArray data = win.WinKeyer->readAll();
    const bool shown = theApp().WinCWisOpen;
    WinCW& cw = WinCW::instance();
    using E = WinKeyerProtocol::Event;
    for (const E& e : WinKeyerProtocol::Parse(data, WinKeyerJustReseted)) {
        switch (e.kind) {
        case E::Version:
            if (shown) cw.StaticCWin = WinKeyerProtocol::VersionText(e.value);
            break;
        case E::Status:
            if (!e.xoff() && !CWtoSend.isEmpty()) {
                // Twenty characters go out as 8 from SendCW, then 8 and 4 on later status events.
                // The remove may ask for more than is left; it then just empties the queue.
                writeKeyer(CWtoSend.left(kWinKeyerPiece));
                CWtoSend.remove(0, kWinKeyerPiece);
            }
            // Keeps the last 100 characters and adds a space, so the display text does not grow
            // without limit.
            if (!e.busy() && shown) cw.StaticCWin = cw.StaticCWin.right(100) + QLatin1Char(' ');
            break;
        case E::SpeedPot: {
            // With a minimum of 10, an offset of 12 means speed 22. The speed is written back so
            // that the keyer follows its pot.
            const int speed = e.potOffset() + MinPoti;
            CWSpeed = speed;
            writeKeyer(WinKeyerProtocol::SetSpeed(speed));
            if (shown) {
                cw.SpeedSetFromTx = true;
                cw.Slider = speed;
            }
            break;
        }
        case E::Echo:
            // Values below 32 are control codes and are not displayed.
            if (shown && e.value >= 32) cw.StaticCWin = cw.StaticCWin.right(100) + QChar(e.value);
            break;
        }
    }
}

// ---- CW interface -----------------------------------------------------------------------------------

void WinMain_RigPorts::InitCW() {
    // Text left from an earlier interface must not go out on the new one. The choice is then taken
    // afresh from CW_Interface_Org, because a failed start resets CW_Interface.
    CWtoSend.clear();
    CW_Interface = CW_Interface_Org;
    switch (CW_Interface) {
    case CWWinKeyer:
        InitWinKeyer();
        break;
    case CWK3:
        if (TRCVR::IsElecraft(TRCVR::TRXType)) TRXWrite("KS;");
        break;
    case CWRouter:
        InitMK2WinKeyer();
        break;
    default:
        break;
    }
}

// The closing commands go out while CW_Interface still names the route, since SetCWSpeed looks at
// it. Clearing CW_Interface_Org too means a following InitCW starts nothing until a route is
// chosen again.
void WinMain_RigPorts::DeInitCW() {
    if (CW_Interface == CWWinKeyer) {
        // Drops pending start-up steps, which could otherwise run after a quick reopening.
        ++keyerGeneration_;
        writeKeyer(WinKeyerProtocol::SetSpeed(2));
        writeKeyer(WinKeyerProtocol::HostClose());
        // Pushes the last commands out before the close, which would discard what is still
        // buffered.
        if (w().WinKeyer->isOpen()) w().WinKeyer->flush();
        w().WinKeyer->close();
    } else if (CW_Interface == CWRouter) {
        SetCWSpeed(0);
    }
    CW_Interface = CWNone;
    CW_Interface_Org = 0;
}

void WinMain_RigPorts::InitMK2WinKeyer() {
    WinMain& win = w();
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    if (!win.IPCRouter->isConnected()) ExternalActions::RunScript(QStringLiteral("StartPontaleur"), {});
    // Usually the router is only starting: its link's connect event runs InitCW again.
    if (!win.IPCRouter->isConnected()) return;
    const WinKeyerProtocol::Settings s = keyerSettings(*p.root);
    sendToRouter("InitCW,");
    // The setting travels as one raw byte after the comma, not as digits.
    sendToRouter("SetWkModeString," + QByteArray(1, char(bin2x(WinKeyerProtocol::ModeString(s)))));
    sendToRouter("SetWkWeighting," + QByteArray(1, char(s.weighting)));
    // The pot takes its minimum and its range, not its maximum: the defaults 10 and 40 give the
    // bytes 10 and 30, followed by 255.
    sendToRouter("SetWkPot," + QByteArray(1, char(s.cwMin)) + char(s.cwMax - s.cwMin) + char(255));
    sendToRouter("AskWkSpeed,");
}

void WinMain_RigPorts::SendCW(const QString& text) {
    WinMain& win = w();
    // Only what Morse can send: no keyer command byte and no second K3 command.
    const QByteArray cw = KeyableCW(text);
    switch (CW_Interface) {
    case CWWinKeyer:
        // While earlier text is waiting, new text joins the end of the queue; writing it directly
        // would send it out of order.
        if (!CWtoSend.isEmpty()) {
            CWtoSend += cw;
        } else {
            writeKeyer(cw.left(kWinKeyerPiece));
            CWtoSend = cw.mid(kWinKeyerPiece);
        }
        break;
    case CWK3:
        if (!TRCVR::IsElecraft(TRCVR::TRXType)) break;
        // Direct sending needs both an empty queue and room in the K3's buffer. Otherwise the text
        // is queued and the timer's query has to find out when more can go.
        if (CWtoSend.isEmpty() && !TRCVR::K3CWBufferFull) {
            TRXWrite("K22;");
            TRXWrite("KY " + cw.left(kK3Piece) + ';');
            TRXWrite("K20;");
            CWtoSend = cw.mid(kK3Piece);
            if (!CWtoSend.isEmpty()) {
                // The timer must repeat, as one query may find the buffer still full.
                win.TimerK3askKY->setSingleShot(false);
                win.TimerK3askKY->start();
            }
        } else {
            CWtoSend += cw;
            // A running poll is left alone, so frequent calls never push it back.
            if (!win.TimerK3askKY->isActive()) {
                win.TimerK3askKY->setSingleShot(false);
                win.TimerK3askKY->start();
            }
        }
        break;
    case CWRouter:
        // Needs no local queue: 600 characters go out at once as pieces of 248, 248 and 104. Empty
        // text sends nothing.
        for (qsizetype at = 0; at < cw.size(); at += kRouterPiece)
            sendToRouter("SendCW," + cw.mid(at, kRouterPiece));
        break;
    default:
        break;
    }
}

// Sends the next piece to the K3; with an empty queue it writes nothing. Only the characters sent
// are removed, so the order is kept.
void WinMain_RigPorts::SendCWnext6() {
    const QByteArray next = CWtoSend.left(kK3Piece);
    if (!next.isEmpty()) {
        TRXWrite("K22;");
        TRXWrite("KY " + next + ';');
        TRXWrite("K20;");
    }
    CWtoSend.remove(0, next.size());
}

void WinMain_RigPorts::TimerK3askKY_Action() {
    // Even when the queue is empty and the timer stops, the query below goes out one last time.
    if (CWtoSend.isEmpty()) w().TimerK3askKY->stop();
    TRXWrite("K22;");
    TRXWrite("KY;");
    TRXWrite("K20;");
}

void WinMain_RigPorts::SendCWMem(int n) {
    // Memories are numbered 1 to 8; entry 0 of the array is not reachable from here.
    if (n < 1 || n > 8) return;
    WinMain& win = w();
    QString text = CW_Text[n];
    text.replace(QStringLiteral("%HISCALL"), win.EditCall->text(), Qt::CaseInsensitive);
    text.replace(QStringLiteral("%HISNAME"), win.EditName->text(), Qt::CaseInsensitive);
    text.replace(QStringLiteral("%RST"), win.EditRSTTX->text(), Qt::CaseInsensitive);
    const bool open = theApp().WinCWisOpen;
    // The pattern yields "%1" to "%4". While the CW window is closed they are replaced by nothing,
    // so no placeholder is keyed.
    for (int j = 1; j <= 4; ++j)
        text.replace(QStringLiteral("%%1").arg(j), open ? WinCW::instance().TextJoker[j] : QString());
    SendCW(text);
}

void WinMain_RigPorts::CancelCW() {
    switch (CW_Interface) {
    case CWWinKeyer:
        // The queue is emptied before the keyer's buffer, so the next status event has nothing
        // left to send.
        CWtoSend.clear();
        writeKeyer(WinKeyerProtocol::ClearBuffer());
        break;
    case CWK3:
        CWtoSend.clear();
        TRXWrite(TRCVR::K3isConnected ? "RX;" : "RX;KY @;");
        break;
    case CWRouter:
        sendToRouter("CancelCW,");
        break;
    default:
        break;
    }
}

void WinMain_RigPorts::SetCWSpeed(int speed) {
    switch (CW_Interface) {
    case CWWinKeyer:
        writeKeyer(WinKeyerProtocol::SetSpeed(speed));
        break;
    case CWK3:
        // The speed is padded to three digits: 5 becomes "KS005;" and 25 becomes "KS025;".
        TRXWrite("KS" + QByteArray::number(speed).rightJustified(3, '0') + ';');
        break;
    case CWRouter:
        sendToRouter("SetCWSpeed," + QByteArray(1, char(speed)));
        break;
    default:
        break;
    }
}
