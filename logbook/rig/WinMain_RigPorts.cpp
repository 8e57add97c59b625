// The main window's transceiver part: opening the connections of transceivers 1 and 2 from the
// settings, the TRX buttons over the ports object's choice of the active transceiver, and the
// wiring of the ports, sockets, timers and buttons to their handlers.
#include "logbook/rig/WinMain_RigPorts.h"

#include "common/platform/LocalLink.h"
#include "common/platform/Logging.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
// Implements a part of the main window, so it sees the whole window (WinMain.h).
#include "logbook/app/MainWindow.h"
#include "logbook/app/WinMain.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/rig/RigTypeTable.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TransceiverPorts.h"
#include "logbook/rig/WinKeyerProtocol.h"
#include "logbook/texts/Localisations.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTcpSocket>
#include <QUdpSocket>

#include <functional>

#include <sys/stat.h>

namespace {

// The rows of the settings window's pop-up menus.
constexpr int kBaud[] = {300,  600,   1200,  1800,  2400,  3600,  4800,  7200,
                         9600, 14400, 19200, 28800, 38400, 57600, 115200};
// Default index 3 is Data8, which a missing or out-of-range setting also gives.
constexpr QSerialPort::DataBits kBits[] = {QSerialPort::Data5, QSerialPort::Data6, QSerialPort::Data7,
                                           QSerialPort::Data8};
constexpr QSerialPort::Parity kParity[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                           QSerialPort::EvenParity};
constexpr QSerialPort::StopBits kStop[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                           QSerialPort::TwoStop};

// Looks up a stored menu index without ever leaving the table; a negative or too large index gives
// the fallback row. With kBaud (15 rows) and fallback 8, index 14 gives 115200, and index 15 or -1
// gives 9600. The fallback itself is not checked, so it must be a valid index of that table.
template <typename T, std::size_t N> T row(const T (&table)[N], int index, int fallback) {
    return index >= 0 && index < int(N) ? table[index] : table[fallback];
}

// The path a port was opened by, for the message when it is lost.
constexpr char kLocation[] = "talvorLocation";

// stat follows symbolic links, so a by-id link is judged by the device it points to. A path that
// does not exist or cannot be examined counts as no device.
bool isCharacterDevice(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace

// The window's names are references to the pointers inside the ports object, not copies of them.
// They stay valid only as long as ports_ keeps this same object, so it must not be replaced later.
WinMain_RigPorts::WinMain_RigPorts()
    : ports_(std::make_unique<TransceiverPorts>()),
      tx(ports_->tx),
      tx2(ports_->tx2),
      WinKeyer(ports_->WinKeyer),
      UDPSdrTX1(ports_->UDPSdrTX1),
      UDPSdrRX1(ports_->UDPSdrRX1),
      UDPSdrTX2(ports_->UDPSdrTX2),
      UDPSdrRX2(ports_->UDPSdrRX2),
      TCPSdrDx1(ports_->TCPSdrDx1),
      TCPSdrDx2(ports_->TCPSdrDx2),
      serin(ports_->serin),
      serin2(ports_->serin2),
      TX2serin(ports_->TX2serin) {}

// Defaulted here and not in the header, because the unique_ptr needs the complete TransceiverPorts
// type to delete it and the header only declares that class.
WinMain_RigPorts::~WinMain_RigPorts() = default;

// The main window's, for the transceiver module: it lives as long as the window.
TransceiverPorts* TransceiverPorts::Current() {
    // Null when there is no main window part to be had, so callers have to test the result.
    WinMain_RigPorts* part = MainWindow::Get<WinMain_RigPorts>();
    return part ? &part->ports() : nullptr;
}

// The downcast relies on this part being a base of WinMain. It must not be used in this class's
// constructor or destructor, when WinMain's own members do not exist.
WinMain& WinMain_RigPorts::w() {
    return static_cast<WinMain&>(*this);
}

int WinMain_RigPorts::bin2x(const QString& bits) {
    return WinKeyerProtocol::Bin2x(bits);
}

// Rebuilds the port list on each call. The returned index belongs to that list only: both
// transceivers and the WinKeyer share it, so an index must be used before the next call for
// another port.
int WinMain_RigPorts::CheckForPort(const QString& name) {
    portList_.clear();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        portList_.append(info.systemLocation());
    // The system's list leaves out pseudo-terminals and the by-id links: a full path to a
    // character device is a port too.
    if (QFileInfo(name).isAbsolute() && isCharacterDevice(name) && !portList_.contains(name))
        portList_.append(name);
    // Either the full location or its last part matches, so "ttyUSB0" and "/dev/ttyUSB0" find the
    // same entry. The first match in the list wins.
    for (int i = 0; i < portList_.size(); ++i) {
        const QString& location = portList_[i];
        if (location.compare(name, Qt::CaseInsensitive) == 0 ||
            QFileInfo(location).fileName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void WinMain_RigPorts::selectPort(QSerialPort* port, int index) {
    // An index outside the list yields an empty name, not a crash. QSerialPort accepts a full
    // location here but gives back the short name, so the full one is kept as a property.
    port->setPortName(portList_.value(index));
    port->setProperty(kLocation, portList_.value(index));
}

// Both transceivers share this routine; the suffix selects the settings. With "2" the key
// "TRCVRBaud" becomes "TRCVRBaud2". The line parameters are set before the open, the modem lines
// after it, as those need an open port.
bool WinMain_RigPorts::openTRXPort(QSerialPort* port, int index, const QString& suffix) {
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    auto key = [&suffix](const char* k) { return QLatin1String(k) + suffix; };
    // A port still open from an earlier set-up is closed first, so that the new name and
    // parameters are not mixed with the old connection.
    port->close();
    selectPort(port, index);
    // The settings store menu row numbers, not the values themselves: a stored 6 means 4800 baud.
    // A missing entry gives row 8, 9600 baud.
    port->setBaudRate(row(kBaud, p.root->GetInteger(key("TRCVRBaud"), 8), 8));
    port->setDataBits(row(kBits, p.root->GetInteger(key("TRCVRBits"), 3), 3));
    port->setParity(row(kParity, p.root->GetInteger(key("TRCVRParity"), 0), 0));
    port->setStopBits(row(kStop, p.root->GetInteger(key("TRCVRStopbits"), 0), 0));
    const bool xon = p.root->GetBoolean(key("TRCVRXon"), false);
    const bool rts = p.root->GetBoolean(key("TRCVRRTS"), false);
    const bool dtr = p.root->GetBoolean(key("TRCVRDTR"), false);
    const bool cts = p.root->GetBoolean(key("TRCVRuseCTS"), false);
    // DTR/DSR handshaking has no equivalent on Linux serial ports; the line states still apply.
    if (p.root->GetBoolean(key("TRCVRuseDTR"), false))
        qCDebug(lcRig) << "DTR handshake is not available on this system; port" << port->portName();
    // CTS takes precedence when both CTS and XON are set. Under hardware control the driver runs
    // the RTS line, so the RTS setting is applied only without it.
    port->setFlowControl(cts   ? QSerialPort::HardwareControl
                         : xon ? QSerialPort::SoftwareControl
                               : QSerialPort::NoFlowControl);
    // On failure the port stays closed and the caller tells the user and switches the transceiver
    // off; here the cause only goes to the log.
    if (!port->open(QIODevice::ReadWrite)) {
        qCDebug(lcRig) << "cannot open" << port->portName() << port->errorString();
        return false;
    }
    // Drops bytes already waiting in the buffers, which would otherwise be read as the start of a
    // reply.
    port->clear();
    // A pseudo-terminal or an adapter without modem lines refuses these; that is no failure.
    if (!cts) port->setRequestToSend(rts);
    port->setDataTerminalReady(dtr);
    // A refused modem line leaves an error recorded on the port; resetting it keeps a later look
    // at the error state from finding this harmless one.
    port->clearError();
    // Only transceiver 1's port is announced to the TRCVR module, and only after it is open and
    // its lines are set.
    if (port == tx) TRCVR::PTTPortOpened(port);
    return true;
}

// Forgets everything known about the transceiver along with its type. Type 0 also keeps portLost
// quiet: a further error from the same port finds no transceiver in use and gives no second
// notice.
void WinMain_RigPorts::switchOffTRX1() {
    TRCVR::TRXType = 0;
    w().qrg.clear();
    TrxQRG = 0;
    LastReport1 = {};
    ports_->SwitchOff(1);
}

void WinMain_RigPorts::switchOffTRX2() {
    TRCVR::TRXType2 = 0;
    // The second transceiver's frequency text is a member of this part, while the first one's
    // belongs to the window.
    qrg2.clear();
    TrxQRG2 = 0;
    LastReport2 = {};
    ports_->SwitchOff(2);
}

// Must run after the shown states are settled, since it reads them. The fields for the other
// transceiver's mode and frequency appear only when both transceivers are shown; with one there is
// nothing to swap with.
void WinMain_RigPorts::arrangeTRXButtons() {
    WinMain& win = w();
    const bool both = ports_->Shown(1) && ports_->Shown(2);
    win.BevelTRX1->setCheckable(true);
    win.BevelTRX2->setCheckable(true);
    win.StaticTRX2Mode->setVisible(both);
    win.StaticTRX2QRG->setVisible(both);
}

// Sets up transceiver 1 by one of three routes: an SdrDx link, its own serial port, or the keyer
// router when UseMKforTRX is set. Everything from the earlier connection is stopped first. The
// type is stored before the session starts or is scheduled, and a route that fails to find or open
// its serial port ends in switchOffTRX1.
void WinMain_RigPorts::TXPortInit() {
    WinMain& win = w();
    // Each set-up takes a new number; a delayed start that still carries an older one does nothing
    // when its timer fires.
    const int generation = ++trx1Generation_;
    // What the radio said on an earlier connection is no report of this one.
    LastReport1 = {};
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const QString portName = p.root->GetString("TRCVRPortName", QString());
    const int type = p.root->GetInteger("TRCVRType", 0);
    // Polling stops before the links are closed, so the old timer does not go on asking while the
    // new connection is made.
    win.TimerYaesu->stop();
    UDPSdrTX1->close();
    UDPSdrRX1->close();
    TCPSdrDx1->abort();
    // This link starts its session at once, without the delay used for the serial port and the
    // router.
    if (TRCVR::UsesSdrDxLink(type)) {
        openSdrLink(1);
        TRCVR::TRXType = type;
        TRCVR::TXInit();
    }
    // The session starts once the port or the router had a moment; a later set-up, or a session
    // end meanwhile, supersedes it.
    auto startSessionAfter = [this, &win, generation](int ms) {
        // Counts scheduled starts, superseded ones included. Two set-ups within 50 ms make it 2;
        // the first timer lowers it to 1 and starts nothing, the second lowers it to 0 and starts
        // the session.
        ++startsPending_;
        QTimer::singleShot(ms, &win,
                           [this, generation, ends = TRCVR::SessionEnds(1),
                            alive = std::weak_ptr<const bool>(win.EntryAlive)] {
                               // This check has to come first: once the window's members are gone,
                               // even the counter must not be touched.
                               if (alive.expired()) return;
                               --startsPending_;
                               // Both numbers must be unchanged since scheduling: the generation
                               // catches a newer set-up, the count of session ends catches a
                               // session closed during the wait.
                               if (generation == trx1Generation_ && ends == TRCVR::SessionEnds(1))
                                   TRCVR::TXInit();
                           });
    };
    if (!portName.isEmpty() && type > 0 && !TRCVR::UseMKforTRX) {
        // The index is used immediately by openTRXPort, before another search can rebuild the
        // list.
        const int index = CheckForPort(portName);
        if (index < 0) {
            Beep();
            MsgBox(Localisations::Msg_CannotfindportforTRCVR() + QLatin1Char(' ') + portName);
            switchOffTRX1();
        } else if (openTRXPort(tx, index, QString())) {
            // Bytes of the earlier connection can be part of no reply on this one.
            serin.clear();
            TRCVR::TRXType = type;
            startSessionAfter(50);
            ports_->SetShown(1, true);
        } else {
            MsgBox(Localisations::Msg_CannotopenTRX1ControlPort());
            switchOffTRX1();
        }
    } else if (type > 0 && TRCVR::UseMKforTRX) {
        // The router is another program, so a missing connection first leads to an attempt to
        // start it.
        if (!win.IPCRouter->isConnected()) ExternalActions::RunScript(QStringLiteral("StartPontaleur"), {});
        serin2.clear();
        TRCVR::TRXType = type;
        // The router gets the stored row numbers, not the baud rate or bit count. With all
        // defaults the text is "InitTRXPort,8,3,0,0,0", the last field being the CTS switch. It is
        // kept in a member and built even when the router is not connected.
        MK_TRX_Init_String = "InitTRXPort," + QByteArray::number(p.root->GetInteger("TRCVRBaud", 8)) + ',' +
                             QByteArray::number(p.root->GetInteger("TRCVRBits", 3)) + ',' +
                             QByteArray::number(p.root->GetInteger("TRCVRParity", 0)) + ',' +
                             QByteArray::number(p.root->GetInteger("TRCVRStopbits", 0)) +
                             (p.root->GetBoolean("TRCVRuseCTS", false) ? ",1" : ",0");
        // Without a connection nothing is sent, no start is scheduled and the button is not shown
        // from here.
        if (win.IPCRouter->isConnected()) {
            win.SendToRouter(MK_TRX_Init_String);
            startSessionAfter(250);
            ports_->SetShown(1, true);
        }
    } else if (!TRCVR::UsesSdrDxLink(type)) {
        // Reached when no type is set, or when a type has neither a port name nor the router to go
        // through. An SdrDx type is excluded, because its link was opened above and needs no
        // serial port.
        switchOffTRX1();
    }
    // The shown states are final by now. A shown transceiver 1 then becomes the active one, so
    // setting it up also selects it.
    arrangeTRXButtons();
    if (ports_->Shown(1)) ports_->Choose(1);
}

// The counterpart for transceiver 2, with the settings keys that end in "2". It has no router
// route and no delayed start: TXInit2 runs as soon as the link or port is open, so there is no
// generation to compare either.
void WinMain_RigPorts::TXPortInit2() {
    WinMain& win = w();
    LastReport2 = {};
    plist p(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const QString portName = p.root->GetString("TRCVRPortName2", QString());
    const int type = p.root->GetInteger("TRCVRType2", 0);
    win.TimerYaesu2->stop();
    UDPSdrTX2->close();
    UDPSdrRX2->close();
    TCPSdrDx2->abort();
    if (TRCVR::UsesSdrDxLink(type)) {
        openSdrLink(2);
        TRCVR::TRXType2 = type;
        TRCVR::TXInit2();
    }
    if (!portName.isEmpty() && type > 0) {
        const int index = CheckForPort(portName);
        if (index < 0) {
            Beep();
            MsgBox(Localisations::Msg_CannotfindportforTRCVR2() + QLatin1Char(' ') + portName);
            switchOffTRX2();
        } else if (openTRXPort(tx2, index, QStringLiteral("2"))) {
            // Leftover bytes of the previous connection would corrupt the first reply, so the
            // buffer is emptied before the session sends anything.
            TX2serin.clear();
            TRCVR::TRXType2 = type;
            TRCVR::TXInit2();
            ports_->SetShown(2, true);
        } else {
            MsgBox(Localisations::Msg_CannotopenTRX2ControlPort());
            switchOffTRX2();
        }
    } else if (!TRCVR::UsesSdrDxLink(type)) {
        switchOffTRX2();
    }
    arrangeTRXButtons();
    if (ports_->Shown(2)) ports_->Choose(2);
}

// Closes the port in every case, but gives a notice and resets state only if the port was in use.
// For transceiver 1 that excludes the router route, which does not depend on this port.
void WinMain_RigPorts::portLost(QSerialPort* port) {
    WinMain& win = w();
    // The stored path tells the user which adapter is meant, even when the device no longer
    // exists.
    const QString name = port->property(kLocation).toString();
    port->close();
    // An unplugged adapter: that connection is off until it is set up again.
    if (port == tx && TRCVR::TRXType != 0 && !TRCVR::UseMKforTRX) {
        // The poll timer is stopped as well, or it would keep polling a transceiver that is off.
        win.TimerYaesu->stop();
        switchOffTRX1();
        arrangeTRXButtons();
        Notice(Localisations::Msg_TRX1Controlportlost() + name);
    } else if (port == tx2 && TRCVR::TRXType2 != 0) {
        win.TimerYaesu2->stop();
        switchOffTRX2();
        arrangeTRXButtons();
        Notice(Localisations::Msg_TRX2Controlportlost() + name);
    } else if (port == WinKeyer && CW_Interface == CWWinKeyer) {
        // Raising the number makes the remaining timed steps of a keyer start-up drop out, even if
        // the port is opened again meanwhile.
        ++keyerGeneration_;
        CW_Interface = CWNone;
        CWtoSend.clear();
        Notice(Localisations::Msg_WinKeyerportlost() + name);
    }
}

// ---- CAT write path ---------------------------------------------------------------------------------

void WinMain_RigPorts::TRXWrite(const QByteArray& command) {
    ports_->Write(1, command);
}

void WinMain_RigPorts::TRXWrite2(const QByteArray& command) {
    ports_->Write(2, command);
}

void WinMain_RigPorts::SdrDxSend(int trx, const QByteArray& command) {
    ports_->SdrDxSend(trx, command);
}

// Exchanges what is displayed and the stored frequencies of both transceivers. LastReport1 and
// LastReport2 are not exchanged: they belong to the transceiver that reported them.
void WinMain_RigPorts::SwapTRX() {
    WinMain& win = w();
    const QString mode = win.EditMode->text();
    win.EditMode->setText(win.StaticTRX2Mode->text());
    win.StaticTRX2Mode->setText(mode);
    const QString frequency = win.EditQRG->text();
    // The other transceiver's field carries a unit, the edit field does not. With "7030 kHz" there
    // and "14025" in the form, the form gets "7030" and the field "14025 kHz". An empty field
    // gives an empty frequency.
    win.EditQRG->setText(
        win.StaticTRX2QRG->text().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty));
    win.StaticTRX2QRG->setText(frequency + QStringLiteral(" kHz"));
    // The numbers and texts must move together with the fields, or later code would see the
    // frequency of the wrong transceiver.
    std::swap(win.qrg, qrg2);
    std::swap(TrxQRG, TrxQRG2);
}

// The ports object decides whether the press calls for an exchange; on false the form stays as it
// is.
void WinMain_RigPorts::BevelTRX1_Action() {
    if (ports_->Pressed(1)) SwapTRX();
}

void WinMain_RigPorts::BevelTRX2_Action() {
    if (ports_->Pressed(2)) SwapTRX();
}

namespace {

// Passes a show or hide of a TRX button on, whoever made it.
class ShownWatch : public QObject {
public:
    explicit ShownWatch(std::function<void(QObject*)> f)
        : f_(std::move(f)) {}
    // Returning false lets the event go on to the button, so the watch observes without changing
    // anything.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) f_(watched);
        return false;
    }

private:
    std::function<void(QObject*)> f_;
};

} // namespace

// Ties each button to the ports object in both directions. The comparisons before each set on a
// button keep a change from running back and forth between the two.
void WinMain_RigPorts::bindTRXButtons() {
    WinMain& win = w();
    TransceiverPorts& p = *ports_;
    QToolButton* const buttons[] = {win.BevelTRX1, win.BevelTRX2};
    auto button = [buttons](int trx) { return buttons[trx == 1 ? 0 : 1]; };
    // The buttons as the form made them are where the choice starts.
    for (int trx : {1, 2}) {
        // The initial states are copied in before the change handler is assigned below. isHidden
        // is used because isVisible is also false for a button whose window is not yet on screen.
        p.SetShown(trx, !button(trx)->isHidden());
        p.SetDown(trx, button(trx)->isChecked());
    }
    // A change of the choice shows on its button.
    p.changed = [button, &p](int trx) {
        QToolButton* b = button(trx);
        // Equal values mean disagreement here, as one says hidden and the other shown: hidden true
        // and shown true makes the button visible.
        if (b->isHidden() == p.Shown(trx)) b->setVisible(p.Shown(trx));
        if (b->isChecked() != p.Down(trx)) b->setChecked(p.Down(trx));
    };
    // A press or a state set on a button is the choice's: the toggle comes before the click's
    // handler, which then settles the other button.
    buttonWatch_ = std::make_unique<ShownWatch>([buttons, &p](QObject* b) {
        p.SetShown(b == buttons[0] ? 1 : 2, !static_cast<QWidget*>(b)->isHidden());
    });
    for (int trx : {1, 2}) {
        button(trx)->installEventFilter(buttonWatch_.get());
        // The watch object is the connection's context, so the connections end when it is
        // destroyed, which happens before the ports object they refer to goes.
        QObject::connect(button(trx), &QToolButton::toggled, buttonWatch_.get(),
                         [&p, trx](bool down) { p.SetDown(trx, down); });
    }
}

// Returns true only when a memory was actually sent, which needs the digital-mode window open, a
// matching mode and an interface configured for that mode.
bool WinMain_RigPorts::CheckFKeys() {
    WinMain& win = w();
    QString mode = win.EditMode->text();
    // Variants such as "PSK31" are reduced to "PSK" so that one comparison covers them.
    if (mode.contains(QLatin1String("PSK"), Qt::CaseInsensitive)) mode = QStringLiteral("PSK");
    const WinRTTY& rt = WinRTTY::instance();
    const bool rtty = mode.compare(QLatin1String("RTTY"), Qt::CaseInsensitive) == 0 && rt.RTTYInterface > 0;
    const bool psk = mode == QLatin1String("PSK") && rt.PSKInterface > 0;
    if (!theApp().WinRTTYisOpen || !(rtty || psk)) return false;
    // The lowest held key wins, and one call sends at most one memory.
    for (int n = 1; n <= 8; ++n)
        if (win.functionKeyDown && win.functionKeyDown(n)) {
            rt.SendMemory(n);
            return true;
        }
    return false;
}

// ---- Wiring -----------------------------------------------------------------------------------------

void WinMain_RigPorts::wireRigPorts() {
    // Call this once only: a second call would connect the handlers again and each event would be
    // handled twice.
    WinMain& win = w();
    // Callbacks run only while the window's members live (a port closed by the window's
    // destruction may still report).
    const std::weak_ptr<const bool> alive = win.EntryAlive;
    // Wraps a handler so that it does nothing after the window's members are gone. The weak
    // pointer is copied into the wrapper and does not itself keep anything alive.
    auto live = [alive](std::function<void()> f) {
        return [alive, f] {
            if (!alive.expired()) f();
        };
    };
    // A radio's, a keyer's or a timer's event: what its handler has to say is a notice.
    auto peer = [live](std::function<void()> f) {
        // The Unattended object covers just the duration of the handler, so messages raised by it,
        // also deep inside, are treated as notices.
        return live([f] {
            const Notifier::Unattended unattended;
            f();
        });
    };
    // Set before any port event is connected, so the ports object can already reach the router
    // when the first one arrives.
    ports_->toRouter = [&win](const QByteArray& text) { win.SendToRouter(text); };
    bindTRXButtons();
    for (QSerialPort* port : {tx, tx2, WinKeyer}) {
        QObject::connect(port, &QSerialPort::errorOccurred, &win,
                         [this, alive, port](QSerialPort::SerialPortError e) {
                             // QSerialPort can signal NoError too, which is no reason to act.
                             if (alive.expired() || e == QSerialPort::NoError) return;
                             const Notifier::Unattended unattended;
                             // Every error is logged, but only a resource or read error counts as
                             // a lost port. Others, such as a refused modem line, leave the
                             // connection in place.
                             qCDebug(lcRig) << port->portName() << "error" << e << port->errorString();
                             // An unplugged adapter (or a hung-up line) fails every read from then on.
                             if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError)
                                 portLost(port);
                         });
    }
    QObject::connect(tx, &QSerialPort::readyRead, &win, peer([this] { tx_DataAvailable(); }));
    QObject::connect(tx2, &QSerialPort::readyRead, &win, peer([this] { tx2_DataAvailable(); }));
    QObject::connect(WinKeyer, &QSerialPort::readyRead, &win, peer([this] { WinKeyer_DataAvailable(); }));
    QObject::connect(UDPSdrRX1, &QUdpSocket::readyRead, &win, peer([this] { UDPSdrRX1_DataAvailable(); }));
    QObject::connect(UDPSdrRX2, &QUdpSocket::readyRead, &win, peer([this] { UDPSdrRX2_DataAvailable(); }));
    QObject::connect(UDPSdrTX1, &QUdpSocket::readyRead, &win, peer([this] { UDPSdrTX1_DataAvailable(); }));
    QObject::connect(UDPSdrTX2, &QUdpSocket::readyRead, &win, peer([this] { UDPSdrTX2_DataAvailable(); }));
    // Each socket has its own error handler, so a failure is known by transceiver and by its role.
    QObject::connect(UDPSdrRX1, &QUdpSocket::errorOccurred, &win, peer([this] { UDPSdrRX1_Error(); }));
    QObject::connect(UDPSdrRX2, &QUdpSocket::errorOccurred, &win, peer([this] { UDPSdrRX2_Error(); }));
    QObject::connect(UDPSdrTX1, &QUdpSocket::errorOccurred, &win, peer([this] { UDPSdrTX1_Error(); }));
    QObject::connect(UDPSdrTX2, &QUdpSocket::errorOccurred, &win, peer([this] { UDPSdrTX2_Error(); }));
    QObject::connect(TCPSdrDx1, &QTcpSocket::connected, &win, peer([this] { TCPSdrDx1_Connected(); }));
    QObject::connect(TCPSdrDx2, &QTcpSocket::connected, &win, peer([this] { TCPSdrDx2_Connected(); }));
    QObject::connect(TCPSdrDx1, &QTcpSocket::errorOccurred, &win, peer([this] { TCPSdrDx1_Error(); }));
    QObject::connect(TCPSdrDx2, &QTcpSocket::errorOccurred, &win, peer([this] { TCPSdrDx2_Error(); }));
    QObject::connect(TCPSdrDx1, &QTcpSocket::readyRead, &win, peer([this] { TCPSdrDx1_DataAvailable(); }));
    QObject::connect(TCPSdrDx2, &QTcpSocket::readyRead, &win, peer([this] { TCPSdrDx2_DataAvailable(); }));
    QObject::connect(win.TimerYaesu, &QTimer::timeout, &win, peer([this] { TimerYaesu_Action(); }));
    QObject::connect(win.TimerYaesu2, &QTimer::timeout, &win, peer([this] { TimerYaesu2_Action(); }));
    QObject::connect(win.TimerK3askKY, &QTimer::timeout, &win, peer([this] { TimerK3askKY_Action(); }));
    // Clicks use live and not peer: the user is at the window, so a message need not be reduced to
    // a notice.
    QObject::connect(win.BevelTRX1, &QToolButton::clicked, &win, live([this] { BevelTRX1_Action(); }));
    QObject::connect(win.BevelTRX2, &QToolButton::clicked, &win, live([this] { BevelTRX2_Action(); }));
}
