// WinBandMap_StandIn: the master band map's spot lists, band and page, until the window is built.
#include "logbook/cluster/WinBandMap.h"
#include "common/platform/Resets.h"

#include "logbook/app/Windows.h"

#include <memory>

AskedHook WinBandMap::asked{lcCluster};

namespace {

std::unique_ptr<WinBandMap>& window() {
    static std::unique_ptr<WinBandMap> w;
    return w;
}

// Every way of opening the band map (the menu, the start-up's reopening) creates and shows it.
const bool registered = [] {
    Windows::Register(QStringLiteral("WinBandMap"),
                      {[](int) { WinBandMap::Get().shown = true; },
                       [] { return WinBandMap::Exists() && WinBandMap::Get().shown; },
                       [] { WinBandMap::reset(); }});
    return true;
}();

} // namespace

WinBandMap& WinBandMap::Get() {
    if (!window()) window() = std::make_unique<WinBandMap>();
    return *window();
}

bool WinBandMap::Exists() {
    return window() != nullptr;
}

void WinBandMap::reset() {
    window().reset();
}

void WinBandMap::DrawSpots() {
    ++drawSpotsCalls;
}

void WinBandMap::DrawTRX() {
    asked(QStringLiteral("WinBandMap.DrawTRX"));
}

void WinBandMap::DrawScale(int xband) {
    XBand = xband;
    asked(QStringLiteral("WinBandMap.DrawScale %1").arg(xband));
}

void WinBandMap::PushUpdate() {
    ++updates;
}

namespace {
const Resets::Registration kReset(QStringLiteral("WinBandMap"), [] {
    WinBandMap::reset();
    WinBandMap::asked.install(nullptr);
});
} // namespace
