#include "logbook/rig/ReplyFramer.h"

#include <QtGlobal>

namespace {

bool startsWithNoCase(const QByteArray& reply, const char* head) {
    const qsizetype n = qstrlen(head);
    return reply.size() >= n && qstrnicmp(reply.constData(), head, n) == 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

const QByteArray& ReplyFramer::StatusPoll() {
    static const QByteArray poll("\x00\x00\x00\x02\x10", 5);
    return poll;
}

const QByteArray& ReplyFramer::FrequencyModePoll() {
    static const QByteArray poll("\x00\x00\x00\x00\x03", 5);
    return poll;
}

ReplyFramer::Family ReplyFramer::familyOf(const TRCVR::RigType& t) const {
    if (stream_ == Stream::Relayed && !t.readsRelay) return Family::None;
    if (stream_ == Stream::Port2 && t.trx1Only) return Family::None;
    return t.protocol;
}

void ReplyFramer::feed(const QByteArray& piece, int rigType, const Sink& sink) {
    const TRCVR::RigType* t = TRCVR::RigTypeOf(rigType);
    if (!t || piece.isEmpty()) return;
    const Family f = familyOf(*t);
    switch (f) {
    case Family::None:
    case Family::SdrDx:
        return;
    case Family::YaesuStatus:
    case Family::Yaesu5:
    case Family::YaesuCount:
        frameRecords(f, *t, piece, sink);
        break;
    default:
        buffer_ += piece;
        frameText(f, *t, sink);
        break;
    }
}

void ReplyFramer::clear() {
    buffer_.clear();
    start_ = scanFrom_ = 0;
    recordTaken_ = false;
    echoChecked_ = false;
}

void ReplyFramer::frameText(Family f, const TRCVR::RigType& t, const Sink& sink) {
    const char terminator = f == Family::Icom ? '\xFD' : f == Family::TenTec ? '\r' : ';';
    const bool textBufferRule = f == Family::Elecraft && stream_ != Stream::Port2;
    for (;;) {
        const qsizetype end = buffer_.indexOf(terminator, scanFrom_);
        if (end < 0) {
            scanFrom_ = buffer_.size();
            break;
        }
        scanFrom_ = end + 1;
        if (textBufferRule && buffer_.size() - start_ >= 2 &&
            qstrnicmp(buffer_.constData() + start_, "TB", 2) == 0) {
            // "TB", one digit of characters to send, two digits n of received characters, the n
            // characters, ";": a ";" before the end belongs to the text.
            const qsizetype length = end + 1 - start_;
            if (length >= 5 && isDigit(buffer_[start_ + 3]) && isDigit(buffer_[start_ + 4])) {
                const int n = (buffer_[start_ + 3] - '0') * 10 + (buffer_[start_ + 4] - '0');
                if (length < n + 6) continue;
            }
        }
        // No reply of any family is longer than kKeep: of a longer stretch (line noise before a
        // reply) only its last kKeep bytes are one, the same bytes whether or not the stretch was
        // capped while it came in.
        const qsizetype from = qMax(start_, end + 1 - kKeep);
        const QByteArray reply = buffer_.mid(from, end + 1 - from);
        start_ = end + 1;
        route(f, t, reply, sink);
    }
    compact(0);
}

void ReplyFramer::frameRecords(Family f, const TRCVR::RigType& t, const QByteArray& piece, const Sink& sink) {
    const qsizetype length = f == Family::Yaesu5        ? 5
                             : stream_ == Stream::Port2 ? t.statusLength2
                                                        : t.statusLength;
    buffer_ += piece;
    if (stream_ == Stream::Relayed) {
        // The router relays byte by byte: every record's worth of bytes is one reply.
        while (size() >= length) {
            const QByteArray record = buffer_.mid(start_, length);
            start_ += length;
            sink(Decoder::LogFromIF, record);
        }
    } else if (f == Family::Yaesu5) {
        while (size() >= length) {
            const QByteArray reply = buffer_.mid(start_, length);
            start_ += length;
            // The echo of the poll on a single-wire line.
            if (reply != FrequencyModePoll()) sink(Decoder::LogFromIF, reply);
        }
    } else if (f == Family::YaesuCount) {
        // Counted in records, so the replies do not depend on how the bytes were cut into reads.
        while (size() >= length) {
            const QByteArray record = buffer_.mid(start_, length);
            start_ += length;
            sink(Decoder::LogFromIF, record);
        }
    } else if (!recordTaken_) {
        // Status records: the poll's echo may lead the answer (looked for once, at its start,
        // however the bytes were cut into reads); one record per poll.
        if (!echoChecked_ && size() >= StatusPoll().size()) {
            echoChecked_ = true;
            if (buffer_.mid(start_, StatusPoll().size()) == StatusPoll()) start_ += StatusPoll().size();
        }
        if (size() >= length) {
            const QByteArray record = buffer_.mid(start_, length);
            start_ += length;
            recordTaken_ = true;
            sink(Decoder::LogFromIF, record);
        }
    }
    compact(length);
}

void ReplyFramer::route(Family f, const TRCVR::RigType& t, QByteArray reply, const Sink& sink) const {
    switch (f) {
    case Family::KenwoodIF:
        if (startsWithNoCase(reply, "IF")) sink(Decoder::LogFromIF, reply);
        break;
    case Family::YaesuText:
        if (startsWithNoCase(reply, "IF") || startsWithNoCase(reply, "FA") || startsWithNoCase(reply, "MD"))
            sink(Decoder::LogFromIF, reply);
        break;
    case Family::Elecraft:
        sink(startsWithNoCase(reply, "IF") ? Decoder::LogFromIF : Decoder::FromK3, reply);
        break;
    case Family::Icom: {
        // The frame starts at the last preamble before its end: bytes in front of it are a stray
        // byte or a collision on the bus. The body is the command and its data.
        const qsizetype at = reply.lastIndexOf(QByteArrayView("\xFE\xFE", 2));
        if (at < 0) break;
        const qsizetype frame = reply.size() - at;
        // On a CI-V line shared by several radios, a frame neither from nor to this rig type's
        // address belongs to another radio.
        if (frame > 5) {
            const int address = t.civAddress;
            if (quint8(reply[at + 2]) != address && quint8(reply[at + 3]) != address) break;
        }
        sink(Decoder::LogFromIF, frame > 5 ? reply.mid(at + 4, frame - 5) : QByteArray());
        break;
    }
    case Family::TenTec:
        if (!reply.startsWith('@')) break;
        if (stream_ == Stream::Relayed) reply.chop(1);
        sink(Decoder::LogFromIF, reply);
        break;
    case Family::PowerSdr:
    case Family::KenwoodAll:
        sink(Decoder::LogFromIF, reply);
        break;
    default:
        break;
    }
}

void ReplyFramer::compact(qsizetype recordLength) {
    if (size() > kCap) {
        if (recordLength > 0) {
            // Whole records go, so the count stays aligned with the answer's start.
            const qsizetype excess = size() - kCap;
            start_ += (excess + recordLength - 1) / recordLength * recordLength;
        } else {
            // No terminator in kCap bytes: line noise or a wrong rig type. The newest bytes may
            // hold the start of the next reply.
            start_ = buffer_.size() - kKeep;
            scanFrom_ = qMax(scanFrom_, start_);
        }
    }
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = scanFrom_ = 0;
    } else if (start_ > kCap) {
        buffer_.remove(0, start_);
        scanFrom_ -= start_;
        start_ = 0;
    }
}
