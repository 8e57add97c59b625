#include "common/platform/HeldFile.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>

namespace HeldFile {

bool HoldJustMade(int fd, const QByteArray& name) {
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno == EWOULDBLOCK) return false; // a clean-up holds it: it goes
    struct stat held {}, there {};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::stat(name.constData(), &there) == 0 &&
           there.st_dev == held.st_dev && there.st_ino == held.st_ino;
}

} // namespace HeldFile
