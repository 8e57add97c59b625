#include "common/platform/NetworkThreads.h"

#include "common/platform/Logging.h"

#include <QDeadlineTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The system's name of a manager's thread: its object name ("QNetworkAccessManager thread") as far
// as a thread's name goes.
constexpr char kThreadName[] = "QNetworkAccessM";

bool isNetworkThread(const char* task) {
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

} // namespace

namespace NetworkThreads {

int Running() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return 0;
    int running = 0;
    while (const dirent* task = ::readdir(tasks))
        if (task->d_name[0] != '.' && isNetworkThread(task->d_name)) ++running;
    ::closedir(tasks);
    return running;
}

bool EndedWithin(int ms) {
    const QDeadlineTimer deadline(ms);
    int running = Running();
    while (running > 0 && !deadline.hasExpired()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        running = Running();
    }
    if (running > 0)
        qCWarning(lcPlatform) << running << "network thread(s) still running at the end: a network manager was not deleted";
    return running == 0;
}

} // namespace NetworkThreads
