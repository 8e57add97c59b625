#pragma once

#include <QByteArray>

// An Elecraft IF reply of 38 characters with the frequency, the transmit, mode, split and data
// sub-mode characters at their places.
inline QByteArray ElecraftIfReply(const char* hz11, char tx, char mode, char split = '0', char sub = '0') {
    QByteArray r = "IF" + QByteArray(hz11) + QByteArray(36 - 13, '0') + ';';
    r[28] = tx;
    r[29] = mode;
    r[32] = split;
    r[34] = sub;
    return r;
}
