#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>

#include <sched.h>
#include <sys/mount.h>

// Mounts `folder` read-only where it is, in a mount namespace of the calling thread's own (and of
// the threads it starts from then on), which goes with the process: a drive mounted so, a
// snapshot, a share that may only be read, or a disk that takes no more writes. For a child test:
// the rest of the machine keeps its mounts. False, with `errno` set, where no namespace or mount
// can be made (no privilege).
inline bool MountReadOnlyHere(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}
