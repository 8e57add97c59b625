// The award windows open through the window registry by name: the Windows menu's show requests,
// the reopening at start and the closing at quit reach them there. The states list registers with
// its own code (WinStates.cpp): the application object asks it whether it is open, so its entry is
// there wherever the window is.
#include "logbook/search/WinDOK.h"
#include "logbook/search/WinGrid.h"
#include "logbook/search/WinIota.h"
#include "logbook/search/WinPrefixes.h"
#include "logbook/search/WinRegions.h"
#include "logbook/search/WinZones.h"

namespace {
const bool registered = AwardWindow::Register<WinCQ>() && AwardWindow::Register<WinITU>() &&
                        AwardWindow::Register<WinIota>() && AwardWindow::Register<WinPrefixes>() &&
                        AwardWindow::Register<WinCounties>() &&
                        AwardWindow::Register<WinDOK>() && AwardWindow::Register<WinF_Depts>() &&
                        AwardWindow::Register<WinI_Provs>() && AwardWindow::Register<WinUA_Depts>() &&
                        AwardWindow::Register<WinSPPA>() && AwardWindow::Register<WinGrid>();
} // namespace
