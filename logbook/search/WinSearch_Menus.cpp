// The menu items the search window serves while it is in front.
#include "logbook/search/WinSearch.h"

namespace {

const bool kItems = WinSearch::AddMenuItems(ToolFrame{ToolFrame::ResetPosition}, {
    {"WindowsClose", &WinSearch::_WindowsClose_Action},
    {"WindowsHide", &WinSearch::_WindowsHide_Action},
    {"QSLSendPaperQSLagn", &WinSearch::_QSLSendPaperQSLagn_Action},
    {"QSLSendeQSLagn", &WinSearch::_QSLSendeQSLagn_Action},
    {"QSLSendLotWQSlagn", &WinSearch::_QSLSendLotWQSlagn_Action},
});

} // namespace

// Referenced by the window's constructor, so this table is linked wherever the window is.
void WinSearch::LinkMenus() {
    (void)kItems;
}
