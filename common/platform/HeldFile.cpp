/*
 * Takes an exclusive lock on an open file and checks that the name still leads to that same file.
 */
#include "common/platform/HeldFile.h"

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>

namespace HeldFile {

Lock LockUnderName(int fd, const QByteArray& name) {
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno == EWOULDBLOCK) return Lock::HeldElsewhere;
    // Checked after locking: the file may have been removed or replaced since it was opened.
    struct stat held {}, there {};
    const bool same = ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::stat(name.constData(), &there) == 0 &&
                      there.st_dev == held.st_dev && there.st_ino == held.st_ino;
    if (!same) return Lock::Gone;
    return locked ? Lock::Had : Lock::NoLocks;
}

bool HoldJustMade(int fd, const QByteArray& name) {
    const Lock lock = LockUnderName(fd, name);
    return lock == Lock::Had || lock == Lock::NoLocks;
}

} // namespace HeldFile
