#include "logbook/formats/AdifFile.h"

#include "common/platform/SaveFile.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/ADIF_Scan.h"
#include "logbook/formats/ADIF_Text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>

namespace {

using ADIF::detail::Encoding;
using ADIF::detail::Field;
using ByteScanner = ADIF::detail::RecordScanner<unsigned char>;

constexpr qint64 kChunkBytes = 1 << 20;
constexpr qsizetype kPendingBytes = 1 << 20;

} // namespace

struct AdifFileReader::State {
    ByteScanner scanner;
    QByteArray buffer; // the file's bytes base .. base + buffer.size()
    qint64 base = 0;
    bool atEnd = false; // the buffer reaches the end of the file
    bool started = false;
    bool finished = false;
    qint64 recordStart = 0;
    // The values taken from the current record, decoded one after the other into values[0, used)
    // (a plain array that only grows: a QString would check its sharing on every append).
    std::vector<char16_t> values;
    qsizetype used = 0;
    std::array<std::pair<qsizetype, qsizetype>, std::size_t(Field::Count)> spans{}; // offset, size
    // The fields taken, in the order read (the scanner gives each field once per record).
    std::array<Field, std::size_t(Field::Count)> taken{};
    std::size_t takenCount = 0;
    // The record handed to the conversion; only the fields it was given are cleared after it.
    ADIF::detail::ScannedRecord record;
    ADIF::detail::RepeatedTexts repeated;
    // The record's text, when the caller wants it: decoded up to textFrom.
    QString text;
    qint64 textFrom = 0;

    QByteArrayView bytes(qint64 from, qint64 to) const {
        return QByteArrayView(buffer.constData() + (from - base), to - from);
    }
    // Text between values (tags, blanks): UTF-8 when it is valid UTF-8, else Latin-1.
    void appendText(qint64 to) {
        const QByteArrayView stretch = bytes(textFrom, to);
        ADIF::detail::appendDecoded(text, stretch,
                                    ADIF::detail::isUtf8(stretch) ? Encoding::Utf8 : Encoding::Latin1);
        textFrom = to;
    }
    void forgetFields() {
        used = 0;
        takenCount = 0;
    }
    // Decodes a value into `out`, which has room for its bytes and sixteen units more (what one
    // widening step writes); `end` is the end of the bytes that may be read. Returns the units.
    static qsizetype widen(char16_t* out, QByteArrayView value, Encoding encoding, bool ascii, const char* end) {
#if defined(__SSE2__)
        // The usual short ASCII (or Latin-1) value widened in one step, where sixteen bytes may be
        // read from its start.
        if ((ascii || encoding == Encoding::Latin1) && value.size() <= 16 && end - value.data() >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value.data()));
            const __m128i zero = _mm_setzero_si128();
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            return value.size();
        }
#else
        Q_UNUSED(end);
#endif
        return ADIF::detail::decodeValueInto(out, value, encoding, ascii);
    }
    // Decodes a value the reader takes.
    void take(Field field, QByteArrayView value, Encoding encoding, bool ascii) {
        if (qsizetype(values.size()) < used + value.size() + 16)
            values.resize(std::max(2 * values.size(), std::size_t(used + value.size() + 16)));
        const qsizetype size =
            widen(values.data() + used, value, encoding, ascii, buffer.constData() + buffer.size());
        spans[std::size_t(field)] = {used, size};
        used += size;
        if (takenCount < taken.size()) taken[takenCount++] = field;
    }
    // Decodes the values the scanner noted, while their bytes are in the buffer: room for all of
    // them made once, then each widened in a loop on locals (stores of UTF-16 units could alias
    // the members, which would be loaded again for every value).
    void takeCollected() {
        const ByteScanner::Taken* const noted = scanner.collected();
        const std::size_t n = scanner.collectedCount();
        if (n == 0) return;
        qsizetype room = used;
        for (std::size_t k = 0; k < n; ++k)
            room += qsizetype(noted[k].end - noted[k].start) + 16;
        if (qsizetype(values.size()) < room) values.resize(std::max(2 * values.size(), std::size_t(room)));
        char16_t* const out = values.data();
        const char* const data = buffer.constData();
        const char* const dataEnd = data + buffer.size();
        qsizetype at = used;
        std::size_t count = takenCount;
        for (std::size_t k = 0; k < n; ++k) {
            const ByteScanner::Taken& t = noted[k];
            const qsizetype size = widen(out + at, QByteArrayView(data + (t.start - base), t.end - t.start),
                                         t.encoding, t.ascii, dataEnd);
            spans[std::size_t(t.field)] = {at, size};
            at += size;
            if (count < taken.size()) taken[count++] = t.field;
        }
        used = at;
        takenCount = count;
        scanner.clearCollected();
    }
};

