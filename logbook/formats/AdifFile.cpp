#include "logbook/formats/AdifFile.h"

#include "common/platform/SaveFile.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/ADIF_Scan.h"
#include "logbook/formats/AdifFile_Scan.h"
#include "logbook/formats/AdifFile_Segments.h"
#include "logbook/formats/ADIF_Text.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>

namespace {

constexpr qsizetype kPendingBytes = 1 << 20;

} // namespace

struct AdifFileReader::State {
    // The file's size when it was opened (-1 for a pipe or a device), or the bytes counted when
    // fewer: every scan of the read, on every thread, reads no further and takes a read that ends
    // before it for a file that ended early.
    qint64 size = -1;
    // The counted bytes, when a count gave them; shared with the threads reading ahead, which may
    // end after the reader.
    std::shared_ptr<ADIF::detail::ReadCheck> check = std::make_shared<ADIF::detail::ReadCheck>();
    std::unique_ptr<ADIF::detail::FileScan> scan;        // the scan in the call (OneThread), from open()
    std::unique_ptr<ADIF::detail::SegmentRead> segments; // the threads reading ahead, once started
    std::optional<ADIF::detail::Conversion> conversion;  // taken at the first record
    ADIF::detail::RecordBatch single;                    // the record scanned in the call
    qint64 position = 0;
    bool anyRecord = false; // a record was given
    bool finished = false;
    // The record handed to the conversion; only the fields it was given are cleared after it.
    ADIF::detail::ScannedRecord record;
    ADIF::detail::RepeatedTexts repeated;
};

AdifFileReader::AdifFileReader(const QString& path, Threading threading)
    : file_(path)
    , state_(std::make_unique<State>())
    , threading_(threading) {}

AdifFileReader::~AdifFileReader() {
    state_->segments.reset(); // the threads are done with the file before the file goes
}

bool AdifFileReader::open() {
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = file_.errorString();
        return false;
    }
    State& s = *state_;
    s.size = file_.isSequential() ? -1 : file_.size();
    if (s.size < 0) s.check->counted.reset(); // nothing to compare a pipe's bytes with
    ADIF::detail::ReadCheck* check = nullptr;
    if (s.check->counted) {
        check = s.check.get();
        // Fewer bytes than were counted: not the file counted. More: only the counted are read.
        if (s.size < s.check->counted->size()) s.check->differs = true;
        s.size = qMin(s.size, s.check->counted->size());
    }
    s.scan =
        std::make_unique<ADIF::detail::FileScan>(file_, s.size, ADIF::detail::FileScan::kChunkBytes, check);
    opened_ = true;
    return true;
}

bool AdifFileReader::next(QSO& qso, QString* recordText) {
    State& s = *state_;
    if (!opened_ || s.finished) return false; // nothing to read: do not wait for more
    const bool wantText = recordText != nullptr;
    // Every record of the read is converted by the tables and settings as they stood at its start.
    if (!s.conversion) s.conversion = ADIF::detail::Conversion::snapshot();
    if (threading_ == Threading::ScanAhead) {
        // Asked otherwise than the records read ahead: read again from the next one.
        if (s.segments && s.segments->wantText() != wantText) s.segments.reset();
        if (!s.segments) {
            s.segments =
                ADIF::detail::SegmentRead::start(file_, s.size, s.position, !s.anyRecord, wantText,
                                                 *s.conversion, s.check->counted ? s.check : nullptr);
            if (!s.segments) {
                threading_ = Threading::OneThread; // no threads to be had: scanned in the calls
                if (s.anyRecord) s.scan->restartAt(s.position);
            }
        }
    }
    if (s.segments) {
        ADIF::detail::ReadRecord& r = s.segments->next();
        if (!r.error.isEmpty()) {
            const QString reason = std::move(r.error);
            s.segments.reset(); // the record with it
            return stop(reason);
        }
        if (r.finished) {
            s.finished = true;
            s.segments.reset();
            return false;
        }
        if (changed()) return stopChanged();
        endedWithEor_ = r.eor;
        recordZones_ = r.zones;
        // The caller's QSO goes back for a later record to be built in its buffers.
        std::swap(qso, r.qso);
        if (wantText) *recordText = std::move(r.text);
        s.position = r.end;
        s.anyRecord = true;
        ++given_;
        return true;
    }
    s.single.clear();
    s.scan->scanRecord(s.single, wantText);
    ADIF::detail::BatchRecord& r = s.single.records.back();
    if (!r.error.isEmpty()) return stop(r.error);
    if (r.finished) {
        s.finished = true;
        return false;
    }
    if (changed()) return stopChanged();
    endedWithEor_ = r.eor;
    ADIF::detail::convertBatchRecord(s.single, r, s.record, qso, &s.repeated, &recordZones_, *s.conversion);
    if (wantText) *recordText = std::move(r.text);
    s.position = r.end;
    s.anyRecord = true;
    ++given_;
    return true;
}

bool AdifFileReader::stop(const QString& reason) {
    error_ = QStringLiteral("%1 (after record %2)").arg(reason).arg(given_);
    state_->finished = true;
    return false;
}

