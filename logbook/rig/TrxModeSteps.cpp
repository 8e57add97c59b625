#include "logbook/rig/TrxModeSteps.h"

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

QList<CatStep> kenwood(int type, Kind k, const ModeOptions& o) {
    const bool ts590 = type == 21;
    if (type == 12) {
        const char* tail = "8;";
        switch (k) {
        case Kind::CW: tail = o.cwReverse ? "7;" : "3;"; break;
        case Kind::RTTY: tail = o.rttyMapping ? "1;" : "6;"; break;
        case Kind::LSB: tail = "1;"; break;
        case Kind::USB: tail = "2;"; break;
        case Kind::Other: break;
        }
        return {text(QByteArray("MD0") + tail)};
    }
    const char* tail = nullptr;
    switch (k) {
    case Kind::CW: tail = o.cwReverse ? "7;FS1;" : "3;FS1;"; break;
    case Kind::RTTY: tail = o.rttyMapping ? (ts590 ? "1;FS1;DA1;" : "1;FS1;") : "6;FS1;"; break;
    case Kind::LSB: tail = ts590 ? "1;FS0;DA0;" : "1;FS0;"; break;
    case Kind::USB: tail = ts590 ? "2;FS0;DA0;" : "2;FS0;"; break;
    case Kind::Other: tail = ts590 ? "1;FS1;DA1;" : "1;FS1;"; break;
    }
    return {text(QByteArray("MD") + tail)};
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

QList<CatStep> textFamily(int type, Kind k, const ModeOptions& o) {
    // PowerSDR, Orion, SdrDx codes by kind: CW (reverse off, on), RTTY (mapping off, on), LSB, USB, other.
    struct Codes {
        const char *cw, *cwR, *rtty, *rttyM, *lsb, *usb, *other;
    };
    static const Codes power{"03;", "04;", "09;", "09;", "00;", "01;", "09;"};
    static const Codes orion{"3", "2", "6", "1", "1", "0", "1"};
    static const Codes sdr{"6", "5", "4", "4", "4", "3", "4"};
    const Codes& c = type == 20 ? power : type == 15 ? orion : sdr;
    const char* code = c.other;
    switch (k) {
    case Kind::CW: code = o.cwReverse ? c.cwR : c.cw; break;
    case Kind::RTTY: code = type == 15 && o.rttyMapping ? c.rttyM : c.rtty; break;
    case Kind::LSB: code = c.lsb; break;
    case Kind::USB: code = c.usb; break;
    case Kind::Other: break;
    }
    if (type == 20) return {text(QByteArray("ZZMD") + code)};
    if (type == 15) return {text(QByteArray("*RMM") + code + '\r')};
    return {{CatStep::SdrDx, QByteArray("mode:") + code + QByteArray(1, '\0'), 0}};
}

QList<CatStep> yaesu(int type, Kind k, const ModeOptions& o) {
    int m = 0;
    const bool opcode0C = type == 5 || type == 18 || type == 26;
    switch (k) {
    case Kind::CW:
        m = opcode0C ? 0x02 : (o.cwReverse ? 0x03 : 0x02);
        break;
    case Kind::RTTY:
        if (type == 5 || type == 18) m = o.rttyMapping ? 0x00 : 0x08;
        else if (type == 26) m = o.rttyMapping ? 0x00 : 0x05;
        else if (type == 7) m = o.rttyMapping ? 0x00 : 0x0A;
        else if (type == 6) m = 0x0A;
        else m = 0x00; // 22
        break;
    case Kind::LSB: m = 0x00; break;
    case Kind::USB: m = 0x01; break;
    case Kind::Other: m = type == 6 || type == 7 ? 0x0A : 0x00; break;
    }
    QByteArray block(5, '\0');
    if (opcode0C) {
        block[3] = char(m);
        block[4] = '\x0C';
    } else {
        block[0] = char(m);
        block[4] = '\x07';
    }
    return {text(block)};
}

QList<CatStep> icom(int type, Kind k, const ModeOptions& o) {
    const int a = CivAddress(type);
    auto mode = [a](int byte, int pause = 0) { return CatStep{CatStep::Writer, civ(a, {0x06, byte}), pause}; };
    const int basic = k == Kind::CW     ? (o.cwReverse ? 0x07 : 0x03)
                      : k == Kind::RTTY ? (o.rttyMapping ? 0x00 : 0x04)
                      : k == Kind::USB  ? 0x01
                                        : 0x00;
    switch (type) {
    case 16:
    case 17:
    case 24:
        // The radio is asked back for the mode it took.
        return {mode(basic, 200), {CatStep::Writer, civ(a, {0x04}), 200}};
    case 3:
    case 9:
    case 11:
        if ((k == Kind::RTTY && o.rttyMapping) || k == Kind::Other)
            return {mode(0x00, 20), text(civ(a, {0x1A, type == 9 ? 0x04 : 0x06, 0x01}))};
        return {mode(basic)};
    case 8:
    case 10: {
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
    default:
        return {mode(basic)};
    }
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
    const ModeOptions o = options.clamped();
    const Kind k = kindOf(mode);
    switch (type) {
    case 1:
    case 12:
    case 21:
        return kenwood(type, k, o);
    case 14:
        return elecraft(slot, mode, o);
    case 15:
    case 20:
    case 23:
        return textFamily(type, k, o);
    case 26:
        if (slot != 1) return {};
        [[fallthrough]];
    case 5:
    case 6:
    case 7:
    case 18:
    case 22:
        return yaesu(type, k, o);
    default:
        return CivAddress(type) >= 0 ? icom(type, k, o) : QList<CatStep>{};
    }
}

} // namespace TRCVR
