// The rows of the rig pop-up, in its order.
#include "logbook/rig/RigTypeTable.h"

namespace TRCVR {
namespace {

// Two hex digits make one byte. fromHex skips characters that are not hex digits and reports
// nothing, so a mistyped command in a row comes out wrong without an error.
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

// A row keeps only a span over one of these arrays and a pointer to its fallback reading, so both
// must outlive every row. Constants at namespace scope do; a local array would leave the row
// pointing at dead memory.
constexpr ModeReading kIcomReadModes[] = {
    {0x00, "SSB", "LSB", "LSBC"}, {0x01, "SSB", "USB", "USBC"},  {0x02, "AM", "AM", ""},
    {0x03, "CW", "CW", ""},       {0x04, "RTTY", "RTTY", "LSB"}, {0x05, "FM", "FM", ""},
    {0x06, "FM", "FM", ""},       {0x07, "CW", "CW", ""},        {0x08, "RTTY", "RTTY", "USB"},
    {0x0C, "SSB", "USB", "USBC"}, {0x0D, "SSB", "LSB", "LSBC"},  {0x12, "PSK31", "", ""},
    {0x13, "PSK31", "", ""}};
// Code 8 has no entry, so the rows that pair this array with kOtherIsSsb read it as SSB with an
// empty side band.
constexpr ModeReading kKenwoodReadModes[] = {
    {1, "SSB", "LSB", "LSBC"}, {2, "SSB", "USB", "USBC"},  {3, "CW", "CW", ""}, {4, "FM", "FM", ""},
    {5, "AM", "AM", ""},       {6, "RTTY", "RTTY", "LSB"}, {7, "CW", "CW", ""}, {9, "RTTY", "RTTY", "USB"}};
// The side band is nullptr throughout, not "": an empty string would replace the side band held so
// far, while nullptr leaves it alone.
constexpr ModeReading kPowerSdrReadModes[] = {{3, "CW", "CW", nullptr},     {4, "CW", "CW", nullptr},
                                              {7, "RTTY", "RTTY", nullptr}, {9, "RTTY", "RTTY", nullptr},
                                              {5, "FM", "FM", nullptr},     {6, "AM", "AM", nullptr},
                                              {10, "AM", "AM", nullptr}};
// A character that is no digit (-2) names no mode but reads as the upper side band.
constexpr ModeReading kOrionReadModes[] = {{0, "SSB", "USB", "USBC"},  {1, "SSB", "LSB", "LSBC"},
                                           {2, "CW", "CW", ""},        {3, "CW", "CW", ""},
                                           {4, "AM", "AM", ""},        {5, "FM", "FM", ""},
                                           {6, "RTTY", "RTTY", "LSB"}, {-2, "", "USB", "USBC"}};
constexpr ModeReading kSdrDxReadModes[] = {
    {0, "AM", "AM", ""},       {1, "AM", "AM", ""}, {2, "FM", "FM", ""}, {3, "SSB", "USB", "USBC"},
    {4, "SSB", "LSB", "LSBC"}, {5, "CW", "CW", ""}, {6, "CW", "CW", ""}};
// Used through readModeOther for codes an array does not list; the -1 is a filler, not a code to
// be matched.
constexpr ModeReading kOtherIsSsb{-1, "SSB", "SSB", ""};
// The side band is not the PowerSDR mode's business: it stays as it was.
constexpr ModeReading kPowerSdrOther{-1, "SSB", "SSB", nullptr};
// Mode fields of the binary Yaesu replies.
constexpr ModeReading kFt1000Modes[] = {{0, "SSB", "LSB", "LSBC"}, {1, "SSB", "USB", "USBC"},
                                        {2, "CW", "CW", ""},       {3, "AM", "AM", ""},
                                        {4, "FM", "FM", ""},       {5, "RTTY", "RTTY", "LSB"}};
// The FT-100 row masks its mode byte with 0x07, which can give 0 to 7, and each of these has an
// entry here.
constexpr ModeReading kFt100Modes[] = {
    {0, "SSB", "LSB", "LSBC"}, {1, "SSB", "USB", "USBC"},  {2, "CW", "CW", ""}, {3, "CW", "CW", ""},
    {4, "AM", "AM", ""},       {5, "RTTY", "RTTY", "LSB"}, {6, "FM", "FM", ""}, {7, "FM", "FM", ""}};
// The mask 0x0F of the FT-847 row also lets through codes that are not listed, such as 5 or 9;
// they read as kNoModeReading, with all texts empty.
constexpr ModeReading kFt847Modes[] = {{0, "SSB", "LSB", "LSBC"}, {1, "SSB", "USB", "USBC"},
                                       {2, "CW", "CW", ""},       {3, "CW", "CW", ""},
                                       {4, "AM", "AM", ""},       {8, "FM", "FM", ""}};
// Code 10 gives a side band but leaves both mode texts empty. It is also the code (0x0A) that the
// rows using this array send for RTTY.
constexpr ModeReading kFt817Modes[] = {
    {0, "SSB", "LSB", "LSBC"}, {1, "SSB", "USB", "USBC"}, {2, "CW", "CW", ""},
    {3, "CW", "CW", ""},       {4, "AM", "AM", ""},       {6, "FM", "FM", ""},
    {8, "FM", "FM", ""},       {10, "", "", "LSBC"},      {12, "PKT", "PKT", "USBC"}};

// A row being filled, column group by column group.
struct Row {
    RigType r;

