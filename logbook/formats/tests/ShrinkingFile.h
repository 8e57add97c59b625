#pragma once

// A file that another program cuts while the file reader reads it (as `truncate -s` would), played
// under the reader while the object lives (the tests of the reader and of the import): the first
// read that would reach past byte `to`, on whichever thread, finds the file cut to `to` bytes. So
// no read ever gives a byte past `to`, and every read after the cut sees the shorter file (its
// size as well).

#include "logbook/formats/tests/ReadFunctionScope.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <mutex>

#include <unistd.h>

class ShrinkingFile : ReadFunctionScope {
public:
    ShrinkingFile(const QString& path, qint64 to)
        : ReadFunctionScope(&read) {
        path_ = QFile::encodeName(path);
        to_ = to;
        cut_ = false;
    }

    // Whether the file was cut (a read reached that far).
    bool cut() const { return cut_.load(); }

private:
    static qint64 read(QFile& file, char* data, qint64 size) {
        if (!cut_.load() && file.pos() + size > to_) {
            // Cut once, before any read past the cut, by whichever thread gets here first.
            const std::lock_guard lock(mutex_);
            if (!cut_.load()) {
                if (::truncate(path_.constData(), to_) != 0) return -1;
                cut_ = true;
            }
        }
        return file.read(data, size);
    }

    static inline QByteArray path_;
    static inline qint64 to_ = 0;
    static inline std::atomic<bool> cut_{false};
    static inline std::mutex mutex_;
};
