// The application object's Window-menu items that only show their window, and the main window's.
#include "logbook/app/App.h"

#include "common/ui/MenuTable.h"
#include "logbook/app/WinMain.h"
#include "logbook/app/Windows.h"

#include <QLineEdit>

#include <vector>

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

const bool registered = [] {
    MenuTable<App>::add({
        {"WindowsMainLogging", &App::menu_WindowsMainLogging_Action},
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
