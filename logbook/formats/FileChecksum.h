#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// What an import counted of a file, by its bytes: a 64-bit hash of each block of 4 KiB (the last
// block kept whole), taken in the count's own pass over the bytes. The import's reading compares
// every piece it reads with it, on whichever thread reads the piece: the same bytes are the file
// that was counted, whatever its times or attributes say (a file system of whole seconds, a touch,
// the same bytes copied over); other bytes are another file, and what was read a mix.
class FileChecksum {
public:
    static constexpr qint64 kBlockBytes = 4096;

    // The count's bytes, in the file's order: `size` bytes read at `at`. Bytes taken already (read
    // again after a seek back) are passed over.
    void add(qint64 at, const char* data, qint64 size);
    // The bytes counted.
    qint64 size() const { return size_; }

    // Whether the `size` bytes read at `at` of the open file `fd` are the bytes counted there. A
    // block the read covers in part is completed from the file (pread, leaving the descriptor's
    // offset): the bytes read are compared within it. A block that the file no longer holds whole
    // is not compared here: the reading ends early there with its own reason. Bytes past the
    // counted ones are never the counted ones. Safe on several threads at once.
    bool matches(int fd, qint64 at, const char* data, qint64 size) const;

private:
    static std::uint64_t hash(const char* data, qint64 size);

    std::vector<std::uint64_t> blocks_; // of the whole blocks
    QByteArray last_;                   // the bytes of the block after them (less than a block)
    qint64 size_ = 0;
};

// The text an import shows for a file that changed while it was imported.
QString FileChangedMessage();
