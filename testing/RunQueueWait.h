#pragma once

#include <QtGlobal>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

// Nanoseconds the calling thread has been runnable but waiting for a CPU since it started, as the
// kernel accounts it (/proc/thread-self/schedstat, second field); 0 where the kernel keeps none.
// On a loaded machine this is the time a thread lost to other work, no fault of the code it runs.
inline qint64 runQueueWaitNs() {
    const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buf[128];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return 0;
    buf[n] = 0;
    char* end = nullptr;
    std::strtoll(buf, &end, 10); // time on the CPU
    return end && end != buf ? qint64(std::strtoll(end, nullptr, 10)) : 0;
}
