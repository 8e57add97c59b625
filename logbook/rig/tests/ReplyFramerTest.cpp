// Reply framing of every rig type: over a pseudo-terminal read by a serial port, with the answer
// split at every byte offset, and on the router's byte-by-byte relay.
#include "logbook/rig/ReplyFramer.h"
#include "testing/PtyPair.h"

#include <QSerialPort>
#include <QTest>

#include <random>

#include <gtest/gtest.h>

namespace {

using D = ReplyFramer::Decoder;
using S = ReplyFramer::Stream;

struct Out {
    D decoder;
    QByteArray bytes;
    bool operator==(const Out&) const = default;
};

std::string show(const QList<Out>& outs) {
    std::string s;
    for (const Out& o : outs)
        s += (o.decoder == D::FromK3 ? "K3[" : "IF[") + o.bytes.toHex(' ').toStdString() + "] ";
    return s;
}

QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

struct Case {
    const char* what;
    std::vector<int> types;
    S stream;
    QByteArray input;
    QList<Out> expected;
    QByteArray left; // still collected afterwards
};

const QByteArray kIF = "IF00014070000     +00000000002000000;";

std::vector<Case> cases() {
    // The frames below are the IC-706MKIIG's (58h); the others' addresses take the same path.
    const std::vector<int> icom{2};
    const QByteArray record16 = hex("00114070000102030405060708090a0b");
    const QByteArray record32 = record16 + hex("0007030500a1a2a3a4a5a6a7a8a9aaab");
    return {
        {"TS-590: every reply, the half of the next kept",
         {21},
         S::Port1,
         "FA00014070000;" + kIF + "FB000",
         {{D::LogFromIF, "FA00014070000;"}, {D::LogFromIF, kIF}},
         "FB000"},
        {"TS-570: only IF", {1}, S::Port1, "FA00014070000;" + kIF, {{D::LogFromIF, kIF}}, ""},
        {"TS-570 on transceiver 2", {1}, S::Port2, kIF + "MD3;", {{D::LogFromIF, kIF}}, ""},
        {"CI-V frame body",
         icom,
         S::Port1,
         hex("fefee058000050021400fd"),
         {{D::LogFromIF, hex("000050021400")}},
         ""},
        {"CI-V frame found again after a stray byte",
         icom,
         S::Port1,
         hex("12fefee05803fd"),
         {{D::LogFromIF, hex("03")}},
         ""},
        {"CI-V frame cut off by a whole one: the whole one only",
         icom,
         S::Port1,
         hex("fefee0580300") + hex("fefee058000050021400fd"),
         {{D::LogFromIF, hex("000050021400")}},
         ""},
        {"CI-V collision, then a frame",
         icom,
         S::Port2,
         hex("fcfcfcfefee0580301fdfefe58e004fd"),
         {{D::LogFromIF, hex("0301")}, {D::LogFromIF, hex("04")}},
         ""},
        {"CI-V line shared with another radio: only this rig's frames",
         {2},
         S::Port1,
         hex("fefee094030050231400fd") + hex("fefe58e0050050231400fd") + hex("fefe00580101fd") + hex("fefe94e00401fd"),
         {{D::LogFromIF, hex("050050231400")}, {D::LogFromIF, hex("0101")}},
         ""},
        {"CI-V empty frame, noise without preamble",
         icom,
         S::Port1,
         hex("fefefd1234fd"),
         {{D::LogFromIF, {}}},
         ""},
        {"FT-817: the poll's echo, then the answer",
         {6, 7, 22},
         S::Port1,
         hex("00000000030140700001"),
         {{D::LogFromIF, hex("0140700001")}},
         ""},
        {"FT-857: two answers in one read",
         {6, 7, 22},
         S::Port2,
         hex("01407000010070305003"),
         {{D::LogFromIF, hex("0140700001")}, {D::LogFromIF, hex("0070305003")}},
         ""},
        {"FT-1000MP: echo and one record per poll",
         {5, 18},
         S::Port1,
         hex("0000000210") + record16 + record16 + "12345678",
         {{D::LogFromIF, record16}},
         record16 + "12345678"},
        {"FT-990 on transceiver 2: 32-byte records",
         {18},
         S::Port2,
         hex("0000000210") + record32,
         {{D::LogFromIF, record32}},
         ""},
        {"FT-1000MP on transceiver 2: 16 bytes",
         {5},
         S::Port2,
         record32,
         {{D::LogFromIF, record16}},
         record32.mid(16)},
        {"FT-100: the block", {26}, S::Port1, record16, {{D::LogFromIF, record16}}, ""},
        {"FT-100: 20 bytes are one record and the start of the next",
         {26},
         S::Port1,
         record16 + hex("01020304"),
         {{D::LogFromIF, record16}},
         hex("01020304")},
        {"FT-100 is not offered on transceiver 2", {26}, S::Port2, record16, {}, ""},
        {"FT-2000: IF, FA and MD only",
         {12},
         S::Port1,
         "SH012;fa00014070000;MD03;" + kIF,
         {{D::LogFromIF, "fa00014070000;"}, {D::LogFromIF, "MD03;"}, {D::LogFromIF, kIF}},
         ""},
        {"K3: a text with its own semicolons is one reply",
         {14},
         S::Port1,
         "TB005ab;de;" + kIF + "KY0;",
         {{D::FromK3, "TB005ab;de;"}, {D::LogFromIF, kIF}, {D::FromK3, "KY0;"}},
         ""},
        {"K3: the text may end with a semicolon",
         {14},
         S::Port1,
         "TB003ab;;KS025;",
         {{D::FromK3, "TB003ab;;"}, {D::FromK3, "KS025;"}},
         ""},
        {"K3 on transceiver 2: no text rule",
         {14},
         S::Port2,
         "TB005ab;de;" + kIF,
         {{D::FromK3, "TB005ab;"}, {D::FromK3, "de;"}, {D::LogFromIF, kIF}},
         ""},
        {"Orion: replies with their CR, others dropped",
         {15},
         S::Port1,
         "@AF14070000\rRMM1\r@RMM0\r",
         {{D::LogFromIF, "@AF14070000\r"}, {D::LogFromIF, "@RMM0\r"}},
         ""},
        {"PowerSDR: every reply",
         {20},
         S::Port2,
         "ZZFA00014070000;ZZMD01;",
         {{D::LogFromIF, "ZZFA00014070000;"}, {D::LogFromIF, "ZZMD01;"}},
         ""},
        {"no transceiver, SdrDx, unknown types",
         {0, 23, 27, -1},
         S::Port1,
         kIF + hex("fefee05803fd"),
         {},
         ""},
        // The router relays one byte at a time.
        {"relayed CI-V",
         icom,
         S::Relayed,
         hex("12fefee05803fdfefe"),
         {{D::LogFromIF, hex("03")}},
         hex("fefe")},
        {"relayed K3 text",
         {14},
         S::Relayed,
         "TB005ab;de;KY1;",
         {{D::FromK3, "TB005ab;de;"}, {D::FromK3, "KY1;"}},
         ""},
        {"relayed Orion: without the CR",
         {15},
         S::Relayed,
         "@AF14070000\rxx\r",
         {{D::LogFromIF, "@AF14070000"}},
         ""},
        {"relayed PowerSDR is ignored", {20}, S::Relayed, "ZZFA00014070000;", {}, ""},
        {"relayed FT-817: every 5 bytes, no echo filter",
         {6, 7, 22},
         S::Relayed,
         hex("000000000301407000"),
         {{D::LogFromIF, hex("0000000003")}},
         hex("01407000")},
        {"relayed status records: every 16 bytes",
         {5, 18, 26},
         S::Relayed,
         record32 + "x",
         {{D::LogFromIF, record16}, {D::LogFromIF, record32.mid(16)}},
         "x"},
    };
}

QList<Out> feedAll(ReplyFramer& f, int type, const QList<QByteArray>& pieces) {
    QList<Out> outs;
    for (const QByteArray& p : pieces)
        f.feed(p, type, [&](D d, const QByteArray& r) { outs.append({d, r}); });
    return outs;
}

QList<QByteArray> bytewise(const QByteArray& b) {
    QList<QByteArray> out;
    for (char c : b)
        out.append(QByteArray(1, c));
    return out;
}

} // namespace

