#pragma once

// A file system whose reads end early, played under the file reader while the object lives (the
// tests of the reader and of the import): from byte `endsAt` on, `zeros` reads give nothing (the
// first that gets there, on whichever thread), or every read when `zeros` is -1. A read never
// crosses `endsAt`, so the file seems to end exactly there.

#include "logbook/formats/tests/ReadFunctionScope.h"

#include <QFile>

#include <atomic>

class ShortReads : ReadFunctionScope {
public:
    ShortReads(qint64 endsAt, int zeros)
        : ReadFunctionScope(&read) {
        endsAt_ = endsAt;
        zeros_ = zeros;
        given_ = 0;
    }

    // The reads that gave nothing so far.
    int given() const { return given_.load(); }

private:
    static qint64 read(QFile& file, char* data, qint64 size) {
        const qint64 pos = file.pos();
        const qint64 end = endsAt_.load();
        if (pos < end) return file.read(data, qMin(size, end - pos));
        for (int left = zeros_.load(); left != 0; left = zeros_.load())
            if (left < 0 || zeros_.compare_exchange_weak(left, left - 1)) {
                ++given_;
                return 0;
            }
        return file.read(data, size);
    }

    static inline std::atomic<qint64> endsAt_{0};
    static inline std::atomic<int> zeros_{0};
    static inline std::atomic<int> given_{0};
};
