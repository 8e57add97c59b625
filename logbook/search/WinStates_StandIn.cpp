// WinStates_StandIn: the US states award list's rows and selection, until the window is built.
#include "logbook/search/WinStates.h"

#include "logbook/app/Windows.h"

void WinStates::SetRowSelected(int row, bool on) {
    while (selected.size() < rows.size())
        selected << false;
    if (row >= 0 && row < selected.size()) selected[row] = on;
}

namespace {
// Closed with the other windows; its open flag stays the application object's.
const bool registered = Windows::RegisterClose(QStringLiteral("WinStates"), &WinStates::reset);
} // namespace
