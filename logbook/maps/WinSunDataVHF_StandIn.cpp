// WinSunDataVHF_StandIn: the VHF solar-data window's state, until the window is built.
#include "logbook/maps/WinSunDataVHF.h"

#include "logbook/app/Windows.h"

namespace WinSunDataVHF {

bool open = false;
QString link;

void reset() {
    open = false;
    link.clear();
}

} // namespace WinSunDataVHF

namespace {
// Closed with the other windows; its open flag stays the application object's.
const bool registered = Windows::RegisterClose(QStringLiteral("WinSunDataVHF"), &WinSunDataVHF::reset);
} // namespace
