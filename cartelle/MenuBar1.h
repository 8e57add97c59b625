#pragma once

#include "common/ui/MenuTarget.h"

#include <QString>

#include <vector>

class QMainWindow;
class QAction;

namespace cartelle {



// One item of the editor's menu bar: its menu, name, caption ("&" marks the mnemonic) and
// shortcut ("Cmd+I"); a separator has the caption "-".
struct MenuItemRecord {
    const char* menu;
    const char* menuCaption;
    const char* name;
    const char* caption;
    const char* shortcut;
};

// The editor's menu bar: File, Edit and DXCC. A chosen item runs the handler of that name of the
// main window, else of the application object; the Edit items act on the focused text field or
// cell as the toolkit edits it.
class MenuBar1 {
public:
    static const std::vector<MenuItemRecord>& records();
    // Builds the bar into `window`; items go to `front`, then to `app`.
    static void install(QMainWindow* window, ::MenuTarget* front, ::MenuTarget* app);
    // The action of an item in a window built by install(), or nullptr.
    static QAction* action(QMainWindow* window, const QString& name);
};

} // namespace cartelle
