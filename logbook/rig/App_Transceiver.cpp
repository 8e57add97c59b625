// The application object's transceiver items: re-initialising and disconnecting the two
// transceivers and choosing the one the form follows.
#include "logbook/rig/App_Transceiver.h"

#include "logbook/app/App.h"

#include "common/ui/MenuTable.h"
#include "logbook/app/MainWindow.h"
#include "logbook/app/MainWindowFace.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/rig/TransceiverPorts.h"
#include "logbook/rig/WinMain_RigPorts.h"

namespace {

// The transceiver items.
const bool registered = MenuTable<App>::add({
    {"TransceiverReInit", &App::menu_TransceiverReInit_Action},
    {"TransceiverReInitTX2", &App::menu_TransceiverReInitTX2_Action},
    {"TRCVR_DisconnectTX1", &App::menu_TRCVR_DisconnectTX1_Action},
    {"TRCVR_DisconnectTX2", &App::menu_TRCVR_DisconnectTX2_Action},
    {"TransceiverUseTRX1", &App::menu_TransceiverUseTRX1_Action},
    {"TransceiverUseTRX2", &App::menu_TransceiverUseTRX2_Action},
});

} // namespace

// Looked up afresh on each call, so no pointer is kept past the window's life; the callers here
// test the result before using it.
WinMain_RigPorts* App_Transceiver::rig() {
    return MainWindow::Get<WinMain_RigPorts>();
}

bool App_Transceiver::menu_TransceiverReInit_Action() {
    if (rig()) {
        rig()->TXPortInit();
        // InitCW() follows the port's initialisation and runs only for CWK3; with any other
        // CW_Interface_Org the item calls TXPortInit() alone.
        if (rig()->CW_Interface_Org == WinMain_RigPorts::CWK3) rig()->InitCW();
    }
    return false;
}

bool App_Transceiver::menu_TransceiverReInitTX2_Action() {
    if (rig()) rig()->TXPortInit2();
    return true;
}

bool App_Transceiver::menu_TRCVR_DisconnectTX1_Action() {
    // Does not go through rig(), so the call is made even when no main window exists.
    TRCVR::TXDeInit();
    return true;
}

bool App_Transceiver::menu_TRCVR_DisconnectTX2_Action() {
    TRCVR::TXDeInit2();
    return true;
}

namespace {
// Makes one transceiver the chosen one; the form swaps only when that changes.
void useTransceiver(bool first) {
    WinMain_RigPorts* rig = MainWindow::Get<WinMain_RigPorts>();
    const int trx = first ? 1 : 2;
    // The null test has to come first because ports() is called on the rig. Picking the
    // transceiver that is already down ends here, so using the item for transceiver 2 twice in a
    // row swaps the form once.
    if (!rig || rig->ports().Down(trx)) return;
    // SwapTRX() takes no argument, so the new choice is put into ports() before it runs.
    rig->ports().Choose(trx);
    rig->SwapTRX();
}
} // namespace

bool App_Transceiver::menu_TransceiverUseTRX1_Action() {
    useTransceiver(true);
    return true;
}

bool App_Transceiver::menu_TransceiverUseTRX2_Action() {
    useTransceiver(false);
    return true;
}
