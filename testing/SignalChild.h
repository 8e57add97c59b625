#pragma once

#include <cerrno>
#include <csignal>
#include <sys/types.h>

#include <QtGlobal>

// Sends `signal` to a child process a test started. A child that has ended already has no id any
// more (QProcess answers 0), and kill(0, …) would signal the test's whole process group, the test
// runner and the suite's other tests with it: such a call fails instead, as for a child gone.
inline int SignalChild(qint64 pid, int signal) {
    if (pid <= 0) {
        errno = ESRCH;
        return -1;
    }
    return ::kill(pid_t(pid), signal);
}
