#pragma once

#include "common/platform/SaveFile.h"
#include "common/records/QSO.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/FileChecksum.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

#include <sys/types.h>

// Streaming access to ADIF files, so that an import or export of a large log holds only a small
// window of the file in memory.

// Reads the records of a file one after the other, each through ADIF::GetADIFQSO's rules, in one
// pass and holding only a window of the file (1 MiB chunks; a value the reader takes is held until
// it ends). A byte-order mark is skipped. Each value is decoded on its own: a value that is valid
// UTF-8 is UTF-8, any other one Latin-1, so a Latin-1 file reads as Latin-1 and one damaged byte in
// a UTF-8 file changes only its own value. A length is taken as bytes or as characters by the
// rule ADIF::GetADIFQSO and the record splitter follow too; where neither count ends cleanly the
// record fails with the reason and the reading goes on at the first tag the value would swallow,
// so the records after a damaged one still read.
//
// The records are scanned and converted into QSOs on threads of the reader's own, a piece of the
// file each (at most eight pieces of 256 KiB ahead of the caller, a record running past its piece
// held whole), and handed on in file order: the records, their order and everything next() gives
// are the same as when the reader scans and converts each record in the call (OneThread). Every
// record of a read is converted by the country tables, the band plan and the power settings as
// they stood at its first record; a load of the tables finishing later is seen by the next read.
// A call asking for the record's text where the calls before did not (or the other way) has the
// records from there on read again.
//
// The file ends where a read gives nothing (on a named pipe or a device as well). A read that does
// so before the size the file had when open() opened it is tried again; a file that stays short
// (one cut while it is read as well), or a read that fails, ends the reading with the reason and
// the record it came after (the record it cut is not given), on every thread alike. A name given
// to another file meanwhile changes nothing: the reader reads the file it opened, on every thread.
//
// Told the bytes a count read (expect()), the reader reads no more of the file than those (bytes
// written on after the count are not read: no part of a record being written) and compares every
// piece it reads with them, on every thread: changed() tells whether any differed (or the file no
// longer holds them all at the open), and next() then gives no more records. The same bytes pass
// whatever the file's times say.
class AdifFileReader {
public:
    enum class Threading { ScanAhead, OneThread };
    explicit AdifFileReader(const QString& path, Threading threading = Threading::ScanAhead);
    ~AdifFileReader();
    AdifFileReader(const AdifFileReader&) = delete;
    AdifFileReader& operator=(const AdifFileReader&) = delete;

    // False when the file cannot be opened (errorString() tells why).
    bool open();
    // The next record: true with `qso` set (a failed record has id -1 and the reason in note),
    // false at the end of the file or when reading failed (then errorString() tells why and after
    // which record).
    // `recordText`, when given, receives the record's text.
    bool next(QSO& qso, QString* recordText = nullptr);
    QString errorString() const { return error_; }
    // Whether the record next() gave last was closed by "<eor>" (false for the fields after the
    // last one).
    bool endedWithEor() const { return endedWithEor_; }
    // The zones that the record next() gave last held itself.
    ADIF::RecordZones recordZones() const { return recordZones_; }
    // Bytes of the file read so far (for progress).
    qint64 position() const;
    // Before open(): the bytes a count read (Count::checksum), which this read must find.
    void expect(std::shared_ptr<const FileChecksum> counted);
    // Whether the bytes read so far differ from those expect() gave.
    bool changed() const;

    // The records of a file as next() would give them, by the same scan without converting any:
    // those closed by "<eor>" and whether fields follow the last one. Nothing when the file cannot
    // be opened or read, or when `stop` is set before the end (a count on a thread of its own
    // that its window no longer wants); `read` receives the bytes read so far as the count goes.
    struct Count {
        qint64 records = 0;
        bool trailingFields = false;
        std::shared_ptr<const FileChecksum> checksum; // of the bytes counted; nothing for a pipe or a device
    };
    static std::optional<Count> CountRecords(const QString& path, QString* error = nullptr,
                                             const std::atomic<bool>* stop = nullptr,
                                             std::atomic<qint64>* read = nullptr);

