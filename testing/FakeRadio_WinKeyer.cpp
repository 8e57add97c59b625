#include "testing/FakeRadioFamilies.h"

namespace {

// Parameter bytes after each command byte 0x01..0x1F (0x16, the buffer pointer, takes one and
// more for some of its forms; the skeleton takes one).
constexpr int kParameters[0x20] = {
    /*00 admin*/ 1, 1, 1, 1, 2, 3, 1, 0, 0, 1, 0, 1, 1, 1, 1, 15,
    /*10*/ 1,       1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1, 0, 0};

} // namespace

qsizetype FakeWinKeyer::frameLength(const QByteArray& buffer) const {
    const auto command = quint8(buffer[0]);
    if (command >= 0x20) return 1; // a character to key
    qsizetype length = 1 + kParameters[command];
    if (command == 0x00 && buffer.size() >= 2 && quint8(buffer[1]) == 0x04) length = 3; // echo test
    return buffer.size() >= length ? length : 0;
}

QByteArray FakeWinKeyer::answer(const QByteArray& frame) {
    const auto command = quint8(frame[0]);
    if (command >= 0x20) {
        keyed += frame;
        return hostOpen ? frame : QByteArray(); // echoed as it is keyed
    }
    switch (command) {
    case 0x00:
        switch (quint8(frame[1])) {
        case 0x02:
            hostOpen = true;
            return QByteArray(1, char(version));
        case 0x03:
            hostOpen = false;
            return {};
        case 0x04:
            return frame.mid(2, 1);
        default:
            return {};
        }
    case 0x02:
        speed = quint8(frame[1]);
        return {};
    case 0x15:
        return QByteArray(1, char(status));
    default:
        return {};
    }
}
