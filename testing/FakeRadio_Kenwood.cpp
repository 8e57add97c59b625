#include "testing/FakeRadioFamilies.h"

const FakeRadio::ModeCode FakeKenwood::kModes[] = {{1, "LSB"}, {2, "USB"}, {3, "CW"},   {4, "FM"},
                                                   {5, "AM"},  {6, "FSK"}, {7, "CW-R"}, {9, "FSK-R"}};

qsizetype FakeKenwood::frameLength(const QByteArray& buffer) const {
    const qsizetype end = buffer.indexOf(';');
    if (end >= 0) return end + 1;
    return buffer.size() > 64 ? -1 : 0;
}

QByteArray FakeKenwood::answer(const QByteArray& frame) {
    const QByteArray command = frame.left(2).toUpper();
    const QByteArray value = frame.mid(2, frame.size() - 3);
    const auto digits = [](qint64 hz) { return QByteArray::number(hz).rightJustified(11, '0'); };
    if (command == "FA" || command == "FB") {
        qint64& f = command == "FA" ? frequency : frequencyB;
        if (value.isEmpty()) return command + digits(f) + ';';
        bool ok = false;
        const qint64 hz = value.toLongLong(&ok);
        if (!ok) return "?;";
        f = hz;
        return {};
    }
    if (command == "MD") {
        if (value.isEmpty()) return "MD" + QByteArray::number(modeCodeIn(kModes, mode)) + ';';
        mode = modeNameIn(kModes, value.toInt());
        return {};
    }
    if (command == "ID") return maker_ == Elecraft ? "ID017;" : "ID019;";
    return "?;";
}
