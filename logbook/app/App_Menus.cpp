// The application object's menu items: which are enabled, and the commands they run.
#include "App.h"

#include "AboutWindow.h"
#include "DBModul.h"
#include "ExternalActions.h"
#include "FileTypes.h"
#include "Localisations.h"
#include "MenuBar1.h"
#include "Notifier.h"
#include "Paths.h"
#include "WinMain.h"
#include "plist.h"
#include "logbook/app/Windows.h"
#include "logbook/cluster/DXSpots.h"
#include "logbook/cluster/WinAddBandMap.h"
#include "logbook/cluster/WinTerminal.h"
#include "logbook/maps/WinSunDataVHF.h"
#include "logbook/online/LookupViews.h"
#include "logbook/operating/FLdigi.h"
#include "logbook/operating/WinRTTY.h"
#include "logbook/rig/TRCVR.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace {

using Plain = bool (App::*)();
using Indexed = bool (App::*)(int);
struct Handler {
    Plain plain = nullptr;
    Indexed indexed = nullptr;
};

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

const QHash<QString, Handler>& handlers() {
    static const QHash<QString, Handler> table{
        {"FilePreferences", {&App::menu_FilePreferences_Action}},
        {"FileAbout", {&App::menu_FileAbout_Action}},
        {"FileMostWantedMail", {&App::menu_FileMostWantedMail_Action}},
        {"FileMostWanted", {&App::menu_FileMostWanted_Action}},
        {"FileImportClusterSpotDB", {&App::menu_FileImportClusterSpotDB_Action}},
        {"FileUpdateLoTWUserDB", {&App::menu_FileUpdateLoTWUserDB_Action}},
        {"FileMenu_UpdateeQSLUserDB", {&App::menu_FileMenu_UpdateeQSLUserDB_Action}},
        {"FileRunCartelle", {&App::menu_FileRunCartelle_Action}},
        {"FileQuit", {&App::menu_FileQuit_Action}},
        {"Menu_Log_ClearAfterQSY", {&App::menu_Menu_Log_ClearAfterQSY_Action}},
        {"QSO_ShowWebpage", {&App::menu_QSO_ShowWebpage_Action}},
        {"QSOAdddatatolog", {&App::menu_QSOAdddatatolog_Action}},
        {"QSOMenu_QSO_Add2Log", {&App::menu_QSOMenu_QSO_Add2Log_Action}},
        {"QSO_Add_Data2AB", {&App::menu_QSO_Add_Data2AB_Action}},
        {"QSO_Auto_Add_Data2AB", {&App::menu_QSO_Auto_Add_Data2AB_Action}},
        {"QSL_AddAddressToPrinter", {&App::menu_QSL_AddAddressToPrinter_Action}},
        {"QSL_PrintStoredAddresses", {&App::menu_QSL_PrintStoredAddresses_Action}},
        {"TransceiverReInit", {&App::menu_TransceiverReInit_Action}},
        {"TransceiverReInitTX2", {&App::menu_TransceiverReInitTX2_Action}},
        {"TRCVR_DisconnectTX1", {&App::menu_TRCVR_DisconnectTX1_Action}},
        {"TRCVR_DisconnectTX2", {&App::menu_TRCVR_DisconnectTX2_Action}},
        {"TransceiverAutoToggleTRX", {&App::menu_TransceiverAutoToggleTRX_Action}},
        {"TransceiverUseTRX1", {&App::menu_TransceiverUseTRX1_Action}},
        {"TransceiverUseTRX2", {&App::menu_TransceiverUseTRX2_Action}},
        {"CW_CW_Keyer_Reset", {&App::menu_CW_CW_Keyer_Reset_Action}},
        {"CWSendMemory", {nullptr, &App::menu_CWSendMemory_Action}},
        {"CWAbort", {&App::menu_CWAbort_Action}},
        {"Digi_Send_Memory", {nullptr, &App::menu_Digi_Send_Memory_Action}},
        {"DigiMenu_Abort", {&App::menu_DigiMenu_Abort_Action}},
        {"Menu_DigiFldigi", {&App::menu_Menu_DigiFldigi_Action}},
        {"Menu_DigiMenu_Fldigi_AutoCheckLog", {&App::menu_Menu_DigiMenu_Fldigi_AutoCheckLog_Action}},
        {"Menu_DigiMenu_Fldigi_Man_CheckLog", {&App::menu_Menu_DigiMenu_Fldigi_Man_CheckLog_Action}},
        {"MapsAutoGoogleMaps", {&App::menu_MapsAutoGoogleMaps_Action}},
        {"MapsAutoGoogleEarth", {&App::menu_MapsAutoGoogleEarth_Action}},
        {"WindowsMainLogging", {&App::menu_WindowsMainLogging_Action}},
        {"WindowsTelnetCluster", {&App::menu_WindowsTelnetCluster_Action}},
        {"Window_Telnet_DXCluster_New", {&App::menu_Window_Telnet_DXCluster_New_Action}},
        {"ClusterCommandMacro", {nullptr, &App::menu_ClusterCommandMacro_Action}},
        {"ClusterCommandEditMacros", {&App::menu_ClusterCommandEditMacros_Action}},
        {"WindowBandmap", {&App::menu_WindowBandmap_Action}},
        {"AdditionalBandMapsm", {nullptr, &App::menu_AdditionalBandMapsm_Action}},
        {"WindowSunData", {&App::menu_WindowSunData_Action}},
        {"WindowSunDataPic", {&App::menu_WindowSunDataPic_Action}},
        {"Menu_SolarTerrestrialDataVHFNOAA", {&App::menu_Menu_SolarTerrestrialDataVHFNOAA_Action}},
        {"Menu_SolarTerrestrialDataVHFTromso", {&App::menu_Menu_SolarTerrestrialDataVHFTromso_Action}},
        {"Menu_SolarTerrestrialDataVHFDombas", {&App::menu_Menu_SolarTerrestrialDataVHFDombas_Action}},
    };
    return table;
}

