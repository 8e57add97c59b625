// The transceiver module's state, and the start and end of the CAT session of each transceiver.
#include "logbook/rig/TRCVR.h"

#include "common/platform/Paths.h"
#include "common/platform/Resets.h"
#include "common/prefs/plist.h"
#include "logbook/app/App.h"
#include "logbook/app/MainWindow.h"
// Needs the whole window (WinMain.h): queued steps hold it across pauses and use its controls and rig part.
#include "logbook/app/WinMain.h"
#include "logbook/app/Windows.h"
#include "logbook/rig/RigTypeTable.h"
#include "logbook/rig/StepSequencer.h"
#include "logbook/rig/TRCVR_Internal.h"
#include "logbook/rig/TransceiverPorts.h"
#include "logbook/rig/TrxCommandQueue.h"

#include <QPointer>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace TRCVR {

// Keeps the settings and reported state of both transceivers as plain globals and runs the start
// and end of their CAT sessions. A start cancels what is pending, looks up the rig type and hands
// its start steps to that transceiver's sequencer. An end stops polling, writes the type's end
// command and, except for an SdrDx link on transceiver 2, closes the link only after a pause.
// During that pause a guard on the link drops the remaining steps if something else closes it
// first. The reset hook at the end brings everything back to the values of a fresh program.
bool RTTYMapping = false, RTTYMapping2 = false, UseMKforTRX = false;
int IcomRTTYMode1 = 0, IcomRTTYDataMode1 = 0, IcomRTTYFilter1 = 0, IcomPSKMode1 = 0, IcomPSKDataMode1 = 0,
    IcomPSKFilter1 = 0;
int IcomRTTYMode2 = 0, IcomRTTYDataMode2 = 0, IcomRTTYFilter2 = 0, IcomPSKMode2 = 0, IcomPSKDataMode2 = 0,
    IcomPSKFilter2 = 0;
int K3_RTTY_DataMode_1 = 0, K3_RTTY_DataSubMode_1 = 0, K3_PSK_DataMode_1 = 0, K3_PSK_DataSubMode_1 = 0;
int K3_RTTY_DataMode_2 = 0, K3_RTTY_DataSubMode_2 = 0, K3_PSK_DataMode_2 = 0, K3_PSK_DataSubMode_2 = 0;
bool CWReverse1 = false, CWReverse2 = false, IgnoreSSB1 = false, IgnoreSSB2 = false, Synch1To2 = false,
     Synch2To1 = false;
bool SdrDxUsesTCP1 = false, SdrDxUsesTCP2 = false;
int RxPort1 = 0, TxPort1 = 0, SdrDxTcpPort1 = 0, RxPort2 = 0, TxPort2 = 0, SdrDxTcpPort2 = 0;
QString SdrDxAddress1, SdrDxAddress2;
int RTTYPTTMode = 0, TRXType = 0, TRXType2 = 0;
QString DataSideBand1;
bool K3isConnected = false, KX3isConnected = false, K3AutoOpen = false, K3DataMode = false,
     K3DataModeReverse = false;
int K3CurrentXmode = 0, K3LastMenuNumber = 0;
bool K3CWBufferFull = false;
std::function<void()> ShowK3Layout;

