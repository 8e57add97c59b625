#include "pontaleur/settings/KeyerSettingsBlock.h"

namespace pontaleur::KeyerSettingsBlock {

namespace {

int& at(KeyerBlock& X, int byte) {
    return X[std::size_t(byte)];
}

} // namespace

int convert(int index, int shift) {
    static constexpr int kCodes[] = {2, 1, 3, 0};
    const int code = index >= 0 && index < 4 ? kCodes[index] : 0;
    return code << shift;
}

void Routing(KeyerBlock& X, int byte, int index, int shift) {
    const int m = 3 << shift;
    at(X, byte) |= m;
    at(X, byte) &= convert(index, shift) | (0xFF & ~m);
}

void Bit(KeyerBlock& X, int byte, int mask, bool on) {
    if (on)
        at(X, byte) |= mask;
    else
        at(X, byte) &= 0xFF ^ mask;
}

void Value(KeyerBlock& X, int byte, int value) {
    at(X, byte) = qBound(0, value, 255);
}

void Inverted(KeyerBlock& X, int byte, int value) {
    Value(X, byte, 25 - value);
}

void EventBytes(KeyerBlock& X, const EventChecks& upper, const EventChecks& lower) {
    for (int b = 17; b <= 24; ++b)
        at(X, b) = 0;
    for (int r = 0; r < kEventRows; ++r) {
        const int d = r / 8, k = 1 << (r % 8);
        if (upper[std::size_t(r)] || lower[std::size_t(r)]) at(X, 17 + d) |= k;
        if (lower[std::size_t(r)]) at(X, 21 + d) |= k;
    }
}

QByteArray WelcomeLine(int line, const QString& text) {
    QByteArray body(1, char(line));
    const QList<uint> chars = text.toUcs4();
    for (int p = 0; p < 16; ++p) {
        const uint c = p < chars.size() ? chars[p] : uint(' ');
        body += char(c > 255 ? uint('?') : c);
    }
    body += QByteArray(2, '\0');
    return body;
}

QStringList SideToneItems() {
    return {QStringLiteral("Off"), QStringLiteral("1350Hz"), QStringLiteral("675Hz"), QStringLiteral("450Hz"),
            QStringLiteral("338Hz")};
}

QStringList BackgroundItems() {
    return {QStringLiteral("empty line"),
            QStringLiteral("welcome message, stored in EEPROM"),
            QStringLiteral("decoded RX data (not implemented yet)"),
            QStringLiteral("TX data"),
            QStringLiteral("recording monitor"),
            QStringLiteral("current WPM or speed pot"),
            QStringLiteral("RX frequency"),
            QStringLiteral("TX frequency"),
            QStringLiteral("RX or TX frequency according to PTT"),
            QStringLiteral("system power supply voltage"),
            QStringLiteral("current serial number"),
            QStringLiteral("current WPM and serial number"),
            QStringLiteral("operating frequency (as reported by radio)"),
            QStringLiteral("VFO A frequency"),
            QStringLiteral("VFO B frequency"),
            QStringLiteral("SteppIR/UltraBeam state"),
            QStringLiteral("sub RX frequency"),
            QStringLiteral("keyer mode"),
            QStringLiteral("current router preset")};
}

QStringList EventNames() {
    return {QStringLiteral("recMsg"),          QStringLiteral("playMsg"),
            QStringLiteral("txDecoder"),       QStringLiteral("rxDecoder"),
            QStringLiteral("recDecoder"),      QStringLiteral("wpmChange"),
            QStringLiteral("steppirCmd"),      QStringLiteral("rxFreqChange"),
            QStringLiteral("txFreqChange"),    QStringLiteral("modeChange"),
            QStringLiteral("micChange"),       QStringLiteral("steppirLock"),
            QStringLiteral("sysPwr"),          QStringLiteral("wpmInCwMod"),
            QStringLiteral("cfgOverriden"),    QStringLiteral("wpmSnControlChange"),
            QStringLiteral("snChange"),        QStringLiteral("snInCwMode"),
            QStringLiteral("wpmSnInCwMode"),   QStringLiteral("operFreqChange"),
            QStringLiteral("vfoAFreqChange"),  QStringLiteral("vfoBFreqChange"),
            QStringLiteral("steppirState"),    QStringLiteral("smLock"),
            QStringLiteral("subRxFreqChange"), QStringLiteral("presetChange")};
}

QString TimeLabel(const QString& prefix, int value) {
    return prefix + QString::number(value * 10) + QStringLiteral("ms");
}

} // namespace pontaleur::KeyerSettingsBlock