const ShowCommand* showCommand(const QString& item) {
    for (const ShowCommand& c : kShowCommands)
        if (item == QLatin1String(c.item)) return &c;
    return nullptr;
}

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

} // namespace

// ---- Menu enabling ---------------------------------------------------------------------------------

std::vector<App::ItemState> App::MenuEnabling(const MenuState& s) {
    std::vector<ItemState> out;
    auto add = [&out](const char* name, bool enabled, int index = -1) {
        out.push_back({QString::fromLatin1(name), index, enabled});
    };
    auto family = [&add](const char* name, bool enabled) {
        for (int i = 1; i <= 8; ++i)
            add(name, enabled, i);
    };
    add("QSOAdddatatolog", s.WinDrawerIsOpen || s.WinHtmlIsOpen);
    // While the main window is closed the other items keep their base state.
    const bool m = s.WinMainIsOpen;
    const bool lookupShown = (s.WinDrawerIsOpen && s.drawerRows > 0) || (s.WinHtmlIsOpen && s.htmlRows > 0);
    const bool cluster = s.WinTerminalIsOpen || s.WinTNCIsOpen;
    const bool cw = s.editMode.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0;
    const bool cwKeyer =
        cw && (s.cwInterface == 1 || s.cwInterface == 3 || (s.cwInterface == 2 && s.trxType == 14));
    add("QSL_PrintStoredAddresses", m && s.addresses > 0);
    add("QSO_Add_Data2AB", m && lookupShown);
    add("QSL_AddAddressToPrinter", m && lookupShown);
    add("FileRunCartelle", m && s.cartellePresent);
    for (const char* item :
         {"WindowsDXAnnouncements", "WindowsWWVAnnouncements", "WindowsAnnouncements", "Window_Talks"})
        add(item, m && cluster);
    family("ClusterCommandMacro", m && s.WinTerminalIsOpen);
    add("Window_Telnet_DXCluster_New", !m || s.WinTerminalIsOpen);
    add("TransceiverUseTRX1", m && s.bothTrxVisible);
    add("TransceiverUseTRX2", m && s.bothTrxVisible);
    family("CWSendMemory", m && cwKeyer);
    add("CWAbort", m && cw);
    family("Digi_Send_Memory", m && s.WinRTTYisOpen);
    add("DigiMenu_Abort", m && s.WinRTTYisOpen);
    add("Transceiver_K3", m && s.k3Connected);
    add("TRCVR_DisconnectTX1", m && s.trxType > 0 && !s.useMKforTRX);
    add("TRCVR_DisconnectTX2", m && s.trxType2 > 0);
    return out;
}

