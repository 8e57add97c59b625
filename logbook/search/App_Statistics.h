#pragma once

// The application object's statistics part: the open flag of the states list and the item of the
// DXCC statistics window. App inherits this part; its menu table is in App_Statistics.cpp.

class App_Statistics {
public:
    bool WinStatesIsOpen = false;

    // The running application object's part; null while there is none.
    static App_Statistics* instance();

    bool menu_WindowsDXCCList_Action();

protected:
    App_Statistics() = default;
    ~App_Statistics() = default;
};
