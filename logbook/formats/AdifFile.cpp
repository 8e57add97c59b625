#include "logbook/formats/AdifFile.h"

#include "common/platform/SaveFile.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/ADIF_Scan.h"
#include "logbook/formats/AdifFile_Scan.h"
#include "logbook/formats/AdifFile_Segments.h"
#include "logbook/formats/ADIF_Text.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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

namespace {

std::atomic<AdifFileWriter::WriteFunction> writeFunction{nullptr};
std::atomic<AdifFileWriter::WaitObserver> waitObserver{nullptr};

ssize_t writeSome(int fd, const char* data, size_t size) {
    const AdifFileWriter::WriteFunction f = writeFunction.load();
    return f ? f(fd, data, size) : ::write(fd, data, size);
}

} // namespace

void AdifFileWriter::SetWriteFunction(WriteFunction write) {
    writeFunction.store(write);
}

void AdifFileWriter::SetWaitObserver(WaitObserver observer) {
    waitObserver.store(observer);
}

// Writes the full buffers of a writer on a thread of its own, one at a time, while the writer fills
// the next: formatting and the kernel's copy of the bytes overlap. The thread writes through a
// descriptor of its own (a dup() of the work file's, sharing its offset) and shares everything it
// works on with the writer, so a writer that stops waiting for it (a disk that does not take a
// buffer within kFlushWaitMs) may go while the thread is still inside its write: the thread ends on
// its own with what it holds, into a work file that is gone.
class AdifFileWriter::Flusher {
public:
    explicit Flusher(int fd)
        : state_(std::make_shared<State>()) {
        state_->fd = ::dup(fd);
        if (state_->fd < 0) {
            state_->failed = true;
            state_->error = qt_error_string(errno);
            return;
        }
        try {
            std::thread([state = state_] { run(*state); }).detach();
        } catch (const std::system_error&) {
            ::close(state_->fd);
            state_->fd = -1;
            state_->failed = true;
            state_->error = QStringLiteral("no thread for the writing");
        }
    }
    ~Flusher() {
        {
            const std::lock_guard lock(state_->mutex);
            state_->stop = true;
        }
        state_->wake.notify_one();
    }
    Flusher(const Flusher&) = delete;
    Flusher& operator=(const Flusher&) = delete;

    // Waits until the buffer handed last is in the file, at most kFlushWaitMs or until `stop` is
    // set; false (with the reason in `why`) when it failed or did not end in time.
    bool idle(const std::atomic<bool>* stop, QString* why) {
        std::unique_lock lock(state_->mutex);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFlushWaitMs);
        if (state_->busy)
            if (const WaitObserver observer = waitObserver.load()) observer();
        while (state_->busy) {
            if (stop && stop->load()) {
                *why = QStringLiteral("stopped");
                return false;
            }
            if (std::chrono::steady_clock::now() >= until) {
                *why = QStringLiteral("the disk took no data for %1 s").arg(kFlushWaitMs / 1000);
                return false;
            }
            state_->done.wait_for(lock, std::chrono::milliseconds(50));
        }
        if (state_->failed) {
            *why = state_->error;
            return false;
        }
        return true;
    }
    // Takes `buffer`'s first `size` bytes to write and gives back the buffer written before (empty
    // the first time). Only when idle.
    void hand(QByteArray& buffer, qsizetype size) {
        {
            const std::lock_guard lock(state_->mutex);
            state_->buffer.swap(buffer);
            state_->size = size;
            state_->busy = true;
        }
        state_->wake.notify_one();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake, done;
        QByteArray buffer;
        qsizetype size = 0;
        bool busy = false, stop = false, failed = false;
        QString error;
        int fd = -1;
    };

    static void run(State& state) {
        std::unique_lock lock(state.mutex);
        for (;;) {
            state.wake.wait(lock, [&state] { return state.busy || state.stop; });
            // A writer that has gone wants nothing more written.
            if (state.stop) break;
            const char* data = state.buffer.constData();
            qsizetype left = state.size;
            lock.unlock();
            QString error;
            while (left > 0) {
                const ssize_t n = writeSome(state.fd, data, size_t(left));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    error = qt_error_string(n < 0 ? errno : ENOSPC);
                    break;
                }
                data += n;
                left -= n;
            }
            // The disk starts on these bytes now rather than all of them at the commit's sync; a
            // file system that cannot say so just takes them at the sync.
            const off_t at = ::lseek(state.fd, 0, SEEK_CUR);
            if (error.isEmpty() && at >= state.size)
                ::sync_file_range(state.fd, at - state.size, state.size, SYNC_FILE_RANGE_WRITE);
            lock.lock();
            if (!error.isEmpty() && !state.failed) {
                state.failed = true;
                state.error = error;
            }
            state.busy = false;
            state.done.notify_all();
        }
        lock.unlock();
        ::close(state.fd);
    }

    std::shared_ptr<State> state_;
};

AdifFileWriter::AdifFileWriter(const QString& path, const std::atomic<bool>* stop)
    : path_(path)
    , file_(path, SaveFile::Writer::Readers::AsTarget)
    , stop_(stop) {}

AdifFileWriter::~AdifFileWriter() {
    flusher_.reset();
    file_.cancel();
}

bool AdifFileWriter::open() {
    // What a killed export of this name left is cleared first.
    SaveFile::removeStaleWorkFiles(path_);
    if (!file_.open()) {
        error_ = file_.error();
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

void AdifFileWriter::writeHeader(const ADIF::WriterState& state) {
    writeText(ADIF::MakeADIFHead(state));
}

void AdifFileWriter::writeQSO(QSO& qso, const ADIF::WriterState& state) {
    used_ = ADIF::detail::appendADIFQSO(pending_, used_, qso, state);
    flush(false);
}

void AdifFileWriter::writeText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    if (pending_.size() < used_ + bytes.size()) pending_.resize(used_ + bytes.size());
    std::memcpy(pending_.data() + used_, bytes.constData(), std::size_t(bytes.size()));
    used_ += bytes.size();
    flush(false);
}

bool AdifFileWriter::waitForFlusher() {
    if (!flusher_ || failed_) return !failed_;
    QString why;
    if (flusher_->idle(stop_, &why)) return true;
    failed_ = true;
    error_ = why;
    file_.fail(why);
    return false;
}

void AdifFileWriter::flush(bool force) {
    if (used_ == 0 || (!force && used_ < kPendingBytes)) return;
    if (force && !flusher_) {
        // A file of one buffer: written here, at its end.
        if (!failed_ && !file_.write(pending_.constData(), used_)) {
            failed_ = true;
            error_ = file_.error();
        }
        used_ = 0;
        return;
    }
    if (!flusher_) flusher_ = std::make_unique<Flusher>(file_.handle());
    if (waitForFlusher()) {
        flusher_->hand(pending_, used_);
        if (pending_.size() < kPendingBytes + 4096) pending_.resize(kPendingBytes + 4096);
    }
    used_ = 0;
}

bool AdifFileWriter::commit() {
    flush(true);
    waitForFlusher();
    flusher_.reset();
    if (!failed_ && stop_ && stop_->load()) {
        failed_ = true;
        error_ = QStringLiteral("stopped");
    }
    if (failed_) {
        file_.cancel();
        return false;
    }
    if (!file_.commit()) {
        failed_ = true;
        error_ = file_.error();
        return false;
    }
    return true;
}