App::MenuState App::currentMenuState() const {
    MenuState s;
    s.WinMainIsOpen = WinMainIsOpen;
    s.WinDrawerIsOpen = WinDrawerIsOpen;
    s.WinHtmlIsOpen = WinHtmlIsOpen;
    s.WinTerminalIsOpen = WinTerminalIsOpen;
    s.WinTNCIsOpen = WinTNCIsOpen;
    s.WinRTTYisOpen = WinRTTYisOpen;
    s.drawerRows = WinDrawer().rowCount();
    s.htmlRows = WinHTML().rowCount();
    s.addresses = int(AddressToPrint.size());
    s.cartellePresent = !ExternalActions::siblingProgram(QStringLiteral("Cartelle")).isEmpty();
    if (winMain_) {
        s.bothTrxVisible = winMain_->BevelTRX1 && winMain_->BevelTRX2 &&
                           winMain_->BevelTRX1->isVisibleTo(winMain_) &&
                           winMain_->BevelTRX2->isVisibleTo(winMain_);
        s.editMode = winMain_->EditMode ? winMain_->EditMode->text() : QString();
        s.cwInterface = winMain_->CW_Interface;
    }
    s.trxType = TRCVR::TRXType;
    s.trxType2 = TRCVR::TRXType2;
    s.useMKforTRX = TRCVR::UseMKforTRX;
    s.k3Connected = TRCVR::K3isConnected;
    return s;
}

void App::Event_EnableMenuItems() {
    MenuBar1* bar = MenuBar1::instance();
    if (!bar) return;
    for (const ItemState& item : MenuEnabling(currentMenuState()))
        bar->setEnabled(item.name, item.enabled, item.index);
}

// ---- Dispatch -----------------------------------------------------------------------------------------

bool App::menuAction(const QString& name, int index) {
    const auto it = handlers().constFind(name);
    if (it != handlers().constEnd())
        return it->plain ? (this->*(it->plain))() : (this->*(it->indexed))(index);
    if (showCommand(name)) return showWindowCommand(name);
    return false;
}

bool App::hasMenuHandler(const QString& name) const {
    return handlers().contains(name) || showCommand(name) != nullptr;
}

QStringList App::menuHandlerNames() const {
    QStringList names = handlers().keys();
    for (const ShowCommand& c : kShowCommands)
        names << QString::fromLatin1(c.item);
    names.sort();
    return names;
}

bool App::showWindowCommand(const QString& item) {
    const ShowCommand* c = showCommand(item);
    if (!c) return false;
    Windows::Show(QLatin1String(c->window));
    return c->handled;
}

// ---- File menu ---------------------------------------------------------------------------------------

bool App::menu_FilePreferences_Action() {
    Windows::ShowModal(QStringLiteral("WinConfig"));
    return false;
}

bool App::menu_FileAbout_Action() {
    WinAbout::showModal();
    return false;
}

bool App::menu_FileMostWantedMail_Action() {
    MakeCFD(true);
    return true;
}

bool App::menu_FileMostWanted_Action() {
    MakeCFD(false);
    return true;
}

bool App::menu_FileImportClusterSpotDB_Action() {
    if (!FileTypes::byName(QStringLiteral("LogFile"))) FileTypes::Initialize();
    const QString file = Notifier::current().openFileName(
        Localisations::Menu_ImportClusterSpots(), Paths::dataFolder(), FileTypes::pLogFile.dialogFilter());
    if (file.isEmpty() || !QFileInfo::exists(file)) return true;
    DXSpots::ImportDxSpots(file);
    return true;
}

