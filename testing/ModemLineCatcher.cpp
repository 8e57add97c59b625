#include "testing/ModemLineCatcher.h"

#include <QFile>

#include <algorithm>
#include <cstdarg>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace {

std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::vector<ModemLineCatcher*>& catchers() {
    static std::vector<ModemLineCatcher*> all;
    return all;
}

unsigned long deviceOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) ? (unsigned long)st.st_rdev : 0;
}

} // namespace

ModemLineCatcher::ModemLineCatcher(const QString& slavePath)
    : lines_(TIOCM_RTS | TIOCM_DTR) {
    clock_.start();
    struct stat st {};
    if (::stat(QFile::encodeName(slavePath).constData(), &st) == 0 && S_ISCHR(st.st_mode))
        device_ = (unsigned long)st.st_rdev;
    std::lock_guard<std::mutex> g(lock());
    catchers().push_back(this);
}

ModemLineCatcher::~ModemLineCatcher() {
    std::lock_guard<std::mutex> g(lock());
    auto& all = catchers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

bool ModemLineCatcher::rts() const {
    std::lock_guard<std::mutex> g(lock());
    return lines_ & TIOCM_RTS;
}

bool ModemLineCatcher::dtr() const {
    std::lock_guard<std::mutex> g(lock());
    return lines_ & TIOCM_DTR;
}

QList<ModemLineCatcher::Change> ModemLineCatcher::changes() const {
    std::lock_guard<std::mutex> g(lock());
    return changes_;
}

void ModemLineCatcher::clearChanges() {
    std::lock_guard<std::mutex> g(lock());
    changes_.clear();
}

bool ModemLineCatcher::handle(int fd, unsigned long request, int* bits) {
    if (request != TIOCMGET && request != TIOCMSET && request != TIOCMBIS && request != TIOCMBIC) return false;
    if (!bits) return false;
    std::lock_guard<std::mutex> g(lock());
    if (catchers().empty()) return false;
    const unsigned long device = deviceOf(fd);
    for (ModemLineCatcher* c : catchers()) {
        if (c->device_ == 0 || c->device_ != device) continue;
        const int settable = TIOCM_RTS | TIOCM_DTR;
        switch (request) {
        case TIOCMGET:
            *bits = c->lines_;
            return true;
        case TIOCMSET:
            c->lines_ = (*bits & settable) | (c->lines_ & ~settable);
            break;
        case TIOCMBIS:
            c->lines_ |= *bits & settable;
            break;
        default:
            c->lines_ &= ~(*bits & settable);
            break;
        }
        c->changes_.append({c->clock_.elapsed(), bool(c->lines_ & TIOCM_RTS), bool(c->lines_ & TIOCM_DTR)});
        return true;
    }
    return false;
}

// The test program's ioctl: the modem-line requests on a caught pty, then the system's for all
// else. The dynamic linker binds the serial-port library's calls here, ahead of the C library.
extern "C" int ioctl(int fd, unsigned long request, ...) __THROW {
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (ModemLineCatcher::handle(fd, request, static_cast<int*>(arg))) return 0;
    using Real = int (*)(int, unsigned long, ...);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "ioctl"));
    return real(fd, request, arg);
}
