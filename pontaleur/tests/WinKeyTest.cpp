// CW through the keyer's WinKey: text and commands at the pty, pacing by the buffer reports, the
// echo to the logbook and Mavrette, and the speed pot.
#include "pontaleur/tests/RouterTestSupport.h"

namespace {

QList<QByteArray> echoes(const QByteArray& text) {
    QList<QByteArray> out;
    for (char c : text)
        out << QByteArray("CWEcho,") + c;
    return out;
}

QList<QByteArray> without(QList<QByteArray> messages, const char* prefix) {
    messages.removeIf([prefix](const QByteArray& m) { return m.startsWith(prefix); });
    return messages;
}

} // namespace

TEST_F(RouterTest, LongTextIsPacedByTheBufferReportsAndEchoedToBothPeers) {
    keyer.keyIntervalMs = 15;
    start(18);
    auto logbook = peer(w->IPCTalvor);
    auto mavrette = peer(w->IPCMavrette);
    auto ferrick = peer(w->IPCFerrick7000);
    const QByteArray text = "CQ CQ DE DL1ABC DL1ABC K"; // 24
    const QByteArray all = text + "?";
    logbook->send("SendCW," + all);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->CWtoSend == all.mid(10); }, 2000));
    ASSERT_TRUE(keyer.waitFor([&] { return keyer.keyed() == all; }, 10000)) << keyer.keyed().constData();
    EXPECT_EQ(keyer.channel(FakeKeyer::Channel::WinKey), all);
    // Never more than ten characters waited in the chip.
    EXPECT_LE(keyer.deepestBuffer(), 10);
    EXPECT_TRUE(w->CWtoSend.isEmpty());
    ASSERT_TRUE(logbook->waitForMessages(25));
    ASSERT_TRUE(mavrette->waitForMessages(25));
    EXPECT_EQ(logbook->messages(), echoes(all));
    EXPECT_EQ(mavrette->messages(), echoes(all));
    EXPECT_TRUE(ferrick->messages().isEmpty());
}

TEST_F(RouterTest, BufferFullKeepsTextUntilTheChipReportsRoom) {
    keyer.keying = false;
    start(18);
    auto logbook = peer(w->IPCTalvor);
    keyer.send(FakeKeyer::winKeyFrame(0xC5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->WinKeyBufferIsFull; }, 2000));
    logbook->send("SendCW,ABCDEFGHIJKLMN");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->CWtoSend == "ABCDEFGHIJKLMN"; }, 2000));
    EXPECT_EQ(rawQuiet().size(), 0);
    // Commands go out at once whatever the buffer says; cancelling empties what waits.
    logbook->send("CancelCW,");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->CWtoSend.isEmpty(); }, 2000));
    EXPECT_EQ(rawAfter(12).toHex(' '), hex("00 80 80 80 40 80 80 80 48 80 80 8A").toHex(' '));
    keyer.clear();
    logbook->send("SendCW,ABCDEFGHIJKLMN");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->CWtoSend.size() == 14; }, 2000));
    // 0xC4: room again; ten characters go.
    keyer.send(FakeKeyer::winKeyFrame(0xC4));
    ASSERT_TRUE(keyer.waitFor([&] { return keyer.channel(FakeKeyer::Channel::WinKey) == "ABCDEFGHIJ"; }));
    EXPECT_FALSE(w->WinKeyBufferIsFull);
    EXPECT_EQ(w->CWtoSend, "KLMN");
    // Text that arrives while there is room goes at once, ahead of what waits.
    logbook->send("SendCW,xy");
    ASSERT_TRUE(keyer.waitFor([&] { return keyer.channel(FakeKeyer::Channel::WinKey) == "ABCDEFGHIJxy"; }));
    EXPECT_EQ(w->CWtoSend, "KLMN");
    keyer.send(FakeKeyer::winKeyFrame(0xC0));
    ASSERT_TRUE(
        keyer.waitFor([&] { return keyer.channel(FakeKeyer::Channel::WinKey) == "ABCDEFGHIJxyKLMN"; }));
    EXPECT_TRUE(w->CWtoSend.isEmpty());
}

namespace {

struct CommandCase {
    int type;
    QByteArray command;
    QByteArray winKey; // the WinKey bytes the keyer receives
    int minPoti;       // MinPoti afterwards (it starts at 7)
};

const QList<CommandCase>& commandCases() {
    static const QList<CommandCase> cases = {
        {18, QByteArray("SetCWSpeed,\x14"), QByteArray("\x02\x14"), 7},
        {18, QByteArray("SetWkModeString,\x40"), QByteArray("\x0E\x40"), 7},
        {18, QByteArray("SetWkWeighting,\x32"), QByteArray("\x03\x32"), 7},
        {18, QByteArray("SetWkPot,\x0A\x19\xFF"), QByteArray("\x05\x0A\x19\xFF"), 10},
        {22, QByteArray("setwkpot,\x0A\x1E\xFF"), QByteArray("\x05\x0A\x1E\xFF"), 10},
        // The chip answers with its pot (at 0), and the router sets that speed (0 + 7).
        {18, QByteArray("AskWkSpeed,"), QByteArray("\x07\x02\x07"), 7},
        {16,
         QByteArray("SendCW,\xE9"
                    "a"),
         QByteArray("\xE9"
                    "a"),
         7},
        // Without their parameters the chip would take the next text for them: nothing goes.
        {18, QByteArray("SetCWSpeed,"), QByteArray(), 7},
        {18, QByteArray("SetWkModeString,"), QByteArray(), 7},
        {18, QByteArray("SetWkPot,\x0A\x1E"), QByteArray(), 7},
        // Keyers without a WinKey get nothing; the state still changes.
        {19, QByteArray("SetWkPot,\x0C\x1E\xFF"), QByteArray(), 12},
        {20, QByteArray("SendCW,abc"), QByteArray(), 7},
        {0, QByteArray("SetCWSpeed,\x14"), QByteArray(), 7},
    };
    return cases;
}

} // namespace