namespace {

// One sequencer per transceiver: its start or its end, whichever came last.
StepSequencer& sequencer(int trx) {
    // Local statics keep each sequencer, and any run still pausing in it, alive between calls; a
    // number other than 1 means transceiver 2.
    static StepSequencer one, two;
    return trx == 1 ? one : two;
}

// A session end waits before it closes the link; a port set-up that closes the link first (to
// open it again) takes over, and the end's remaining steps are dropped.
QMetaObject::Connection& endGuard(int trx) {
    static QMetaObject::Connection one, two;
    return trx == 1 ? one : two;
}

// Disconnecting a connection that was never made or is already gone does nothing, so this may be
// called at any time.
void dropEndGuard(int trx) {
    QObject::disconnect(endGuard(trx));
}

// Index 0 is transceiver 1, index 1 transceiver 2. An end counts even when there is no window;
// only the reset sets the counts back.
int ends[2] = {0, 0};

// Clears all that could still act on the link later: the guard, the sequencer's steps and the
// queued commands. Without the last, a command meant for the old session could go out in the next
// one.
void cancelPending(int trx) {
    dropEndGuard(trx);
    sequencer(trx).cancel();
    CommandQueue(trx).clear();
}

// Turns the rig type's steps into sequencer steps. The actions run after pauses, when the window
// may be gone, so each one that uses it holds a QPointer and checks it again.
void runStart(int trx, const QList<Step>& steps) {
    QPointer<WinMain> w = MainWindow::Window();
    if (!w) return;
    std::vector<StepSequencer::Step> run;
    for (const Step& s : steps) {
        std::function<void()> act;
        switch (s.kind) {
        case Step::Write:
            // The bytes are copied into the action, which may run long after this loop has ended.
            act = [w, trx, bytes = s.bytes] {
                if (!w) return;
                w->ports().Write(trx, bytes);
                w->ports().Flush(trx); // the radio sees the pause that follows
            };
            break;
        // The action stays empty; the step is only its pause, added below the switch.
        case Step::Wait:
            break;
        case Step::PollOn:
            act = [w, trx] {
                // Already repeating: it keeps its period and its phase.
                if (w) MainWindow::PollTrx(trx, true);
            };
            break;
        case Step::SdrPoll:
            act = [w, trx] {
                // Length 7 is the six characters of "poll:0" and the terminating zero byte, which
                // is sent too.
                if (w) w->ports().SdrDxSend(trx, QByteArray("poll:0", 7));
            };
            break;
        case Step::K3Setup:
            act = [trx] {
                // The preferences are read when the step runs, not when the start is prepared.
                // K3DataMode describes transceiver 1, so a start of transceiver 2 leaves it alone.
                plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
                K3AutoOpen = prefs.root->GetBoolean(QStringLiteral("WinK3IsOpen"), false);
                if (trx == 1) K3DataMode = false;
            };
            break;
        }
        run.push_back({std::move(act), s.pauseMs});
    }
    sequencer(trx).start(std::move(run));
}

// The device whose closing by someone else means a new set-up has taken the link over.
QIODevice* linkOf(TransceiverPorts& p, int trx, int type) {
    if (UsesSdrDxLink(type)) {
        const bool tcp = trx == 1 ? SdrDxUsesTCP1 : SdrDxUsesTCP2;
        if (tcp) return trx == 1 ? static_cast<QIODevice*>(p.TCPSdrDx1) : p.TCPSdrDx2;
        // Of the two UDP sockets only the receiving one is watched.
        return trx == 1 ? p.UDPSdrRX1 : p.UDPSdrRX2;
    }
    return p.Port(trx);
}

// The guard goes first: closing the device emits aboutToClose, and the guard would take this for a
// takeover and cancel the transceiver's pending work.
void closeLink(TransceiverPorts& p, int trx, int type) {
    dropEndGuard(trx);
    if (UsesSdrDxLink(type)) {
        const bool tcp = trx == 1 ? SdrDxUsesTCP1 : SdrDxUsesTCP2;
        if (tcp) {
            QTcpSocket* s = trx == 1 ? p.TCPSdrDx1 : p.TCPSdrDx2;
            // Length 8 is the seven characters of "Close:0" and the zero byte. It is sent before
            // the disconnect, and disconnectFromHost lets data still waiting go out first. The UDP
            // branch sends no such message.
            p.SdrDxSend(trx, QByteArray("Close:0", 8));
            s->flush();
            s->disconnectFromHost();
        } else {
            (trx == 1 ? p.UDPSdrRX1 : p.UDPSdrRX2)->close();
            (trx == 1 ? p.UDPSdrTX1 : p.UDPSdrTX2)->close();
        }
        return;
    }
    QSerialPort* port = p.Port(trx);
    // A port that never opened (the router's route, a failed set-up) has nothing to close.
    if (!port->isOpen()) return;
    port->flush();
    port->close();
}

// The old connection is dropped first, because overwriting its handle would leave it connected.
// With the window as context, the connection ends when the window is destroyed.
void guardEnd(WinMain& w, int trx, int type) {
    dropEndGuard(trx);
    endGuard(trx) = QObject::connect(linkOf(w.ports(), trx, type), &QIODevice::aboutToClose, &w,
                                     [trx] { cancelPending(trx); });
}

} // namespace

void TXInit() {
    cancelPending(1);
    // What the last session's radio reported no longer counts; an open panel returns to its K3
    // layout. TXInit2 has no such part, as these flags belong to transceiver 1.
    K3isConnected = false;
    KX3isConnected = false;
    App* app = App::instance();
    if (app && app->WinK3IsOpen && ShowK3Layout) ShowK3Layout();
    // With a type the table does not know nothing is started, but the earlier work is cancelled
    // all the same.
    if (const RigType* r = RigTypeOf(TRXType)) runStart(1, r->start1);
}

void TXInit2() {
    cancelPending(2);
    if (const RigType* r = RigTypeOf(TRXType2)) runStart(2, r->start2);
}

bool SessionBusy(int trx) {
    return sequencer(trx).busy();
}

int SessionEnds(int trx) {
    return ends[trx == 1 ? 0 : 1];
}

