// The menu items the main window serves itself: exactly those of its parts' tables. The menu bar
// enables an auto-enabled item while the front window or the application object has a handler of
// its name, so items served by no one stay disabled with it in front (Close, Properties, the
// digital-mode window's Transmit and Receive).
#include "logbook/app/WinMain.h"

#include "common/ui/MenuTable.h"

bool WinMain::hasMenuHandler(const QString& name) const {
    return MenuTable<WinMain>::has(name);
}
