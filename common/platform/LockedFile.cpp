#include "common/platform/LockedFile.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>

namespace LockedFile {

bool StillUnder(int fd, const QByteArray& name) {
    struct stat held {}, there {};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::stat(name.constData(), &there) == 0 &&
           there.st_dev == held.st_dev && there.st_ino == held.st_ino;
}

Lock LockUnderName(int fd, const QByteArray& name) {
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno == EWOULDBLOCK) return Lock::LockedElsewhere;
    if (!StillUnder(fd, name)) return Lock::Gone;
    return locked ? Lock::Locked : Lock::NoLocks;
}

bool LockJustMade(int fd, const QByteArray& name) {
    const Lock lock = LockUnderName(fd, name);
    return lock == Lock::Locked || lock == Lock::NoLocks;
}

} // namespace LockedFile
