// The rows of the rig pop-up: what each transceiver type is sent at the start and the end of a
// session and to switch its transmitter.
#include "logbook/rig/TRCVR.h"

namespace TRCVR {
namespace {

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

// A CI-V frame from the controller (E0) to `address`.
QByteArray civ(int address, const char* command) {
    return QByteArray("\xFE\xFE", 2) + char(address) + '\xE0' + hex(command) + '\xFD';
}

Step write(const QByteArray& bytes, int pauseMs = 0) {
    return {Step::Write, bytes, pauseMs};
}
Step wait(int ms) {
    return {Step::Wait, {}, ms};
}
Step pollOn() {
    return {Step::PollOn, {}, 0};
}

// An Icom row: an optional settings write, then the frequency and the mode read, each followed by
// its pause; `leadMs` waits before the first frame.
QList<Step> icomStart(int address, const char* setting, int settingMs, int freqMs, int modeMs, int leadMs = 0) {
    QList<Step> steps;
    if (leadMs > 0) steps << wait(leadMs);
    if (setting) steps << write(civ(address, setting), settingMs);
    steps << write(civ(address, "03"), freqMs) << write(civ(address, "04"), modeMs);
    return steps;
}

RigType icom(int type, const char* caption, int address, QList<Step> start, bool ptt = true) {
    RigType r{type,          QString::fromLatin1(caption), QStringLiteral("Icom CI-V"), address, start, start,
              {},            {},                           0,                           {}};
    if (ptt) {
        r.pttOn = civ(address, "1C0001");
        r.pttOff = civ(address, "1C0000");
    }
    return r;
}

RigType plain(int type, const char* caption, const char* family, QList<Step> start, QByteArray on,
              QByteArray off, QByteArray end = {}) {
    return {type, QString::fromLatin1(caption), QString::fromLatin1(family), -1, start, start, on, off, 0, end};
}

QList<RigType> makeTable() {
    const QByteArray yaesuOn = hex("000000010F"), yaesuOff = hex("000000000F");
    const QByteArray ft817On = hex("0000000008"), ft817Off = hex("0000000088");
    const char* yaesuCat = "Yaesu binary CAT";
    QList<RigType> t;
    t << plain(1, "TS-570", "Kenwood ASCII", {write("AI1;")}, "TX;", "RX;", "AI0;");
    t << icom(2, "IC-706MKIIG (58h)", 0x58, icomStart(0x58, nullptr, 0, 80, 80), false);
    t << icom(3, "IC-7400 (66h)", 0x66, icomStart(0x66, "1A053601", 80, 80, 80));
    t << icom(4, "IC-7000 (70h)", 0x70, icomStart(0x70, "1A05009201", 80, 80, 80));
    t << plain(5, "FT-1000MP", yaesuCat, {pollOn()}, yaesuOn, yaesuOff);
    t << plain(6, "FT-897/FT-857", yaesuCat, {pollOn()}, ft817On, ft817Off);
    t << plain(7, "FT-817", yaesuCat, {pollOn()}, ft817On, ft817Off);
    t << icom(8, "IC-7700 (74h)", 0x74, icomStart(0x74, "1A05009501", 80, 80, 80));
    t << icom(9, "IC-703 (68h)", 0x68, icomStart(0x68, nullptr, 0, 80, 80));
    t << icom(10, "IC-7800 (6Ah)", 0x6A, icomStart(0x6A, "1A05010101", 80, 80, 80));
    t << icom(11, "IC-756 PRO III (6Eh)", 0x6E, icomStart(0x6E, "1A054201", 80, 60, 80));
    t << plain(12, "FT-2000/FT-450/FT-950", "Yaesu ASCII", {wait(15), write("AI1;", 15), write("IF;")}, "TX1;",
               "TX0;", "AI0;");
    t << icom(13, "R-75 (5Ah)", 0x5A, icomStart(0x5A, "1A021301", 120, 120, 120), false);
    {
        RigType k3 = plain(14, "Elecraft K2/K3", "Elecraft ASCII", {}, "TX;", "RX;", "AI0;K30;");
        const Step setup{Step::K3Setup, {}, 0};
        k3.start1 = {setup,
                     write(";;;", 20),
                     write(";;;", 20),
                     write("K30;AI1;K31;", 25),
                     write("AI2;TT0;", 25),
                     write("K3;", 25),
                     write("SPG;")};
        k3.start2 = {setup, write(";;;", 20), write(";;;", 20), write("K30;AI1;K31;", 200), write("AI2;TT0;")};
        k3.pttPauseMs = 50;
        t << k3;
    }
    t << plain(15, "Ten-Tec Orion/Eagle", "Ten-Tec ASCII", {pollOn()}, "*TK\r", "*TU\r");
    t << icom(16, "IC-735 (04h)", 0x04, icomStart(0x04, nullptr, 0, 500, 500, 500), false);
    t << icom(17, "IC-751 (1Ch)", 0x1C, icomStart(0x1C, nullptr, 0, 200, 200), false);
    t << plain(18, "FT-990", yaesuCat, {pollOn()}, yaesuOn, yaesuOff);
    t << icom(19, "IC-7200 (76h)", 0x76, icomStart(0x76, "1A034801", 80, 80, 80));
    t << plain(20, "PowerSDR", "PowerSDR ZZ", {write("ZZAI1;"), pollOn()}, {}, {});
    t << plain(21, "TS-590/TS-2000", "Kenwood ASCII", {write("IF;", 100), write("AI2;")}, "TX;", "RX;", "AI0;");
    t << plain(22, "FT-847", yaesuCat, {pollOn(), write(hex("0000000000"))}, ft817On, ft817Off,
               hex("0000000080"));
    t << plain(23, "SdrDx", "SdrDx link", {{Step::SdrPoll, {}, 0}}, {}, {});
    t << icom(24, "IC-765 (2Ch)", 0x2C, icomStart(0x2C, nullptr, 0, 500, 500, 500), false);
    t << icom(25, "IC-7100 (88h)", 0x88, icomStart(0x88, "1A05009501", 80, 80, 80));
    {
        RigType ft100 = plain(26, "FT-100", yaesuCat, {pollOn()}, yaesuOn, yaesuOff);
        ft100.start2.clear(); // a type of transceiver 1 only
        t << ft100;
    }
    return t;
}

} // namespace

const QList<RigType>& RigTypes() {
    static const QList<RigType> table = makeTable();
    return table;
}

const RigType* RigTypeOf(int type) {
    const QList<RigType>& t = RigTypes();
    return type >= 1 && type <= t.size() ? &t[type - 1] : nullptr;
}

} // namespace TRCVR
