// The reply decoders and the set-frequency commands on their own: tables of replies and commands
// from the radios' CAT manuals.
#include "logbook/rig/TrxDecode.h"
#include "logbook/rig/tests/ElecraftIfReply.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

using TRCVR::CatStep;
using TRCVR::DecodeContext;
using TRCVR::TrxReading;

namespace {

// fromHex skips characters that are not hex digits, so a mistyped letter shifts the nibbles
// instead of failing here.
QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

// What a reading says, in one line, so a table row names all of it.
std::string said(const TrxReading& r) {
    // An empty side band and an untouched one are different results: a reply that clears it ends
    // in a bare "|", one that says nothing about it ends in "|=". The four-argument arg() fills
    // the places in one pass, so a percent sign in a text is not expanded again.
    QString s = QStringLiteral("%1|%2|%3|%4").arg(r.QrgText, r.ModeText, r.FldigiMode,
                                                   r.sideBandSet ? r.sideBand : QStringLiteral("="));
    return s.toStdString();
}

// One row of the reply table; the reply is handed to the decoder as a message to transceiver 1
// from a radio of the given type.
struct ReplyCase {
    int type;
    QByteArray reply;
    const char* expected; // frequency text | mode | fldigi mode | side band ("=" unchanged)
};

} // namespace

// The fields differ in byte order and unit. MakeQRG reads BCD with the lowest byte first: 00 50 23
// 14 00 reversed is 0014235000 Hz, and type 16 has only four bytes, hence eight digits.
TEST(TrxDecode, FrequencyFieldsOfEveryBinaryFamily) {
    EXPECT_EQ(TRCVR::MakeQRG(hex("0050231400"), 2), "0014235000");
    EXPECT_EQ(TRCVR::MakeQRG(hex("0050231400"), 16), "14235000");
    EXPECT_EQ(TRCVR::MakeQRG(hex("00502314"), 2), "0014235000"); // the missing byte reads as 00
    // Binary, highest byte first, with the low four bits dropped: 015AAE00 without its last nibble
    // is 0x15AAE0 = 1420000, in steps of 10 Hz 14200000. That is why the next line, ending in 0F,
    // gives the same frequency.
    EXPECT_EQ(TRCVR::MakeYaesuQRG(hex("015AAE00")), "14200000");
    EXPECT_EQ(TRCVR::MakeYaesuQRG(hex("015AAE0F")), "14200000");
    // BCD with the highest byte first in steps of 10 Hz, so one zero is appended to the eight
    // digits.
    EXPECT_EQ(TRCVR::MakeYaesuTwoQRG(hex("01423456")), "014234560");
    // The same 10 Hz count as above but already without the spare nibble, so here the last digit
    // counts: 0x00000F is 15 steps, 150 Hz.
    EXPECT_EQ(TRCVR::MakeYaesu990QRG(hex("15AAE0")), "14200000");
    EXPECT_EQ(TRCVR::MakeYaesu990QRG(hex("00000F")), "150");
    // Steps of 1.25 Hz: 0x00AD5700 is 11360000, times 1.25 gives 14200000.
    EXPECT_DOUBLE_EQ(TRCVR::MakeYaesu100QRG(hex("00AD5700")), 14200000.0);
    // A digit above 9 in a BCD field: no frequency rather than a wrong one.
    EXPECT_EQ(TRCVR::MakeQRG(hex("0A50231400"), 2), "");
    EXPECT_EQ(TRCVR::MakeYaesuTwoQRG(hex("014234F6")), "");
}

