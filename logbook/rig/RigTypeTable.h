#pragma once

// Type differences are table columns: code reads a column of a type's row, never a type number.
//
// One row per type of the settings window's transceiver pop-up, numbered as the settings file
// stores it (0: no transceiver). The decoders, the framing, the frequency and mode commands, the
// session steps, the poll and the pop-up's captions all read these rows, so a new radio of a known
// family is one new row.

#include <QByteArray>
#include <QList>
#include <QString>

#include <span>

namespace TRCVR {

// One step of a session start: an action, then a pause of at least `pauseMs` with the event loop
// running before the next step.
struct Step {
    enum Kind {
        Write,   // `bytes` to the transceiver's writer
        Wait,    // nothing; only the pause
        PollOn,  // the transceiver's poll timer to repeating
        SdrPoll, // "poll:0" and a 00 byte to the SdrDx program
        K3Setup, // the K3 panel preference into K3AutoOpen (and, on transceiver 1, K3DataMode off)
    };
    Kind kind;
    QByteArray bytes;
    int pauseMs = 0;
};

// How a type's replies are cut out of its byte stream, read and asked for.
enum class RigProtocol {
    None,
    KenwoodIF,   // ";"-ended text; only IF replies are read
    KenwoodAll,  // ";"-ended text: FA, MD and IF replies
    YaesuText,   // ";"-ended text with the FT-2000 family's IF, FA and MD fields
    PowerSdr,    // ";"-ended ZZ commands, polled for ZZMD and ZZFA
    Elecraft,    // ";"-ended text: IF replies to the frequency decoder, the rest to the K3 path
    TenTec,      // CR-ended "@" replies, polled for ?AF and ?RMM
    SdrDx,       // the SdrDx program's messages on its own link; no serial port
    Icom,        // CI-V frames
    YaesuStatus, // status records, one per status poll; the poll's echo may lead the answer
    Yaesu5,      // 5-byte replies to the frequency-and-mode poll; the poll's echo is dropped
    YaesuCount,  // status records counted as they come, whatever the poll
};

// How a binary Yaesu reply holds its frequency.
enum class YaesuField {
    None,
    Binary32, // four bytes from the second, 10 Hz steps above a low nibble
    Binary24, // three bytes from the second, 10 Hz steps
    Count125, // four bytes from the second, 1.25 Hz steps
    Bcd,      // four BCD bytes from the first, 10 Hz steps; a damaged field spoils the whole reply
};

// How an Icom type is put into a mode.
enum class IcomModeSet {
    Plain,       // the mode command alone
    AskBack,     // the mode command, then the radio is asked back for the mode it took
    DataCommand, // a data mode through a 1A command of its own after LSB
    DataSideBand // a side band with a data mode and filter; the radio tells its data mode only when asked
};

// What a mode command carries for each kind of mode: CW (reverse off, on), RTTY (mapping off, on),
// LSB, USB and any other mode.
template <typename T> struct ModeCodes { T cw, cwReverse, rtty, rttyMapped, lsb, usb, other; };

// One code of a reply's mode field: the form's mode, fldigi's mode and the data side band
// (nullptr: the side band stays as it was).
struct ModeReading {
    int value;
    const char* mode;
    const char* fldigi;
    const char* sideBand;
};
inline constexpr ModeReading kNoModeReading{-1, "", "", ""};

// Pauses after the frequency command and after the read-back that follows it.
struct FrequencyPauses {
    int set = 20, readBack1 = 20, readBack2 = 20;
};

// Who asks for a tuning: a spot taken from a list, a text pane or a band map, or a frequency the
// operator typed into the call field and sent with Return.
enum class TuneFrom { Spot, Typed };

// How a type is tuned to a frequency and a mode: which of the two commands leads, and how long the
// radio is given after the first before the second, by who asks: a frequency typed into the call
// field is often on another band than the radio, and a band change gets the longer pause.
struct TuneSteps {
    bool frequencyFirst = false; // the frequency command leads; otherwise the mode command
    int spotMs = 100, typedMs = 1000;
    int pauseMs(TuneFrom from) const { return from == TuneFrom::Typed ? typedMs : spotMs; }
};

// The serial format that choosing a type in the settings window presets.
enum class SerialPreset {
    Keep,  // the port's settings stay as they are
    Icom,  // 8 bits, no parity, 1 stop bit
    Yaesu, // 4800 baud, 8 bits, no parity, 2 stop bits
    Orion, // 57600 baud, 8 bits, no parity, 1 stop bit, no handshake lines
};

// The data-mode group of the settings window that a type shows.
enum class DataModeGroup { None, Icom, K3 };

struct RigType {
    int type = 0;
    QString caption;
    RigProtocol protocol = RigProtocol::None;
    // A type of transceiver 1 only: transceiver 2 neither reads, tunes, sets nor polls it.
    bool trx1Only = false;
    // The router's relay of transceiver 1's replies is read.
    bool readsRelay = true;

