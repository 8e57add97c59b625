// WinRTTY_StandIn: the digital-mode window's interfaces and requests, until the window is built.
#include "common/platform/Resets.h"
#include "logbook/operating/WinRTTY.h"

#include "logbook/app/Windows.h"

AskedHook WinRTTY::asked{lcOperating};

void WinRTTY::RTTYInit() const {
    asked(QStringLiteral("WinRTTY.RTTYInit"));
}

void WinRTTY::SendMemory(int n) const {
    asked(QStringLiteral("WinRTTY.SendMemory %1").arg(n));
}

void WinRTTY::CancelTX() const {
    asked(QStringLiteral("WinRTTY.CancelTX"));
}

namespace {
// Closed with the other windows; its open flag stays the application object's.
const bool registered = Windows::RegisterClose(QStringLiteral("WinRTTY"), &WinRTTY::reset);
} // namespace

namespace {
const Resets::Registration kReset(QStringLiteral("WinRTTY"), [] {
    WinRTTY::reset();
    WinRTTY::asked.install(nullptr);
});
} // namespace
