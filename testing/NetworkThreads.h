#pragma once

// The threads Qt's network access runs on. The programs make no QNetworkAccessManager (their HTTP
// is libcurl's, their look-ups of host names Qt's host-info pool, which is not one of these), but
// tests do: the shared peers are tried against Qt's client as a client of another make. Every
// manager carries its requests on a thread of its own and ends it when it goes. That end waits for
// the thread's event loop only: the system's thread still runs its thread-local clean-up a moment
// after (the TLS library's state of that thread among it), and on a busy machine the process's own
// end can meet it there (the TLS library's clean-up at exit freeing the same state, a sanitizer's
// leak check). So a test program's end, once its managers have gone, waits for their threads' end,
// bounded, before the process ends.

#include <QDeadlineTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace NetworkThreads {

// How long the end waits for them: their clean-up takes milliseconds; a manager still alive at
// the end keeps its thread, and the end goes on without it once this has passed.
constexpr int kEndBoundMs = 3000;

// The system's name of a manager's thread: its object name ("QNetworkAccessManager thread") as far
// as a thread's name goes.
inline constexpr char kThreadName[] = "QNetworkAccessM";

inline bool IsNetworkThread(const char* task) {
    // Room for any name a directory entry can hold (a task's is a number).
    char path[sizeof "/proc/self/task//comm" + 256];
    std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", task);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false; // ended meanwhile
    char name[32] = {};
    const ssize_t n = ::read(fd, name, sizeof name - 1);
    ::close(fd);
    return n > 0 && std::strncmp(name, kThreadName, sizeof kThreadName - 1) == 0;
}

// How many run in this process.
inline int Running() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return 0;
    int running = 0;
    while (const dirent* task = ::readdir(tasks))
        if (task->d_name[0] != '.' && IsNetworkThread(task->d_name)) ++running;
    ::closedir(tasks);
    return running;
}

// Waits at most `ms` until none runs; true when none does (a thread left running is said).
inline bool EndedWithin(int ms) {
    const QDeadlineTimer deadline(ms);
    int running = Running();
    while (running > 0 && !deadline.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        running = Running();
    }
    if (running > 0)
        std::fprintf(stderr, "%d network thread(s) still running at the end: a network manager was not deleted\n",
                     running);
    return running == 0;
}

} // namespace NetworkThreads