// Bytes read (of this record or read ahead) are not the counted ones: no record of a mix is given.
bool AdifFileReader::stopChanged() {
    state_->finished = true;
    state_->segments.reset();
    return false;
}

void AdifFileReader::SetReadFunction(ReadFunction read) {
    ADIF::detail::setReadFunction(read);
}

qint64 AdifFileReader::position() const {
    return state_->position;
}

void AdifFileReader::expect(std::shared_ptr<const FileChecksum> counted) {
    state_->check->counted = std::move(counted);
}

bool AdifFileReader::changed() const {
    return state_->check->differs.load(std::memory_order_relaxed);
}

std::optional<AdifFileReader::Count> AdifFileReader::CountRecords(const QString& path, QString* error,
                                                                  const std::atomic<bool>* stop,
                                                                  std::atomic<qint64>* read) {
    AdifFileReader reader(path, Threading::OneThread);
    auto fail = [&]() -> std::optional<Count> {
        if (error) *error = reader.errorString();
        return std::nullopt;
    };
    if (!reader.open()) return fail();
    Count count;
    auto checksum = std::make_shared<FileChecksum>();
    if (!reader.state_->scan->countRecords(&count.records, &count.trailingFields, checksum.get(), stop,
                                           read)) {
        reader.error_ =
            QStringLiteral("%1 (after record %2)").arg(reader.state_->scan->error()).arg(count.records);
        return fail();
    }
    if (reader.state_->size >= 0) count.checksum = std::move(checksum);
    return count;
}

// Writes the full buffers of a writer on a thread of its own, one at a time, while the writer fills
// the next: formatting and the kernel's copy of the bytes overlap. The writer's file and its
// failure state belong to this thread from hand() until idle() returns.
class AdifFileWriter::Flusher {
public:
    explicit Flusher(AdifFileWriter& writer)
        : writer_(writer)
        , thread_([this] { run(); }) {}
    ~Flusher() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Flusher(const Flusher&) = delete;
    Flusher& operator=(const Flusher&) = delete;

    // Waits until the buffer handed last is in the file (or failed).
    void idle() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return !busy_; });
    }
    // Takes `buffer`'s first `size` bytes to write and gives back the buffer written before (empty
    // the first time). Only when idle.
    void hand(QByteArray& buffer, qsizetype size) {
        {
            const std::lock_guard lock(mutex_);
            buffer_.swap(buffer);
            size_ = size;
            busy_ = true;
        }
        wake_.notify_one();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return busy_ || stop_; });
            if (!busy_) return;
            lock.unlock();
            writer_.writeNow(buffer_.constData(), size_);
            lock.lock();
            busy_ = false;
            done_.notify_one();
        }
    }

    AdifFileWriter& writer_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    QByteArray buffer_;
    qsizetype size_ = 0;
    bool busy_ = false, stop_ = false;
    std::thread thread_; // last: it runs on the members above
};

AdifFileWriter::AdifFileWriter(const QString& path)
    : file_(path) {}

AdifFileWriter::~AdifFileWriter() {
    flusher_.reset(); // the thread is done with the file before the file goes
}

bool AdifFileWriter::open() {
    if (!file_.open(QIODevice::WriteOnly)) {
        error_ = file_.errorString();
        failed_ = true;
        return false;
    }
    pending_.resize(kPendingBytes + 4096);
    return true;
}

void AdifFileWriter::writeHeader() {
    writeText(ADIF::MakeADIFHead());
}

void AdifFileWriter::writeQSO(QSO& qso) {
    // Straight into the buffer in UTF-8: no text of the record on the way.
    used_ = ADIF::detail::appendADIFQSO(pending_, used_, qso);
    flush(false);
}

void AdifFileWriter::writeText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (pending_.size() < used_ + bytes.size()) pending_.resize(used_ + bytes.size());
    std::memcpy(pending_.data() + used_, bytes.constData(), std::size_t(bytes.size()));
    used_ += bytes.size();
    flush(false);
}

bool AdifFileWriter::writeNow(const char* data, qsizetype size) {
    if (failed_) return false;
    if (file_.write(data, size) != size || !file_.flush()) {
        failed_ = true;
        error_ = file_.errorString();
        return false;
    }
    // The disk starts on these bytes now rather than all of them at the commit's sync; a file
    // system that cannot say so just takes them at the sync.
    ::sync_file_range(file_.handle(), written_, size, SYNC_FILE_RANGE_WRITE);
    written_ += size;
    return true;
}

void AdifFileWriter::flush(bool force) {
    if (used_ == 0 || (!force && used_ < kPendingBytes)) return;
    if (force) {
        flusher_.reset();
        writeNow(pending_.constData(), used_);
        used_ = 0;
        return;
    }
    if (!flusher_)
        flusher_ = std::make_unique<Flusher>(*this);
    else
        flusher_->idle();
    if (!failed_) {
        flusher_->hand(pending_, used_);
        if (pending_.size() < kPendingBytes + 4096) pending_.resize(kPendingBytes + 4096);
    }
    used_ = 0;
}

bool AdifFileWriter::commit() {
    flush(true);
    flusher_.reset();
    if (failed_) {
        file_.cancelWriting();
        file_.commit();
        return false;
    }
    if (!SaveFile::commitWhole(file_)) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}