// Each reply goes through DecodeReply with nothing but transceiver and type set, so the rows show
// what the default settings give.
TEST(TrxDecode, RepliesOfEveryFamilyOnTransceiver1) {
    // Frequencies are shown in kHz with one decimal, so 14234.56 becomes 14234.6. A frequency of
    // zero, a bad BCD digit or a bare command byte leaves the text empty. "|||" is not the same as
    // "|||=": an unknown mode such as SdrDx 9 still clears the side band. Of two freq: entries in
    // one text the first counts. Type 8 gets no mode text from 0100, only the fldigi mode, while
    // type 4 reads the same bytes as SSB.
    const ReplyCase cases[] = {
        // Icom CI-V (command byte first)
        {2, hex("030050231400"), "14235.0|||="},
        {2, hex("0300502314"), "14235.0|||="},
        {16, hex("0000502314"), "14235.0|||="},
        {17, hex("030050231401"), "114235.0|||="},
        {2, hex("03"), "|||="},
        {2, hex("030A50231400"), "|||="},
        {2, hex("040301"), "|CW|CW|"},
        {4, hex("0100"), "|SSB|LSB|LSBC"},
        {8, hex("0100"), "||LSB|LSBC"},
        {2, hex("060802"), "|RTTY|RTTY|USB"},
        {2, hex("0412"), "|PSK31||"},
        {2, hex("0417"), "|SSB|SSB|"},
        {2, hex("1A0600"), "|SSB||="},
        {2, hex("1A06"), "|||="},
        // Yaesu binary
        {7, hex("0142345601"), "14234.6|SSB|USB|USBC"},
        {7, hex("0142345688"), "14234.6|FM|FM|"},
        {6, hex("014234560A"), "14234.6|||LSBC"},
        {6, hex("014234F601"), "|||="},
        {22, hex("0142345682"), "14234.6|CW|CW|"},
        {22, hex("0142345606"), "14234.6|||"},
        {5, hex("00015AAE00000005") + QByteArray(8, '\0'), "14200.0|RTTY|RTTY|LSB"},
        {5, hex("00015AAE00000085") + QByteArray(8, '\0'), "14200.0|RTTY|RTTY|LSB"},
        {18, hex("0015AAE000000006") + QByteArray(8, '\0'), "14200.0|||"},
        {26, hex("0000AD570003") + QByteArray(10, '\0'), "14200.0|CW|CW|"},
        {26, hex("0000AD570007") + QByteArray(10, '\0'), "14200.0|FM|FM|"},
        // Kenwood-style text
        {1, ElecraftIfReply("00014025000", '0', '3'), "14025.0|CW|CW|"},
        {1, ElecraftIfReply("00014025000", '0', '2'), "14025.0|SSB|USB|USBC"},
        {1, ElecraftIfReply("00014025000", '0', '6'), "14025.0|RTTY|RTTY|LSB"},
        {1, ElecraftIfReply("00014025000", '0', '9'), "14025.0|RTTY|RTTY|USB"},
        {1, ElecraftIfReply("00014025000", '0', '7'), "14025.0|CW|CW|"},
        {12, "IF00107074000+000000C00000;", "7074.0|SSB|SSB|"},
        {12, "FA14250000;", "14250.0|||="},
        {12, "MD0B;", "|FM|FM|"},
        {12, "MD13;", "|CW|CW|"},
        {12, "MD08;", "|||="},
        {20, "ZZFA00014250000;", "14250.0|||="},
        {20, "ZZMD10;", "|AM|AM|="},
        {20, "ZZMD07;", "|RTTY|RTTY|="},
        {20, "ZZMD11;", "|SSB|SSB|="},
        {20, "ZZXX;", "|||="},
        {21, "FA00003573000;", "3573.0|||="},
        {21, "MD2;", "|SSB|USB|USBC"},
        {21, "DA1;", "|||="},
        {21, "FA00000000000;", "|||="},
        // Orion
        {15, "@AF3525000\r", "3525.0|||="},
        {15, "@af7003500\r", "7003.5|||="},
        {15, "@RMM1\r", "|SSB|LSB|LSBC"},
        {15, "@RMM0\r", "|SSB|USB|USBC"},
        {15, "@RMM6\r", "|RTTY|RTTY|LSB"},
        {15, "@RMM8\r", "|||"},
        {15, "@V1.2\r", "|||="},
        // SdrDx
        {23, "freq:7025500", "7025.5|||="},
        {23, "mode:4 freq:7074000", "7074.0|SSB|LSB|LSBC"},
        {23, "MODE:9", "|||"},
        {23, "freq:7074000 freq:14000000", "7074.0|||="},
    };
    for (const ReplyCase& c : cases) {
        // The braces set transceiver 1 and the rig type; the K3 flag and the data mode settings
        // keep their defaults.
        const TrxReading r = TRCVR::DecodeReply({1, c.type}, c.reply);
        EXPECT_EQ(said(r), c.expected) << "type " << c.type << ": " << c.reply.toHex(' ').toStdString();
    }
}