// The order matters: the transmitter is released and polling stopped before the end command is
// written, and the link closes last. TRXType keeps its value through the pause, unlike TRXType2 in
// TXDeInit2.
void TXDeInit() {
    ++ends[0];
    cancelPending(1);
    App* app = App::instance();
    // Whatever route keyed the transmitter releases it while the link is still there.
    ReleasePTTForSessionEnd();
    if (app && app->WinK3IsOpen) Windows::Close(QStringLiteral("WinK3"));
    WinMain* w = MainWindow::Window();
    const int type = TRXType;
    // Without a window there are no ports to write to or close, so the state is cleared at once,
    // with no pause.
    if (!w) {
        DataSideBand1.clear();
        K3isConnected = false;
        TRXType = 0;
        return;
    }
    MainWindow::PollTrx(1, false);
    if (w->CW_Interface == WinMain::CWK3) MainWindow::StopK3KeyAsk();
    if (const RigType* r = RigTypeOf(type); r && !r->end.isEmpty()) w->ports().Write(1, r->end);
    // Handed to the system now: a quit right after the end must not lose the command.
    if (!UsesSdrDxLink(type) && w->tx->isOpen()) w->tx->flush();
    if (w->CW_Interface == WinMain::CWK3) w->CW_Interface = WinMain::CWNone;
    // Set before the pause begins, so that a close by a new set-up during it is noticed.
    guardEnd(*w, 1, type);
    QPointer<WinMain> wp(w);
    // The first step has no action, only the pause: the link is closed at least 200 ms after the
    // end command was flushed.
    sequencer(1).start({{nullptr, 200},
                        {[wp, type] {
                             // Cleared before the window check, so the state is reset even when
                             // the window went away during the pause.
                             DataSideBand1.clear();
                             K3isConnected = false;
                             TRXType = 0;
                             if (!wp) return;
                             // Uses the captured type, since TRXType is already 0 here and would
                             // no longer tell an SdrDx link from a serial port.
                             closeLink(wp->ports(), 1, type);
                             wp->ports().SwitchOff(1);
                         },
                         0}});
}

// Differs from TXDeInit in two ways: TRXType2 becomes 0 before the pause, and an SdrDx link is
// closed at once. The local copy of the type still picks the right link afterwards.
void TXDeInit2() {
    ++ends[1];
    cancelPending(2);
    WinMain* w = MainWindow::Window();
    const int type = TRXType2;
    if (!w) {
        TRXType2 = 0;
        return;
    }
    MainWindow::PollTrx(2, false);
    if (const RigType* r = RigTypeOf(type); r && !r->end.isEmpty()) w->ports().Write(2, r->end);
    if (!UsesSdrDxLink(type) && w->tx2->isOpen()) w->tx2->flush();
    TRXType2 = 0;
    if (UsesSdrDxLink(type)) {
        closeLink(w->ports(), 2, type);
        w->ports().SwitchOff(2);
        return;
    }
    guardEnd(*w, 2, type);
    QPointer<WinMain> wp(w);
    sequencer(2).start({{nullptr, 200},
                        {[wp, type] {
                             if (!wp) return;
                             closeLink(wp->ports(), 2, type);
                             wp->ports().SwitchOff(2);
                         },
                         0}});
}

namespace {
const Resets::Registration kReset(QStringLiteral("TRCVR"), [] {
    // Cancelled first, so that no step of a pending start or end runs later against the reset
    // state.
    cancelPending(1);
    cancelPending(2);
    ends[0] = ends[1] = 0;
    ResetPTT();
    ResetRigTypes();
    ShowK3Layout = nullptr;
    RTTYMapping = RTTYMapping2 = UseMKforTRX = false;
    // A new int setting must be added to this list, or its value survives the reset.
    for (int* v : {&IcomRTTYMode1,         &IcomRTTYDataMode1,   &IcomRTTYFilter1,       &IcomPSKMode1,
                   &IcomPSKDataMode1,      &IcomPSKFilter1,      &IcomRTTYMode2,         &IcomRTTYDataMode2,
                   &IcomRTTYFilter2,       &IcomPSKMode2,        &IcomPSKDataMode2,      &IcomPSKFilter2,
                   &K3_RTTY_DataMode_1,    &K3_RTTY_DataSubMode_1, &K3_PSK_DataMode_1,   &K3_PSK_DataSubMode_1,
                   &K3_RTTY_DataMode_2,    &K3_RTTY_DataSubMode_2, &K3_PSK_DataMode_2,   &K3_PSK_DataSubMode_2,
                   &RxPort1,               &TxPort1,             &SdrDxTcpPort1,         &RxPort2,
                   &TxPort2,               &SdrDxTcpPort2,       &RTTYPTTMode,           &TRXType,
                   &TRXType2,              &K3CurrentXmode,      &K3LastMenuNumber})
        *v = 0;
    CWReverse1 = CWReverse2 = IgnoreSSB1 = IgnoreSSB2 = Synch1To2 = Synch2To1 = false;
    SdrDxUsesTCP1 = SdrDxUsesTCP2 = false;
    K3isConnected = KX3isConnected = K3AutoOpen = K3DataMode = K3DataModeReverse = K3CWBufferFull = false;
    SdrDxAddress1.clear();
    SdrDxAddress2.clear();
    DataSideBand1.clear();
});
} // namespace

} // namespace TRCVR
