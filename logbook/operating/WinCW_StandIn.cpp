// WinCW_StandIn: the CW keyer and contest runner windows' fields, until the windows are built.
#include "logbook/operating/WinCW.h"

#include "logbook/app/Windows.h"

namespace {
// Closed with the other windows; its open flag stays the application object's.
const bool registered = Windows::RegisterClose(QStringLiteral("WinCW"), &WinCW::reset);
const bool runnerRegistered = Windows::RegisterClose(QStringLiteral("WinCWrunner"), &WinCWrunner::reset);
} // namespace
