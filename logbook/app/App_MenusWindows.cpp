// The application object's items that drive the rig, keyer and digital-mode ports and open the
// cluster, band-map, solar-data and other windows.
#include "logbook/app/App.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/FileTypes.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/AboutWindow.h"
#include "logbook/app/MenuBar1.h"
#include "logbook/app/WinMain.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/db/DBModul.h"
#include "logbook/maps/WinSunDataVHF.h"
#include "logbook/online/LookupViews.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/texts/Localisations.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// Commands that only show their window: item, window, whether the command counts as handled.
struct ShowCommand {
    const char* item;
    const char* window;
    bool handled;
};
const ShowCommand kShowCommands[] = {
    {"QSLPaperQSLin", "WinQSLIn", true},
    {"QSLPaperQSLPrint", "WinPrintQSLNew", false},
    {"Menu_QSLLabelEditor", "WinQSL_Layout", true},
    {"QSLLotWin", "WinLotWin", true},
    {"QSLeQSLin", "WineQSLin", true},
    {"Transceiver_K3", "WinK3", true},
    {"CWShow_Controls", "WinCW", true},
    {"RTTYMenu_Show_Controls", "WinRTTY", true},
    {"MapsShowLocatorin", "WinShowLoc", true},
    {"Colors", "WinColors", true},
    {"WindowsSearch", "WinSearch", false},
    {"Window_MultiMedia", "WinMedia", true},
    {"Window_NetControl", "WinNetControl", true},
    {"WindowWWW", "WinWeb", true},
    {"WindowsDXCCList", "WinDXCCList", false},
    {"WindowMenu_DXCCMap", "WinDXCCMap", true},
    {"WindowCQ", "WinCQ", true},
    {"WindowITUZoneList", "WinITU", true},
    {"WindowPrefixes", "WinPrefixes", true},
    {"WindowStatesList", "WinStates", true},
    {"WindowCounties", "WinCounties", true},
    {"WindowGermanDOKs", "WinDOK", true},
    {"Menu_WindowMenu_FrenchDeptList", "WinF_Depts", true},
    {"Menu_WindowMenu_Russian_Districts", "WinUA_Depts", true},
    {"WindowMenu_Italian_Provs", "WinI_Provs", true},
    {"WindowIota", "WinIota", true},
    {"Menu_WindowSPPA", "WinSPPA", true},
    {"WindowGridSquares", "WinGrid", true},
    {"WindowsPacketRadioDXCluster", "WinTNC", true},
    {"WindowsDXAnnouncements", "WinAnnDx", true},
    {"WindowsAnnouncements", "WinAnnAnn", true},
    {"WindowsWWVAnnouncements", "WinAnnWWV", true},
    {"Window_Talks", "WinTalk", true},
    {"WindowSavedSpots", "WinSpots", true},
    {"WindowsSunDistanceCalculations", "WinLocator", true},
    {"WindowsSunDistanceTable", "WinDirection", true},
    {"WindowsGrayline", "WinGrayline", true},
    {"WindowGraylineSlots", "WinGrayLineSlot", true},
    {"WindowGraylineMap", "WinMap", true},
};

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

const bool registered = [] {
    MenuTable<App>::add({
        {"TransceiverReInit", &App::menu_TransceiverReInit_Action},
        {"TransceiverReInitTX2", &App::menu_TransceiverReInitTX2_Action},
        {"TRCVR_DisconnectTX1", &App::menu_TRCVR_DisconnectTX1_Action},
        {"TRCVR_DisconnectTX2", &App::menu_TRCVR_DisconnectTX2_Action},
        {"TransceiverUseTRX1", &App::menu_TransceiverUseTRX1_Action},
        {"TransceiverUseTRX2", &App::menu_TransceiverUseTRX2_Action},
        {"CW_CW_Keyer_Reset", &App::menu_CW_CW_Keyer_Reset_Action},
        {"CWSendMemory", &App::menu_CWSendMemory_Action},
        {"CWAbort", &App::menu_CWAbort_Action},
        {"Digi_Send_Memory", &App::menu_Digi_Send_Memory_Action},
        {"DigiMenu_Abort", &App::menu_DigiMenu_Abort_Action},
        {"Menu_DigiFldigi", &App::menu_Menu_DigiFldigi_Action},
        {"Menu_DigiMenu_Fldigi_AutoCheckLog", &App::menu_Menu_DigiMenu_Fldigi_AutoCheckLog_Action},
        {"Menu_DigiMenu_Fldigi_Man_CheckLog", &App::menu_Menu_DigiMenu_Fldigi_Man_CheckLog_Action},
        {"WindowsMainLogging", &App::menu_WindowsMainLogging_Action},
        {"WindowsTelnetCluster", &App::menu_WindowsTelnetCluster_Action},
        {"Window_Telnet_DXCluster_New", &App::menu_Window_Telnet_DXCluster_New_Action},
        {"ClusterCommandMacro", &App::menu_ClusterCommandMacro_Action},
        {"ClusterCommandEditMacros", &App::menu_ClusterCommandEditMacros_Action},
        {"WindowBandmap", &App::menu_WindowBandmap_Action},
        {"AdditionalBandMapsm", &App::menu_AdditionalBandMapsm_Action},
        {"WindowSunData", &App::menu_WindowSunData_Action},
        {"WindowSunDataPic", &App::menu_WindowSunDataPic_Action},
        {"Menu_SolarTerrestrialDataVHFNOAA", &App::menu_Menu_SolarTerrestrialDataVHFNOAA_Action},
        {"Menu_SolarTerrestrialDataVHFTromso", &App::menu_Menu_SolarTerrestrialDataVHFTromso_Action},
        {"Menu_SolarTerrestrialDataVHFDombas", &App::menu_Menu_SolarTerrestrialDataVHFDombas_Action},
    });
    std::vector<MenuTable<App>::Entry> shows;
    for (const ShowCommand& c : kShowCommands)
        shows.emplace_back(c.item, [window = QString::fromLatin1(c.window), handled = c.handled](App&, int) {
            Windows::Show(window);
            return handled;
        });
    return MenuTable<App>::add(shows);
}();

} // namespace

