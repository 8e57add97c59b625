#pragma once

#include <QString>

// A window (or the application object) that handles menu items by name. The one menu bar offers a
// chosen item to the front window first, then to the application object; the first target that
// has a handler of that name runs it.
class MenuTarget {
public:
    virtual ~MenuTarget() = default;

    // Runs the handler of menu item `name` (`index` is the member's index in an item family, else -1).
    // Returns false when this target has no handler of that name.
    virtual bool menuAction(const QString& name, int index) = 0;

    // Whether this target has a handler for menu item `name`; an auto-enabled item is available
    // while the front window or the application object has one. Targets that serve only some
    // items override this; the default claims every item.
    virtual bool hasMenuHandler(const QString& name) const {
        Q_UNUSED(name);
        return true;
    }

    // The enabling pass, run before a menu opens and before a shortcut is matched.
    virtual void enableMenuItems() {}
};