    // ---- Frequency: the digits of the field both ways, and their order
    // Digits of the frequency field both ways (BCD digits for Icom and Yaesu); 0: as many as needed.
    int freqDigits = 0;
    bool freqLowFirst = false; // binary and BCD fields: least significant byte first
    const char* freqHead = ""; // text: what precedes the digits
    const char* freqEnd = "";  // text: what follows them
    int freqOpcode = 0;        // binary Yaesu: the set-frequency opcode

    // ---- Icom CI-V
    int civAddress = -1; // the radio's default address; -1 for a type of another family
    int civSetCommand = 0x05;
    bool civReadBack = true; // the frequency is asked back after it is set
    FrequencyPauses freqPauses;
    IcomModeSet icomModeSet = IcomModeSet::Plain;
    int civDataCommand = 0x06; // DataCommand: the 1A sub-command of the data mode

    // ---- The mode field of its replies: the codes, and what a code outside them reads as
    std::span<const ModeReading> readModes;
    const ModeReading* readModeOther = &kNoModeReading;

    // ---- Binary Yaesu replies and mode commands
    YaesuField yaesuField = YaesuField::None;
    int modeByte = 0, modeMask = 0; // the reply byte (from 1) and bits of the mode
    int modeOpcode = 0;             // 0x0C: the mode in the fourth byte; 0x07: in the first
    ModeCodes<int> modeBytes{};
    // A status record is this long on transceiver 1 and 2.
    int statusLength = 16, statusLength2 = 16;
    // The router's relay keeps what it collected over a poll.
    bool relayKeepsAnswer = false;

    // ---- Text mode commands: head, the code by kind, end
    const char* modeHead = "";
    ModeCodes<const char*> modeText{};
    const char* modeEnd = "";

    // ---- Session: start steps on each transceiver (empty on transceiver 2: not a type of
    // transceiver 2), PTT commands (empty: none) and end command.
    QList<Step> start1, start2;
    QByteArray pttOn, pttOff;
    int pttPauseMs = 0;
    QByteArray end;
    // ---- Tuning to a frequency and mode together
    TuneSteps tune;

    // ---- The settings window: what choosing the type presets and which controls apply
    SerialPreset serialPreset = SerialPreset::Keep;
    bool pollSlider = false; // the poll-time slider applies
    DataModeGroup dataGroup = DataModeGroup::None;
    bool forceAfsk = true; // "Force AFSK" applies
    bool cwReverse = true; // CW reverse can be set
};

// The built-in rows in the order of the pop-up.
QList<RigType> BuiltInRigTypes();
namespace detail {
// The rows in use; only AddRigType and ResetRigTypes change them. Inline, because the framing
// looks a row up for every piece a port reads.
inline QList<RigType>& rigRows() {
    static QList<RigType> rows = BuiltInRigTypes();
    return rows;
}
} // namespace detail

// The rows in the order of the pop-up.
inline const QList<RigType>& RigTypes() {
    return detail::rigRows();
}
// The row of a rig type, or nullptr for 0 and every number outside the table.
inline const RigType* RigTypeOf(int type) {
    const QList<RigType>& t = detail::rigRows();
    return type >= 1 && type <= t.size() ? &t[type - 1] : nullptr;
}
// The protocol of a type; None for 0 and every number outside the table.
inline RigProtocol ProtocolOf(int type) {
    const RigType* r = RigTypeOf(type);
    return r ? r->protocol : RigProtocol::None;
}
// Whether the type talks to the SdrDx program over its link rather than through a serial port.
inline bool UsesSdrDxLink(int type) {
    return ProtocolOf(type) == RigProtocol::SdrDx;
}
// Whether the type is an Elecraft, whose K3 path (CW, panel, macros) applies.
inline bool IsElecraft(int type) {
    return ProtocolOf(type) == RigProtocol::Elecraft;
}

// Whether the type has data modes of its own that its mode command sets from the transceiver's
// RTTY and PSK options (an Icom with a data-mode setting, an Elecraft): the digital-mode window
// then sets the radio's mode.
inline bool SetsDataModes(int type) {
    const RigType* r = RigTypeOf(type);
    return r && (r->icomModeSet == IcomModeSet::DataSideBand || r->protocol == RigProtocol::Elecraft);
}

// The pop-up's items as the settings form stores them: "{P_No_TRX}" and each caption, separated by
// carriage returns.
const char* RigTypeItems();

// A further row after the last, under the next free number, which it returns: a radio the built-in
// rows do not know yet. The rows that were added go again with ResetRigTypes().
int AddRigType(RigType row);
void ResetRigTypes();

// Row makers for a family, for the table and for rows added later.
namespace RigRows {
// A CI-V frame from the controller (E0) to `address`.
QByteArray civ(int address, const char* hexCommand);
// An Icom row: frequencies in `bytes` BCD bytes both ways; the start reads frequency and mode,
// after an optional settings write, each followed by its pause; `leadMs` waits before the first
// frame. With `ptt` the radio is keyed by CI-V.
RigType icom(int type, const char* caption, int address, int bytes, const char* setting, int settingMs,
             int freqMs, int modeMs, int leadMs = 0, bool ptt = true);
} // namespace RigRows

} // namespace TRCVR
