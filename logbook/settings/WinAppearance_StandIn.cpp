// WinAppearance_StandIn: the appearance window, until its subsystem is built.
#include "logbook/settings/WinAppearance.h"

#include "common/platform/Resets.h"

QPointer<QWidget> WinAppearance::edit;
int WinAppearance::reads = 0;

namespace {
const Resets::Registration kReset(QStringLiteral("WinAppearance"), [] {
    WinAppearance::edit = nullptr;
    WinAppearance::reads = 0;
});
} // namespace

void WinAppearance::Read() {
    ++reads;
}
