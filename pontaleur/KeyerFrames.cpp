#include "pontaleur/KeyerFrames.h"

namespace pontaleur {

namespace KeyerType {
bool ServesTrx(int t) {
    return (t >= 16 && t <= 20) || t == 22;
}
bool ServesPtt(int t) {
    return t >= 16 && t <= 22;
}
bool ServesDisplay(int t) {
    return t == 17 || t == 18;
}
bool ServesRevers(int t) {
    return t == 18 || t == 22;
}
bool ServesWinKey(int t) {
    return (t >= 16 && t <= 18) || t == 21 || t == 22;
}
bool ServesPhone(int t) {
    return (t >= 16 && t <= 18) || t == 22;
}
} // namespace KeyerType

namespace KeyerFrame {

namespace {

constexpr char kEmptyFirst[] = {char(0x00), char(0x80), char(0x80), char(0x80)};
constexpr char kEmptyFollowing[] = {char(0x40), char(0x80), char(0x80), char(0x80)};

// A following frame carrying `b` in its channel byte with the channel flag set: bit 7 of the byte
// travels in bit 0 of the flag byte.
QByteArray channelFrame(quint8 b, bool flag) {
    QByteArray f(4, char(0x80));
    f[0] = char(0x40 | (flag ? 0x08 : 0) | (b & 0x80 ? 0x01 : 0));
    f[3] = char(0x80 | (b & 0x7F));
    return f;
}

} // namespace

QByteArray Control(int value, bool flag) {
    QByteArray out(kEmptyFirst, 4);
    out += channelFrame(quint8(value), flag);
    return out;
}

QByteArray ControlMessage(int command, const QByteArray& body) {
    QByteArray out = Control(command, false);
    for (char b : body)
        out += Control(quint8(b), true);
    out += Control(command + 128, false);
    return out;
}

QByteArray DisplayChars(const QString& text) {
    QByteArray chars = text.left(16).toLatin1();
    chars.append(QByteArray(16 - chars.size(), ' '));
    return chars;
}

QByteArray Trx(quint8 c) {
    QByteArray out(kEmptyFirst, 4);
    out += char(c & 0x80 ? 0x64 : 0x60);
    out += char(0x80 | (c & 0x7F));
    out += char(0x80);
    out += char(0x80);
    return out;
}

QByteArray Ptt(bool on) {
    return QByteArray::fromRawData(on ? "\x08\x80\x80\x84" : "\x08\x80\x80\x80", 4);
}

QByteArray WinKey(quint8 b) {
    QByteArray out(kEmptyFirst, 4);
    out.append(kEmptyFollowing, 4);
    out += channelFrame(b, true);
    return out;
}

QByteArray Fsk(quint8 code) {
    QByteArray out(kEmptyFirst, 4);
    out.append(kEmptyFollowing, 4);
    out.append(kEmptyFollowing, 4);
    out += channelFrame(code, true);
    return out;
}

} // namespace KeyerFrame

KeyerReader::Result KeyerReader::Place(quint8 b) {
    Result r;
    if (!(b & 0x80)) {
        if (!(b & 0x40)) {
            // The flag byte of a first frame: always in step again.
            overrun = false;
            bytes = 1;
        } else if (overrun) {
            return r;
        } else if (bytes % 4 == 0) {
            if (bytes >= 16) {
                overrun = true;
                bytes = 0;
                return r;
            }
            ++bytes;
        } else {
            bytes = 0;
            return r;
        }
        bininfo[std::size_t(bytes)] = b;
        return r;
    }
    if (bytes == 0) return r;
    if (bytes >= 16) {
        overrun = true;
        bytes = 0;
        return r;
    }
    ++bytes;
    bininfo[std::size_t(bytes)] = b;

    switch (bytes) {
    case 2:
    case 6:
    case 10:
    case 14: {
        const quint8 flag = bininfo[std::size_t(bytes - 1)];
        if (flag & 0x20) r.radio = quint8((b & 0x7F) | (flag & 0x04 ? 0x80 : 0));
        break;
    }
    case 8: {
        const quint8 flag = bininfo[5];
        const quint8 v = quint8((b & 0x7F) | (flag & 0x01 ? 0x80 : 0));
        // Body and closing bytes count only after an opening byte, and a closing byte only when
        // it closes that command: stray bytes on the line never make a message.
        if (flag & 0x08) {
            if (!ControlWord.isEmpty()) ControlWord.append(char(v));
        } else if (flag & 0x01) {
            if (!ControlWord.isEmpty() && quint8(ControlWord.at(0)) + 0x80 == v) {
                ControlWord.append(char(v));
                r.controlClosed = true;
            } else {
                ControlWord.clear();
            }
        } else if (v > 0) {
            ControlWord = QByteArray(1, char(v));
        }
        break;
    }
    case 12: {
        const quint8 flag = bininfo[9];
        if (flag & 0x08) r.winKey = quint8((b & 0x7F) | (flag & 0x01 ? 0x80 : 0));
        break;
    }
    default:
        break;
    }
    return r;
}

} // namespace pontaleur
