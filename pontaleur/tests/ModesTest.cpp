// Operating modes and the FSK channel, from the commands and the window's buttons.
#include "pontaleur/tests/RouterTestSupport.h"

#include <QElapsedTimer>

namespace {

struct ModeCase {
    int type;
    const char* command;
    QList<QByteArray> messages;
};

const QList<ModeCase>& modeCases() {
    static const QList<ModeCase> cases = {
        // The keyer answers the FSK set-up at once; the display of that waits behind the mode.
        {18, "InitFskPort,", {hex("03 3C 00 08 83"), hex("0A 02 8A"), displayMessage(1, "FSK Port Init ok")}},
        {21, "InitFskPort,x", {hex("03 3C 00 08 83"), hex("0A 02 8A")}},
        {21, "InitPSK,", {hex("0A 03 8A")}},
        {21, "InitPhone,", {}},
        {22, "initphone,", {hex("0A 01 8A")}},
        {18, "InitCW,", {hex("0A 00 8A"), displayMessage(1, "CW active")}},
        {17, "InitCW,", {hex("0A 00 8A"), displayMessage(1, "CW active")}},
        {22, "InitCW,", {hex("0A 00 8A")}},
        {0, "InitCW,", {}},
        {19, "InitCW,", {}},
        {20, "InitFskPort,", {}},
        {20, "InitPSK,", {}},
        {19, "InitPhone,", {}},
    };
    return cases;
}

} // namespace

TEST_F(RouterTest, ModeCommandsWaitThenSwitchTheKeyer) {
    for (const ModeCase& c : modeCases()) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.command);
        PeerEnd* mavrette = &routerOfType(c.type, &pontaleur::WinMain::IPCMavrette);
        QElapsedTimer clock;
        clock.start();
        mavrette->send(c.command);
        if (c.messages.isEmpty()) {
            EXPECT_EQ(rawQuiet(200).toHex(' '), QByteArray());
            continue;
        }
        ASSERT_TRUE(keyer.waitFor(
            [&] { return keyer.controlMessages().size() >= c.messages.size() && w->sequencer->idle(); }));
        EXPECT_EQ(keyer.controlMessages(), c.messages);
        // The mode command comes 150 ms after what went before it.
        EXPECT_GE(clock.elapsed(), 150);
    }
}

TEST_F(RouterTest, ModeButtonsAreTheModeCommands) {
    start(18);
    WindowDriver drive(w.get());
    const std::pair<const char*, QList<QByteArray>> buttons[] = {
        {"BevelButton1", {hex("0A 00 8A"), displayMessage(1, "CW active")}},
        {"BevelButton2", {hex("0A 01 8A")}},
        {"BevelButton3", {hex("0A 03 8A")}},
        {"BevelButton4", {hex("03 3C 00 08 83"), hex("0A 02 8A"), displayMessage(1, "FSK Port Init ok")}},
    };
    for (const auto& [name, messages] : buttons) {
        SCOPED_TRACE(name);
        keyer.clear();
        ASSERT_TRUE(drive.click(name));
        ASSERT_TRUE(keyer.waitFor([&, &messages = messages] { return keyer.controlMessages().size() >= messages.size(); }));
        rawQuiet();
        EXPECT_EQ(keyer.controlMessages(), messages);
    }
}

TEST_F(RouterTest, WritesDuringTheModeWaitFollowTheModeCommand) {
    start(18);
    auto logbook = peer(w->IPCTalvor);
    logbook->send("InitPhone,");
    logbook->send("SendToTrx,A");
    logbook->send("PTT,1");
    ASSERT_TRUE(keyer.waitFor([&] { return keyer.items().size() >= 5; }));
    rawQuiet();
    using C = FakeKeyer::Channel;
    EXPECT_EQ(keyer.items(), (QList<FakeKeyer::Item>{{C::Control, 0x0A, false},
                                                     {C::Control, 0x01, true},
                                                     {C::Control, 0x8A, false},
                                                     {C::Radio, 'A', false},
                                                     {C::Status, 0x04, true}}));
}

TEST_F(RouterTest, RttyCodeGoesOutInFrameFour) {
    const std::tuple<int, QByteArray, const char*> cases[] = {
        {18, QByteArray("SendRTTY,\x1F"), "00 80 80 80 40 80 80 80 40 80 80 80 48 80 80 9F"},
        {21, QByteArray("SendRTTY,\x1B\x05"), "00 80 80 80 40 80 80 80 40 80 80 80 48 80 80 9B"},
        {16, QByteArray("SendRTTY,\x00", 10), "00 80 80 80 40 80 80 80 40 80 80 80 48 80 80 80"},
        {18, QByteArray("SendRTTY,"), ""},
        {19, QByteArray("SendRTTY,\x1F"), ""},
        {20, QByteArray("SendRTTY,\x1F"), ""},
    };
    for (const auto& [type, command, bytes] : cases) {
        SCOPED_TRACE(type);
        restart();
        start(type);
        auto logbook = peer(w->IPCTalvor);
        logbook->send(command);
        const QByteArray want = hex(bytes);
        if (!want.isEmpty()) rawAfter(want.size());
        EXPECT_EQ(rawQuiet(40).toHex(' '), want.toHex(' '));
    }
}
