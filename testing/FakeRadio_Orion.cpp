#include "FakeRadioFamilies.h"

namespace {
const char* const kModes[] = {"USB", "LSB", "UCW", "LCW", "AM", "FM", "FSK"};
} // namespace

int FakeOrion::modeCode(const QString& mode) {
    for (int i = 0; i < int(std::size(kModes)); ++i)
        if (mode == QLatin1String(kModes[i])) return i;
    return 0;
}

QString FakeOrion::modeName(int code) {
    return code >= 0 && code < int(std::size(kModes)) ? QString::fromLatin1(kModes[code]) : QStringLiteral("USB");
}

qsizetype FakeOrion::frameLength(const QByteArray& buffer) const {
    const qsizetype end = buffer.indexOf('\r');
    if (end >= 0) return end + 1;
    return buffer.size() > 64 ? -1 : 0;
}

QByteArray FakeOrion::answer(const QByteArray& frame) {
    const QByteArray line = frame.trimmed();
    if (line == "?AF") return "@AF" + QByteArray::number(frequency).rightJustified(8, '0') + '\r';
    if (line.startsWith("*AF")) {
        bool ok = false;
        const qint64 hz = line.mid(3).toLongLong(&ok);
        if (ok) frequency = hz;
        return {};
    }
    if (line == "?RMM") return "@RMM" + QByteArray::number(modeCode(mode)) + '\r';
    if (line.startsWith("*RMM")) {
        mode = modeName(line.mid(4).toInt());
        return {};
    }
    return {};
}
