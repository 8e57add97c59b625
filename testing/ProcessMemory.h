#pragma once

// What this process holds in memory (Linux), for tests that bound it: the resident set now and its
// peak since the last reset, in bytes.

#include <QByteArray>
#include <QFile>
#include <QTimer>

#include <algorithm>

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

// How far the process grows above what it holds when this object is made: the resident set
// sampled every `intervalMs` while the event loop turns, and at the end the kernel's peak since
// then (a peak between two samples counts too).
class Growth {
public:
    explicit Growth(int intervalMs = 20) {
        resetPeak();
        before_ = resident();
        QObject::connect(&sample_, &QTimer::timeout, [this] { most_ = std::max(most_, resident()); });
        sample_.start(intervalMs);
    }
    // Ends the sampling; the growth in bytes.
    qint64 stop() {
        sample_.stop();
        most_ = std::max({most_, resident(), peak()});
        return most_ - before_;
    }

private:
    QTimer sample_;
    qint64 before_ = 0;
    qint64 most_ = 0;
};

} // namespace ProcessMemory
