#pragma once

// The application object's statistics part: the open state of the states list and the item of the
// DXCC statistics window. App inherits this part; its menu table is in App_Statistics.cpp.

#include "logbook/app/Windows.h"

class App_Statistics {
public:
    // Asked of the window's instance.
    OpenState WinStatesIsOpen{"WinStates"};

    // The running application object's part; null while there is none.
    static App_Statistics* instance();

    bool menu_WindowsDXCCList_Action();

protected:
    App_Statistics() = default;
    ~App_Statistics() = default;
};
