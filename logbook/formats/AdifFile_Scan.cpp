#include "logbook/formats/AdifFile_Scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace ADIF::detail {

namespace {

// A batch's values beyond this many units are not kept for the batches after it.
constexpr qsizetype kKeptUnits = 1 << 19;

// Decodes a value into `out`, which has room for its bytes and sixteen units more (what one
// widening step writes); `end` is the end of the bytes that may be read. Returns the units.
qsizetype widen(char16_t* out, QByteArrayView value, Encoding encoding, bool ascii, const char* end) {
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
    return decodeValueInto(out, value, encoding, ascii);
}

} // namespace

void RecordBatch::clear() {
    used = 0;
    taken.clear();
    records.clear();
    // The values of one very long record are not kept for the batches after it.
    if (values.size() > std::size_t(kKeptUnits)) std::vector<char16_t>().swap(values);
}

void convertBatchRecord(const RecordBatch& b, const BatchRecord& r, ScannedRecord& record, QSO& qso,
                        RepeatedTexts* repeated, RecordZones* zones, const Conversion& conversion) {
    const ScannedValue* const values = b.taken.data() + r.firstValue;
    for (std::uint32_t k = 0; k < r.valueCount; ++k)
        record[values[k].field] = {QStringView(b.values.data() + values[k].offset, values[k].size), true};
    record.anyField = r.anyField;
    record.damage = r.damage;
    convertRecord(record, qso, repeated, zones, conversion);
    for (std::uint32_t k = 0; k < r.valueCount; ++k)
        record[values[k].field] = {};
}

namespace {

std::atomic<AdifFileReader::ReadFunction> readFunction{nullptr};

} // namespace

void setReadFunction(AdifFileReader::ReadFunction read) {
    readFunction.store(read);
}

qint64 readFile(QFile& file, char* data, qint64 size) {
    const AdifFileReader::ReadFunction read = readFunction.load(std::memory_order_relaxed);
    return read ? read(file, data, size) : file.read(data, size);
}

qint64 FileScan::read(char* data, qint64 size) {
    return readFile(file_, data, size);
}

void FileScan::readChunk() {
    const qsizetype old = buffer_.size();
    if (buffer_.capacity() < old + chunk_) buffer_.reserve(qMax<qsizetype>(2 * chunk_, 2 * old));
    buffer_.resize(old + chunk_);
    // Only a read that gives nothing ends the file (QFile::atEnd() holds on a pipe after every
    // read). One that does so before the size the read began with is tried again: a network or
    // FUSE file system may end a read early.
    const qint64 at = base_ + old;
    const bool early = expected_ >= 0 && at < expected_;
    // Nothing past the bytes counted: what was written on after the count is neither compared
    // nor a part of a record.
    const qint64 want = check_ ? qMin(chunk_, check_->counted->size() - at) : chunk_;
    qint64 got = 0;
    if (want > 0) {
        got = read(buffer_.data() + old, want);
        for (int tries = 1; got == 0 && early && tries < kReadTries; ++tries)
            got = read(buffer_.data() + old, want);
    }
    buffer_.resize(old + qMax<qint64>(got, 0));
    if (got > 0) {
        const char* const data = buffer_.constData() + old;
        if (counting_) counting_->add(at, data, got);
        if (check_ && !check_->counted->matches(file_.handle(), at, data, got))
            check_->differs.store(true, std::memory_order_relaxed);
    }
    if (got <= 0) {
        // A failed read, or a file that stays shorter than it was, must not pass for the end of
        // the file: an import would stop short silently.
        if (got < 0 || file_.error() != QFileDevice::NoError)
            error_ = file_.errorString();
        else if (early)
            error_ = QStringLiteral("The file ended early, at byte %1 of %2").arg(at).arg(expected_);
        atEnd_ = true;
    }
}

// Makes the buffer hold `want` (or reach the end of the file), keeping the bytes from `keep` on.
bool FileScan::fill(qint64 want, qint64 keep) {
    if (keep < base_) {
        // Bytes already let go are needed again (the scan went back over a damaged value).
        if (!file_.seek(keep)) {
            error_ = file_.errorString();
            return false;
        }
        buffer_.resize(0);
        base_ = keep;
        atEnd_ = false;
    } else if (keep > base_) {
        // Moved down by hand so the buffer keeps its allocation: a fresh megabyte per chunk costs
        // more in page faults than the whole scan.
        const qint64 drop = qMin<qint64>(keep - base_, buffer_.size());
        char* data = buffer_.data();
        const qsizetype left = buffer_.size() - qsizetype(drop);
        std::memmove(data, data + drop, std::size_t(left));
        buffer_.resize(left);
        base_ += drop;
    }
    while (want >= base_ + buffer_.size() && !atEnd_)
        readChunk();
    return true;
}

