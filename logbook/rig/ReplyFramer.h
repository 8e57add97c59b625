#pragma once

#include "logbook/rig/RigTypeTable.h"

#include <QByteArray>

#include <functional>

// Cuts complete transceiver replies out of one stream of received bytes, by the rules of the
// transceiver's protocol (its rig type's row), and hands each one on in arrival order. There are
// three streams: transceiver 1's serial port, transceiver 2's serial port, and transceiver 1's
// bytes relayed one at a time by the keyer router.
//
// Bytes arrive in any pieces (a serial read on Linux often holds part of a reply, or the end of one
// and the start of the next), so every family is framed by its terminator or by counting bytes,
// never by the size of one read:
// - text families end a reply at ";" (Kenwood, Yaesu text, Elecraft, PowerSDR) or CR (Ten-Tec);
//   the Elecraft text-buffer reply "TB" may carry ";" in its text, and its count says where it ends;
// - CI-V ends a frame at 0xFD and finds its start again at the last "FE FE" before it, so a stray
//   byte or a collision in front of a frame loses nothing but the stray bytes; a frame whose
//   addresses are both another radio's is dropped;
// - Yaesu binary families count 5-byte replies or status records; the echo of the logbook's own
//   poll on a single-wire line is dropped.
// A stream that never ends a reply is capped at kCap bytes and resynchronises on the newest bytes.
// A decoder that lets the event loop run may feed the same stream again from inside the sink: the
// state lives in the members, so the replies still go out in the order their bytes arrived.
class ReplyFramer {
public:
    enum class Stream { Port1, Port2, Relayed };
    // Which decoder a reply is for: the frequency-and-mode decoder of the stream's transceiver, or
    // the Elecraft decoder.
    enum class Decoder { LogFromIF, FromK3 };
    using Sink = std::function<void(Decoder, const QByteArray& reply)>;

    static constexpr qsizetype kCap = 4096;
    // What a capped text stream keeps: more than the longest reply of any family.
    static constexpr qsizetype kKeep = 512;

    static const QByteArray& StatusPoll();        // 00 00 00 02 10
    static const QByteArray& FrequencyModePoll(); // 00 00 00 00 03

    explicit ReplyFramer(Stream stream)
        : stream_(stream) {}

    // One arrival (a serial read, or one relayed byte), framed by the rules of `rigType` (the
    // numbers of the settings window's transceiver pop-up). Each complete reply goes to `sink`
    // before the next one is looked for.
    void feed(const QByteArray& piece, int rigType, const Sink& sink);
    // Empties the stream before a poll of the binary Yaesu types: a partial record from an earlier
    // answer is dropped, and the next answer is counted from its first byte.
    void clear();

    // What is collected and not yet part of a complete reply.
    QByteArray bytes() const { return buffer_.mid(start_); }
    qsizetype size() const { return buffer_.size() - start_; }
    bool isEmpty() const { return size() == 0; }

private:
    using Family = TRCVR::RigProtocol;
    // The protocol this stream reads of the type; None where the stream carries nothing to read.
    Family familyOf(const TRCVR::RigType& t) const;
    void frameText(Family f, const TRCVR::RigType& t, const Sink& sink);
    void frameRecords(Family f, const TRCVR::RigType& t, const QByteArray& piece, const Sink& sink);
    void route(Family f, const TRCVR::RigType& t, QByteArray reply, const Sink& sink) const;
    // Drops what was consumed from the front; bounds what is left.
    // A record family gives its record length, so whole records are dropped at the cap.
    void compact(qsizetype recordLength);

    Stream stream_;
    QByteArray buffer_;
    qsizetype start_ = 0;    // first byte not yet part of a reply
    qsizetype scanFrom_ = 0; // where the search for the next terminator goes on
    // A status record was taken since the last poll: the rest of that answer waits for the poll.
    bool recordTaken_ = false;
    // The start of the answer was looked at for the poll's echo.
    bool echoChecked_ = false;
};
