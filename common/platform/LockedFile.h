#pragma once

#include <QByteArray>

// A file or folder of ours whose holder keeps a lock (flock) on it for as long as it is in use: a
// start's clean-up leaves a locked one alone, and a single-instance guard's lock tells that its
// holder lives. A process id in a name or a file says nothing across PID namespaces (a sandbox, a
// container sharing the folder); a lock on the file system does, and the system releases it with
// its holder, however that ends.
namespace LockedFile {

// What locking an open file found.
enum class Lock {
    Locked,          // locked here, and still there under its name
    LockedElsewhere, // another open file holds its lock: its holder lives
    Gone,            // not under its name (a clean-up took it between the opening and the lock)
    NoLocks,         // the file system knows no such locks; still there under its name
};

// Whether `fd` is open on the file that is under `name` now.
bool StillUnder(int fd, const QByteArray& name);

// Locks `fd`, open on what is (or was) under `name`, without waiting, and tells whether it is still
// there under that name.
Lock LockUnderName(int fd, const QByteArray& name);

// Locks `fd`, just opened on what was made under `name`, and tells whether it is still there under
// that name: between the making and the lock, a clean-up may have found it unheld and taken it (the
// maker then makes another). A file system that knows no such locks keeps it unlocked, and a
// clean-up, which cannot lock it either, leaves it alone.
bool LockJustMade(int fd, const QByteArray& name);

} // namespace LockedFile
