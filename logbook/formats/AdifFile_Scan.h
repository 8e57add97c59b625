#pragma once

// The file reader's scan: records found in the file's bytes and their values decoded into batches
// for the conversion into QSOs, in the reader's own call or on the threads reading ahead.
// Internal to the ADIF module.

#include "logbook/formats/ADIF_Scan.h"
#include "logbook/formats/AdifFile.h"
#include "logbook/formats/FileChecksum.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ADIF::detail {

// A value the scan took: its field and its units in the batch's values.
struct ScannedValue {
    Field field;
    qsizetype offset, size;
};

// One record of a batch, or the end of the file.
struct BatchRecord {
    bool finished = false; // no record: the file is read (or reading failed)
    bool eor = false;      // closed by "<eor>"
    bool anyField = false;
    Damage damage = Damage::None;
    std::uint32_t firstValue = 0, valueCount = 0; // in the batch's values list
    qint64 end = 0;                               // the file offset just after the record
    QString text;                                 // the record's text, when it was asked for
    QString error; // a failed read that cut this record (or ended the file before any)
};

// Records in file order, their values decoded one after the other into values[0, used) (a plain
// array that only grows: a QString would check its sharing on every append).
struct RecordBatch {
    std::vector<char16_t> values;
    qsizetype used = 0;
    std::vector<ScannedValue> taken;
    std::vector<BatchRecord> records;

    void clear();
};

// The bytes a read must find (the count's), shared by every scan of the read on every thread: a
// piece read that differs from them marks the read.
struct ReadCheck {
    std::shared_ptr<const FileChecksum> counted;
    std::atomic<bool> differs{false};
};

// Puts `read` in the place of QFile::read for every scan (AdifFileReader::SetReadFunction).
void setReadFunction(AdifFileReader::ReadFunction read);
// Reads from `file` as every scan does: QFile::read, or the function put in its place.
qint64 readFile(QFile& file, char* data, qint64 size);

// Converts record `r` of batch `b` into `qso` as convertRecord does, through `scratch`, whose fields
// it leaves as it found them (none present).
void convertBatchRecord(const RecordBatch& b, const BatchRecord& r, ScannedRecord& scratch, QSO& qso,
                        RepeatedTexts* repeated, RecordZones* zones, const Conversion& conversion);

// Finds the records of a file and decodes the values the reader takes, record after record, into
// batches. It holds only a window of the file (chunks of 1 MiB unless told otherwise; a value the
// reader takes is held until it ends).
//
// `size` is the file's size when the reader opened it (-1 for a pipe or a device), or the bytes
// counted when fewer, the same for every scan of one read on every thread: a read that gives
// nothing before it is the file ending early, however short the file is by then. A size taken
// again later would be the shrunk file's, and a file cut while it is read would pass for one read
// whole. With `check`, the scan reads no further than the counted bytes (bytes written on after
// the count are neither compared nor a part of a record) and compares every piece it reads with
// them.
class alignas(64) FileScan {
public:
    static constexpr qint64 kChunkBytes = 1 << 20;
    // Reads that give nothing before the file's size, in a row, before the file counts as ended.
    static constexpr int kReadTries = 3;
    FileScan(QFile& file, qint64 size, qint64 chunkBytes = kChunkBytes, ReadCheck* check = nullptr)
        : file_(file)
        , chunk_(chunkBytes)
        , expected_(size)
        , check_(check) {}

    enum class Outcome : std::uint8_t {
        Record,   // a record was added to the batch
        Finished, // the end was added to the batch
        Stopped,  // `stop` was seen: nothing was added
        TooLong,  // the record ran on for more than `longest` bytes: nothing was added
    };
    // Scans the next record into `batch` (with its text when `wantText`). With `longest` (bytes),
    // a record that has not ended that far past its start is given up, after reading at most one
    // chunk more.
    Outcome scanRecord(RecordBatch& batch, bool wantText, const std::atomic<bool>* stop = nullptr,
                       qint64 longest = -1);
    // The next record starts at `position` (a record boundary the scan gave before).
    void restartAt(qint64 position);
    // Counts the records as scanRecord would give them (see AdifFileReader::CountRecords), the
    // bytes read going into `checksum`; gives up (false) when `stop` is set, and puts the bytes
    // read so far into `read` as it goes (either when given).
    bool countRecords(qint64* records, bool* trailingFields, FileChecksum* checksum,
                      const std::atomic<bool>* stop = nullptr, std::atomic<qint64>* read = nullptr);
    QString error() const { return error_; }

private:
    using ByteScanner = RecordScanner<unsigned char>;
    void begin();
    qint64 read(char* data, qint64 size);
    void readChunk();
    bool fill(qint64 want, qint64 keep);
    void setWindow();
    QByteArrayView bytes(qint64 from, qint64 to) const {
        return QByteArrayView(buffer_.constData() + (from - base_), to - from);
    }
    void appendText(qint64 to);
    void appendHeldText();
    void take(RecordBatch& batch, Field field, QByteArrayView value, Encoding encoding, bool ascii);
    void takeCollected(RecordBatch& batch);
    Outcome finish(RecordBatch& batch);

    QFile& file_;
    const qint64 chunk_;
    ByteScanner scanner_;
    QByteArray buffer_; // the file's bytes base_ .. base_ + buffer_.size()
    qint64 base_ = 0;
    bool atEnd_ = false;   // the buffer reaches the end of the file
    const qint64 expected_; // the file's size when the reader opened it; -1 for a pipe or a device
    ReadCheck* const check_;
    FileChecksum* counting_ = nullptr; // the count's checksum, while it counts
    bool started_ = false;
    bool finished_ = false;
    qint64 recordStart_ = 0;
    QString error_;            // why reading failed
    bool errorHanded_ = false; // the error went with a record of a batch
    // The record's text, when the caller wants it: decoded up to textFrom_, then ASCII held back
    // up to asciiTo_ (tags and values taken in one append rather than one or two each).
    QString text_;
    qint64 textFrom_ = 0;
    qint64 asciiTo_ = 0;
};

} // namespace ADIF::detail
