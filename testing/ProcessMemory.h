#pragma once

// What this process holds in memory (Linux), for tests that bound it: the resident set now and its
// peak since the last reset, in bytes.

#include <QByteArray>
#include <QFile>

namespace ProcessMemory {

// A "Vm...:" line of /proc/self/status in bytes; -1 when it cannot be read.
inline qint64 statusBytes(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

inline qint64 resident() {
    return statusBytes("VmRSS:");
}
inline qint64 peak() {
    return statusBytes("VmHWM:");
}
// The peak starts again from what is resident now; false when the system does not let it.
inline bool resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace ProcessMemory
