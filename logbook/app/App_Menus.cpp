// The application object's menu items: which are enabled, and the commands they run.
#include "logbook/app/App.h"

#include "common/platform/ExternalActions.h"
#include "common/platform/Notifier.h"
#include "common/platform/Paths.h"
#include "common/prefs/plist.h"
#include "common/records/FileTypes.h"
#include "common/ui/MenuTable.h"
#include "logbook/app/WinAbout.h"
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
#include "logbook/rig/RigTypeTable.h"
#include "logbook/rig/TRCVR.h"
#include "logbook/texts/Localisations.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// The application object's own items: File, the check-mark settings, the QSO and QSL commands.
const bool registered = MenuTable<App>::add({
    {"FilePreferences", &App::menu_FilePreferences_Action},
    {"FileAbout", &App::menu_FileAbout_Action},
    {"FileMostWantedMail", &App::menu_FileMostWantedMail_Action},
    {"FileMostWanted", &App::menu_FileMostWanted_Action},
    {"FileImportClusterSpotDB", &App::menu_FileImportClusterSpotDB_Action},
    {"FileUpdateLoTWUserDB", &App::menu_FileUpdateLoTWUserDB_Action},
    {"FileMenu_UpdateeQSLUserDB", &App::menu_FileMenu_UpdateeQSLUserDB_Action},
    {"FileRunCartelle", &App::menu_FileRunCartelle_Action},
    {"FileQuit", &App::menu_FileQuit_Action},
    {"Menu_Log_ClearAfterQSY", &App::menu_Menu_Log_ClearAfterQSY_Action},
    {"QSO_ShowWebpage", &App::menu_QSO_ShowWebpage_Action},
    {"QSOAdddatatolog", &App::menu_QSOAdddatatolog_Action},
    {"QSOMenu_QSO_Add2Log", &App::menu_QSOMenu_QSO_Add2Log_Action},
    {"QSO_Add_Data2AB", &App::menu_QSO_Add_Data2AB_Action},
    {"QSO_Auto_Add_Data2AB", &App::menu_QSO_Auto_Add_Data2AB_Action},
    {"QSL_AddAddressToPrinter", &App::menu_QSL_AddAddressToPrinter_Action},
    {"QSL_PrintStoredAddresses", &App::menu_QSL_PrintStoredAddresses_Action},
    {"TransceiverAutoToggleTRX", &App::menu_TransceiverAutoToggleTRX_Action},
    {"MapsAutoGoogleMaps", &App::menu_MapsAutoGoogleMaps_Action},
    {"MapsAutoGoogleEarth", &App::menu_MapsAutoGoogleEarth_Action},
});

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
    add("QSOAdddatatolog", s.drawerOpen || s.htmlOpen);
    // While the main window is closed the other items keep their base state.
    const bool m = s.mainOpen;
    const bool lookupShown = (s.drawerOpen && s.drawerRows > 0) || (s.htmlOpen && s.htmlRows > 0);
    const bool cluster = s.terminalOpen || s.tncOpen;
    const bool cw = s.editMode.compare(QLatin1String("CW"), Qt::CaseInsensitive) == 0;
    const bool cwKeyer =
        cw && (s.cwInterface == 1 || s.cwInterface == 3 || (s.cwInterface == 2 && TRCVR::IsElecraft(s.trxType)));
    add("QSL_PrintStoredAddresses", m && s.addresses > 0);
    add("QSO_Add_Data2AB", m && lookupShown);
    add("QSL_AddAddressToPrinter", m && lookupShown);
    add("FileRunCartelle", m && s.cartellePresent);
    for (const char* item :
         {"WindowsDXAnnouncements", "WindowsWWVAnnouncements", "WindowsAnnouncements", "Window_Talks"})
        add(item, m && cluster);
    family("ClusterCommandMacro", m && s.terminalOpen);
    add("Window_Telnet_DXCluster_New", !m || s.terminalOpen);
    add("TransceiverUseTRX1", m && s.bothTrxVisible);
    add("TransceiverUseTRX2", m && s.bothTrxVisible);
    family("CWSendMemory", m && cwKeyer);
    add("CWAbort", m && cw);
    family("Digi_Send_Memory", m && s.rttyOpen);
    add("DigiMenu_Abort", m && s.rttyOpen);
    add("Transceiver_K3", m && s.k3Connected);
    add("TRCVR_DisconnectTX1", m && s.trxType > 0 && !s.useMKforTRX);
    add("TRCVR_DisconnectTX2", m && s.trxType2 > 0);
    return out;
}

App::MenuState App::currentMenuState() const {
    MenuState s;
    s.mainOpen = WinMainIsOpen;
    s.drawerOpen = WinDrawerIsOpen;
    s.htmlOpen = WinHtmlIsOpen;
    s.terminalOpen = WinTerminalIsOpen;
    s.tncOpen = WinTNCIsOpen;
    s.rttyOpen = WinRTTYisOpen;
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
    return MenuTable<App>::run(*this, name, index);
}

bool App::hasMenuHandler(const QString& name) const {
    return MenuTable<App>::has(name);
}

QStringList App::menuHandlerNames() const {
    return MenuTable<App>::items();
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
