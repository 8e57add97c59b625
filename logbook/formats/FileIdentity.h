#pragma once

#include <QString>

#include <optional>

#include <sys/types.h>

// What tells one state of a file from another without reading it: the file it is (device and
// inode), its size and the times of its last change, each to the nanosecond. An import notes it
// when it counts the file and looks again when it opens it and when it has read it: where it
// differs, the file was changed (or replaced) meanwhile, and what was read is a mix.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    nlink_t links = 0;
    long long modifiedSeconds = 0, modifiedNanoseconds = 0;
    long long changedSeconds = 0, changedNanoseconds = 0;

    // The identity of an open descriptor (the file it reads, whatever its name now is); nothing
    // for what is not a regular file (a pipe, a device), which has no such state.
    static std::optional<FileIdentity> OfDescriptor(int fd);
    // The identity of the file a path names now (a link followed).
    static std::optional<FileIdentity> OfPath(const QString& path);

    // Whether `now` is the same file in the same state. The inode's change time moves with its
    // content and its attributes, but also when a name of it goes: a file renamed over its name, or
    // removed, is still the file that was opened, and its content is what it was. So the change
    // time is compared only while the file keeps its number of names.
    bool unchangedIn(const FileIdentity& now) const;
};

// The text an import shows for a file that changed while it was imported.
QString FileChangedMessage();
