#pragma once

#include "logbook/formats/TextLines.h"

#include <QString>

class PrivateCopy;

// The lines of a file's private copy, read back a piece at a time, so that what is held in memory
// does not grow with the file: the copy's first `size` bytes, the last line without its line end
// too.
class CopyLines {
public:
    // From the start of `copy` (which outlives the reading), `size` bytes.
    void reset(const PrivateCopy* copy, qint64 size);
    // The next line; false at the end, or when the copy cannot be read back (error() then).
    bool next(QString& line);
    // The system's error number of a failed read back; 0 while none failed.
    int error() const { return error_; }

private:
    const PrivateCopy* copy_ = nullptr;
    TextLines lines_;
    qint64 size_ = 0;
    qint64 readAt_ = 0;
    bool lastTaken_ = false;
    int error_ = 0;
};
