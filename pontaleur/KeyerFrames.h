#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The microHAM keyer's line: every channel shares one serial line in four-byte frames. A frame is
// a flag byte (bit 7 clear) and three data bytes (bit 7 set, seven bits of data each): the radio
// byte, an unused byte and the channel byte. A sequence is a first frame (flag bit 6 clear) and up
// to three following frames; the channel byte of frame 1 carries the status (PTT), of frame 2 the
// control channel, of frame 3 the WinKey, of frame 4 the FSK channel. Radio bytes may ride in any
// frame.
namespace pontaleur {

// Device types the keyer reports in its version reply.
namespace KeyerType {
constexpr int MicroKeyerII = 18;
constexpr int DigiKeyerII = 22;
// Which device types an operation acts for.
bool ServesTrx(int type);     // radio port set-up and CAT bytes: 16 to 20 and 22
bool ServesPtt(int type);     // 16 to 22
bool ServesDisplay(int type); // 17, 18
bool ServesRevers(int type);  // 18, 22
bool ServesWinKey(int type);  // 16, 17, 18, 21, 22 (also CW, AFSK, FSK and RTTY)
bool ServesPhone(int type);   // 16, 17, 18, 22
} // namespace KeyerType

namespace KeyerFrame {
// One control byte: the empty first frame, then frame 2 with the byte in its channel byte; the
// channel flag marks body bytes.
QByteArray Control(int value, bool flag);
// A control message: the opening byte (command 1 to 127, flag clear), the body bytes (flag set),
// the closing byte (command + 128, flag clear), each as Control().
QByteArray ControlMessage(int command, const QByteArray& body);
// A text for one display line: the codes of its first 16 characters, spaces filling the rest.
QByteArray DisplayChars(const QString& text);
// One transceiver byte, in frame 2 of a two-frame sequence.
QByteArray Trx(quint8 c);
// The one-frame PTT sequence.
QByteArray Ptt(bool on);
// One WinKey byte, in frame 3's channel byte.
QByteArray WinKey(quint8 b);
// One FSK code, in frame 4's channel byte.
QByteArray Fsk(quint8 code);
} // namespace KeyerFrame

// Cuts the keyer's byte stream into frame positions and takes the channels out of it. The state
// survives between reads, so a sequence may be split over any number of reads.
class KeyerReader {
public:
    // What one byte completed: at most one of these is set.
    struct Result {
        std::optional<quint8> winKey; // a WinKey byte (frame 3's channel byte, flag set)
        std::optional<quint8> radio;  // a transceiver byte (any frame's radio byte, flag bit 5)
        bool controlClosed = false;   // a closing control byte: ControlWord holds the message
    };

    // Places one received byte and says what it completed. After a closed control message the
    // caller reads ControlWord and then calls ControlDone().
    Result Place(quint8 b);
    void ControlDone() { ControlWord.clear(); }

    // The bytes of the sequence being received, each at its position (1 to 16; 0 unused).
    std::array<quint8, 17> bininfo{};
    // Position of the last byte stored; 0 while the reader is out of step.
    int bytes = 0;
    // The control message being assembled, in order of arrival, from its opening byte on (empty
    // while no message is open).
    QByteArray ControlWord;
    // A fifth frame or a data byte past position 16 has no place: everything is dropped until the
    // next first frame brings the reader back in step.
    bool overrun = false;
};

} // namespace pontaleur