// A data mode report says only that data is on and which number it has. Whether that means PSK31
// or RTTY comes from the settings in the context, so the same bytes give two answers here.
TEST(TrxDecode, IcomDataModeAndQueryFollowTheSettings) {
    DecodeContext ctx{1, 2};
    ctx.pskMode = 1;
    ctx.pskDataMode = 1;
    EXPECT_EQ(TRCVR::DecodeReply(ctx, hex("1A060101")).ModeText, "PSK31");
    // With pskMode at 0 the PSK setting no longer claims the report, although pskDataMode is still
    // 1.
    ctx.pskMode = 0;
    ctx.rttyMode = 2;
    ctx.rttyDataMode = 1;
    EXPECT_EQ(TRCVR::DecodeReply(ctx, hex("1A060101")).ModeText, "RTTY");
    // The report carries data mode 3 while the settings name 1, so no mode is given.
    EXPECT_EQ(TRCVR::DecodeReply(ctx, hex("1A0603")).ModeText, "");
    // The IC-7700 and IC-7800 are asked for their data mode; the IC-7000 is not.
    EXPECT_EQ(TRCVR::DecodeReply({1, 8}, hex("0100")).query, hex("FEFE74E01A06FD"));
    EXPECT_EQ(TRCVR::DecodeReply({1, 10}, hex("0101")).query, hex("FEFE6AE01A06FD"));
    EXPECT_TRUE(TRCVR::DecodeReply({1, 4}, hex("0100")).query.isEmpty());
    EXPECT_TRUE(TRCVR::DecodeReply({1, 2}, hex("030050231400")).QrgToFldigi);
}

// The same IF reply is read in three ways: by a K3 with panel texts and submodes, by a K2 on
// transceiver 1, and by transceiver 2. The third member of the context is the K3 flag.
TEST(TrxDecode, ElecraftIfReplyForTheK3StateAndPanel) {
    DecodeContext k3{1, 14, true};
    TrxReading r = TRCVR::DecodeReply(k3, ElecraftIfReply("00014200000", '0', '2'));
    EXPECT_EQ(said(r), "14200.0|SSB|USB|USBC");
    EXPECT_FALSE(r.QrgToFldigi);
    // The panel shows three decimals, the log text above only one.
    EXPECT_EQ(r.vfoAText, "14200.000");
    EXPECT_EQ(r.panelMode, "USB");
    EXPECT_EQ(r.modeGroup, 3);
    // Set but empty: the submode is to be cleared, as opposed to left as it was.
    EXPECT_TRUE(r.subModeSet);
    EXPECT_EQ(r.panelSubMode, "");

    // The two '1' flags raise TxOn and splitOn; the last argument is the data submode, and 2 turns
    // mode 6 into FSK D, logged as RTTY.
    r = TRCVR::DecodeReply(k3, ElecraftIfReply("00014080000", '1', '6', '1', '2'));
    EXPECT_EQ(said(r), "14080.0|RTTY|RTTY|LSB");
    EXPECT_TRUE(r.dataMode);
    EXPECT_TRUE(r.TxOn);
    EXPECT_TRUE(r.splitOn);
    EXPECT_EQ(r.panelMode, "Data");
    EXPECT_EQ(r.panelSubMode, "FSK D");

    // Submode 0 is Data A, which is logged as PSK31. No fldigi mode is given, and mode 9 instead
    // of 6 makes the panel show Data-R.
    r = TRCVR::DecodeReply(k3, ElecraftIfReply("00014070000", '0', '9', '0', '0'));
    EXPECT_EQ(said(r), "14070.0|PSK31||LSBC");
    EXPECT_EQ(r.panelMode, "Data-R");
    EXPECT_EQ(r.panelSubMode, "Data A");

    // A K2 in a data mode: no mode, only the side band.
    r = TRCVR::DecodeReply({1, 14, false}, ElecraftIfReply("00014070000", '0', '6'));
    // Without the K3 flag the submode is not used to tell RTTY from PSK31.
    EXPECT_EQ(said(r), "14070.0|||LSBC");

    r = TRCVR::DecodeReply(k3, ElecraftIfReply("00007010000", '0', '7'));
    EXPECT_EQ(r.panelMode, "CW-R");
    EXPECT_EQ(r.modeGroup, 1);
    // Mode 8 has no meaning on transceiver 1: the frequency is still taken, but mode, side band
    // and panel stay empty and the group is 0.
    r = TRCVR::DecodeReply(k3, ElecraftIfReply("00007010000", '0', '8'));
    EXPECT_EQ(said(r), "7010.0|||=");
    EXPECT_EQ(r.modeGroup, 0);
    EXPECT_EQ(r.panelMode, "");

    // Transceiver 2 reads frequency and mode only; 8 is SSB there.
    r = TRCVR::DecodeReply({2, 14}, ElecraftIfReply("00007010000", '0', '8'));
    EXPECT_EQ(r.ModeText, "SSB");
    EXPECT_FALSE(r.elecraftIF);
    EXPECT_EQ(TRCVR::DecodeReply({2, 14}, ElecraftIfReply("00007010000", '0', '6', '0', '1')).ModeText, "RTTY");
}