    explicit Row(RigType row)
        : r(std::move(row)) {}
    Row(int type, const char* caption, RigProtocol protocol) {
        r.type = type;
        r.caption = QString::fromLatin1(caption);
        r.protocol = protocol;
    }
    // Lets a finished chain be appended straight to a QList<RigType>. The list takes its own copy,
    // so the temporary Row may end with the statement.
    operator const RigType&() const { return r; }

    // Gives both transceivers the same steps and replaces any set before. A row whose transceivers
    // start differently sets start1 or start2 through set() instead, or after this call.
    Row& start(QList<Step> steps) {
        r.start1 = r.start2 = std::move(steps);
        return *this;
    }
    Row& ptt(QByteArray on, QByteArray off) {
        r.pttOn = std::move(on);
        r.pttOff = std::move(off);
        return *this;
    }
    Row& end(QByteArray bytes) {
        r.end = std::move(bytes);
        return *this;
    }
    // Only the pointers to head and end are stored, not the text, so pass string literals or other
    // storage that lasts as long as the row.
    Row& frequency(const char* head, int digits, const char* end) {
        r.freqHead = head;
        r.freqDigits = digits;
        r.freqEnd = end;
        return *this;
    }
    // The order in ModeCodes counts, as the values are positional: CW, CW reverse, RTTY, mapped
    // RTTY, LSB, USB, other. The texts are kept as pointers here too.
    Row& modes(const char* head, ModeCodes<const char*> codes, const char* end = "") {
        r.modeHead = head;
        r.modeText = codes;
        r.modeEnd = end;
        return *this;
    }
    // Stores the address of `other`, so it must not be a temporary. Without it an unlisted code
    // reads as kNoModeReading.
    Row& reads(std::span<const ModeReading> modes, const ModeReading* other = &kNoModeReading) {
        r.readModes = modes;
        r.readModeOther = other;
        return *this;
    }
    // Binary Yaesu: where the reply holds frequency and mode, and the mode command's codes.
    Row& yaesuReply(YaesuField field, int modeByte, int modeMask, std::span<const ModeReading> modes) {
        r.yaesuField = field;
        r.modeByte = modeByte;
        // The byte is counted from 1, so modeByte 8 is index 7 of the reply. The mask strips
        // unrelated bits before the lookup: 0x0A with mask 0x07 leaves 2, which is CW in
        // kFt1000Modes.
        r.modeMask = modeMask;
        r.readModes = modes;
        return *this;
    }
    Row& yaesuModes(ModeCodes<int> codes) {
        r.modeBytes = codes;
        return *this;
    }
    Row& icomPauses(FrequencyPauses pauses) {
        r.freqPauses = pauses;
        return *this;
    }
    Row& icomModes(IcomModeSet set, int dataCommand = 0x06) {
        r.icomModeSet = set;
        r.civDataCommand = dataCommand;
        return *this;
    }
    // Sets a column that has no method of its own. M and V are deduced separately, so the value
    // may convert to the column's type; a bare braced list cannot be deduced, which is why callers
    // spell out QList<Step>{...} or TuneSteps{...}.
    template <typename M, typename V> Row& set(M RigType::*column, V value) {
        r.*column = std::move(value);
        return *this;
    }
};

// The FT-1000MP family (status records, binary frequencies, least significant byte first) or the
// FT-817 family (5-byte replies, BCD most significant first).
Row yaesu(int type, const char* caption, RigProtocol protocol) {
    // True for YaesuStatus and YaesuCount alike, so the FT-100 gets the same command columns as
    // the FT-1000MP. A new binary Yaesu protocol would also land on this side unless the test is
    // changed.
    const bool status = protocol != RigProtocol::Yaesu5;
    Row row(type, caption, protocol);
    row.start({pollOn()});
    // The commands are five bytes with the opcode last. The status family has one PTT opcode, 0F,
    // and switches by the byte before it; the other family uses two opcodes, 08 and 88.
    if (status)
        row.ptt(hex("000000010F"), hex("000000000F"));
    else
        row.ptt(hex("0000000008"), hex("0000000088"));
    row.r.freqDigits = 8;
    // Eight BCD digits fill four bytes. The digits 01425000 go out as 00 50 42 01 with the low
    // byte first, and as 01 42 50 00 otherwise.
    row.r.freqLowFirst = status;
    row.r.freqOpcode = status ? 0x0A : 0x01;
    row.r.modeOpcode = status ? 0x0C : 0x07;
    row.r.serialPreset = SerialPreset::Yaesu;
    row.r.pollSlider = true;
    return row;
}

// An Icom without the settings write and PTT of later radios, or with them.
Row icom(int type, const char* caption, int address, int bytes, const char* setting, int settingMs,
         int freqMs, int modeMs, int leadMs = 0, bool ptt = true) {
    // The qualifier is needed: a plain icom here would find this function itself and recurse
    // without end. Wrapping the result in a Row lets the table chain further columns.
    return Row(RigRows::icom(type, caption, address, bytes, setting, settingMs, freqMs, modeMs, leadMs, ptt));
}

// Each text carries its own ";" and a second command, so modeEnd stays empty: head "MD" with the
// LSB entry makes "MD1;FS0;".
constexpr ModeCodes<const char*> kKenwoodModes{"3;FS1;", "7;FS1;", "6;FS1;", "1;FS1;",
                                               "1;FS0;", "2;FS0;", "1;FS1;"};
// Adds a DA command to tell data from voice on the same side band: LSB is "MD1;FS0;DA0;", mapped
// RTTY is "MD1;FS1;DA1;".
constexpr ModeCodes<const char*> kTs590Modes{"3;FS1;",     "7;FS1;",     "6;FS1;",    "1;FS1;DA1;",
                                             "1;FS0;DA0;", "2;FS0;DA0;", "1;FS1;DA1;"};

} // namespace

// The order is binding: RigTypeOf takes the row at index type - 1 and never looks at the row's own
// number, so type 14 must be the fourteenth row appended. New rows go at the end, because a row
// put in between would change the meaning of every stored number after it.
QList<RigType> BuiltInRigTypes() {
    using P = RigProtocol;
    using M = IcomModeSet;
    using Y = YaesuField;
    const FrequencyPauses slow{200, 200, 200};
    QList<RigType> t;
    t << Row(1, "TS-570", P::KenwoodIF)
             .start({write("AI1;")})
             .ptt("TX;", "RX;")
             .end("AI0;")
             .frequency("FA", 11, ";")
             .modes("MD", kKenwoodModes)
             .reads(kKenwoodReadModes, &kOtherIsSsb);
    t << icom(2, "IC-706MKIIG (58h)", 0x58, 5, nullptr, 0, 80, 80, 0, false);
    t << icom(3, "IC-7400 (66h)", 0x66, 5, "1A053601", 80, 80, 80).icomModes(M::DataCommand);
    t << icom(4, "IC-7000 (70h)", 0x70, 5, "1A05009201", 80, 80, 80).icomPauses({60, 60, 60});
    // The codes sent are not the codes read: RTTY is set with 8 but reported as 5. CW and CW
    // reverse are both sent as 2, in keeping with cwReverse being off.
    t << yaesu(5, "FT-1000MP", P::YaesuStatus)
             .yaesuReply(Y::Binary32, 8, 0x07, kFt1000Modes)
             .yaesuModes({2, 2, 8, 0, 0, 1, 0})
             .set(&RigType::cwReverse, false);
    t << yaesu(6, "FT-897/FT-857", P::Yaesu5)
             .yaesuReply(Y::Bcd, 5, 0x0F, kFt817Modes)
             .yaesuModes({2, 3, 0x0A, 0x0A, 0, 1, 0x0A})
             .set(&RigType::forceAfsk, false);
    // Differs from the FT-897/FT-857 row in mapped RTTY, which is sent as 0 (LSB) instead of 0x0A,
    // and in leaving forceAfsk on.
    t << yaesu(7, "FT-817", P::Yaesu5)
             .yaesuReply(Y::Bcd, 5, 0x0F, kFt817Modes)
             .yaesuModes({2, 3, 0x0A, 0, 0, 1, 0x0A});
    // DataSideBand also makes SetsDataModes() true for this type, so the digital-mode window sets
    // the radio's mode.
    t << icom(8, "IC-7700 (74h)", 0x74, 5, "1A05009501", 80, 80, 80)
             .icomModes(M::DataSideBand)
             .set(&RigType::dataGroup, DataModeGroup::Icom)
             .set(&RigType::forceAfsk, false);
    t << icom(9, "IC-703 (68h)", 0x68, 5, nullptr, 0, 80, 80).icomModes(M::DataCommand, 0x04);
    t << icom(10, "IC-7800 (6Ah)", 0x6A, 5, "1A05010101", 80, 80, 80)
             .icomModes(M::DataSideBand)
             .set(&RigType::dataGroup, DataModeGroup::Icom)
             .set(&RigType::forceAfsk, false);
    // Sets the frequency with command 00 instead of the default 05, and does not ask it back
    // afterwards.
    t << icom(11, "IC-756 PRO III (6Eh)", 0x6E, 5, "1A054201", 80, 60, 80)
             .icomModes(M::DataCommand)
             .set(&RigType::civSetCommand, 0x00)
             .set(&RigType::civReadBack, false);
    // Other modes are sent as 8, a code kKenwoodReadModes does not list, so a reply with it reads
    // as SSB through kOtherIsSsb.
    t << Row(12, "FT-2000/FT-450/FT-950", P::YaesuText)
             .start({wait(15), write("AI1;", 15), write("IF;")})
             .ptt("TX1;", "TX0;")
             .end("AI0;")
             .frequency("FA", 8, ";")
             .modes("MD0", {"3;", "7;", "6;", "1;", "1;", "2;", "8;"})
             .reads(kKenwoodReadModes, &kOtherIsSsb);
    t << icom(13, "R-75 (5Ah)", 0x5A, 5, "1A021301", 120, 120, 120, 0, false).icomPauses({100, 100, 100});
    {
        const Step setup{Step::K3Setup, {}, 0};
        // The two starts are set one by one because they differ: transceiver 2 waits 200 ms
        // instead of 25 after "K30;AI1;K31;" and ends with "AI2;TT0;", without the "K3;" and
        // "SPG;" steps.
        t << Row(14, "Elecraft K2/K3", P::Elecraft)
                 .set(&RigType::start1,
                      QList<Step>{setup, write(";;;", 20), write(";;;", 20), write("K30;AI1;K31;", 25),
                                  write("AI2;TT0;", 25), write("K3;", 25), write("SPG;")})
                 .set(&RigType::start2, QList<Step>{setup, write(";;;", 20), write(";;;", 20),
                                                    write("K30;AI1;K31;", 200), write("AI2;TT0;")})
                 .ptt("TX;", "RX;")
                 .set(&RigType::pttPauseMs, 50)
                 .end("AI0;K30;")
                 .frequency("FA", 11, ";")
                 .set(&RigType::tune, TuneSteps{true, 750, 750})
                 .set(&RigType::pollSlider, true)
                 .set(&RigType::dataGroup, DataModeGroup::K3)
                 .set(&RigType::forceAfsk, false);
    }
    t << Row(15, "Ten-Tec Orion/Eagle", P::TenTec)
             .start({pollOn()})
             .ptt("*TK\r", "*TU\r")
             .frequency("*AF", 8, "\r")
             .modes("*RMM", {"3", "2", "6", "1", "1", "0", "1"}, "\r")
             .reads(kOrionReadModes)
             .set(&RigType::serialPreset, SerialPreset::Orion)
             .set(&RigType::pollSlider, true);
    // Only the IC-735 takes four frequency bytes; the other Icom radios, the IC-751 among them, take five.
    t << icom(16, "IC-735 (04h)", 0x04, 4, nullptr, 0, 500, 500, 500, false)
             .icomPauses(slow)
             .icomModes(M::AskBack);
    t << icom(17, "IC-751 (1Ch)", 0x1C, 5, nullptr, 0, 200, 200, 0, false)
             .icomPauses({200, 20, 200})
             .icomModes(M::AskBack);
    // Records are counted as 32 bytes on transceiver 2 but keep the default 16 on transceiver 1.
    t << yaesu(18, "FT-990", P::YaesuStatus)
             .yaesuReply(Y::Binary24, 8, 0x07, kFt1000Modes)
             .yaesuModes({2, 2, 8, 0, 0, 1, 0})
             .set(&RigType::statusLength2, 32)
             .set(&RigType::cwReverse, false);
    t << icom(19, "IC-7200 (76h)", 0x76, 5, "1A034801", 80, 80, 80);
    // The router's relay of a PowerSDR carries nothing the logbook reads.
    t << Row(20, "PowerSDR", P::PowerSdr)
             .start({write("ZZAI1;"), pollOn()})
             .frequency("ZZFA", 11, ";")
             .modes("ZZMD", {"03;", "04;", "09;", "09;", "00;", "01;", "09;"})
             .reads(kPowerSdrReadModes, &kPowerSdrOther)
             .set(&RigType::readsRelay, false)
             .set(&RigType::pollSlider, true);
    t << Row(21, "TS-590/TS-2000", P::KenwoodAll)
             .start({write("IF;", 100), write("AI2;")})
             .ptt("TX;", "RX;")
             .end("AI0;")
             .frequency("FA", 11, ";")
             .modes("MD", kTs590Modes)
             .reads(kKenwoodReadModes, &kOtherIsSsb);
    // This start() replaces the steps yaesu() filled in, so pollOn() has to be repeated here. The
    // Keep preset likewise overrides the family's Yaesu preset.
    t << yaesu(22, "FT-847", P::Yaesu5)
             .start({pollOn(), write(hex("0000000000"))})
             .end(hex("0000000080"))
             .yaesuReply(Y::Bcd, 5, 0x0F, kFt847Modes)
             .yaesuModes({2, 3, 0, 0, 0, 1, 0})
             .set(&RigType::relayKeepsAnswer, true)
             .set(&RigType::serialPreset, SerialPreset::Keep)
             .set(&RigType::forceAfsk, false);
    // Zero digits sends the frequency without padding to a fixed width, and with empty ends
    // nothing follows the value: LSB is "mode:4".
    t << Row(23, "SdrDx", P::SdrDx)
             .start({{Step::SdrPoll, {}, 0}})
             .frequency("freq:", 0, "")
             .modes("mode:", {"6", "5", "4", "4", "4", "3", "4"})
             .reads(kSdrDxReadModes);
    t << icom(24, "IC-765 (2Ch)", 0x2C, 5, nullptr, 0, 500, 500, 500, false)
             .icomPauses(slow)
             .icomModes(M::AskBack);
    t << icom(25, "IC-7100 (88h)", 0x88, 5, "1A05009501", 80, 80, 80).icomPauses({60, 60, 60});
    // yaesu() fills the start steps for both transceivers, so start2 is emptied again: an empty
    // start2 marks a type that transceiver 2 does not have, to match trx1Only.
    t << yaesu(26, "FT-100", P::YaesuCount)
             .yaesuReply(Y::Count125, 6, 0x07, kFt100Modes)
             .yaesuModes({2, 2, 5, 0, 0, 1, 0})
             .set(&RigType::trx1Only, true)
             .set(&RigType::start2, QList<Step>{})
             .set(&RigType::serialPreset, SerialPreset::Keep)
             .set(&RigType::pollSlider, false);
    return t;
}

namespace RigRows {

QByteArray civ(int address, const char* hexCommand) {
    // civ(0x58, "03") gives FE FE 58 E0 03 FD. The command comes as hex text so that it can hold
    // 00 bytes, as in "1C0000", which would end a plain C string. The cast to char adds the
    // address as one byte.
    return QByteArray("\xFE\xFE", 2) + char(address) + '\xE0' + hex(hexCommand) + '\xFD';
}

RigType icom(int type, const char* caption, int address, int bytes, const char* setting, int settingMs,
             int freqMs, int modeMs, int leadMs, bool ptt) {
    // The order is the order of sending: the optional wait, the optional settings write, then the
    // two reads. With leadMs 0 and a null setting only the reads remain.
    QList<Step> start;
    if (leadMs > 0) start << wait(leadMs);
    if (setting) start << write(civ(address, setting), settingMs);
    start << write(civ(address, "03"), freqMs) << write(civ(address, "04"), modeMs);
    RigType r = Row(type, caption, RigProtocol::Icom).start(start);
    r.serialPreset = SerialPreset::Icom;
    r.civAddress = address;
    r.readModes = kIcomReadModes;
    r.readModeOther = &kOtherIsSsb;
    // One byte holds two BCD digits: 5 bytes make 10 digits, the 4 bytes of the IC-735 make 8.
    r.freqDigits = 2 * bytes;
    r.freqLowFirst = true;
    // Without `ptt` both commands stay empty, which the session takes as having no PTT command.
    if (ptt) {
        r.pttOn = civ(address, "1C0001");
        r.pttOff = civ(address, "1C0000");
    }
    return r;
}

} // namespace RigRows

const char* RigTypeItems() {
    // Built once, at the first call, from the rows in use at that moment. Being static, it keeps
    // the returned pointer valid for the rest of the run.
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
    // Overwrites whatever number the caller put in, which keeps type equal to index + 1. After the
    // 26 built-in rows the first added one becomes 27.
    row.type = int(t.size()) + 1;
    // Appending may move the rows in memory, so a pointer from RigTypeOf() must not be kept across
    // this call.
    t << std::move(row);
    return int(t.size());
}

void ResetRigTypes() {
    // Counted from a fresh built-in table, since the rows in use may already hold added ones. It
    // is static, so the table is built for counting only once.
    static const qsizetype builtInRows = BuiltInRigTypes().size();
    QList<RigType>& t = detail::rigRows();
    // Cuts only the tail, so the built-in rows keep their numbers; with nothing added the list is
    // left untouched.
    if (t.size() > builtInRows) t.erase(t.begin() + builtInRows, t.end());
}

} // namespace TRCVR