    // What reads a file's bytes in every reader, on every thread: QFile::read unless a test puts
    // a function in its place (to play a file system whose reads end early); nullptr gives
    // QFile::read back. Set only while no reader reads.
    using ReadFunction = qint64 (*)(QFile& file, char* data, qint64 size);
    static void SetReadFunction(ReadFunction read);

private:
    // Ends the reading for a failed read (`reason`), after the records given so far.
    bool stop(const QString& reason);
    // Ends the reading for bytes that differ from the counted ones.
    bool stopChanged();

    struct State;

    QFile file_;
    std::unique_ptr<State> state_;
    Threading threading_;
    bool opened_ = false;
    QString error_;
    bool endedWithEor_ = false;
    ADIF::RecordZones recordZones_;
    qint64 given_ = 0; // records next() gave
};

// Writes an ADIF file: the header once, then one record per QSO, through a work file that replaces
// the target only on commit() (SaveFile::Writer), so a failed or stopped export never leaves half
// a file; the work files a killed export of the same name left are cleared at open(). A file of more than one buffer (1 MiB) is written by a thread of the writer's own while the
// next buffer fills (the last buffer too), and the disk is asked to take each written buffer at
// once, so commit() waits for little more than the last one. Every wait for that thread is bounded:
// a buffer the disk has not taken within kFlushWaitMs, or a stop asked for meanwhile, fails the file
// (its work file removed), and the thread, which shares nothing with the writer but what it holds
// itself, ends on its own.
class AdifFileWriter {
public:
    static constexpr int kFlushWaitMs = 30000;
    // `stop`, when given, is read while the writer waits: set, the file fails ("stopped").
    explicit AdifFileWriter(const QString& path, const std::atomic<bool>* stop = nullptr);
    ~AdifFileWriter();
    AdifFileWriter(const AdifFileWriter&) = delete;
    AdifFileWriter& operator=(const AdifFileWriter&) = delete;

    bool open();
    // The header and the records by the program's state as it stands (on the window's thread), or
    // by `state` (ADIF::WriterState::snapshot(), taken there; on any thread).
    void writeHeader();
    void writeHeader(const ADIF::WriterState& state);
    // Appends the full record of the QSO (which the writer cleans, as ADIF::MakeADIFQSO does).
    void writeQSO(QSO& qso);
    void writeQSO(QSO& qso, const ADIF::WriterState& state);
    // Appends text as it is (a caller's own header or records).
    void writeText(const QString& text);
    // Writes what is pending and puts the file in place; false when anything failed.
    bool commit();
    QString errorString() const { return error_; }

    // What the writer's own thread writes a buffer with: ::write unless a test puts a function in
    // its place (to play a disk that does not answer); nullptr gives ::write back.
    using WriteFunction = ssize_t (*)(int fd, const char* data, size_t size);
    static void SetWriteFunction(WriteFunction write);
    // Called when the writer begins to wait for a buffer its thread still writes; none unless a test
    // sets one (to act while the writer waits). nullptr removes it.
    using WaitObserver = void (*)();
    static void SetWaitObserver(WaitObserver observer);

private:
    class Flusher;
    void flush(bool force);
    // Waits (bounded) for the buffer handed to the thread; false, the file failed, when it did not end well.
    bool waitForFlusher();

    QString path_;
    SaveFile::Writer file_;
    const std::atomic<bool>* stop_;
    std::unique_ptr<Flusher> flusher_; // started by the first full buffer
    // UTF-8 bytes waiting for the file: pending_[0, used_); the array is kept at its full size.
    QByteArray pending_;
    qsizetype used_ = 0;
    bool failed_ = false;
    QString error_;
};
