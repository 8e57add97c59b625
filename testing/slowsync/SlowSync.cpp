// A disk whose syncs are slow, for a program under test: preloaded into it (LD_PRELOAD), this
// holds every fsync and fdatasync of the process for TALVOR_SLOW_SYNC_MS milliseconds while the
// file named by TALVOR_SLOW_SYNC_ARMED exists, and appends the synced file's path, one line each,
// to the file named by TALVOR_SLOW_SYNC_LOG (when set), so a test can tell which files the
// program waited for. Built without the sanitizers: the program brings its own runtime.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>

namespace {

using SyncCall = int (*)(int);

SyncCall next(const char* name) {
    return reinterpret_cast<SyncCall>(dlsym(RTLD_NEXT, name));
}

void note(int fd) {
    const char* log = std::getenv("TALVOR_SLOW_SYNC_LOG");
    if (!log || !*log) return;
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return;
    path[n] = '\n';
    const int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out < 0) return;
    // One write per line, so that lines of two threads never mix.
    (void)!write(out, path, size_t(n) + 1);
    close(out);
}

void hold(int fd) {
    const int saved = errno;
    const char* armed = std::getenv("TALVOR_SLOW_SYNC_ARMED");
    struct stat st;
    if (armed && *armed && stat(armed, &st) == 0) {
        note(fd);
        const char* text = std::getenv("TALVOR_SLOW_SYNC_MS");
        const long ms = text ? std::strtol(text, nullptr, 10) : 0;
        timespec left{ms / 1000, (ms % 1000) * 1000000};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    errno = saved;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int fsync(int fd) {
    static const SyncCall real = next("fsync");
    hold(fd);
    return real ? real(fd) : (errno = ENOSYS, -1);
}

extern "C" __attribute__((visibility("default"))) int fdatasync(int fd) {
    static const SyncCall real = next("fdatasync");
    hold(fd);
    return real ? real(fd) : (errno = ENOSYS, -1);
}
