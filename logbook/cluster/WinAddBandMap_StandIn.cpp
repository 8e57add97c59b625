// WinAddBandMap_StandIn: the additional band maps' bounds and bands, until the window is built.
#include "logbook/cluster/WinAddBandMap.h"

#include "logbook/app/Windows.h"

WinAddBandMap::WinAddBandMap() {
    setObjectName(QStringLiteral("WinAddBandMap"));
    setWindowTitle(QStringLiteral("Band Map"));
    setGeometry(50, 50, 200, 600);
}

void WinAddBandMap::reset() {
    all().clear();
}

namespace {
// Closed with the other windows; its open flag stays the application object's.
const bool registered = Windows::RegisterClose(QStringLiteral("WinAddBandMap"), &WinAddBandMap::reset);
} // namespace
