#include "testing/FakeRadioFamilies.h"

const FakeRadio::ModeCode FakeYaesu::kModes[] = {{0x00, "LSB"}, {0x01, "USB"}, {0x02, "CW"},  {0x03, "CWR"},
                                                 {0x04, "AM"},  {0x08, "FM"},  {0x0A, "DIG"}, {0x0C, "PKT"}};

qsizetype FakeYaesu::frameLength(const QByteArray& buffer) const {
    return buffer.size() >= 5 ? 5 : 0;
}

QByteArray FakeYaesu::statusRecord() const {
    // A status record of the FT-1000MP kind: a band byte, the frequency as four binary bytes in
    // 10 Hz steps (most significant first), the mode, then flags.
    QByteArray r(16, '\0');
    const quint32 tens = quint32(frequency / 10);
    r[1] = char(tens >> 24);
    r[2] = char(tens >> 16);
    r[3] = char(tens >> 8);
    r[4] = char(tens);
    r[7] = char(modeCodeIn(kModes, mode));
    return r;
}

QByteArray FakeYaesu::answer(const QByteArray& frame) {
    // On a single-wire line every command comes back first.
    const QByteArray echoed = echo ? frame : QByteArray();
    switch (quint8(frame[4])) {
    case 0x01:
        frequency = FakeRadioBcd::decode(frame.left(4), false) * 10;
        return echoed;
    case 0x07:
        mode = modeNameIn(kModes, quint8(frame[0]));
        return echoed;
    case 0x03:
        return echoed + FakeRadioBcd::encode(frequency / 10, 8, false) + char(modeCodeIn(kModes, mode));
    case 0x10: // status update: one record per VFO asked for
        return echoed + statusRecord().repeated(statusRecords);
    case 0x08: // PTT on: 00 when it switched, F0 when it was on already
    case 0x88: {
        const bool on = quint8(frame[4]) == 0x08;
        const bool changed = on != transmitting;
        transmitting = on;
        return echoed + (changed ? QByteArray(1, '\0') : QByteArray(1, '\xF0'));
    }
    case 0xE7: // receive status: squelch, S meter
        return echoed + QByteArray(1, '\x09');
    case 0xF7: // transmit status
        return echoed + QByteArray(1, transmitting ? '\x00' : '\xFF');
    case 0xBB: // EEPROM read: two bytes from the address
        return echoed + QByteArray(2, '\0');
    default:
        return echoed;
    }
}
