#pragma once

#include <QByteArray>
#include <QFile>

// The bytes this process has read through read(2) and its kin so far, sockets included, from every
// thread (the kernel's count "rchar" in /proc/self/io); -1 where the count is not to be had. What a
// client in the process read from the network is the growth of this count over its request, less
// the little the process read otherwise meanwhile.
inline qint64 ProcessReadBytes() {
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}
