#include "logbook/formats/AdifFile.h"

#include "logbook/formats/ADIF.h"
#include "logbook/formats/ADIF_Scan.h"

#include <algorithm>

namespace {

constexpr qint64 kChunkBytes = 1 << 20;
constexpr qsizetype kPendingChars = 1 << 19;

} // namespace

AdifFileReader::AdifFileReader(const QString& path)
    : file_(path)
    , decoder_(QStringDecoder::Utf8) {}

bool AdifFileReader::open() {
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}

bool AdifFileReader::fill() {
    if (!file_.isOpen()) eof_ = true; // nothing to read: next() must not wait for more
    if (eof_) return false;
    const QByteArray bytes = file_.read(kChunkBytes);
    started_ = true;
    if (undecided_) {
        // Files from other programs are sometimes Latin-1: decide on the first chunk that is not
        // plain ASCII (a Latin-1 name may come after megabytes of ASCII), leaving out a character
        // that the chunk's end cuts in two. Plain ASCII leaves the UTF-8 decoder without a partial
        // sequence, so switching here loses nothing.
        qsizetype whole = bytes.size();
        if (bytes.size() == kChunkBytes) {
            for (qsizetype k = 1; k <= 3 && k <= bytes.size(); ++k) {
                const auto b = static_cast<unsigned char>(bytes[bytes.size() - k]);
                if ((b & 0xC0) == 0xC0) { // a lead byte: does its sequence fit?
                    const int length = (b & 0xF0) == 0xF0 ? 4 : (b & 0xE0) == 0xE0 ? 3 : 2;
                    if (length > k) whole = bytes.size() - k;
                    break;
                }
                if ((b & 0xC0) != 0x80) break;
            }
        }
        QStringDecoder probe(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = probe.decode(QByteArrayView(bytes).first(whole)); // decodes when converted
        Q_UNUSED(decoded);
        if (probe.hasError()) decoder_ = QStringDecoder(QStringDecoder::Latin1);
        undecided_ = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) == 0; });
    }
    if (bytes.isEmpty()) {
        // A failed read must not pass for the end of the file: an import would stop short silently.
        if (file_.error() != QFileDevice::NoError) error_ = file_.errorString();
        eof_ = true;
        buffer_ += decoder_.decode(QByteArrayView()); // what a cut character left
        return false;
    }
    if (pos_ > 0) {
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    buffer_ += decoder_.decode(bytes);
    if (file_.atEnd()) eof_ = true;
    return true;
}

bool AdifFileReader::next(QSO& qso, QString* recordText) {
    if (!started_) fill();
    for (;;) {
        ADIF::detail::ScannedRecord scanned;
        const ADIF::detail::ScanResult r = ADIF::detail::scanRecord(
            buffer_, pos_, &scanned,
            eof_ ? ADIF::detail::Overrun::ToNextEor : ADIF::detail::Overrun::ToEndOfText);
        if (!eof_ && (!r.sawEor || r.overran || r.cutShort)) {
            fill();
            continue;
        }
        if (!r.sawEor && !scanned.anyField) {
            pos_ = buffer_.size();
            return false;
        }
        qso = ADIF::detail::convertRecord(scanned);
        if (recordText) {
            qsizetype start = r.afterEoh >= 0 ? r.afterEoh : pos_;
            while (start < r.end && buffer_.at(start).isSpace())
                ++start;
            *recordText = buffer_.mid(start, r.end - start);
        }
        pos_ = r.end;
        return true;
    }
}

AdifFileWriter::AdifFileWriter(const QString& path)
    : file_(path) {}

bool AdifFileWriter::open() {
    if (!file_.open(QIODevice::WriteOnly)) {
        error_ = file_.errorString();
        failed_ = true;
        return false;
    }
    pending_.reserve(kPendingChars + 4096);
    return true;
}

void AdifFileWriter::writeHeader() {
    writeText(ADIF::MakeADIFHead());
}

void AdifFileWriter::writeQSO(QSO& qso) {
    writeText(ADIF::MakeADIFQSO(qso));
}

void AdifFileWriter::writeText(const QString& text) {
    pending_ += text;
    flush(false);
}

void AdifFileWriter::flush(bool force) {
    if (pending_.isEmpty() || (!force && pending_.size() < kPendingChars)) return;
    if (!failed_) {
        const QByteArray bytes = pending_.toUtf8();
        if (file_.write(bytes) != bytes.size()) {
            failed_ = true;
            error_ = file_.errorString();
        }
    }
    pending_.clear();
}

bool AdifFileWriter::commit() {
    flush(true);
    if (failed_) {
        file_.cancelWriting();
        file_.commit();
        return false;
    }
    if (!file_.commit()) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}