// "catalog:3" contains "log:", so a plain substring search would start a log request. Case does
// not matter, and the command may follow another one.
TEST(TrxDecode, SdrDxLogIsACommandNotPartOfAWord) {
    EXPECT_TRUE(TRCVR::DecodeReply({1, 23}, "log:").logRequest);
    EXPECT_TRUE(TRCVR::DecodeReply({1, 23}, "freq:7074000 LOG:1").logRequest);
    EXPECT_FALSE(TRCVR::DecodeReply({1, 23}, "catalog:3").logRequest);
    EXPECT_FALSE(TRCVR::DecodeReply({1, 23}, "freq:7074000").logRequest);
    // Transceiver 2 has no FT-100.
    EXPECT_EQ(TRCVR::DecodeReply({2, 26}, hex("0000AD570003") + QByteArray(10, '\0')).QrgKHz, 0);
}

// Text arrives in arbitrary pieces, so the framer keeps an unfinished command between calls. The
// lines below share one framer and depend on their order.
TEST(TrxDecode, SdrTextIsCutAtItsZeroBytes) {
    TRCVR::SdrTextFramer f;
    EXPECT_TRUE(f.feed("freq:70").isEmpty());
    // The length is passed explicitly because a QByteArray built from the literal alone would stop
    // at the zero byte. "mode:" stays behind and is completed by the "4" of the next piece.
    EXPECT_EQ(f.feed(QByteArray("74000\0mode:", 11)), QList<QByteArray>{"freq:7074000"});
    EXPECT_EQ(f.feed(QByteArray("4\0log:\0", 7)), (QList<QByteArray>{"mode:4", "log:"}));
    // More than kCap bytes without a zero must not jam the framer: the next complete command has
    // to come out intact. Only the last text is checked there, so what becomes of the overlong run
    // is left open.
    EXPECT_TRUE(f.feed(QByteArray(TRCVR::SdrTextFramer::kCap + 10, 'x')).isEmpty());
    EXPECT_EQ(f.feed(QByteArray("\0freq:1\0", 8)).last(), "freq:1");
}

namespace {

// An empty expected list means that no command may be sent at all.
struct CommandCase {
    int type;
    int trx;
    double kHz;
    QList<CatStep> expected;
};

CatStep w(const QByteArray& bytes, int pause = 0) {
    return {CatStep::Writer, bytes, pause};
}

// The route is part of the text, so the right bytes sent by the wrong route still fail.
std::string shown(const QList<CatStep>& steps) {
    QString s;
    for (const CatStep& c : steps)
        s += QStringLiteral("[%1 %2 %3ms]").arg(int(c.route)).arg(QString::fromLatin1(c.bytes.toHex(' '))).arg(c.pauseMs);
    return s.toStdString();
}

} // namespace

