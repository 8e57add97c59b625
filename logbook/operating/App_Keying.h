#pragma once

// The application object's keying part: the open states of the CW and digital-mode windows and the
// CW, digital-mode and fldigi items. App inherits this part; its menu table is in App_Keying.cpp.

#include "logbook/app/Windows.h"

class App;
class WinMain_RigPorts;

class App_Keying {
public:
    // Asked of the windows' instances: open from their opening until their close, shown or hidden.
    OpenState WinCWisOpen{"WinCW"}, WinRTTYisOpen{"WinRTTY"}, WinCWrunnerIsOpen{"WinCWrunner"};

    bool menu_CW_CW_Keyer_Reset_Action();
    bool menu_CWSendMemory_Action(int index);
    bool menu_CWAbort_Action();
    bool menu_Digi_Send_Memory_Action(int index);
    bool menu_DigiMenu_Abort_Action();
    bool menu_Menu_DigiFldigi_Action();
    bool menu_Menu_DigiMenu_Fldigi_AutoCheckLog_Action();
    bool menu_Menu_DigiMenu_Fldigi_Man_CheckLog_Action();

protected:
    App_Keying() = default;
    ~App_Keying() = default;

private:
    App& app();
    // The rig part of the main window, which keys CW; null while no window exists.
    WinMain_RigPorts* rig();
};