// ---- Transceiver, CW and Digi menus ------------------------------------------------------------------

bool App::menu_TransceiverReInit_Action() {
    if (winMain_) {
        winMain_->TXPortInit();
        if (winMain_->CW_Interface_Org == 2) winMain_->InitCW();
    }
    return false;
}

bool App::menu_TransceiverReInitTX2_Action() {
    if (winMain_) winMain_->TXPortInit2();
    return true;
}

bool App::menu_TRCVR_DisconnectTX1_Action() {
    TRCVR::TXDeInit();
    return true;
}

bool App::menu_TRCVR_DisconnectTX2_Action() {
    TRCVR::TXDeInit2();
    return true;
}

namespace {
// Makes one transceiver's bevel the checked one; the form swaps only when that changes.
void useTransceiver(WinMain* w, bool first) {
    if (!w || !w->BevelTRX1 || !w->BevelTRX2) return;
    auto* use = first ? w->BevelTRX1 : w->BevelTRX2;
    auto* other = first ? w->BevelTRX2 : w->BevelTRX1;
    if (use->isChecked()) return;
    use->setChecked(true);
    other->setChecked(false);
    w->SwapTRX();
}
} // namespace

bool App::menu_TransceiverUseTRX1_Action() {
    useTransceiver(winMain_, true);
    return true;
}

bool App::menu_TransceiverUseTRX2_Action() {
    useTransceiver(winMain_, false);
    return true;
}

bool App::menu_CW_CW_Keyer_Reset_Action() {
    if (winMain_) winMain_->InitCW();
    return true;
}

bool App::menu_CWSendMemory_Action(int index) {
    if (winMain_) winMain_->SendCWMem(index);
    return true;
}

bool App::menu_CWAbort_Action() {
    if (winMain_) winMain_->CancelCW();
    return true;
}

bool App::menu_Digi_Send_Memory_Action(int index) {
    if (WinRTTYisOpen) WinRTTY::instance().SendMemory(index);
    return true;
}

bool App::menu_DigiMenu_Abort_Action() {
    if (WinRTTYisOpen) WinRTTY::instance().CancelTX();
    return true;
}

bool App::menu_Menu_DigiFldigi_Action() {
    FLdigi::FldigiCommand << QStringLiteral("AskForMode") << QStringLiteral("AskForCall");
    return true;
}

bool App::menu_Menu_DigiMenu_Fldigi_AutoCheckLog_Action() {
    toggleCheck(QStringLiteral("Menu_DigiMenu_Fldigi_AutoCheckLog"));
    if (winMain_ && winMain_->TimerCheckFlDigiLog) {
        if (isChecked(QStringLiteral("Menu_DigiMenu_Fldigi_AutoCheckLog"))) {
            winMain_->TimerCheckFlDigiLog->setSingleShot(false);
            winMain_->TimerCheckFlDigiLog->start();
        } else {
            winMain_->TimerCheckFlDigiLog->stop();
        }
    }
    return true;
}

bool App::menu_Menu_DigiMenu_Fldigi_Man_CheckLog_Action() {
    FLdigi::CheckForNewQso();
    return true;
}

// ---- Window menu ----------------------------------------------------------------------------------

bool App::menu_WindowsMainLogging_Action() {
    if (winMain_) {
        winMain_->show();
        winMain_->raise();
        winMain_->activateWindow();
    }
    WinMainIsHidden = false;
    if (winMain_ && winMain_->EditCall) winMain_->EditCall->setFocus();
    return true;
}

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

bool App::menu_WindowSunData_Action() {
    if (networkAvailable())
        Windows::Show(QStringLiteral("WinSunData"));
    else
        MsgBox(Localisations::Msg_Internetconnectionrequired());
    return true;
}

bool App::menu_WindowSunDataPic_Action() {
    Windows::Show(QStringLiteral("WinSunDataPic"));
    return true;
}

QString App::SolarVHFLink(const QString& kindex) const {
    const QString base = QStringLiteral("http://") + SolarBannerHost;
    const QString query = kindex.isEmpty() ? QString() : QStringLiteral("?kindex=") + kindex;
    return QStringLiteral(
               "<a href=\"%1/solar.html\" title=\"Click to add Solar-Terrestrial Data to your website!\">"
               "<img src=\"%1/solar101vhf.php%2\"></a>")
        .arg(base, query);
}

namespace {
void setVHFLink(const QString& link) {
    // Referring to the shared instance opens it; an open window is neither raised nor reloaded.
    if (!WinSunDataVHF::open) {
        WinSunDataVHF::open = true;
        Windows::Show(QStringLiteral("WinSunDataVHF"));
    }
    WinSunDataVHF::link = link;
}
} // namespace

bool App::menu_Menu_SolarTerrestrialDataVHFNOAA_Action() {
    setVHFLink(SolarVHFLink(QString()));
    return true;
}
bool App::menu_Menu_SolarTerrestrialDataVHFTromso_Action() {
    setVHFLink(SolarVHFLink(QStringLiteral("tromso")));
    return true;
}
bool App::menu_Menu_SolarTerrestrialDataVHFDombas_Action() {
    setVHFLink(SolarVHFLink(QStringLiteral("dombas")));
    return true;
}
