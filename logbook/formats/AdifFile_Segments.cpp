#include "logbook/formats/AdifFile_Segments.h"

#include "logbook/formats/AdifFile_Scan.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <system_error>

#include <sys/stat.h>

namespace ADIF::detail {

namespace {

// Small enough that the records held converted ahead stay a few thousand, large enough that the
// search for a segment's start and the hand-over cost nothing beside its records.
constexpr qint64 kSegmentBytes = 1 << 18;
constexpr qint64 kChunkBytes = 1 << 17;
constexpr std::size_t kSlots = 8; // segments held: the one handed on and seven ahead
constexpr std::size_t kMostThreads = kSlots - 1;

// Just after the first "<eor>" (any letter case) whose "<" lies in [from, limit); -1 when there is
// none, the file cannot be read there or `stop` is seen.
qint64 firstEor(QFile& file, qint64 from, qint64 limit, const std::atomic<bool>& stop) {
    constexpr qint64 kRead = 1 << 16;
    if (!file.seek(from)) return -1;
    QByteArray bytes;
    qint64 base = from; // the file offset of bytes[0]
    qsizetype at = 0;   // where the search goes on
    while (!stop.load(std::memory_order_relaxed)) {
        const qsizetype old = bytes.size();
        bytes.resize(old + kRead);
        const qint64 got = readFile(file, bytes.data() + old, kRead);
        bytes.resize(old + qMax<qint64>(got, 0));
        const bool last = got <= 0;
        for (;;) {
            const void* hit = std::memchr(bytes.constData() + at, '<', std::size_t(bytes.size() - at));
            if (!hit) {
                at = bytes.size();
                break;
            }
            const qsizetype p = static_cast<const char*>(hit) - bytes.constData();
            if (base + p >= limit) return -1;
            if (bytes.size() - p < 5) {
                at = p; // the tag is cut: read on
                break;
            }
            const char* t = bytes.constData() + p;
            if ((t[1] | 0x20) == 'e' && (t[2] | 0x20) == 'o' && (t[3] | 0x20) == 'r' && t[4] == '>')
                return base + p + 5;
            at = p + 1;
        }
        if (last || base + at >= limit) return -1;
        // Only what the search has not passed is kept.
        bytes.remove(0, at);
        base += at;
        at = 0;
    }
    return -1;
}

} // namespace

struct SegmentRead::Reading::Worker {
    std::size_t index = 0; // in workers_
    QFile file;
    std::unique_ptr<FileScan> scan;
    RecordBatch batch;
    ScannedRecord record;
    RepeatedTexts repeated;
    std::thread thread;
};

std::unique_ptr<SegmentRead> SegmentRead::start(const QFile& file, qint64 size, qint64 start,
                                                bool fromBeginning, bool wantText,
                                                const Conversion& conversion, std::shared_ptr<ReadCheck> check) {
    // Only a file of its own can be opened again by its handle without taking another reader's
    // bytes (a pipe would be).
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    auto read = std::make_shared<Reading>(start, size, fromBeginning, wantText, conversion, std::move(check));
    // No more threads than segments: a small file is read by one.
    const std::size_t threads = std::min<std::size_t>(
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, kMostThreads + 1) - 1, std::size_t(read->count_));
    // Each thread reads through a handle of its own, at its own offset, of the file the reader opened.
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(file.handle());
    for (std::size_t k = 0; k < threads; ++k) {
        auto worker = std::make_unique<Reading::Worker>();
        worker->file.setFileName(path);
        if (!worker->file.open(QIODevice::ReadOnly)) break;
        worker->scan = std::make_unique<FileScan>(worker->file, size, kChunkBytes, read->check_);
        worker->index = read->workers_.size();
        Reading::Worker& w = *read->workers_.emplace_back(std::move(worker));
        try {
            w.thread = std::thread([read, &w] { read->run(w); });
        } catch (const std::system_error&) {
            read->workers_.pop_back();
            break;
        }
    }
    if (read->workers_.empty()) return nullptr;
    return std::unique_ptr<SegmentRead>(new SegmentRead(std::move(read)));
}

