// WinMap_StandIn: the world map's requests, until the map is built.
#include "common/platform/Resets.h"
#include "logbook/maps/WinMap.h"

namespace WinMap {

AskedHook asked{lcMaps};

void DrawStation(const QString& locator) {
    asked(QStringLiteral("WinMap.DrawStation ") + locator);
}

void DrawPath(const QString& from, const QString& to) {
    asked(QStringLiteral("WinMap.DrawPath %1 %2").arg(from, to));
}


const Resets::Registration kReset(QStringLiteral("WinMap"), [] {
    asked.install(nullptr);
});

} // namespace WinMap