void FileScan::begin() {
    started_ = true;
    readChunk();
    if (buffer_.startsWith("\xEF\xBB\xBF")) {
        buffer_.remove(0, 3);
        base_ = 3;
    }
    recordStart_ = base_;
}

// The window changes only when the buffer is filled.
void FileScan::setWindow() {
    scanner_.setWindow(reinterpret_cast<const unsigned char*>(buffer_.constData()), base_, buffer_.size(), atEnd_);
}

void FileScan::restartAt(qint64 position) {
    started_ = true;
    finished_ = false;
    error_.clear();
    errorHanded_ = false;
    buffer_.resize(0);
    base_ = position;
    atEnd_ = false;
    recordStart_ = position;
    if (!file_.seek(position)) {
        error_ = file_.errorString();
        finished_ = true;
    }
}

namespace {

bool asciiBytes(QByteArrayView bytes) {
    const char* const p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; n - i >= 8; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ULL) return false;
    }
    for (; i < n; ++i)
        if (p[i] & 0x80) return false;
    return true;
}

} // namespace

// The ASCII held back, which reads the same as UTF-8 and as Latin-1.
void FileScan::appendHeldText() {
    if (asciiTo_ > textFrom_) text_.append(QLatin1StringView(bytes(textFrom_, asciiTo_)));
    textFrom_ = asciiTo_;
}

// Text between values (tags, blanks): UTF-8 when it is valid UTF-8, else Latin-1.
void FileScan::appendText(qint64 to) {
    const QByteArrayView stretch = bytes(textFrom_, to);
    appendDecoded(text_, stretch, isUtf8(stretch) ? Encoding::Utf8 : Encoding::Latin1);
    textFrom_ = to;
}

// Decodes a value the reader takes.
void FileScan::take(RecordBatch& b, Field field, QByteArrayView value, Encoding encoding, bool ascii) {
    if (qsizetype(b.values.size()) < b.used + value.size() + 16)
        b.values.resize(std::max(2 * b.values.size(), std::size_t(b.used + value.size() + 16)));
    const qsizetype size = widen(b.values.data() + b.used, value, encoding, ascii, buffer_.constData() + buffer_.size());
    b.taken.push_back({field, b.used, size});
    b.used += size;
}

// Decodes the values the scanner noted, while their bytes are in the buffer: room for all of them
// made once, then each widened in a loop on locals (stores of UTF-16 units could alias the
// members, which would be loaded again for every value).
void FileScan::takeCollected(RecordBatch& b) {
    const ByteScanner::Taken* const noted = scanner_.collected();
    const std::size_t n = scanner_.collectedCount();
    if (n == 0) return;
    qsizetype room = b.used;
    for (std::size_t k = 0; k < n; ++k)
        room += qsizetype(noted[k].end - noted[k].start) + 16;
    if (qsizetype(b.values.size()) < room) b.values.resize(std::max(2 * b.values.size(), std::size_t(room)));
    char16_t* const out = b.values.data();
    const char* const data = buffer_.constData();
    const char* const dataEnd = data + buffer_.size();
    qsizetype at = b.used;
    for (std::size_t k = 0; k < n; ++k) {
        const ByteScanner::Taken& t = noted[k];
        const qsizetype size =
            widen(out + at, QByteArrayView(data + (t.start - base_), t.end - t.start), t.encoding, t.ascii, dataEnd);
        b.taken.push_back({t.field, at, size});
        at += size;
    }
    b.used = at;
    scanner_.clearCollected();
}

FileScan::Outcome FileScan::finish(RecordBatch& b) {
    finished_ = true;
    BatchRecord end;
    end.finished = true;
    if (!errorHanded_) end.error = error_;
    errorHanded_ = true;
    b.records.push_back(std::move(end));
    return Outcome::Finished;
}

