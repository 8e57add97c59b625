// LookupViews_StandIn: the look-up windows' result lists and map panes, until the views are built.
#include "logbook/online/LookupViews.h"

#include "logbook/app/Windows.h"

LookupWindow::LookupWindow(const QString& name)
    : objectName(name) {}

LookupWindow& WinDrawer() {
    static LookupWindow w(QStringLiteral("WinDrawer"));
    return w;
}

LookupWindow& WinHTML() {
    static LookupWindow w(QStringLiteral("WinHTML"));
    return w;
}

LookupWindow& WinGMLocatorView() {
    static LookupWindow w(QStringLiteral("WinGMLocatorView"));
    return w;
}

LookupWindow& WinQRZQSL() {
    static LookupWindow w(QStringLiteral("WinQRZQSL"));
    return w;
}

void ResetLookupViews() {
    for (LookupWindow* w : {&WinDrawer(), &WinHTML(), &WinGMLocatorView(), &WinQRZQSL()})
        *w = LookupWindow(w->objectName);
}

namespace {
// Closed with the other windows; its open flag stays the application object's.
const bool registered = Windows::RegisterClose(QStringLiteral("WinDrawer"), &ResetLookupViews);
} // namespace
