#include "logbook/formats/CopyLines.h"

#include "common/platform/PrivateCopy.h"

#include <cerrno>

void CopyLines::reset(const PrivateCopy* copy, qint64 size) {
    copy_ = copy;
    lines_ = TextLines();
    size_ = size;
    readAt_ = 0;
    lastTaken_ = false;
    error_ = 0;
}

bool CopyLines::next(QString& line) {
    while (!lines_.next(line)) {
        if (error_ != 0 || !copy_) return false;
        if (readAt_ >= size_) {
            if (lastTaken_) return false;
            lastTaken_ = true;
            return lines_.last(line);
        }
        char piece[1 << 16];
        const qint64 n = copy_->read(readAt_, piece, qMin(qint64(sizeof piece), size_ - readAt_));
        if (n <= 0) {
            error_ = n < 0 && errno != 0 ? errno : EIO;
            return false;
        }
        readAt_ += n;
        lines_.add(QByteArrayView(piece, qsizetype(n)));
    }
    return true;
}
