// The application object's cluster and band-map items: the telnet terminals, their macros, the
// master band map and the additional ones.
#include "logbook/cluster/App_Cluster.h"

#include "logbook/app/App.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/cluster/WinDxMacro.h"
#include "logbook/cluster/WinTNC.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/texts/Localisations.h"

namespace {
bool logIsOpen() {
    return DBModul::DBase() != nullptr;
}

// The cluster and band-map items.
const bool registered = MenuTable<App>::add({
    {"WindowsTelnetCluster", &App::menu_WindowsTelnetCluster_Action},
    {"Window_Telnet_DXCluster_New", &App::menu_Window_Telnet_DXCluster_New_Action},
    {"ClusterCommandMacro", &App::menu_ClusterCommandMacro_Action},
    {"ClusterCommandEditMacros", &App::menu_ClusterCommandEditMacros_Action},
    {"WindowBandmap", &App::menu_WindowBandmap_Action},
    {"AdditionalBandMapsm", &App::menu_AdditionalBandMapsm_Action},
});

} // namespace

bool App_Cluster::menu_WindowsTelnetCluster_Action() {
    for (const WinTerminal* t : WinTerminal::Open())
        Windows::BringToFront(QStringLiteral("WinTerminal"), t->myindex);
    WinTerminal::OpenDefault();
    return true;
}

bool App_Cluster::menu_Window_Telnet_DXCluster_New_Action() {
    if (logIsOpen())
        WinTerminal::OpenNew();
    else
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
    return true;
}

bool App_Cluster::menu_ClusterCommandMacro_Action(int index) {
    // Always the default terminal, whatever terminal is in front.
    if (WinTerminalIsOpen)
        if (WinTerminal* first = WinTerminal::Default()) first->PushDX_Action(index);
    return true;
}

bool App_Cluster::menu_ClusterCommandEditMacros_Action() {
    if (WinTerminalIsOpen) {
        Windows::ShowSheet(QStringLiteral("WinDxMacro"), QStringLiteral("WinTerminal"));
        WinDxMacro::ShowSheet(WinTerminal::Default());
    } else if (WinTNCIsOpen) {
        Windows::ShowSheet(QStringLiteral("WinDxMacro"), QStringLiteral("WinTNC"));
        WinDxMacro::ShowSheet(WinTNC::IfOpen());
    } else {
        Windows::ShowModal(QStringLiteral("WinDxMacro"));
        WinDxMacro::ShowSheet(nullptr);
    }
    return true;
}

bool App_Cluster::menu_WindowBandmap_Action() {
    Windows::Show(QStringLiteral("WinBandMap"));
    return true;
}

bool App_Cluster::menu_AdditionalBandMapsm_Action(int index) {
    // A new map every time, shown, then set to the chosen band.
    Windows::Show(QStringLiteral("WinAddBandMap"), index + 1);
    return true;
}
