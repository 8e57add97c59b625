#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The WinKeyer host protocol as the logbook speaks it: the commands it writes and the bytes the
// keyer sends back, told apart by their top bits. Window-free, so the tests drive it directly.
namespace WinKeyerProtocol {

// The keyer settings the initialisation writes.
struct Settings {
    bool modeBit[6] = {}; // "CWModeBit0".."CWModeBit5"
    int keyerMode = 0;    // 0 Iambic B, 1 Iambic A, 2 Ultimatic, 3 Bug
    int weighting = 50;
    int cwMin = 10;
    int cwMax = 40;
    int sideTone = 4; // 0..9 = 400 .. 4000 Hz
    bool paddleToneOnly = false;
};

// The mode register as eight binary digits, most significant bit first: bits 7 and 6 from mode
// bits 0 and 1, the two-digit paddle mode, then mode bits 2 to 5.
QString ModeString(const Settings& s);
// The value of a text of binary digits; a character other than "1" counts as 0.
int Bin2x(const QString& bits);

inline constexpr char kNull = 0x13;
QByteArray HostOpen();  // 00 02
QByteArray HostClose(); // 00 03
QByteArray SetMode(int modeByte);
QByteArray SetupSpeedPot(int cwMin, int cwMax);
QByteArray SetWeighting(int weighting);
QByteArray Sidetone(int sideTone, bool paddleOnly);
QByteArray GetSpeedPot(); // 07
QByteArray SetSpeed(int wpm);
QByteArray ClearBuffer(); // 0A

// One byte the keyer sent.
struct Event {
    enum Kind { Version, Status, SpeedPot, Echo } kind;
    quint8 value;
    bool xoff() const { return (value & 0x01) != 0; } // buffer more than two-thirds full
    bool busy() const { return (value & 0x04) != 0; }
    int potOffset() const { return value & 0x3F; }
};
// The bytes of one read, in order. While `expectVersion` is set the first byte is the firmware
// version and the flag is cleared.
QList<Event> Parse(const QByteArray& data, bool& expectVersion);
// The version display: "WinKeyer 1 detected, version: 19  " below 20, "WinKeyer 2 ..." from 20.
QString VersionText(int version);

} // namespace WinKeyerProtocol

// CW text as a keyer may receive it: upper case, and only the characters Morse can send (letters,
// digits, blank and the punctuation and prosign marks the keyers know). A control byte would be a
// WinKeyer command and ";" would end a K3 command early and start another, so neither may come from
// a macro or a looked-up name; everything else outside the set is dropped.
QByteArray KeyableCW(const QString& text);
