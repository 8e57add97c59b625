// The rows of the rig pop-up, in its order.
#include "logbook/rig/RigTypeTable.h"

namespace TRCVR {
namespace {

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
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

constexpr ModeReading kIcomReadModes[] = {
    {0x00, "SSB", "LSB", "LSBC"},
    {0x01, "SSB", "USB", "USBC"},
    {0x02, "AM", "AM", ""},
    {0x03, "CW", "CW", ""},
    {0x04, "RTTY", "RTTY", "LSB"},
    {0x05, "FM", "FM", ""},
    {0x06, "FM", "FM", ""},
    {0x07, "CW", "CW", ""},
    {0x08, "RTTY", "RTTY", "USB"},
    {0x0C, "SSB", "USB", "USBC"},
    {0x0D, "SSB", "LSB", "LSBC"},
    {0x12, "PSK31", "", ""},
    {0x13, "PSK31", "", ""}};
constexpr ModeReading kKenwoodReadModes[] = {
    {1, "SSB", "LSB", "LSBC"},
    {2, "SSB", "USB", "USBC"},
    {3, "CW", "CW", ""},
    {4, "FM", "FM", ""},
    {5, "AM", "AM", ""},
    {6, "RTTY", "RTTY", "LSB"},
    {7, "CW", "CW", ""},
    {9, "RTTY", "RTTY", "USB"}};
constexpr ModeReading kPowerSdrReadModes[] = {
    {3, "CW", "CW", nullptr},
    {4, "CW", "CW", nullptr},
    {7, "RTTY", "RTTY", nullptr},
    {9, "RTTY", "RTTY", nullptr},
    {5, "FM", "FM", nullptr},
    {6, "AM", "AM", nullptr},
    {10, "AM", "AM", nullptr}};
// A character that is no digit (-2) names no mode but reads as the upper side band.
constexpr ModeReading kOrionReadModes[] = {
    {0, "SSB", "USB", "USBC"},
    {1, "SSB", "LSB", "LSBC"},
    {2, "CW", "CW", ""},
    {3, "CW", "CW", ""},
    {4, "AM", "AM", ""},
    {5, "FM", "FM", ""},
    {6, "RTTY", "RTTY", "LSB"},
    {-2, "", "USB", "USBC"}};
constexpr ModeReading kSdrDxReadModes[] = {
    {0, "AM", "AM", ""},
    {1, "AM", "AM", ""},
    {2, "FM", "FM", ""},
    {3, "SSB", "USB", "USBC"},
    {4, "SSB", "LSB", "LSBC"},
    {5, "CW", "CW", ""},
    {6, "CW", "CW", ""}};
constexpr ModeReading kOtherIsSsb{-1, "SSB", "SSB", ""};
// The side band is not the PowerSDR mode's business: it stays as it was.
constexpr ModeReading kPowerSdrOther{-1, "SSB", "SSB", nullptr};
// Mode fields of the binary Yaesu replies.
constexpr ModeReading kFt1000Modes[] = {{0, "SSB", "LSB", "LSBC"}, {1, "SSB", "USB", "USBC"}, {2, "CW", "CW", ""},
                                        {3, "AM", "AM", ""},       {4, "FM", "FM", ""},       {5, "RTTY", "RTTY", "LSB"}};
constexpr ModeReading kFt100Modes[] = {{0, "SSB", "LSB", "LSBC"}, {1, "SSB", "USB", "USBC"}, {2, "CW", "CW", ""},
                                       {3, "CW", "CW", ""},       {4, "AM", "AM", ""},       {5, "RTTY", "RTTY", "LSB"},
                                       {6, "FM", "FM", ""},       {7, "FM", "FM", ""}};
constexpr ModeReading kFt847Modes[] = {{0, "SSB", "LSB", "LSBC"}, {1, "SSB", "USB", "USBC"}, {2, "CW", "CW", ""},
                                       {3, "CW", "CW", ""},       {4, "AM", "AM", ""},       {8, "FM", "FM", ""}};
constexpr ModeReading kFt817Modes[] = {{0, "SSB", "LSB", "LSBC"}, {1, "SSB", "USB", "USBC"}, {2, "CW", "CW", ""},
                                       {3, "CW", "CW", ""},       {4, "AM", "AM", ""},       {6, "FM", "FM", ""},
                                       {8, "FM", "FM", ""},       {10, "", "", "LSBC"},      {12, "PKT", "PKT", "USBC"}};

RigType text(int type, const char* caption, RigProtocol protocol, QList<Step> start, QByteArray on, QByteArray off,
             QByteArray end = {}) {
    RigType r;
    r.type = type;
    r.caption = QString::fromLatin1(caption);
    r.protocol = protocol;
    r.start1 = r.start2 = std::move(start);
    r.pttOn = std::move(on);
    r.pttOff = std::move(off);
    r.end = std::move(end);
    return r;
}

RigType withFrequency(RigType r, const char* head, int digits, const char* end) {
    r.freqHead = head;
    r.freqDigits = digits;
    r.freqEnd = end;
    return r;
}

RigType reading(RigType r, std::span<const ModeReading> modes, const ModeReading* other = &kNoModeReading) {
    r.readModes = modes;
    r.readModeOther = other;
    return r;
}

RigType withModes(RigType r, const char* head, ModeCodes<const char*> codes, const char* end = "") {
    r.modeHead = head;
    r.modeText = codes;
    r.modeEnd = end;
    return r;
}

// The FT-1000MP family (status records, binary frequencies, least significant byte first) or the
// FT-817 family (5-byte replies, BCD most significant first).
RigType yaesu(int type, const char* caption, RigProtocol protocol, YaesuField field, int modeByte, int modeMask,
              std::span<const ModeReading> modes, ModeCodes<int> codes, QList<Step> start) {
    const bool status = protocol != RigProtocol::Yaesu5;
    RigType r = status ? text(type, caption, protocol, std::move(start), hex("000000010F"), hex("000000000F"))
                       : text(type, caption, protocol, std::move(start), hex("0000000008"), hex("0000000088"));
    r.freqDigits = 8;
    r.freqLowFirst = status;
    r.freqOpcode = status ? 0x0A : 0x01;
    r.yaesuField = field;
    r.modeByte = modeByte;
    r.modeMask = modeMask;
    r.readModes = modes;
    r.modeOpcode = status ? 0x0C : 0x07;
    r.modeBytes = codes;
    return r;
}

RigType icomRow(int type, const char* caption, int address, int bytes, const char* setting, int settingMs,
                int freqMs, int modeMs, int leadMs, bool ptt, FrequencyPauses pauses, IcomModeSet modeSet) {
    RigType r = RigRows::icom(type, caption, address, bytes, setting, settingMs, freqMs, modeMs, leadMs, ptt);
    r.freqPauses = pauses;
    r.icomModeSet = modeSet;
    return r;
}

constexpr ModeCodes<const char*> kKenwoodModes{"3;FS1;", "7;FS1;", "6;FS1;", "1;FS1;", "1;FS0;", "2;FS0;", "1;FS1;"};
constexpr ModeCodes<const char*> kTs590Modes{"3;FS1;",     "7;FS1;",     "6;FS1;",    "1;FS1;DA1;",
                                             "1;FS0;DA0;", "2;FS0;DA0;", "1;FS1;DA1;"};

} // namespace

QList<RigType> BuiltInRigTypes() {
    using P = RigProtocol;
    using M = IcomModeSet;
    const FrequencyPauses quick, slow{200, 200, 200};
    QList<RigType> t;
    t << reading(withModes(withFrequency(text(1, "TS-570", P::KenwoodIF, {write("AI1;")}, "TX;", "RX;", "AI0;"), "FA",
                                         11, ";"),
                           "MD", kKenwoodModes),
                 kKenwoodReadModes, &kOtherIsSsb);
    t << icomRow(2, "IC-706MKIIG (58h)", 0x58, 5, nullptr, 0, 80, 80, 0, false, quick, M::Plain);
    t << icomRow(3, "IC-7400 (66h)", 0x66, 5, "1A053601", 80, 80, 80, 0, true, quick, M::DataCommand);
    t << icomRow(4, "IC-7000 (70h)", 0x70, 5, "1A05009201", 80, 80, 80, 0, true, {60, 60, 60}, M::Plain);
    t << yaesu(5, "FT-1000MP", P::YaesuStatus, YaesuField::Binary32, 8, 0x07, kFt1000Modes, {2, 2, 8, 0, 0, 1, 0},
               {pollOn()});
    t << yaesu(6, "FT-897/FT-857", P::Yaesu5, YaesuField::Bcd, 5, 0x0F, kFt817Modes, {2, 3, 0x0A, 0x0A, 0, 1, 0x0A},
               {pollOn()});
    t << yaesu(7, "FT-817", P::Yaesu5, YaesuField::Bcd, 5, 0x0F, kFt817Modes, {2, 3, 0x0A, 0, 0, 1, 0x0A}, {pollOn()});
    t << icomRow(8, "IC-7700 (74h)", 0x74, 5, "1A05009501", 80, 80, 80, 0, true, quick, M::DataSideBand);
    {
        RigType r = icomRow(9, "IC-703 (68h)", 0x68, 5, nullptr, 0, 80, 80, 0, true, quick, M::DataCommand);
        r.civDataCommand = 0x04;
        t << r;
    }
    t << icomRow(10, "IC-7800 (6Ah)", 0x6A, 5, "1A05010101", 80, 80, 80, 0, true, quick, M::DataSideBand);
    {
        RigType r = icomRow(11, "IC-756 PRO III (6Eh)", 0x6E, 5, "1A054201", 80, 60, 80, 0, true, {0, 0, 0},
                            M::DataCommand);
        r.civSetCommand = 0x00;
        r.civReadBack = false;
        t << r;
    }
    t << reading(withModes(withFrequency(text(12, "FT-2000/FT-450/FT-950", P::YaesuText,
                                              {wait(15), write("AI1;", 15), write("IF;")}, "TX1;", "TX0;", "AI0;"),
                                         "FA", 8, ";"),
                           "MD0", {"3;", "7;", "6;", "1;", "1;", "2;", "8;"}),
                 kKenwoodReadModes, &kOtherIsSsb);
    t << icomRow(13, "R-75 (5Ah)", 0x5A, 5, "1A021301", 120, 120, 120, 0, false, {100, 100, 100}, M::Plain);
    {
        RigType k3 = withFrequency(text(14, "Elecraft K2/K3", P::Elecraft, {}, "TX;", "RX;", "AI0;K30;"), "FA", 11, ";");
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
    t << reading(withModes(withFrequency(text(15, "Ten-Tec Orion/Eagle", P::TenTec, {pollOn()}, "*TK\r", "*TU\r"),
                                         "*AF", 8, "\r"),
                           "*RMM", {"3", "2", "6", "1", "1", "0", "1"}, "\r"),
                 kOrionReadModes);
    // Only the IC-735 takes four frequency bytes; the other Icom radios, the IC-751 among them, take five.
    t << icomRow(16, "IC-735 (04h)", 0x04, 4, nullptr, 0, 500, 500, 500, false, slow, M::AskBack);
    t << icomRow(17, "IC-751 (1Ch)", 0x1C, 5, nullptr, 0, 200, 200, 0, false, {200, 20, 200}, M::AskBack);
    {
        RigType r = yaesu(18, "FT-990", P::YaesuStatus, YaesuField::Binary24, 8, 0x07, kFt1000Modes,
                          {2, 2, 8, 0, 0, 1, 0}, {pollOn()});
        r.statusLength2 = 32;
        t << r;
    }
    t << icomRow(19, "IC-7200 (76h)", 0x76, 5, "1A034801", 80, 80, 80, 0, true, quick, M::Plain);
    {
        RigType r = withModes(
            withFrequency(text(20, "PowerSDR", P::PowerSdr, {write("ZZAI1;"), pollOn()}, {}, {}), "ZZFA", 11, ";"),
            "ZZMD", {"03;", "04;", "09;", "09;", "00;", "01;", "09;"});
        r = reading(r, kPowerSdrReadModes, &kPowerSdrOther);
        // The router's relay of a PowerSDR carries nothing the logbook reads.
        r.readsRelay = false;
        t << r;
    }
    t << reading(withModes(withFrequency(text(21, "TS-590/TS-2000", P::KenwoodAll, {write("IF;", 100), write("AI2;")},
                                              "TX;", "RX;", "AI0;"),
                                         "FA", 11, ";"),
                           "MD", kTs590Modes),
                 kKenwoodReadModes, &kOtherIsSsb);
    {
        RigType r = yaesu(22, "FT-847", P::Yaesu5, YaesuField::Bcd, 5, 0x0F, kFt847Modes, {2, 3, 0, 0, 0, 1, 0},
                          {pollOn(), write(hex("0000000000"))});
        r.end = hex("0000000080");
        r.relayKeepsAnswer = true;
        t << r;
    }
    t << reading(withModes(withFrequency(text(23, "SdrDx", P::SdrDx, {{Step::SdrPoll, {}, 0}}, {}, {}), "freq:", 0, ""),
                           "mode:", {"6", "5", "4", "4", "4", "3", "4"}),
                 kSdrDxReadModes);
    t << icomRow(24, "IC-765 (2Ch)", 0x2C, 5, nullptr, 0, 500, 500, 500, false, slow, M::AskBack);
    t << icomRow(25, "IC-7100 (88h)", 0x88, 5, "1A05009501", 80, 80, 80, 0, true, {60, 60, 60}, M::Plain);
    {
        RigType ft100 = yaesu(26, "FT-100", P::YaesuCount, YaesuField::Count125, 6, 0x07, kFt100Modes,
                              {2, 2, 5, 0, 0, 1, 0}, {pollOn()});
        ft100.trx1Only = true;
        ft100.start2.clear();
        t << ft100;
    }
    return t;
}

namespace RigRows {

QByteArray civ(int address, const char* hexCommand) {
    return QByteArray("\xFE\xFE", 2) + char(address) + '\xE0' + hex(hexCommand) + '\xFD';
}

RigType icom(int type, const char* caption, int address, int bytes, const char* setting, int settingMs, int freqMs,
             int modeMs, int leadMs, bool ptt) {
    QList<Step> start;
    if (leadMs > 0) start << wait(leadMs);
    if (setting) start << write(civ(address, setting), settingMs);
    start << write(civ(address, "03"), freqMs) << write(civ(address, "04"), modeMs);
    RigType r = text(type, caption, RigProtocol::Icom, start, {}, {});
    r.civAddress = address;
    r.readModes = kIcomReadModes;
    r.readModeOther = &kOtherIsSsb;
    r.freqDigits = 2 * bytes;
    r.freqLowFirst = true;
    if (ptt) {
        r.pttOn = civ(address, "1C0001");
        r.pttOff = civ(address, "1C0000");
    }
    return r;
}

} // namespace RigRows

const char* RigTypeItems() {
    static const QByteArray items = [] {
        QByteArray text("{P_No_TRX}");
        for (const RigType& r : detail::rigRows())
            text += '\r' + r.caption.toLatin1();
        return text;
    }();
    return items.constData();
}

int AddRigType(RigType row) {
    QList<RigType>& t = detail::rigRows();
    row.type = int(t.size()) + 1;
    t << std::move(row);
    return int(t.size());
}

void ResetRigTypes() {
    static const qsizetype builtInRows = BuiltInRigTypes().size();
    QList<RigType>& t = detail::rigRows();
    if (t.size() > builtInRows) t.erase(t.begin() + builtInRows, t.end());
}

} // namespace TRCVR
