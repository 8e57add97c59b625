#include "testing/FakeRadioFamilies.h"

const FakeRadio::ModeCode FakeOrion::kModes[] = {{0, "USB"}, {1, "LSB"}, {2, "UCW"}, {3, "LCW"},
                                                 {4, "AM"},  {5, "FM"},  {6, "FSK"}};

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
    if (line == "?RMM") return "@RMM" + QByteArray::number(modeCodeIn(kModes, mode)) + '\r';
    if (line.startsWith("*RMM")) {
        mode = modeNameIn(kModes, line.mid(4).toInt());
        return {};
    }
    if (line == "?V") return "Version 2.062a\r";
    if (line == "XX") return "ORION START\r";
    return {};
}
