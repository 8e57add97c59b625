#include "logbook/rig/WinKeyerProtocol.h"

namespace WinKeyerProtocol {

namespace {
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(char(quint8(v)));
    return out;
}
} // namespace

QString ModeString(const Settings& s) {
    QString bits;
    for (int i = 0; i <= 5; ++i) {
        bits += s.modeBit[i] ? QLatin1Char('1') : QLatin1Char('0');
        if (i == 1) bits += QString::number(s.keyerMode & 3, 2).rightJustified(2, QLatin1Char('0'));
    }
    return bits;
}

int Bin2x(const QString& bits) {
    int value = 0;
    for (QChar c : bits)
        value = value * 2 + (c == QLatin1Char('1') ? 1 : 0);
    return value;
}

QByteArray HostOpen() {
    return bytes({0x00, 0x02});
}
QByteArray HostClose() {
    return bytes({0x00, 0x03});
}
QByteArray SetMode(int modeByte) {
    return bytes({0x0E, modeByte});
}
QByteArray SetupSpeedPot(int cwMin, int cwMax) {
    return bytes({0x05, cwMin, cwMax - cwMin, 0xFF});
}
QByteArray SetWeighting(int weighting) {
    return bytes({0x03, weighting});
}
QByteArray Sidetone(int sideTone, bool paddleOnly) {
    return bytes({0x01, (10 - sideTone) + (paddleOnly ? 128 : 0)});
}
QByteArray GetSpeedPot() {
    return bytes({0x07});
}
QByteArray SetSpeed(int wpm) {
    return bytes({0x02, wpm});
}
QByteArray ClearBuffer() {
    return bytes({0x0A});
}

QList<Event> Parse(const QByteArray& data, bool& expectVersion) {
    QList<Event> events;
    events.reserve(data.size());
    for (char c : data) {
        const auto b = quint8(c);
        if (expectVersion) {
            expectVersion = false;
            events.append({Event::Version, b});
        } else if ((b & 0xE0) == 0xC0) {
            events.append({Event::Status, b});
        } else if ((b & 0xC0) == 0x80) {
            events.append({Event::SpeedPot, b});
        } else {
            events.append({Event::Echo, b});
        }
    }
    return events;
}

QString VersionText(int version) {
    return QStringLiteral("WinKeyer %1 detected, version: %2  ").arg(version < 20 ? 1 : 2).arg(version);
}

} // namespace WinKeyerProtocol

QByteArray KeyableCW(const QString& text) {
    static const QByteArray marks(" .,?/=+-()'\":@!&$<>*%|");
    QByteArray out;
    out.reserve(text.size());
    for (QChar q : text.toUpper()) {
        const char16_t u = q.unicode();
        if (u > 0x7F) continue;
        const char c = char(u);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || marks.contains(c)) out.append(c);
    }
    return out;
}
