#include "testing/FakeRadioFamilies.h"

namespace {
constexpr quint8 kController = 0xE0;
} // namespace

const FakeRadio::ModeCode FakeIcom::kModes[] = {{0, "LSB"}, {1, "USB"},  {2, "AM"},
                                                {3, "CW"},  {4, "RTTY"}, {5, "FM"}};

qsizetype FakeIcom::frameLength(const QByteArray& buffer) const {
    if (quint8(buffer[0]) != 0xFE) return -1;
    if (buffer.size() >= 2 && quint8(buffer[1]) != 0xFE) return -1;
    const qsizetype end = buffer.indexOf(char(0xFD));
    if (end >= 0) return end + 1;
    return buffer.size() > 64 ? -1 : 0;
}

QByteArray FakeIcom::answer(const QByteArray& frame) {
    if (frame.size() < 6) return {};
    const auto to = quint8(frame[2]);
    const auto from = quint8(frame[3]);
    const auto command = quint8(frame[4]);
    const QByteArray data = frame.mid(5, frame.size() - 6);
    QByteArray reply = echo ? frame : QByteArray();
    if (to != address && to != 0x00) return reply;
    const QByteArray head = QByteArray("\xFE\xFE") + char(from ? from : kController) + char(address);
    switch (command) {
    case 0x03:
        return reply + head + '\x03' + FakeRadioBcd::encode(frequency, 2 * frequencyBytes, true) + '\xFD';
    case 0x04:
        return reply + head + '\x04' + char(modeCodeIn(kModes, mode)) + '\x01' + '\xFD';
    case 0x00: // transceive: a new frequency, never answered
    case 0x05:
        if (data.size() != frequencyBytes) return command == 0x00 ? reply : reply + head + '\xFA' + '\xFD';
        frequency = FakeRadioBcd::decode(data, true);
        return command == 0x00 ? reply : reply + head + '\xFB' + '\xFD';
    case 0x01:
    case 0x06:
        if (!data.isEmpty()) mode = modeNameIn(kModes, quint8(data[0]));
        return command == 0x01 ? reply : reply + head + '\xFB' + '\xFD';
    case 0x07: // VFO and memory selection
        return reply + head + '\xFB' + '\xFD';
    case 0x0F: // split: read answers off
        if (data.isEmpty()) return reply + head + '\x0F' + '\x00' + '\xFD';
        return reply + head + '\xFB' + '\xFD';
    case 0x25: // frequency of the selected (00) or other (01) VFO
        if (data.size() == 1)
            return reply + head + '\x25' + data + FakeRadioBcd::encode(frequency, 10, true) + '\xFD';
        return reply + head + '\xFB' + '\xFD';
    case 0x26: // mode, data mode and filter of a VFO
        if (data.size() == 1)
            return reply + head + '\x26' + data + char(modeCodeIn(kModes, mode)) + '\x00' + '\x01' + '\xFD';
        if (data.size() >= 2) mode = modeNameIn(kModes, quint8(data[1]));
        return reply + head + '\xFB' + '\xFD';
    case 0x19: // the radio's own address
        return reply + head + '\x19' + '\x00' + char(address) + '\xFD';
    case 0x1C: // transmit state
        if (data.size() == 1) return reply + head + '\x1C' + '\x00' + '\x00' + '\xFD';
        return reply + head + '\xFB' + '\xFD';
    default:
        return reply + head + '\xFA' + '\xFD';
    }
}

void FakeIcom::tune(qint64 hz) {
    frequency = hz;
    // Transceive: the new frequency to every unit on the bus, unasked.
    if (transceive)
        send(QByteArray("\xFE\xFE\x00", 3) + char(address) + '\x00' + FakeRadioBcd::encode(hz, 2 * frequencyBytes, true) +
             '\xFD');
}