TEST(ReplyFramer, EveryRigTypeFramesItsRepliesWhereverAReadEnds) {
    for (const Case& c : cases()) {
        for (int type : c.types) {
            SCOPED_TRACE(std::string(c.what) + ", type " + std::to_string(type));
            if (c.stream == S::Relayed) {
                ReplyFramer f(c.stream);
                const QList<Out> outs = feedAll(f, type, bytewise(c.input));
                EXPECT_EQ(outs, c.expected) << show(outs);
                EXPECT_EQ(f.bytes().toHex(), c.left.toHex());
                continue;
            }
            // The answer in one read, and cut in two reads at every offset.
            for (qsizetype cut = 0; cut <= c.input.size(); ++cut) {
                ReplyFramer f(c.stream);
                const QList<Out> outs = feedAll(f, type, {c.input.left(cut), c.input.mid(cut)});
                ASSERT_EQ(outs, c.expected) << "cut " << cut << ": " << show(outs);
                ASSERT_EQ(f.bytes().toHex(), c.left.toHex()) << "cut " << cut;
            }
        }
    }
}

TEST(ReplyFramer, AnswersReadFromAPseudoTerminalInPiecesFrameAsOne) {
    PtyPair pty;
    ASSERT_TRUE(pty.isOpen()) << pty.errorString().toStdString();
    QSerialPort port;
    port.setPortName(pty.slavePath());
    ASSERT_TRUE(port.open(QIODevice::ReadWrite)) << port.errorString().toStdString();
    for (const Case& c : cases()) {
        if (c.stream == S::Relayed) continue;
        const int type = c.types.front();
        SCOPED_TRACE(std::string(c.what) + ", type " + std::to_string(type));
        for (qsizetype cut = 0; cut <= c.input.size(); ++cut) {
            ReplyFramer f(c.stream);
            QList<Out> outs;
            qsizetype read = 0;
            const QMetaObject::Connection reading = QObject::connect(&port, &QSerialPort::readyRead, [&] {
                const QByteArray piece = port.readAll();
                read += piece.size();
                f.feed(piece, type, [&](D d, const QByteArray& r) { outs.append({d, r}); });
            });
            // The second piece is written only once the first has been read: two arrivals.
            ASSERT_TRUE(pty.write(c.input.left(cut)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return read == cut; }, 5000)) << "cut " << cut;
            ASSERT_TRUE(pty.write(c.input.mid(cut)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return read == c.input.size(); }, 5000)) << "cut " << cut;
            QObject::disconnect(reading);
            ASSERT_EQ(outs, c.expected) << "cut " << cut << ": " << show(outs);
            ASSERT_EQ(f.bytes().toHex(), c.left.toHex()) << "cut " << cut;
        }
    }
}

