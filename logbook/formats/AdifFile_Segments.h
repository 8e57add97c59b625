#pragma once

// The file reader's records scanned and converted on threads of its own, a piece of the file per
// thread, handed on in file order. Internal to the ADIF module.

#include "logbook/formats/ADIF.h"
#include "logbook/formats/ADIF_Scan.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ADIF::detail {

struct ReadCheck;

// One record as next() gives it, or the end of the file.
struct ReadRecord {
    bool finished = false; // no record: the file is read (or reading failed)
    bool eor = false;
    qint64 end = 0; // the file offset just after the record
    QString error;  // a failed read met in this record
    QString text;   // the record's text, when it was asked for
    QSO qso;
    RecordZones zones;
};

// Reads the records of a file from `start` on, each scanned by FileScan and converted with one
// Conversion, on a few threads at once: the file is cut into segments of 256 KiB, and each thread
// scans and converts a segment from the first "<eor>" in it up to the first record that ends in
// the next one. Where a segment starts is a guess (that "<eor>" may lie inside a value): its
// records are taken from where the records before it end, when that is its start or the end of
// one of its records (a scan from a wrong start mostly meets the records' own ends soon); else
// the segment is scanned again from there, unless those records run past the segment already
// (then it has none of its own). A segment that met a failed read is scanned again as well, and
// so is one whose guessed start is followed by a record longer than a segment: a guess inside a
// long record, however many "<eor>" texts its values hold, costs about a segment's reading, so
// the whole read stays linear in the file's size. So the records, their order, every value and
// every error are those of one scan from `start` to the end.
// At most eight segments are held: the one being handed on and those scanned ahead of it.
// The threads belong to the read (its owner, the file reader): its end stops them at their next
// record (or the next chunk of a long one) and waits for them at most kEndMs; a thread still inside
// one read after that (a disk that does not answer) is left to end on its own, and what it works on
// (the segments, its handle of the file, the counted bytes) is shared with it, so it touches nothing
// of the reader's.
class SegmentRead {
public:
    static constexpr int kEndMs = 2000;
    // Nothing when the file cannot be opened again by its handle or no thread can be had.
    // `size`: the file's size when the reader opened it, which bounds every segment's reads (see
    // FileScan). `fromBeginning`: `start` is the file's start (a byte-order mark is skipped there).
    // `check`: the counted bytes every piece read is compared with, or none.
    static std::unique_ptr<SegmentRead> start(const QFile& file, qint64 size, qint64 start,
                                              bool fromBeginning, bool wantText, const Conversion& conversion,
                                              std::shared_ptr<ReadCheck> check);
    ~SegmentRead(); // end(kEndMs) of its reading
    SegmentRead(const SegmentRead&) = delete;
    SegmentRead& operator=(const SegmentRead&) = delete;

    bool wantText() const;
    // The next record in file order; it stays the caller's until the next call.
    ReadRecord& next();

    class Reading;

private:
    explicit SegmentRead(std::shared_ptr<Reading> reading)
        : reading_(std::move(reading)) {}
    std::shared_ptr<Reading> reading_;
};

// What the threads of a SegmentRead share with it.
class SegmentRead::Reading {
public:
    Reading(qint64 first, qint64 size, bool fromBeginning, bool wantText, const Conversion& conversion,
            std::shared_ptr<ReadCheck> check);
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    // Stops the threads and waits at most `ms` for them; true when they have ended.
    bool end(int ms);
    bool wantText() const { return wantText_; }
    ReadRecord& next();

private:
    friend class SegmentRead;
    struct Segment {
        enum class State : std::uint8_t { Unused, Queued, Running, Done };
        State state = State::Unused;
        qint64 index = 0;
        qint64 from = 0;      // where its start is searched (or, when `known`, its start)
        bool known = false;   // `from` is where the records before it end
        qint64 start = -1;    // where it was scanned from; -1 when no start was found
        qint64 bound = 0;     // it ends with the first record ending at or after this
        bool failed = false;  // a guessed start that met a failed read or a record longer than a segment
        std::vector<ReadRecord> records;
        std::size_t count = 0;
    };
    struct Worker;

    void run(Worker& worker);
    void leave(Worker& worker, std::unique_lock<std::mutex>& lock);
    void scan(Worker& worker, Segment& segment);
    // Queues segment `index` in its slot (when the file has it).
    void queue(qint64 index);
    qint64 boundOf(qint64 index) const;

    const qint64 first_;  // the first record's position
    const qint64 size_;   // the file's size when the reader opened it
    const qint64 count_;  // segments
    const bool fromBeginning_;
    const bool wantText_;
    const Conversion conversion_;
    const std::shared_ptr<ReadCheck> checkShared_;
    ReadCheck* const check_; // checkShared_'s, or none
    std::vector<Segment> slots_;
    std::mutex mutex_;
    std::condition_variable queued_, done_;
    std::atomic<bool> stop_{false};
    std::size_t left_ = 0; // threads stopped
    // The caller's side: the segment being handed on, its next record, where the records given end.
    qint64 current_ = 0;
    std::size_t next_ = 0;
    bool checked_ = false;
    qint64 chainEnd_ = 0;
    std::vector<std::unique_ptr<Worker>> workers_; // last: their threads run on the members above
};

} // namespace ADIF::detail
