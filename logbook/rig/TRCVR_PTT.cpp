// Switching transceiver 1's transmitter: by its CAT command, by a modem line of its serial port or
// through the keyer router. The route that keyed is remembered, so the release always goes the
// same way, whatever the setting says by then.
#include "logbook/rig/TRCVR.h"

#include "common/platform/Logging.h"
#include "logbook/app/MainWindow.h"
#include "logbook/rig/StepSequencer.h"
#include "logbook/rig/RigTypeTable.h"
#include "logbook/rig/TRCVR_Internal.h"
#include "logbook/rig/TransceiverPorts.h"

#include <QMainWindow>
#include <QPointer>
#include <QSerialPort>

namespace TRCVR {
namespace {

enum Route { NoRoute = 0, CAT = 1, RTS = 2, DTR = 3, Router = 4 };

int keyedRoute = NoRoute;

// The K2/K3 wants a pause after each PTT command: the next one waits for it.
StepSequencer& catPacing() {
    static StepSequencer s;
    return s;
}

// Whether transceiver 1's writer can deliver now.
bool catDeliverable() {
    const TransceiverPorts* p = TransceiverPorts::Current();
    return UseMKforTRX ? MainWindow::RouterConnected() : p && p->tx->isOpen();
}

void writeCat(const QByteArray& command) {
    if (TransceiverPorts* p = TransceiverPorts::Current()) p->Write(1, command);
}

bool setLine(Route route, bool on) {
    TransceiverPorts* p = TransceiverPorts::Current();
    QSerialPort* port = p ? p->tx : nullptr;
    if (!port || !port->isOpen()) return false;
    const bool ok = route == RTS ? port->setRequestToSend(on) : port->setDataTerminalReady(on);
    // The port's reset: a refused line change leaves no error behind for the next operation.
    port->clearError();
    if (!ok) qCWarning(lcRig) << "PTT line" << (route == RTS ? "RTS" : "DTR") << "refused on" << port->portName();
    return ok;
}

bool routerPTT(bool on) {
    if (!MainWindow::RouterConnected()) return false;
    return MainWindow::SendToRouter(on ? QByteArrayLiteral("PTT,1") : QByteArrayLiteral("PTT,0"));
}

// One request on one route, without the bookkeeping of the keyed route.
bool drive(int route, bool on) {
    switch (route) {
    case CAT:
        return SetPTT(on);
    case RTS:
    case DTR:
        return setLine(Route(route), on);
    case Router:
        return routerPTT(on);
    default:
        return false;
    }
}

void noteResult(int route, bool on, bool ok) {
    if (!ok) return;
    if (on)
        keyedRoute = route;
    else if (keyedRoute == route)
        keyedRoute = NoRoute;
}

} // namespace

bool SetPTT(bool on) {
    const RigType* r = RigTypeOf(TRXType);
    if (!r || r->pttOn.isEmpty()) {
        qCDebug(lcRig) << "no PTT command for rig type" << TRXType;
        return false;
    }
    if (!MainWindow::Face() || !catDeliverable()) return false;
    QPointer<QMainWindow> wp(MainWindow::Widget());
    const QByteArray command = on ? r->pttOn : r->pttOff;
    // Commands after a K2/K3 one wait out its pause, in the order they came.
    if (r->pttPauseMs > 0 || catPacing().busy())
        catPacing().append({{[wp, command] {
                                 if (wp) writeCat(command);
                             },
                             r->pttPauseMs}});
    else
        writeCat(command);
    noteResult(CAT, on, true);
    return true;
}

bool PTTSwitch(bool on) {
    const int route = RTTYPTTMode;
    if (on) {
        // Keyed by another route before the setting changed: that one lets go first.
        if (keyedRoute != NoRoute && keyedRoute != route) noteResult(keyedRoute, false, drive(keyedRoute, false));
        const bool ok = drive(route, true);
        noteResult(route, true, ok);
        return ok;
    }
    const int from = keyedRoute != NoRoute ? keyedRoute : route;
    const bool ok = drive(from, false);
    noteResult(from, false, ok);
    return ok;
}

int PTTKeyedRoute() {
    return keyedRoute;
}

void PTTRouteChanged() {
    if (keyedRoute != NoRoute && keyedRoute != RTTYPTTMode) noteResult(keyedRoute, false, drive(keyedRoute, false));
}

void PTTPortOpened(QSerialPort* port) {
    if (RTTYPTTMode == RTS)
        port->setRequestToSend(false);
    else if (RTTYPTTMode == DTR)
        port->setDataTerminalReady(false);
    else
        return;
    port->clearError();
    if (keyedRoute == RTS || keyedRoute == DTR) keyedRoute = NoRoute;
}

void ReleasePTTForSessionEnd() {
    if (keyedRoute == NoRoute) return;
    // A command still waiting for the K3's pause is superseded by the release.
    catPacing().cancel();
    const int route = keyedRoute;
    if (route == CAT) {
        const RigType* r = RigTypeOf(TRXType);
        if (MainWindow::Face() && r && !r->pttOff.isEmpty()) writeCat(r->pttOff);
        keyedRoute = NoRoute;
        return;
    }
    noteResult(route, false, drive(route, false));
}

void ResetPTT() {
    catPacing().cancel();
    keyedRoute = NoRoute;
}

} // namespace TRCVR