SegmentRead::~SegmentRead() {
    reading_->end(kEndMs);
}

bool SegmentRead::wantText() const {
    return reading_->wantText();
}

ReadRecord& SegmentRead::next() {
    return reading_->next();
}

SegmentRead::Reading::Reading(qint64 first, qint64 size, bool fromBeginning, bool wantText,
                              const Conversion& conversion, std::shared_ptr<ReadCheck> check)
    : first_(first)
    , size_(size)
    , count_(size > first ? (size - first + kSegmentBytes - 1) / kSegmentBytes : 1)
    , fromBeginning_(fromBeginning)
    , wantText_(wantText)
    , conversion_(conversion)
    , checkShared_(std::move(check))
    , check_(checkShared_.get())
    , slots_(kSlots)
    , chainEnd_(first) {
    for (qint64 k = 0; k < qint64(kSlots); ++k)
        queue(k);
}

bool SegmentRead::Reading::end(int ms) {
    bool ended;
    {
        std::unique_lock lock(mutex_);
        stop_ = true;
        queued_.notify_all();
        // Every thread has stopped scanning once the last one leaves (leave() wakes this wait).
        ended = queued_.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)),
                                 [this] { return left_ == workers_.size(); });
    }
    for (const auto& w : workers_)
        if (ended)
            w->thread.join(); // past their scanning: letting go of the records left
        else
            w->thread.detach(); // they share this, and the last one lets it go
    return ended;
}

qint64 SegmentRead::Reading::boundOf(qint64 index) const {
    const qint64 next = first_ + (index + 1) * kSegmentBytes;
    // A record ending at or after the next segment's first possible start.
    return next >= size_ ? std::numeric_limits<qint64>::max() : next + 5;
}

void SegmentRead::Reading::queue(qint64 index) {
    if (index >= count_) return;
    Segment& s = slots_[std::size_t(index) % kSlots];
    s.index = index;
    s.known = index == 0;
    s.from = first_ + index * kSegmentBytes;
    s.start = -1;
    s.bound = boundOf(index);
    s.failed = false;
    s.count = 0;
    // The records handed on already run past it (a record longer than many segments): it has
    // none of its own and is not scanned.
    s.state = !s.known && chainEnd_ >= s.bound ? Segment::State::Done : Segment::State::Queued;
}

void SegmentRead::Reading::run(Worker& worker) {
    for (;;) {
        Segment* segment = nullptr;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [&] {
                if (stop_) return true;
                // The first segment in file order: the caller waits for it soonest.
                for (Segment& s : slots_)
                    if (s.state == Segment::State::Queued && (!segment || s.index < segment->index)) segment = &s;
                return segment != nullptr;
            });
            if (stop_) return leave(worker, lock);
            segment->state = Segment::State::Running;
        }
        scan(worker, *segment);
        {
            std::unique_lock lock(mutex_);
            segment->state = Segment::State::Done;
            if (stop_) return leave(worker, lock);
        }
        done_.notify_all();
    }
}

// Once every thread has stopped scanning, each lets go of the records of a share of the
// segments: thousands of QSOs, whose texts are let go faster by several threads than by the
// caller's alone.
void SegmentRead::Reading::leave(Worker& worker, std::unique_lock<std::mutex>& lock) {
    if (++left_ == workers_.size())
        queued_.notify_all();
    else
        queued_.wait(lock, [this] { return left_ == workers_.size(); });
    lock.unlock();
    for (std::size_t k = worker.index; k < slots_.size(); k += workers_.size())
        std::vector<ReadRecord>().swap(slots_[k].records);
}

