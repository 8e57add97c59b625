#pragma once

// The application object's cluster and band-map part: the open flags of the cluster windows and
// the items of the telnet terminals, their macros, the master band map and the additional ones.
// App inherits this part; its menu table is in App_Cluster.cpp.

#include "logbook/app/Windows.h"

class App_Cluster {
public:
    // Asked of the windows' instances; the telnet terminal's is that of terminal number 1.
    OpenState WinTerminalIsOpen{"WinTerminal"}, WinTNCIsOpen{"WinTNC"}, WinSavedSpotsIsOpen{"WinSpots"},
        WinDxAnnIsOpen{"WinAnnDx"}, WinTalkIsOpen{"WinTalk"};

    bool menu_WindowsTelnetCluster_Action();
    bool menu_Window_Telnet_DXCluster_New_Action();
    bool menu_ClusterCommandMacro_Action(int index);
    bool menu_ClusterCommandEditMacros_Action();
    bool menu_WindowBandmap_Action();
    bool menu_AdditionalBandMapsm_Action(int index);

protected:
    App_Cluster() = default;
    ~App_Cluster() = default;
};
