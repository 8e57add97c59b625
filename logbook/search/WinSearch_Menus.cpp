// The menu items the search window serves while it is in front.
#include "common/ui/MenuTable.h"
#include "logbook/search/WinSearch.h"

namespace {

using T = MenuTable<WinSearch>;

const bool kItems = T::add({
    {"WindowsClose", &WinSearch::_WindowsClose_Action},
    {"WindowsHide", &WinSearch::_WindowsHide_Action},
    {"WindowResetPosition", &WinSearch::_WindowResetPosition_Action},
    {"QSLSendPaperQSLagn", &WinSearch::_QSLSendPaperQSLagn_Action},
    {"QSLSendeQSLagn", &WinSearch::_QSLSendeQSLagn_Action},
    {"QSLSendLotWQSlagn", &WinSearch::_QSLSendLotWQSlagn_Action},
});

} // namespace

// Referenced by the window's dispatch, so this table is linked wherever the window is.
void WinSearch::LinkMenus() {
    (void)kItems;
}