FileScan::Outcome FileScan::scanRecord(RecordBatch& b, bool wantText, const std::atomic<bool>* stop,
                                       qint64 longest) {
    if (finished_) return finish(b);
    if (!started_) begin();
    ByteScanner& scanner = scanner_;
    scanner.reportEveryValue(wantText);
    // Without the record's text, values are noted by the scanner and decoded in a batch: the scan
    // runs from tag to tag without an event per value.
    scanner.collectValues(!wantText);
    scanner.start(recordStart_);
    const qsizetype firstUnit = b.used;
    const std::size_t firstValue = b.taken.size();
    const auto forgetFields = [&] {
        b.used = firstUnit;
        b.taken.resize(firstValue);
    };
    text_.resize(0);
    textFrom_ = asciiTo_ = recordStart_;
    setWindow();
    for (;;) {
        const ByteScanner::Event event = scanner.next();
        switch (event) {
        case ByteScanner::Event::NeedMore: {
            takeCollected(b); // before the buffer moves
            if (stop && stop->load(std::memory_order_relaxed)) {
                forgetFields();
                return Outcome::Stopped;
            }
            if (longest >= 0 && scanner.position() - recordStart_ > longest) {
                forgetFields();
                return Outcome::TooLong;
            }
            qint64 keep = qMin(scanner.keepFrom(), scanner.position());
            if (wantText) {
                appendHeldText(); // before the buffer moves
                keep = qMin(keep, textFrom_);
            }
            if (!fill(scanner.position() + kLookahead, keep)) {
                forgetFields();
                return finish(b);
            }
            setWindow();
            break;
        }
        case ByteScanner::Event::Value:
            if (scanner.takeValue())
                take(b, scanner.field(), bytes(scanner.valueStart(), scanner.valueEnd()), scanner.encoding(),
                     scanner.ascii());
            if (wantText) {
                const QByteArrayView value = bytes(scanner.valueStart(), scanner.valueEnd());
                if (asciiBytes(bytes(asciiTo_, scanner.valueStart())) && (scanner.ascii() || asciiBytes(value))) {
                    asciiTo_ = scanner.valueEnd();
                } else {
                    appendHeldText();
                    appendText(scanner.valueStart());
                    appendDecoded(text_, value, scanner.encoding());
                    textFrom_ = asciiTo_ = scanner.valueEnd();
                }
            }
            break;
        case ByteScanner::Event::Eoh:
            forgetFields();
            text_.resize(0);
            textFrom_ = asciiTo_ = scanner.position();
            break;
        case ByteScanner::Event::Skipped:
            break;
        case ByteScanner::Event::Eor:
        case ByteScanner::Event::End: {
            const qint64 end = scanner.position();
            if (event == ByteScanner::Event::End) {
                finished_ = true;
                if (!scanner.anyField()) {
                    // Only blanks or a header after the last record.
                    forgetFields();
                    scanner.clearCollected();
                    return finish(b);
                }
            }
            takeCollected(b);
            BatchRecord r;
            r.eor = event == ByteScanner::Event::Eor;
            r.anyField = scanner.anyField();
            r.damage = scanner.damage();
            r.firstValue = std::uint32_t(firstValue);
            r.valueCount = std::uint32_t(b.taken.size() - firstValue);
            r.end = end;
            // A failed read goes with the record it cut (not with one that ended before it).
            if (event == ByteScanner::Event::End && !error_.isEmpty() && !errorHanded_) {
                r.error = error_;
                errorHanded_ = true;
            }
            if (wantText) {
                appendHeldText();
                appendText(end);
                qsizetype start = 0;
                while (start < text_.size() && text_.at(start).isSpace())
                    ++start;
                if (text_.size() > kKeptUnits) {
                    // A long record's text is handed on rather than copied (its front dropped
                    // in place); the next record's grows anew.
                    text_.remove(0, start);
                    r.text = std::move(text_);
                    text_ = QString();
                } else {
                    r.text = text_.sliced(start);
                }
            }
            b.records.push_back(std::move(r));
            recordStart_ = end;
            return Outcome::Record;
        }
        }
    }
}

bool FileScan::countRecords(qint64* records, bool* trailingFields, FileChecksum* checksum,
                            const std::atomic<bool>* stop, std::atomic<qint64>* read) {
    counting_ = checksum;
    begin();
    ByteScanner& scanner = scanner_;
    scanner.reportEveryValue(false);
    scanner.collectValues(false);
    scanner.start(base_);
    for (;;) {
        setWindow();
        switch (scanner.next()) {
        case ByteScanner::Event::NeedMore:
            if (stop && stop->load(std::memory_order_relaxed)) {
                error_ = QStringLiteral("the count was stopped");
                return false;
            }
            if (!fill(scanner.position() + kLookahead, qMin(scanner.keepFrom(), scanner.position()))) return false;
            if (read) read->store(base_ + buffer_.size(), std::memory_order_relaxed);
            break;
        case ByteScanner::Event::Value:
        case ByteScanner::Event::Eoh:
        case ByteScanner::Event::Skipped:
            break;
        case ByteScanner::Event::Eor:
            ++*records;
            scanner.start(scanner.position());
            break;
        case ByteScanner::Event::End:
            if (!error_.isEmpty()) return false;
            *trailingFields = scanner.anyField();
            return true;
        }
    }
}

} // namespace ADIF::detail
