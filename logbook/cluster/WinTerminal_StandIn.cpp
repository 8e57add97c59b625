// WinTerminal_StandIn: the cluster terminal windows' settings and socket, until the terminal is built.
#include "logbook/cluster/WinTerminal.h"

#include "logbook/app/Windows.h"

bool WinTerminal::connected = false;
QList<QByteArray> WinTerminal::written;

WinTerminal::WinTerminal() {
    setObjectName(QStringLiteral("WinTerminal"));
    setWindowTitle(QStringLiteral("Telnet DX-Cluster"));
    setGeometry(100, 100, 600, 400);
}

void WinTerminal::reset() {
    all().clear();
    connected = false;
    written.clear();
}

bool WinTerminal::TCPConnected() {
    return connected;
}

void WinTerminal::TCPWrite(const QByteArray& bytes) {
    written << bytes;
}

namespace {
// Closed with the other windows; its open flag stays the application object's.
const bool registered = Windows::RegisterClose(QStringLiteral("WinTerminal"), &WinTerminal::reset);
} // namespace
