#include "logbook/formats/FileChecksum.h"

#include <QHashFunctions>

#include <cstring>

#include <unistd.h>

namespace {

// Any fixed seed other than 0 (qHashBits takes its fastest path, on AES instructions, only with
// one); the sums are compared only within this process.
constexpr std::size_t kSeed = 0x9e3779b97f4a7c15ULL;

// Reads `size` bytes at `at` whole; false when the file ends before.
bool readAt(int fd, qint64 at, char* data, qint64 size) {
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, std::size_t(size), off_t(at));
        if (got <= 0) return false;
        data += got;
        at += got;
        size -= got;
    }
    return true;
}

} // namespace

std::uint64_t FileChecksum::hash(const char* data, qint64 size) {
    return qHashBits(data, std::size_t(size), kSeed);
}

void FileChecksum::add(qint64 at, const char* data, qint64 size) {
    if (at + size <= size_ || at > size_) return; // taken already, or not in order
    data += size_ - at;
    size -= size_ - at;
    size_ += size;
    if (!last_.isEmpty()) {
        const qint64 fill = qMin<qint64>(size, kBlockBytes - last_.size());
        last_.append(data, qsizetype(fill));
        data += fill;
        size -= fill;
        if (last_.size() < kBlockBytes) return;
        blocks_.push_back(hash(last_.constData(), kBlockBytes));
        last_.clear();
    }
    for (; size >= kBlockBytes; data += kBlockBytes, size -= kBlockBytes)
        blocks_.push_back(hash(data, kBlockBytes));
    last_.append(data, qsizetype(size));
}

bool FileChecksum::matches(int fd, qint64 at, const char* data, qint64 size) const {
    if (at < 0 || at + size > size_) return false;
    char block[kBlockBytes];
    for (qint64 k = at / kBlockBytes; k * kBlockBytes < at + size; ++k) {
        const qint64 start = k * kBlockBytes;
        const qint64 end = qMin(start + kBlockBytes, size_);
        const char* bytes = data + (start - at);
        if (start < at || end > at + size) {
            // Completed from the file around the bytes read.
            bytes = block;
            const qint64 from = qMax(start, at), to = qMin(end, at + size);
            if (start < from && !readAt(fd, start, block, from - start)) continue;
            std::memcpy(block + (from - start), data + (from - at), std::size_t(to - from));
            if (to < end && !readAt(fd, to, block + (to - start), end - to)) continue;
        }
        const bool same = std::size_t(k) < blocks_.size()
                              ? hash(bytes, end - start) == blocks_[std::size_t(k)]
                              : std::memcmp(bytes, last_.constData(), std::size_t(end - start)) == 0;
        if (!same) return false;
    }
    return true;
}

QString FileChangedMessage() {
    return QStringLiteral("The file changed while it was imported: nothing was saved.");
}