AdifFileReader::AdifFileReader(const QString& path)
    : file_(path)
    , state_(std::make_unique<State>()) {}

AdifFileReader::~AdifFileReader() = default;

bool AdifFileReader::open() {
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}

void AdifFileReader::readChunk() {
    State& s = *state_;
    const qsizetype old = s.buffer.size();
    if (s.buffer.capacity() < old + kChunkBytes) s.buffer.reserve(qMax<qsizetype>(2 * kChunkBytes, 2 * old));
    s.buffer.resize(old + kChunkBytes);
    const qint64 got = file_.read(s.buffer.data() + old, kChunkBytes);
    s.buffer.resize(old + qMax<qint64>(got, 0));
    if (got <= 0) {
        // A failed read must not pass for the end of the file: an import would stop short silently.
        if (got < 0 || file_.error() != QFileDevice::NoError) error_ = file_.errorString();
        s.atEnd = true;
    } else if (file_.atEnd()) {
        s.atEnd = true;
    }
}

// Makes the buffer hold `want` (or reach the end of the file), keeping the bytes from `keep` on.
bool AdifFileReader::fill(qint64 want, qint64 keep) {
    State& s = *state_;
    if (keep < s.base) {
        // Bytes already let go are needed again (the scan went back over a damaged value).
        if (!file_.seek(keep)) {
            error_ = file_.errorString();
            return false;
        }
        s.buffer.resize(0);
        s.base = keep;
        s.atEnd = false;
    } else if (keep > s.base) {
        // Moved down by hand so the buffer keeps its allocation: a fresh megabyte per chunk costs
        // more in page faults than the whole scan.
        const qint64 drop = qMin<qint64>(keep - s.base, s.buffer.size());
        char* data = s.buffer.data();
        const qsizetype left = s.buffer.size() - qsizetype(drop);
        std::memmove(data, data + drop, std::size_t(left));
        s.buffer.resize(left);
        s.base += drop;
    }
    while (want >= s.base + s.buffer.size() && !s.atEnd)
        readChunk();
    return true;
}

