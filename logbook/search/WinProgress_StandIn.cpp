// WinProgress_StandIn: the progress window's maximum and values, until the window is built.
#include "logbook/search/WinProgress.h"

#include "logbook/app/Windows.h"

namespace {
// Closed with the other windows; its open flag stays the application object's.
const bool registered = Windows::RegisterClose(QStringLiteral("WinProgress"), &WinProgress::reset);
} // namespace