TEST_F(RouterTest, WinKeyCommandsCarryTheirParameters) {
    keyer.keying = false;
    for (const CommandCase& c : commandCases()) {
        SCOPED_TRACE(c.command.toHex(' ').toStdString() + " type " + std::to_string(c.type));
        PeerEnd* logbook = &routerOfType(c.type, &pontaleur::WinMain::IPCTalvor);
        w->MinPoti = 7;
        logbook->send(c.command);
        if (!c.winKey.isEmpty()) {
            ASSERT_TRUE(keyer.waitFor(
                [&] { return keyer.channel(FakeKeyer::Channel::WinKey).size() >= c.winKey.size(); }));
        }
        rawQuiet();
        EXPECT_EQ(keyer.channel(FakeKeyer::Channel::WinKey).toHex(' '), c.winKey.toHex(' '));
        EXPECT_EQ(w->MinPoti, c.minPoti);
    }
}

TEST_F(RouterTest, SpeedPotSetsTheChipAndTellsTheLogbook) {
    keyer.keying = false;
    start(18);
    auto logbook = peer(w->IPCTalvor);
    auto mavrette = peer(w->IPCMavrette);
    logbook->send(QByteArray("SetWkPot,\x0A\x19\xFF"));
    ASSERT_TRUE(keyer.waitFor([&] { return keyer.channel(FakeKeyer::Channel::WinKey).size() == 4; }));
    EXPECT_EQ(w->MinPoti, 10);
    keyer.clear();
    keyer.send(FakeKeyer::winKeyFrame(0x85));
    ASSERT_TRUE(logbook->waitForMessages(1));
    EXPECT_EQ(logbook->messages(), QList<QByteArray>{QByteArray("CWSpeed,\x0F")});
    ASSERT_TRUE(keyer.waitFor([&] { return keyer.speed == 15; }));
    EXPECT_EQ(keyer.channel(FakeKeyer::Channel::WinKey), QByteArray("\x02\x0F"));
    // Asked for, the chip reports the pot's position.
    keyer.potPosition = 20;
    logbook->send("AskWkSpeed,");
    ASSERT_TRUE(logbook->waitForMessages(2));
    EXPECT_EQ(logbook->messages().back(), QByteArray("CWSpeed,\x1E"));
    EXPECT_TRUE(keyer.waitFor([&] { return keyer.speed == 30; }));
    QTest::qWait(20);
    EXPECT_TRUE(mavrette->messages().isEmpty());
}

TEST_F(RouterTest, EchoGoesToTheConnectedPeersAndOnlyFromAFlaggedFrame) {
    start(18);
    auto logbook = peer(w->IPCTalvor);
    {
        auto mavrette = peer(w->IPCMavrette);
        keyer.send(FakeKeyer::winKeyFrame('A'));
        keyer.send(FakeKeyer::winKeyFrame(0xE5)); // an echo, not a status
        // Frame 3 without its channel flag carries nothing.
        keyer.send(hex("00 80 80 80 40 80 80 80 40 80 80 C1"));
        keyer.send(FakeKeyer::winKeyFrame('B'));
        ASSERT_TRUE(logbook->waitForMessages(3));
        ASSERT_TRUE(mavrette->waitForMessages(3));
        const QList<QByteArray> want{"CWEcho,A", QByteArray("CWEcho,\xE5"), "CWEcho,B"};
        EXPECT_EQ(logbook->messages(), want);
        EXPECT_EQ(mavrette->messages(), want);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->IPCMavrette->isConnected(); }, 2000));
    logbook->clear();
    keyer.send(FakeKeyer::winKeyFrame('C'));
    ASSERT_TRUE(logbook->waitForMessages(1));
    EXPECT_EQ(without(logbook->messages(), "TRX"), QList<QByteArray>{"CWEcho,C"});
}

TEST_F(RouterTest, WinKeyBytesAreReadTheSameWhateverTheSplit) {
    keyer.keying = false;
    start(18);
    auto logbook = peer(w->IPCTalvor);
    const QByteArray input = FakeKeyer::winKeyFrame('A') + FakeKeyer::winKeyFrame(0xC5) +
                             FakeKeyer::winKeyFrame(0x83) + FakeKeyer::winKeyFrame('B');
    for (int cut = 0; cut <= input.size(); ++cut) {
        SCOPED_TRACE(cut);
        logbook->clear();
        w->WinKeyBufferIsFull = false;
        ASSERT_TRUE(keyer.sendSplit(input, {cut}));
        ASSERT_TRUE(logbook->waitForMessages(3));
        EXPECT_EQ(logbook->messages(),
                  (QList<QByteArray>{"CWEcho,A", QByteArray("CWSpeed,\x03"), "CWEcho,B"}));
        EXPECT_TRUE(w->WinKeyBufferIsFull);
    }
}
