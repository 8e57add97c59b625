#pragma once

// For the look-up windows themselves: their record (LookupViews.h) is emptied when they close, so
// that no one reads the rows or the map of a window that is gone.

#include <QString>

namespace LookupViews {
// "WinDrawer", "WinHTML", "WinGMLocatorView" or "WinQRZQSL".
void Forget(const QString& window);
} // namespace LookupViews
