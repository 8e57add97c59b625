// WinTerminal_SpotAnalysis_StandIn: the spot analysis of the terminal's lines, until its subsystem
// is built. Spot lines are left alone; a show-DX reply line is shown as received.
#include "logbook/cluster/WinTerminal.h"

void WinTerminal::CheckForDX(const QByteArray&) {}

void WinTerminal::CheckDX(const QByteArray& line) {
    AddText(line);
}
