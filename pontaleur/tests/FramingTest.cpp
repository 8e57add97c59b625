// The keyer's line at the pty: what the router writes on the radio, control and PTT channels, and
// what its reader takes out of the keyer's frames, whatever the split of the reads.
#include "pontaleur/tests/RouterTestSupport.h"

#include "pontaleur/KeyerSequencer.h"

namespace {

struct WriterCase {
    const char* what;
    int type;
    QByteArray command; // from the logbook's link; empty: the SendControl call below
    int value;
    bool flag;
    const char* bytes;
};

const WriterCase kWriters[] = {
    {"three CAT bytes", 18, "SendToTrx,FA;", 0, false,
     "00 80 80 80 60 C6 80 80 00 80 80 80 60 C1 80 80 00 80 80 80 60 BB 80 80"},
    {"a CAT byte with bit 7", 22, QByteArray("SendToTrx,\xC1\x00", 12), 0, false,
     "00 80 80 80 64 C1 80 80 00 80 80 80 60 80 80 80"},
    {"CAT bytes with commas", 16, "SendToTrx,a,b", 0, false,
     "00 80 80 80 60 E1 80 80 00 80 80 80 60 AC 80 80 00 80 80 80 60 E2 80 80"},
    {"no CAT bytes for type 21", 21, "SendToTrx,FA;", 0, false, ""},
    {"no CAT bytes before a reply", 0, "SendToTrx,FA;", 0, false, ""},
    {"PTT on", 21, "PTT,1", 0, false, "08 80 80 84"},
    {"PTT on with an empty argument", 18, "PTT,", 0, false, "08 80 80 84"},
    {"PTT off", 16, "ptt,0", 0, false, "08 80 80 80"},
    {"no PTT before a reply", 0, "PTT,1", 0, false, ""},
    {"no PTT for type 23", 23, "PTT,1", 0, false, ""},
    {"a closing control byte", 0, "", 0x85, false, "00 80 80 80 41 80 80 85"},
    {"a body byte", 17, "", 0x3C, true, "00 80 80 80 48 80 80 BC"},
    {"a body byte of 0", 19, "", 0x00, true, "00 80 80 80 48 80 80 80"},
    {"a body byte with bit 7", 18, "", 0xFE, true, "00 80 80 80 49 80 80 FE"},
};

} // namespace

TEST_F(RouterTest, WritersPutEachChannelByteInItsFrame) {
    for (const WriterCase& c : kWriters) {
        SCOPED_TRACE(c.what);
        restart();
        start(c.type);
        auto logbook = peer(w->IPCTalvor);
        if (c.command.isEmpty())
            w->SendControl(c.value, c.flag);
        else
            logbook->send(c.command);
        const QByteArray want = hex(c.bytes);
        if (want.isEmpty())
            EXPECT_EQ(rawQuiet(60).toHex(' '), QByteArray());
        else
            EXPECT_EQ(rawAfter(want.size()).toHex(' '), want.toHex(' '));
        EXPECT_EQ(rawQuiet().toHex(' '), want.toHex(' '));
    }
}

namespace {

struct ReaderCase {
    const char* what;
    const char* input;
    QByteArray radio; // the transceiver bytes relayed, in order
};

// Each input is followed by a marker sequence (radio byte 'Z' in a first frame), so what an input
// relays is everything before the marker's message.
const ReaderCase kReaders[] = {
    {"a first frame without a radio byte", "08 80 80 80", ""},
    {"a radio byte", "20 C1 80 80", "A"},
    {"a radio byte with bit 7", "24 C1 80 80", "\xC1"},
    {"a radio byte in frame 2", "00 80 80 80 60 CA 80 80", "J"},
    {"radio bytes in frames 1 to 4", "20 C1 80 80 60 C2 80 80 64 C3 80 80 60 C4 80 80", "AB\xC3\x44"},
    {"a following frame right after the radio byte", "20 C1 40 E2 80 80", "A"},
    {"out of step, a following frame opens a sequence", "20 C1 40 60 C2 80 80", "AB"},
    {"a fifth frame is dropped", "00 80 80 80 40 80 80 80 40 80 80 80 40 80 80 80 60 C1 80 80", ""},
    {"and so is what follows until a first frame",
     "00 80 80 80 40 80 80 80 40 80 80 80 40 80 80 80 60 C1 80 80 60 C2 80 80", ""},
    {"data bytes past position 16 are dropped", "00 80 80 80 40 80 80 80 40 80 80 80 40 80 80 80 C1 C2", ""},
    {"data bytes out of step are dropped", "C1 C2 80 80", ""},
};

} // namespace

