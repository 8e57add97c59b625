#pragma once

// The telnet cluster terminal windows (any number; number 1 is the shared instance) and the socket
// of terminal number 1.

#include "logbook/app/SoleInstance.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

class WinTerminal : public QWidget, public Instances<WinTerminal> {
public:
    WinTerminal();
    int myindex = 0;
    int clusterRows = 3; // entries of the node pop-up
    int PopCluster = 0;  // its selected entry
    bool AutoConnect = false;
    bool connectPushed = false;
    QList<int> pushedDX; // macro buttons pressed

    // Closes every terminal and forgets terminal 1's socket.
    static void reset();

    // The socket of terminal number 1: whether it is connected, and what was written to it.
    static bool TCPConnected();
    static void TCPWrite(const QByteArray& bytes);
    // While the terminal is a stand-in: the socket's state as tests set it.
    static bool connected;
    static QList<QByteArray> written;
};
