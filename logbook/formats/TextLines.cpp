#include "logbook/formats/TextLines.h"

namespace {

QString decoded(QByteArray bytes) {
    if (bytes.endsWith('\r')) bytes.chop(1);
    return QString::fromUtf8(bytes);
}

} // namespace

void TextLines::add(QByteArrayView piece) {
    // What was taken goes before the buffer grows again.
    if (pos_ > 0 && pos_ >= buffer_.size() / 2) {
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    buffer_.append(piece);
}

bool TextLines::next(QString& line) {
    const qsizetype end = buffer_.indexOf('\n', pos_);
    if (end < 0) {
        // No line end yet: of a line that is already too long only its start is kept.
        if (buffer_.size() - pos_ > kMostLineBytes) {
            if (!overlong_) head_ = buffer_.mid(pos_, kMostLineBytes);
            overlong_ = true;
            buffer_.truncate(0); // its room stays for the next piece
            pos_ = 0;
        }
        return false;
    }
    QByteArray bytes = overlong_ ? head_ : buffer_.mid(pos_, qMin(end - pos_, kMostLineBytes));
    overlong_ = false;
    head_.clear();
    pos_ = end + 1;
    line = decoded(std::move(bytes));
    return true;
}

bool TextLines::last(QString& line) {
    if (!overlong_ && pos_ >= buffer_.size()) return false;
    QByteArray bytes = overlong_ ? head_ : buffer_.mid(pos_, qMin(buffer_.size() - pos_, kMostLineBytes));
    overlong_ = false;
    head_.clear();
    buffer_.truncate(0);
    pos_ = 0;
    line = decoded(std::move(bytes));
    return true;
}
