#include "testing/FakeRadioFamilies.h"

namespace {

// Parameter bytes after each command byte 0x01..0x1F (0x16, the buffer pointer, takes one and
// more for some of its forms; one is taken here).
constexpr int kParameters[0x20] = {
    /*00 admin*/ 1, 1, 1, 1, 2, 3, 1, 0, 0, 1, 0, 1, 1, 1, 1, 15,
    /*10*/ 1,       1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 2, 1, 1, 0, 0};

constexpr quint8 kStatus = 0xC0;
constexpr quint8 kXoff = 0x01;
constexpr quint8 kBusy = 0x04;

} // namespace

FakeWinKeyer::FakeWinKeyer(QObject* parent)
    : FakeRadio(parent) {
    keying_.setInterval(charMs);
    connect(&keying_, &QTimer::timeout, this, &FakeWinKeyer::keyOne);
}

qsizetype FakeWinKeyer::frameLength(const QByteArray& buffer) const {
    const auto command = quint8(buffer[0]);
    if (command >= 0x20) return 1; // a character to key
    qsizetype length = 1 + kParameters[command];
    if (command == 0x00 && buffer.size() >= 2 && quint8(buffer[1]) == 0x04) length = 3; // echo test
    return buffer.size() >= length ? length : 0;
}

quint8 FakeWinKeyer::statusByte() const {
    quint8 s = kStatus;
    if (buffer_.size() > capacity * 2 / 3) s |= kXoff;
    if (!buffer_.isEmpty()) s |= kBusy;
    return s;
}

void FakeWinKeyer::reportStatus() {
    const quint8 now = statusByte();
    if (now == lastStatus_) return;
    lastStatus_ = now;
    if (hostOpen) send(QByteArray(1, char(now)));
}

void FakeWinKeyer::keyOne() {
    if (buffer_.isEmpty()) {
        keying_.stop();
        reportStatus();
        return;
    }
    const char c = buffer_.front();
    buffer_.remove(0, 1);
    keyed += c;
    // Serial echo back: each character as it goes out.
    if (hostOpen && (modeRegister & 0x04)) send(QByteArray(1, c));
    reportStatus();
}

void FakeWinKeyer::turnPot(int offset) {
    potOffset = offset & 0x3F;
    if (hostOpen) send(QByteArray(1, char(0x80 | potOffset)));
}

QByteArray FakeWinKeyer::answer(const QByteArray& frame) {
    const auto command = quint8(frame[0]);
    if (command >= 0x20) {
        if (!hostOpen) return {};
        buffer_ += frame;
        received += frame;
        keying_.setInterval(charMs);
        if (!keying_.isActive()) keying_.start();
        reportStatus();
        return {};
    }
    switch (command) {
    case 0x00:
        switch (quint8(frame[1])) {
        case 0x02:
            hostOpen = true;
            lastStatus_ = kStatus;
            return QByteArray(1, char(version));
        case 0x03:
            hostOpen = false;
            return {};
        case 0x04:
            return frame.mid(2, 1);
        default:
            return {};
        }
    case 0x01:
        sidetone = quint8(frame[1]);
        return {};
    case 0x02:
        speed = quint8(frame[1]);
        return {};
    case 0x03:
        weighting = quint8(frame[1]);
        return {};
    case 0x05:
        potMin = quint8(frame[1]);
        potRange = quint8(frame[2]);
        return {};
    case 0x07:
        return hostOpen ? QByteArray(1, char(0x80 | potOffset)) : QByteArray();
    case 0x0A:
        buffer_.clear();
        keying_.stop();
        reportStatus();
        return {};
    case 0x0E:
        modeRegister = quint8(frame[1]);
        return {};
    case 0x15:
        return QByteArray(1, char(statusByte()));
    default:
        return {};
    }
}
