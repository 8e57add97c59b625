#include "FakeRadioFamilies.h"

namespace {
const char* const kModes[] = {"", "LSB", "USB", "CW", "FM", "AM", "FSK", "CW-R", "", "FSK-R"};
} // namespace

int FakeKenwood::modeCode(const QString& mode) {
    for (int i = 1; i < int(std::size(kModes)); ++i)
        if (mode == QLatin1String(kModes[i])) return i;
    return 2;
}

QString FakeKenwood::modeName(int code) {
    return code > 0 && code < int(std::size(kModes)) && *kModes[code] ? QString::fromLatin1(kModes[code])
                                                                        : QStringLiteral("USB");
}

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
        if (value.isEmpty()) return "MD" + QByteArray::number(modeCode(mode)) + ';';
        mode = modeName(value.toInt());
        return {};
    }
    if (command == "ID") return maker_ == Elecraft ? "ID017;" : "ID019;";
    return "?;";
}
