// WinCW_StandIn: the CW keyer and contest runner windows' fields, until the windows are built.
#include "logbook/operating/WinCW.h"

#include "logbook/app/Windows.h"

WinCW& WinCW::instance() {
    static WinCW w;
    return w;
}

void WinCW::reset() {
    instance() = WinCW{};
}

WinCWrunner& WinCWrunner::instance() {
    static WinCWrunner w;
    return w;
}

void WinCWrunner::reset() {
    instance() = WinCWrunner{};
}

namespace {
// Closed with the other windows; its open flag stays the application object's.
const bool registered = [] {
    Windows::Register(QStringLiteral("WinCW"), {nullptr, nullptr, [] { WinCW::reset(); }});
    return true;
}();
} // namespace