TEST(TrxDecode, SetFrequencyCommandsOfEveryType) {
    // Frequencies are rounded to the radio's step, not cut: 14025.5006 kHz becomes 14025501 Hz,
    // and 14025.506 in 10 Hz steps becomes 01402551. Types 5, 18 and 26 take the BCD bytes lowest
    // first, so 01402550 goes out as 50 25 40 01 before the 0A. The SdrDx length of 13 is the 12
    // characters plus the zero byte that ends a command.
    const CommandCase cases[] = {
        // Text commands
        {1, 1, 14025.5, {w("FA00014025500;")}},
        {21, 2, 14025.5, {w("FA00014025500;")}},
        {14, 1, 14025.5006, {w("FA00014025501;")}},
        {12, 1, 7040.0004, {w("FA07040000;")}},
        {12, 1, 99999.999, {w("FA99999999;")}},
        // A frequency with more digits than the field: no command (nine digits would be another
        // command to the radio).
        {12, 1, 123456.789, {}},
        {12, 1, 144300, {}},
        {15, 1, 144300, {}},
        {1, 1, 1e9, {}},
        {20, 1, 1e9, {}},
        {1, 1, 1e30, {}},
        {15, 1, 14025.5, {w("*AF14025500\r")}},
        {20, 1, 0, {w("ZZFA00000000000;")}},
        // Yaesu binary
        {5, 1, 14025.5, {w(hex("502540010A"))}},
        {18, 1, 7000, {w(hex("000070000A"))}},
        {26, 1, 1840.123, {w(hex("124018000A"))}},
        {6, 1, 14025.5, {w(hex("0140255001"))}},
        {7, 1, 432100.12, {w(hex("4321001201"))}},
        {22, 1, 14025.506, {w(hex("0140255101"))}},
        {26, 2, 14025.5, {}},
        {5, 1, 1000000, {}},
        // Icom CI-V with their read-back and pauses
        {2, 1, 14025.5, {w(hex("FEFE58E0050055021400FD"), 20), w(hex("FEFE58E003FD"), 20)}},
        {16, 1, 14025.5, {w(hex("FEFE04E00500550214FD"), 200), w(hex("FEFE04E003FD"), 200)}},
        {11, 1, 14025.5, {w(hex("FEFE6EE0000055021400FD"))}},
        {3, 1, 1836.6, {w(hex("FEFE66E0050066830100FD"), 20), w(hex("FEFE66E003FD"), 20)}},
        {4, 1, 144300, {w(hex("FEFE70E0050000304401FD"), 60), w(hex("FEFE70E003FD"), 60)}},
        {17, 1, 3573, {w(hex("FEFE1CE0050030570300FD"), 200), w(hex("FEFE1CE003FD"), 20)}},
        {17, 2, 3573, {w(hex("FEFE1CE0050030570300FD"), 200), w(hex("FEFE1CE003FD"), 200)}},
        {8, 1, 7000.0004, {w(hex("FEFE74E0050000000700FD"), 20), w(hex("FEFE74E003FD"), 20)}},
        {8, 1, 7000.0006, {w(hex("FEFE74E0050100000700FD"), 20), w(hex("FEFE74E003FD"), 20)}},
        {13, 2, 7010, {w(hex("FEFE5AE0050000010700FD"), 100), w(hex("FEFE5AE003FD"), 100)}},
        // The IC-765 and IC-751 take five bytes like their replies; the IC-735's four cannot carry 100 MHz.
        {24, 1, 100000, {w(hex("FEFE2CE0050000000001FD"), 200), w(hex("FEFE2CE003FD"), 200)}},
        {17, 1, 100000, {w(hex("FEFE1CE0050000000001FD"), 200), w(hex("FEFE1CE003FD"), 20)}},
        {16, 1, 100000, {}},
        // SdrDx
        {23, 1, 7010.5, {{CatStep::SdrDx, QByteArray("freq:7010500", 13), 0}}},
        {23, 2, 3573.0006, {{CatStep::SdrDx, QByteArray("freq:3573001", 13), 0}}},
        // No command
        {0, 1, 14025, {}},
        {27, 1, 14025, {}},
        {2, 1, -5, {}},
    };
    for (const CommandCase& c : cases)
        EXPECT_EQ(shown(TRCVR::FrequencyCommand(c.type, c.trx, c.kHz)), shown(c.expected))
            << "type " << c.type << " trx " << c.trx << " " << c.kHz;
}

// The bytes Debian's rigctl sends to set the same frequencies (recorded once against a simulator
// with tests/data/record_rigctl.py): one line per rig type, frequency in hertz and the command.
TEST(TrxDecode, SetFrequencyBytesEqualRigctls) {
    QFile f(QStringLiteral(TALVOR_RIG_TEST_DATA "/rigctl_set_freq.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << f.fileName().toStdString();
    int rows = 0;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Type, one field that is not used here, hertz, and at least one byte of the command.
        ASSERT_GE(parts.size(), 4) << line.toStdString();
        const int type = parts[0].toInt();
        const double hz = parts[2].toDouble();
        const QByteArray bytes = QByteArray::fromHex(parts.mid(3).join(QString()).toLatin1());
        const QList<CatStep> steps = TRCVR::FrequencyCommand(type, 1, hz / 1000);
        // This has to stop the test, since first() must not be called on an empty list.
        ASSERT_FALSE(steps.isEmpty()) << line.toStdString();
        // Only the first step is compared, because an Icom's list goes on with a read-back of the
        // frequency.
        EXPECT_EQ(steps.first().bytes.toHex(' ').toStdString(), bytes.toHex(' ').toStdString()) << line.toStdString();
        ++rows;
    }
    // A file with nothing but comments would otherwise pass without comparing anything.
    EXPECT_GE(rows, 4);
}
