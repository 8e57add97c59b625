#include "logbook/rig/TrxModeSteps.h"

#include "logbook/rig/RigTypeTable.h"

#include <QtGlobal>

namespace TRCVR {
namespace {

enum class Kind { CW, RTTY, LSB, USB, Other };

bool is(const QString& mode, const char* name) {
    return mode.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

Kind kindOf(const QString& mode) {
    if (is(mode, "CW")) return Kind::CW;
    if (is(mode, "RTTY")) return Kind::RTTY;
    if (is(mode, "LSB")) return Kind::LSB;
    if (is(mode, "USB")) return Kind::USB;
    return Kind::Other;
}

CatStep text(const QByteArray& bytes) {
    return {CatStep::Writer, bytes, 0};
}

QByteArray civ(int address, std::initializer_list<int> body) {
    QByteArray f("\xFE\xFE", 2);
    f += char(address);
    f += '\xE0';
    for (int b : body)
        f += char(b);
    f += '\xFD';
    return f;
}

template <typename T> T codeOf(const ModeCodes<T>& c, Kind k, const ModeOptions& o) {
    switch (k) {
    case Kind::CW:
        return o.cwReverse ? c.cwReverse : c.cw;
    case Kind::RTTY:
        return o.rttyMapping ? c.rttyMapped : c.rtty;
    case Kind::LSB:
        return c.lsb;
    case Kind::USB:
        return c.usb;
    case Kind::Other:
        break;
    }
    return c.other;
}

// The text families: the row's head, the code of the mode's kind, its end; the SdrDx program's
// messages end with a zero byte.
QList<CatStep> textFamily(const RigType& t, Kind k, const ModeOptions& o) {
    const QByteArray command = QByteArray(t.modeHead) + codeOf(t.modeText, k, o) + t.modeEnd;
    if (t.protocol == RigProtocol::SdrDx) return {{CatStep::SdrDx, command + QByteArray(1, '\0'), 0}};
    return {text(command)};
}

QByteArray k3Data(int modeChoice, int sub, bool psk) {
    static const char* const modes[] = {"2;", "1;", "6;", "9;"};
    QByteArray out = modes[modeChoice];
    if (modeChoice >= 2) out += psk ? (sub == 1 ? "DT3;" : "DT0;") : QByteArray("DT") + char('0' + sub) + ';';
    return out;
}

QList<CatStep> elecraft(int slot, const QString& mode, const ModeOptions& o) {
    QByteArray tail;
    if (is(mode, "CW")) tail = o.cwReverse ? "7;" : "3;";
    else if (is(mode, "RTTY")) tail = k3Data(o.k3RttyMode, o.k3RttySub, false);
    else if (is(mode, "LSB")) tail = "1;";
    else if (is(mode, "USB")) tail = "2;";
    else if (is(mode, "PSK")) tail = k3Data(o.k3PskMode, o.k3PskSub, true);
    else if (slot == 1 && is(mode, "FM")) tail = "4;";
    else if (slot == 1 && is(mode, "AM")) tail = "5;";
    else if (slot == 1 && is(mode, "Data")) tail = "6;";
    else if (slot == 1 && is(mode, "CW-R")) tail = "7;";
    else if (slot == 1 && is(mode, "Data-R")) tail = "9;";
    // A name the radio has no mode for: nothing, rather than a bare "MD".
    if (tail.isEmpty()) return {};
    return {text("MD" + tail)};
}

QList<CatStep> yaesu(const RigType& t, Kind k, const ModeOptions& o) {
    const int m = codeOf(t.modeBytes, k, o);
    QByteArray block(5, '\0');
    block[t.modeOpcode == 0x0C ? 3 : 0] = char(m);
    block[4] = char(t.modeOpcode);
    return {text(block)};
}

QList<CatStep> icom(const RigType& t, Kind k, const ModeOptions& o) {
    const int a = t.civAddress;
    auto mode = [a](int byte, int pause = 0) { return CatStep{CatStep::Writer, civ(a, {0x06, byte}), pause}; };
    static constexpr ModeCodes<int> kCodes{0x03, 0x07, 0x04, 0x00, 0x00, 0x01, 0x00};
    const int basic = codeOf(kCodes, k, o);
    switch (t.icomModeSet) {
    case IcomModeSet::AskBack:
        return {mode(basic, 200), {CatStep::Writer, civ(a, {0x04}), 200}};
    case IcomModeSet::DataCommand:
        if ((k == Kind::RTTY && o.rttyMapping) || k == Kind::Other)
            return {mode(0x00, 20), text(civ(a, {0x1A, t.civDataCommand, 0x01}))};
        return {mode(basic)};
    case IcomModeSet::DataSideBand: {
        // A side band with a data mode and filter, or the radio's own RTTY or PSK mode.
        auto sideBand = [&](int choice, int data, int filter, int own) -> QList<CatStep> {
            if (choice == 0) return {mode(own)};
            const int byte = choice == 1 ? 0x01 : 0x00;
            if (data <= 0) return {mode(byte)};
            return {mode(byte, 20), text(civ(a, {0x1A, 0x06, data, filter + 1}))};
        };
        if (k == Kind::RTTY) return sideBand(o.icomRttyMode, o.icomRttyData, o.icomRttyFilter, 0x04);
        if (k == Kind::Other) return sideBand(o.icomPskMode, o.icomPskData, o.icomPskFilter, 0x12);
        return {mode(basic)};
    }
    case IcomModeSet::Plain:
        break;
    }
    return {mode(basic)};
}

} // namespace

ModeOptions ModeOptions::clamped() const {
    ModeOptions c = *this;
    c.icomRttyMode = qBound(0, c.icomRttyMode, 2);
    c.icomRttyData = qBound(0, c.icomRttyData, 3);
    c.icomRttyFilter = qBound(0, c.icomRttyFilter, 2);
    c.icomPskMode = qBound(0, c.icomPskMode, 2);
    c.icomPskData = qBound(0, c.icomPskData, 3);
    c.icomPskFilter = qBound(0, c.icomPskFilter, 2);
    c.k3RttyMode = qBound(0, c.k3RttyMode, 3);
    c.k3RttySub = qBound(0, c.k3RttySub, 2);
    c.k3PskMode = qBound(0, c.k3PskMode, 3);
    c.k3PskSub = qBound(0, c.k3PskSub, 1);
    return c;
}

QList<CatStep> buildModeSteps(int type, int slot, const QString& mode, const ModeOptions& options) {
    if (mode.isEmpty()) return {};
    const RigType* t = RigTypeOf(type);
    if (!t || (t->trx1Only && slot != 1)) return {};
    const ModeOptions o = options.clamped();
    const Kind k = kindOf(mode);
    switch (t->protocol) {
    case RigProtocol::None:
        return {};
    case RigProtocol::Elecraft:
        return elecraft(slot, mode, o);
    case RigProtocol::YaesuStatus:
    case RigProtocol::Yaesu5:
    case RigProtocol::YaesuCount:
        return yaesu(*t, k, o);
    case RigProtocol::Icom:
        return icom(*t, k, o);
    default:
        return textFamily(*t, k, o);
    }
}

QString FormModeOf(const QString& mode) {
    switch (kindOf(mode)) {
    case Kind::CW:
        return QStringLiteral("CW");
    case Kind::RTTY:
        return QStringLiteral("RTTY");
    case Kind::LSB:
    case Kind::USB:
        return QStringLiteral("SSB");
    case Kind::Other:
        break;
    }
    if (is(mode, "CW-R")) return QStringLiteral("CW");
    if (is(mode, "PSK")) return QStringLiteral("PSK31");
    if (is(mode, "Data") || is(mode, "Data-R")) return {};
    return mode;
}

} // namespace TRCVR
