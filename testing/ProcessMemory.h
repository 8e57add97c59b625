#pragma once

// What this process holds in memory, as the kernel counts it (/proc/self/status), for tests that
// bound what a piece of work keeps: the resident set now and at its highest since a reset.

#include <QFile>
#include <QString>

#include <fstream>

namespace ProcessMemory {

// A "Vm...:" line of /proc/self/status in bytes; -1 when the line is missing.
inline qint64 StatusBytes(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray name(key);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

inline qint64 Resident() {
    return StatusBytes("VmRSS:");
}
// The highest resident set since the process started or since ResetPeak().
inline qint64 Peak() {
    return StatusBytes("VmHWM:");
}
// Starts the peak again from the resident set now; false where the kernel does not allow it
// (the peak then counts from the process's start).
inline bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

} // namespace ProcessMemory