bool AdifFileReader::next(QSO& qso, QString* recordText) {
    State& s = *state_;
    if (!file_.isOpen() || s.finished) return false; // nothing to read: do not wait for more
    if (!s.started) {
        s.started = true;
        readChunk();
        if (s.buffer.startsWith("\xEF\xBB\xBF")) {
            s.buffer.remove(0, 3);
            s.base = 3;
        }
        s.recordStart = s.base;
    }
    ByteScanner& scanner = s.scanner;
    const bool wantText = recordText != nullptr;
    scanner.reportEveryValue(wantText);
    // Without the record's text, values are noted by the scanner and decoded in a batch: the scan
    // runs from tag to tag without an event per value.
    scanner.collectValues(!wantText);
    scanner.start(s.recordStart);
    s.forgetFields();
    s.text.resize(0);
    s.textFrom = s.recordStart;
    // The window changes only when the buffer is filled.
    const auto setWindow = [&s, &scanner] {
        scanner.setWindow(reinterpret_cast<const unsigned char*>(s.buffer.constData()), s.base,
                          s.buffer.size(), s.atEnd);
    };
    setWindow();
    for (;;) {
        const ByteScanner::Event event = scanner.next();
        switch (event) {
        case ByteScanner::Event::NeedMore: {
            s.takeCollected(); // before the buffer moves
            qint64 keep = qMin(scanner.keepFrom(), scanner.position());
            if (wantText) keep = qMin(keep, s.textFrom);
            if (!fill(scanner.position() + ADIF::detail::kLookahead, keep)) {
                s.finished = true;
                return false;
            }
            setWindow();
            break;
        }
        case ByteScanner::Event::Value:
            if (scanner.takeValue())
                s.take(scanner.field(), s.bytes(scanner.valueStart(), scanner.valueEnd()), scanner.encoding(),
                       scanner.ascii());
            if (wantText) {
                s.appendText(scanner.valueStart());
                ADIF::detail::appendDecoded(s.text, s.bytes(scanner.valueStart(), scanner.valueEnd()),
                                            scanner.encoding());
                s.textFrom = scanner.valueEnd();
            }
            break;
        case ByteScanner::Event::Eoh:
            s.forgetFields();
            s.text.resize(0);
            s.textFrom = scanner.position();
            break;
        case ByteScanner::Event::Skipped:
            break;
        case ByteScanner::Event::Eor:
        case ByteScanner::Event::End: {
            const qint64 end = scanner.position();
            if (event == ByteScanner::Event::End) {
                s.finished = true;
                if (!scanner.anyField()) return false; // only blanks or a header after the last record
            }
            endedWithEor_ = event == ByteScanner::Event::Eor;
            s.takeCollected();
            ADIF::detail::ScannedRecord& record = s.record;
            for (std::size_t k = 0; k < s.takenCount; ++k) {
                const auto& [offset, size] = s.spans[std::size_t(s.taken[k])];
                record[s.taken[k]] = {QStringView(s.values.data() + offset, size), true};
            }
            record.anyField = scanner.anyField();
            record.damage = scanner.damage();
            ADIF::detail::convertRecord(record, qso, &s.repeated, &recordZones_);
            for (std::size_t k = 0; k < s.takenCount; ++k)
                record[s.taken[k]] = {};
            if (wantText) {
                s.appendText(end);
                qsizetype start = 0;
                while (start < s.text.size() && s.text.at(start).isSpace())
                    ++start;
                *recordText = s.text.sliced(start);
            }
            s.recordStart = end;
            return true;
        }
        }
    }
}

qint64 AdifFileReader::position() const {
    return state_->recordStart;
}

std::optional<AdifFileReader::Count> AdifFileReader::CountRecords(const QString& path, QString* error) {
    AdifFileReader reader(path);
    auto fail = [&]() -> std::optional<Count> {
        if (error) *error = reader.errorString();
        return std::nullopt;
    };
    if (!reader.open()) return fail();
    State& s = *reader.state_;
    reader.readChunk();
    if (s.buffer.startsWith("\xEF\xBB\xBF")) {
        s.buffer.remove(0, 3);
        s.base = 3;
    }
    Count count;
    ByteScanner& scanner = s.scanner;
    scanner.reportEveryValue(false);
    scanner.start(s.base);
    for (;;) {
        scanner.setWindow(reinterpret_cast<const unsigned char*>(s.buffer.constData()), s.base,
                          s.buffer.size(), s.atEnd);
        switch (scanner.next()) {
        case ByteScanner::Event::NeedMore:
            if (!reader.fill(scanner.position() + ADIF::detail::kLookahead, qMin(scanner.keepFrom(), scanner.position()))) return fail();
            break;
        case ByteScanner::Event::Value:
        case ByteScanner::Event::Eoh:
        case ByteScanner::Event::Skipped:
            break;
        case ByteScanner::Event::Eor:
            ++count.records;
            scanner.start(scanner.position());
            break;
        case ByteScanner::Event::End:
            if (!reader.error_.isEmpty()) return fail();
            count.trailingFields = scanner.anyField();
            return count;
        }
    }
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
