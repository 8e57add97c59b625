// The application object's cluster and band-map items: the telnet terminals, their macros, the
// master band map and the additional ones.
#include "logbook/app/App.h"

#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/texts/Localisations.h"

namespace {
bool logIsOpen() {
    return DBModul::DBase() != nullptr;
}

WinTerminal* terminalNumbered(int n) {
    for (auto& t : WinTerminal::all())
        if (t->myindex == n) return t.get();
    return nullptr;
}

// The terminal's open handler: without an open log it says so and closes again.
WinTerminal* createTerminal() {
    if (!logIsOpen()) {
        MsgBox(Localisations::Msg_ThereisnoopenLogfile());
        return nullptr;
    }
    WinTerminal::all().push_back(std::make_unique<WinTerminal>());
    return WinTerminal::all().back().get();
}

void restoreTerminal(WinTerminal* t, int n) {
    const QString suffix = n == 1 ? QString() : QStringLiteral("_%1").arg(n);
    plist prefs(Paths::preferencesFile(QStringLiteral("TalvorOwn.plist")));
    const int index = prefs.root->GetInteger(QStringLiteral("ClusterIndex") + suffix, 0);
    if (index <= t->clusterRows - 1) t->PopCluster = index;
    prefs.root->GetWindow(QStringLiteral("WinTerminal") + suffix, t);
    if (t->AutoConnect) t->connectPushed = true;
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

bool App::menu_WindowsTelnetCluster_Action() {
    for (auto& t : WinTerminal::all())
        Windows::BringToFront(QStringLiteral("WinTerminal"), t->myindex);
    if (WinTerminalIsOpen) {
        Windows::BringToFront(QStringLiteral("WinTerminal"), 1);
        return true;
    }
    WinTerminal* t = createTerminal();
    if (!t || !logIsOpen()) return true;
    t->myindex = 1;
    restoreTerminal(t, 1);
    WinTerminalIsOpen = true;
    return true;
}

bool App::menu_Window_Telnet_DXCluster_New_Action() {
    int n = 2;
    while (n <= 100 && terminalNumbered(n))
        ++n;
    if (n > 100) return true;
    WinTerminal* t = createTerminal();
    if (!t || !logIsOpen()) return true;
    t->myindex = n;
    restoreTerminal(t, n);
    return true;
}

bool App::menu_ClusterCommandMacro_Action(int index) {
    if (WinTerminalIsOpen)
        if (WinTerminal* first = terminalNumbered(1)) first->pushedDX << index;
    return true;
}

bool App::menu_ClusterCommandEditMacros_Action() {
    if (WinTerminalIsOpen)
        Windows::ShowSheet(QStringLiteral("WinDxMacro"), QStringLiteral("WinTerminal"));
    else if (WinTNCIsOpen)
        Windows::ShowSheet(QStringLiteral("WinDxMacro"), QStringLiteral("WinTNC"));
    else
        Windows::ShowModal(QStringLiteral("WinDxMacro"));
    return true;
}

bool App::menu_WindowBandmap_Action() {
    Windows::Show(QStringLiteral("WinBandMap"));
    return true;
}

bool App::menu_AdditionalBandMapsm_Action(int index) {
    auto& maps = WinAddBandMap::all();
    maps.push_back(std::make_unique<WinAddBandMap>());
    maps.back()->PopBand = index;
    Windows::Show(QStringLiteral("WinAddBandMap"), index + 1);
    return true;
}
