#include "testing/FakeRadioFamilies.h"

const FakeRadio::ModeCode FakeYaesu::kModes[] = {{0x00, "LSB"}, {0x01, "USB"}, {0x02, "CW"},  {0x03, "CWR"},
                                                 {0x04, "AM"},  {0x08, "FM"},  {0x0A, "DIG"}, {0x0C, "PKT"}};

qsizetype FakeYaesu::frameLength(const QByteArray& buffer) const {
    return buffer.size() >= 5 ? 5 : 0;
}

QByteArray FakeYaesu::answer(const QByteArray& frame) {
    switch (quint8(frame[4])) {
    case 0x01:
        frequency = FakeRadioBcd::decode(frame.left(4), false) * 10;
        return {};
    case 0x07:
        mode = modeNameIn(kModes, quint8(frame[0]));
        return {};
    case 0x03:
        return FakeRadioBcd::encode(frequency / 10, 8, false) + char(modeCodeIn(kModes, mode));
    default:
        return {};
    }
}
