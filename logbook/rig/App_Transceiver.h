#pragma once

// The application object's transceiver part: the open state of the K3 window and the items that
// re-initialise and disconnect the two transceivers and choose the one the form follows. App
// inherits this part; its menu table is in App_Transceiver.cpp.

#include "logbook/app/Windows.h"

class WinMain_RigPorts;

class App_Transceiver {
public:
    // Asked of the K3 panel's instance: open from its opening until its close, shown or hidden.
    OpenState WinK3IsOpen{"WinK3"};

    bool menu_TransceiverReInit_Action();
    bool menu_TransceiverReInitTX2_Action();
    bool menu_TRCVR_DisconnectTX1_Action();
    bool menu_TRCVR_DisconnectTX2_Action();
    bool menu_TransceiverUseTRX1_Action();
    bool menu_TransceiverUseTRX2_Action();

protected:
    App_Transceiver() = default;
    ~App_Transceiver() = default;

private:
    // The rig part of the main window; null while no window exists.
    WinMain_RigPorts* rig();
};