TEST(ReplyFramer, ThePollEmptiesTheStreamAndAllowsTheNextRecord) {
    ReplyFramer f(S::Port1);
    const QByteArray record = hex("00114070000102030405060708090a0b");
    EXPECT_EQ(feedAll(f, 5, {record, record}).size(), 1);
    EXPECT_EQ(f.size(), 16);
    f.clear();
    EXPECT_TRUE(f.isEmpty());
    // A partial record from before the poll is gone; the next answer is counted from its start.
    EXPECT_EQ(feedAll(f, 5, {record.left(7)}).size(), 0);
    f.clear();
    EXPECT_EQ(feedAll(f, 5, {ReplyFramer::StatusPoll(), record}), (QList<Out>{{D::LogFromIF, record}}));
}

TEST(ReplyFramer, ALineThatNeverEndsAReplyIsCappedAndFramesAgain) {
    // The decoder gets the reply behind what is left of the noise (text decoders look for their
    // head); CI-V finds its preamble.
    struct Row {
        int type;
        QByteArray noise, reply, handedEnd;
    };
    const Row rows[] = {
        {21, QByteArray(10000, 'x'), "FA00014070000;", "xFA00014070000;"},
        {2, QByteArray(10000, '\x11'), hex("fefee05803fd"), hex("03")},
        {15, QByteArray(10000, '@'), "@AF14070000\r", "@@AF14070000\r"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        ReplyFramer f(S::Port1);
        QList<Out> outs;
        for (qsizetype at = 0; at < r.noise.size(); at += 700) {
            outs += feedAll(f, r.type, {r.noise.mid(at, 700)});
            ASSERT_LE(f.size(), ReplyFramer::kCap);
        }
        outs += feedAll(f, r.type, {r.reply});
        ASSERT_EQ(outs.size(), 1);
        EXPECT_TRUE(outs[0].bytes.endsWith(r.handedEnd));
        EXPECT_LE(outs[0].bytes.size(), ReplyFramer::kCap + r.reply.size());
        EXPECT_TRUE(f.isEmpty());
    }
    // Status records that pile up without a poll lose whole records only.
    ReplyFramer y(S::Port1);
    const QByteArray record = hex("00114070000102030405060708090a0b");
    for (int i = 0; i < 1000; ++i)
        feedAll(y, 18, {record});
    EXPECT_LE(y.size(), ReplyFramer::kCap);
    EXPECT_EQ(y.size() % 16, 0);
    EXPECT_EQ(y.bytes().left(16), record);
}

// The replies of a stream never depend on how its bytes were cut into reads: for every rig type
// and stream, bytes of every family's replies mixed with noise (and stretches longer than the
// cap) give the same replies in one read and in random reads.
TEST(ReplyFramer, RepliesDoNotDependOnReadBoundaries) {
    std::mt19937 rng(58);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const QByteArray parts[] = {kIF,
                                "FA00014070000;",
                                "TB005ab;de;",
                                "@AF14070000\r",
                                hex("fefe58e003004007140000fd"),
                                hex("00114070000102030405060708090a0b"),
                                hex("0000000003"),
                                hex("0000000210"),
                                hex("00000002100000000210"),
                                QByteArray(5000, 'x'),
                                QByteArray(300, '\xFE')};
    for (int round = 0; round < 80; ++round) {
        QByteArray input = round == 0 ? hex("00000002100000000210") + parts[5] : QByteArray();
        for (int k = round == 0 ? 0 : pick(1, 8); k > 0; --k) {
            input += parts[pick(0, std::size(parts) - 1)];
            if (pick(0, 2) == 0) input += char(pick(0, 255));
        }
        for (int type = 0; type <= 27; ++type) {
            for (const S stream : {S::Port1, S::Port2}) {
                ReplyFramer whole(stream);
                const QList<Out> once = feedAll(whole, type, {input});
                QList<QByteArray> pieces;
                for (qsizetype at = 0; at < input.size();) {
                    const qsizetype n = std::min<qsizetype>(pick(1, 40), input.size() - at);
                    pieces.append(input.mid(at, n));
                    at += n;
                }
                ReplyFramer cut(stream);
                const QList<Out> inPieces = feedAll(cut, type, pieces);
                ASSERT_EQ(inPieces, once) << "type " << type << " round " << round << ": " << show(inPieces)
                                          << " / " << show(once);
                // What waits for its terminator is the same too, unless a stretch without one
                // was capped (then the newest bytes are kept, as many as the cap left).
                if (whole.size() < ReplyFramer::kKeep && cut.size() < ReplyFramer::kKeep) {
                    ASSERT_EQ(cut.bytes().toHex(), whole.bytes().toHex()) << "type " << type << " round " << round;
                }
            }
        }
    }
}

