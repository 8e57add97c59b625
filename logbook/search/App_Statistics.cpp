// The application object's items of the statistics windows.
#include "logbook/app/App.h"

#include "common/ui/MenuTable.h"
#include "logbook/app/Windows.h"

namespace {

const bool registered = MenuTable<App>::add({
    {"WindowsDXCCList", &App::menu_WindowsDXCCList_Action},
});

} // namespace

// Shows the DXCC statistics window: created and counted when there is none, else brought to the
// front (a hidden one shown again) as it is.
bool App::menu_WindowsDXCCList_Action() {
    Windows::Show(QStringLiteral("WinDXCCList"));
    return true;
}