TEST_F(RouterTest, ReaderTakesRadioBytesFromEveryFrameWhateverTheSplit) {
    start(18);
    auto logbook = peer(w->IPCTalvor);
    auto ferrick = peer(w->IPCFerrick7000);
    auto mavrette = peer(w->IPCMavrette);
    const QByteArray marker = hex("20 DA 80 80");
    for (const ReaderCase& c : kReaders) {
        SCOPED_TRACE(c.what);
        const QByteArray input = hex(c.input);
        for (int cut = 0; cut <= input.size(); ++cut) {
            logbook->clear();
            ferrick->clear();
            ASSERT_TRUE(keyer.sendSplit(input + marker, {cut}));
            ASSERT_TRUE(logbook->waitForMessages(int(c.radio.size()) + 1)) << "cut " << cut;
            ASSERT_TRUE(ferrick->waitForMessages(int(c.radio.size()) + 1)) << "cut " << cut;
            QList<QByteArray> want;
            for (char b : c.radio)
                want << QByteArray("TRX:") + b;
            want << QByteArray("TRX:Z");
            EXPECT_EQ(logbook->messages(), want) << "cut " << cut;
            EXPECT_EQ(ferrick->messages(), want) << "cut " << cut;
        }
    }
    QTest::qWait(20);
    EXPECT_TRUE(mavrette->messages().isEmpty());
}

TEST_F(RouterTest, ControlMessageIsAssembledAcrossSequencesAndHandedOnOnce) {
    start(18);
    const QByteArray message = hex("00 80 80 80 40 80 80 85 00 80 80 80 48 80 80 81 00 80 80 80 41 80 80 85");
    // An idle control frame between them changes nothing.
    const QByteArray input = message.left(16) + hex("00 80 80 80 40 80 80 80") + message.mid(16);
    for (int cut = 0; cut <= input.size(); ++cut) {
        w->ProductType = 18;
        w->EditIn->clear();
        ASSERT_TRUE(keyer.sendSplit(input, {cut}));
        // 05 01 85 is a version reply with every field past its end 0.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->ProductType == 0; }, 2000)) << cut;
        QTest::qWait(5);
        EXPECT_EQ(log().count(QStringLiteral("Type detected: 0\n")), 1) << cut;
        EXPECT_TRUE(w->ControlWord.isEmpty());
    }
}

TEST_F(RouterTest, ControlMessageWithAWrongClosingByteIsDropped) {
    start(18);
    w->EditIn->clear();
    keyer.sendControl(hex("05 00 00 16 03 86"));
    // A reply that counts, after it.
    keyer.sendControl(hex("01 81"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log().contains("TRX Port Init ok"); }, 2000));
    EXPECT_EQ(w->ProductType, 18);
    EXPECT_FALSE(log().contains("Type detected"));
    EXPECT_TRUE(w->ControlWord.isEmpty());
}

// Body and closing bytes without their opening byte are no message: "7E FE" alone is not the
// keep-alive, and a message that follows them still counts.
TEST_F(RouterTest, ControlBytesWithoutTheirOpeningByteAreNoMessage) {
    start(18);
    w->KeepAlive = false;
    const QByteArray stray = pontaleur::KeyerFrame::Control(0x7E, true) + pontaleur::KeyerFrame::Control(0xFE, false);
    keyer.send(stray);
    keyer.sendControl(hex("01 81"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log().contains("TRX Port Init ok"); }, 2000));
    EXPECT_FALSE(w->KeepAlive);
    EXPECT_TRUE(w->ControlWord.isEmpty());
    keyer.send(stray + pontaleur::KeyerFrame::ControlMessage(0x7E, {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->KeepAlive; }, 2000));
}