bool App::menu_FileRunCartelle_Action() {
    ExternalActions::StartCartelle(); // nothing happens when the editor is not beside the logbook
    return true;
}

// ---- Check-mark settings ---------------------------------------------------------------------------

bool App::menu_Menu_Log_ClearAfterQSY_Action() {
    toggleCheck(QStringLiteral("Menu_Log_ClearAfterQSY"));
    return true;
}
bool App::menu_QSO_ShowWebpage_Action() {
    toggleCheck(QStringLiteral("QSO_ShowWebpage"));
    return true;
}
bool App::menu_QSOMenu_QSO_Add2Log_Action() {
    toggleCheck(QStringLiteral("QSOMenu_QSO_Add2Log"));
    return true;
}
bool App::menu_QSO_Auto_Add_Data2AB_Action() {
    toggleCheck(QStringLiteral("QSO_Auto_Add_Data2AB"));
    return true;
}
bool App::menu_TransceiverAutoToggleTRX_Action() {
    toggleCheck(QStringLiteral("TransceiverAutoToggleTRX"));
    return true;
}
bool App::menu_MapsAutoGoogleMaps_Action() {
    toggleCheck(QStringLiteral("MapsAutoGoogleMaps"));
    return true;
}
bool App::menu_MapsAutoGoogleEarth_Action() {
    toggleCheck(QStringLiteral("MapsAutoGoogleEarth"));
    return true;
}

// ---- QSO and QSL menus -----------------------------------------------------------------------------

bool App::menu_QSOAdddatatolog_Action() {
    AddQRZDataToLog();
    return true;
}

bool App::menu_QSO_Add_Data2AB_Action() {
    AddToAddressBook(false);
    return true;
}

bool App::menu_QSL_AddAddressToPrinter_Action() {
    const LookupWindow* source = nullptr;
    if (WinDrawerIsOpen)
        source = &WinDrawer();
    else if (WinHtmlIsOpen)
        source = &WinHTML();
    if (!source) return true;
    AddressInfo a;
    const bool hamqth = source->HamQTHinfo;
    for (int row = 0; row < source->rowCount(); ++row) {
        const QString label = source->cell(row, 0);
        const QString value = source->cell(row, 1);
        auto is = [&label](const char* l) {
            return label.compare(QLatin1String(l), Qt::CaseInsensitive) == 0;
        };
        if (is("Callsign:"))
            a.callsign = value;
        else if (is("Name:"))
            (hamqth ? a.name : a.fname) = value;
        else if (is("Last Name:") && !hamqth)
            a.name = value;
        else if (is("Address1:"))
            a.addr1 = value;
        else if (is("Address2:"))
            a.addr2 = value;
        else if (is("Address3:") && hamqth)
            a.addr3 = value;
        else if (is("ZIP:"))
            a.zip = value;
        else if (is("City:") && hamqth)
            a.city = value;
        else if (is("Country:"))
            a.country = value.toUpper();
        else if (is("State:"))
            a.state = value;
    }
    a.HamQTH = hamqth;
    AddressToPrint.append(a);
    return true;
}

bool App::menu_QSL_PrintStoredAddresses_Action() {
    Windows::Show(QStringLiteral("WinPrintAddressLabel"));
    return true;
}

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

bool App::menu_TransceiverUseTRX1_Action() {
    if (winMain_ && winMain_->BevelTRX1 && winMain_->BevelTRX2 && !winMain_->BevelTRX1->isChecked()) {
        winMain_->BevelTRX1->setChecked(true);
        winMain_->BevelTRX2->setChecked(false);
        winMain_->SwapTRX();
    }
    return true;
}

bool App::menu_TransceiverUseTRX2_Action() {
    if (winMain_ && winMain_->BevelTRX1 && winMain_->BevelTRX2 && !winMain_->BevelTRX2->isChecked()) {
        winMain_->BevelTRX2->setChecked(true);
        winMain_->BevelTRX1->setChecked(false);
        winMain_->SwapTRX();
    }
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
