#pragma once

#include <QByteArray>
#include <QFile>

// The bytes this process has read through read(2) and its kin so far, sockets included, from every
// thread (the kernel's count "rchar" in /proc/self/io); -1 where the count is not to be had. What a
// client in the process read from the network is the growth of this count over its request, less
// the little the process read otherwise meanwhile.
inline qint64 ReadBytesIn(const QString& ioFile) {
    QFile f(ioFile);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}
inline qint64 ProcessReadBytes() {
    return ReadBytesIn(QStringLiteral("/proc/self/io"));
}
// The same count for the calling thread alone (every read of a file, whether the disk or the page
// cache answered it: SQLite reads a log's pages so).
inline qint64 ThreadReadBytes() {
    return ReadBytesIn(QStringLiteral("/proc/thread-self/io"));
}
