// The application object's items of the statistics windows.
#include "logbook/search/App_Statistics.h"

#include "logbook/app/App.h"

#include "common/ui/MenuTable.h"
#include "logbook/app/Windows.h"

namespace {

const bool registered = MenuTable<App>::add({
    {"WindowsDXCCList", &App::menu_WindowsDXCCList_Action},
});

} // namespace

App_Statistics* App_Statistics::instance() {
    return App::instance();
}

// Shows the DXCC statistics window: created and counted when there is none, else brought to the
// front (a hidden one shown again) as it is.
bool App_Statistics::menu_WindowsDXCCList_Action() {
    Windows::Show(QStringLiteral("WinDXCCList"));
    return true;
}
