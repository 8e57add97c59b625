#pragma once

// A file that another program changes while the file reader reads it, played under the reader
// while the object lives (the tests of the import and its window): the first read that would reach
// past byte `at`, on whichever thread, finds the change made, and every read after it sees the
// file as the change left it.
//  - Overwrite: the file is written over in place with `other` (as `cp other file` does: the same
//    file, opened, truncated and written anew).
//  - RenameOver: `other` is written to a file beside it, which is renamed over the file's name (as
//    an editor or `mv` does): the name is another file's, the file opened is left as it was.
//  - OverwriteKeepingTimes: written over in place with `other`, then its access and modification
//    times put back as they were (utimensat), as a file system of whole seconds shows a rewrite
//    within the second.
//  - Append: `other` is appended at the end (a logging program adding its newest QSOs).
//  - Touch: its times set to now (`touch`); its bytes stay.
//  - Chmod: its mode changed (`chmod g+r` or `g-r`); its bytes stay.
// The change is whole between two reads: no read meets the file half written.

#include "logbook/formats/tests/ReadFunctionScope.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class ChangingFile : ReadFunctionScope {
public:
    enum class Change { Overwrite, RenameOver, OverwriteKeepingTimes, Append, Touch, Chmod };

    ChangingFile(const QString& path, qint64 at, Change change, const QByteArray& other)
        : ReadFunctionScope(&read) {
        path_ = QFile::encodeName(path);
        at_ = at;
        change_ = change;
        other_ = other;
        changed_ = false;
    }

    // Whether the change was made (a read reached that far).
    bool changed() const { return changed_.load(); }

    // Makes the change now, as the first read past `at` would.
    static bool Make(const QString& path, Change change, const QByteArray& other) {
        const QByteArray name = QFile::encodeName(path);
        struct stat before {};
        if (::stat(name.constData(), &before) != 0) return false;
        if (change == Change::Touch) return ::utimensat(AT_FDCWD, name.constData(), nullptr, 0) == 0;
        if (change == Change::Chmod)
            return ::chmod(name.constData(), (before.st_mode & 07777) ^ S_IRGRP) == 0;
        const QByteArray target = change == Change::RenameOver ? name + ".other" : name;
        const int flags = change == Change::Append ? O_APPEND : O_CREAT | O_TRUNC;
        const int fd = ::open(target.constData(), O_WRONLY | flags | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        bool ok = ::write(fd, other.constData(), size_t(other.size())) == other.size();
        ok = ::close(fd) == 0 && ok;
        if (ok && change == Change::RenameOver) ok = ::rename(target.constData(), name.constData()) == 0;
        if (ok && change == Change::OverwriteKeepingTimes) {
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            ok = ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0;
        }
        return ok;
    }

private:
    static qint64 read(QFile& file, char* data, qint64 size) {
        // One read at a time, so that none meets the file between its truncation and its rewrite.
        const std::lock_guard lock(mutex_);
        if (!changed_.load() && file.pos() + size > at_) {
            if (!Make(QFile::decodeName(path_), change_, other_)) return -1;
            changed_ = true;
        }
        return file.read(data, size);
    }

    static inline QByteArray path_;
    static inline qint64 at_ = 0;
    static inline Change change_ = Change::Overwrite;
    static inline QByteArray other_;
    static inline std::atomic<bool> changed_{false};
    static inline std::mutex mutex_;
};
