#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class PrivateCopy;

// An ADIF file as the editor's import cuts it: a record ends at every "<eor>" and the records start
// after the first "<eoh>" (at the file's start without one), both marks in any letter case. The
// file is read a piece at a time, so that neither the count nor the reading holds more of it in
// memory than a piece and the record being read.
namespace cartelle::ADIF {

// The bytes read at a time.
constexpr qint64 kPiece = qint64(1) << 20;

struct FileCount {
    qint64 bytes = 0;       // the file's bytes
    qint64 recordEnds = 0;  // its "<eor>" marks, those before the first "<eoh>" included
    qint64 recordsFrom = 0; // the byte after the first "<eoh>"; 0 without one
    bool utf8 = true;       // the whole file is valid UTF-8; else it is taken as Latin-1
    // A file that can be read only once (a named pipe, a device) is copied as it is counted, and
    // its records are read from the copy, which lives as long as one of these holds it.
    std::shared_ptr<PrivateCopy> copy;
};

// What a count has found so far, for the window to show while it runs on a thread of its own.
struct CountProgress {
    std::atomic<qint64> bytes{0};
    std::atomic<qint64> recordEnds{0};
};

// The most a file that can be read only once may hold (its copy's size).
constexpr qint64 kMostPipeBytes = qint64(1) << 31;
// How long a named pipe may stay silent before its count gives up.
constexpr int kPipeIdleMs = 60000;

// Counts the marks of the file at `path`, `stop` looked at between pieces (a pipe is waited for a
// tenth of a second at a time). Nothing when `stop` was set or the file cannot be read to its end;
// then `why` says why (empty for a stop).
std::optional<FileCount> CountFile(const QString& path, const std::atomic<bool>& stop,
                                   CountProgress& progress, QString* why);

// The records of a counted file, one after the other in file order, each up to and including its
// "<eor>"; the text after the last one is no record.
class RecordReader {
public:
    RecordReader(const QString& path, const FileCount& count);
    // The next record's bytes; false at the end (or when the file cannot be read).
    bool next(QByteArray& record);

private:
    std::shared_ptr<PrivateCopy> copy_;
    QFile file_;
    QByteArray buffer_;
    qsizetype at_ = 0;      // where the next record starts in buffer_
    qsizetype scanned_ = 0; // how far buffer_ was looked through for its end
    int state_ = 0;         // the mark scan's state at scanned_
};

} // namespace cartelle::ADIF