// Scans and converts the segment's records; the segment is the thread's until it is done.
void SegmentRead::Reading::scan(Worker& w, Segment& s) {
    if (s.known) {
        s.start = s.from;
        if (s.index == 0 && s.start == first_ && fromBeginning_) {
            // The file's own start, with its byte-order mark and header, as a fresh scan reads it.
            // (The handle is fresh: the first segment is the first any thread takes.)
            w.scan = std::make_unique<FileScan>(w.file, size_, kChunkBytes, check_);
        } else {
            w.scan->restartAt(s.start);
        }
    } else {
        s.start = firstEor(w.file, s.from, qMin(s.from + kSegmentBytes, size_), stop_);
        if (s.start < 0) return;
        w.scan->restartAt(s.start);
    }
    // From a guessed start, a record longer than a segment is given up: the guess mostly lies
    // inside a record that long (one whose values hold "<eor>" as text, or one that never ends),
    // and scanned on from every such guess, the rest of that record would be read once for each
    // segment it spans. The segment is then scanned from where the records before it end, if
    // they do not reach past it already.
    const qint64 longest = s.known ? -1 : kSegmentBytes;
    for (;;) {
        if (stop_.load(std::memory_order_relaxed)) return;
        w.batch.clear();
        const FileScan::Outcome outcome = w.scan->scanRecord(w.batch, wantText_, &stop_, longest);
        if (outcome == FileScan::Outcome::Stopped) return;
        if (outcome == FileScan::Outcome::TooLong) {
            s.failed = true; // scanned again from where the records before it end
            return;
        }
        BatchRecord& r = w.batch.records.back();
        if (!s.known && !r.error.isEmpty()) {
            s.failed = true; // scanned again from where the records before it end
            return;
        }
        if (s.count == s.records.size()) s.records.emplace_back();
        ReadRecord& out = s.records[s.count++];
        out.finished = r.finished;
        out.eor = r.eor;
        out.end = r.end;
        out.error = std::move(r.error);
        out.text = std::move(r.text);
        if (r.finished) return;
        convertBatchRecord(w.batch, r, w.record, out.qso, &w.repeated, &out.zones, conversion_);
        // A record that the file's end closed is followed by the end, here rather than by a scan
        // of the segments after it.
        if (r.end >= s.bound && r.eor) return;
    }
}

ReadRecord& SegmentRead::Reading::next() {
    std::unique_lock lock(mutex_);
    for (;;) {
        Segment& s = slots_[std::size_t(current_) % kSlots];
        done_.wait(lock, [&] { return s.state == Segment::State::Done; });
        if (!checked_) {
            if (!s.known && !s.failed && s.start != chainEnd_) {
                // Started inside a record: a scan from a wrong start mostly meets the records'
                // own ends after a record or two, and from there on it is the scan from there.
                for (std::size_t k = 0; k < s.count && s.records[k].end <= chainEnd_ && !s.records[k].finished; ++k)
                    if (s.records[k].end == chainEnd_) {
                        next_ = k + 1;
                        s.start = chainEnd_;
                        break;
                    }
            }
            if (!s.known && (s.failed || s.start != chainEnd_) && chainEnd_ >= s.bound) {
                // The records before it run past it (a record longer than a segment): none are
                // its own.
                s.count = 0;
            } else if (!s.known && (s.failed || s.start != chainEnd_)) {
                // Not where the records before it end: scanned again from there.
                s.known = true;
                s.from = chainEnd_;
                s.failed = false;
                s.count = 0;
                s.state = Segment::State::Queued;
                queued_.notify_all();
                continue;
            }
            checked_ = true;
        }
        if (next_ < s.count) {
            ReadRecord& r = s.records[next_++];
            if (!r.finished) chainEnd_ = r.end;
            return r;
        }
        s.state = Segment::State::Unused;
        queue(current_ + qint64(kSlots));
        ++current_;
        next_ = 0;
        checked_ = false;
        queued_.notify_all();
    }
}

} // namespace ADIF::detail
