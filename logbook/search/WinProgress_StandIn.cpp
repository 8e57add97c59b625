// WinProgress_StandIn: the progress window's maximum and values, until the window is built.
#include "logbook/search/WinProgress.h"

#include "logbook/app/Windows.h"

WinProgress& WinProgress::instance() {
    static WinProgress w;
    return w;
}

void WinProgress::reset() {
    instance() = WinProgress{};
}

namespace {
// Closed with the other windows; its open flag stays the application object's.
const bool registered = [] {
    Windows::Register(QStringLiteral("WinProgress"), {nullptr, nullptr, [] { WinProgress::reset(); }});
    return true;
}();
} // namespace
