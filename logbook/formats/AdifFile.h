#pragma once

#include "common/records/QSO.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringDecoder>

// Streaming access to ADIF files, so that an import or export of a large log holds only a small
// window of the file in memory.

// Reads the records of a file one after the other, each through ADIF::GetADIFQSO's rules. The file
// is UTF-8 (a byte-order mark is skipped); a file whose first non-ASCII text is not valid UTF-8 is read as
// Latin-1. A record whose declared length runs past the end of the file ends at the next "<eor>", so the
// records after a damaged one still read.
class AdifFileReader {
public:
    explicit AdifFileReader(const QString& path);

    // False when the file cannot be opened (errorString() tells why).
    bool open();
    // The next record: true with `qso` set (a failed record has id -1 and the reason in note),
    // false at the end of the file or when reading failed (then errorString() tells why).
    // `recordText`, when given, receives the record's text.
    bool next(QSO& qso, QString* recordText = nullptr);
    QString errorString() const { return error_; }

private:
    bool fill();

    QFile file_;
    QStringDecoder decoder_;
    QString buffer_;
    qsizetype pos_ = 0;
    bool eof_ = false;
    bool started_ = false;
    bool undecided_ = true; // everything read so far is plain ASCII
    QString error_;
};

// Writes an ADIF file: the header once, then one record per QSO, through a temporary file that
// replaces the target only on commit(), so a failed export never leaves half a file.
class AdifFileWriter {
public:
    explicit AdifFileWriter(const QString& path);

    bool open();
    void writeHeader();
    // Appends the full record of the QSO (which the writer cleans, as ADIF::MakeADIFQSO does).
    void writeQSO(QSO& qso);
    // Appends text as it is (a caller's own header or records).
    void writeText(const QString& text);
    // Writes what is pending and puts the file in place; false when anything failed.
    bool commit();
    QString errorString() const { return error_; }

private:
    void flush(bool force);

    QSaveFile file_;
    QString pending_;
    bool failed_ = false;
    QString error_;
};
