// The keyer simulator against a real serial port: what it decodes from a program's frames, what it
// answers, and its WinKey.
#include "testing/FakeKeyer.h"
#include "testing/FakeRadio.h"

#include <QSerialPort>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

class FakeKeyerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(keyer.isOpen());
        port.setPortName(keyer.slavePath());
        port.setBaudRate(230400);
        ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    }
    // What the keyer sent the program, once `count` bytes are there.
    QByteArray read(qsizetype count, int timeoutMs = 3000) {
        (void)QTest::qWaitFor(
            [&] {
                got += port.readAll();
                return got.size() >= count;
            },
            timeoutMs);
        return got;
    }
    void write(const char* bytes) {
        port.write(hex(bytes));
        port.flush();
    }

    FakeKeyer keyer;
    QSerialPort port;
    QByteArray got;
};

using C = FakeKeyer::Channel;

} // namespace

TEST_F(FakeKeyerTest, DecodesEachChannelInOrder) {
    keyer.keying = false;
    write("08 80 80 84"                                     // PTT on
          "00 80 80 80 64 C1 80 80"                         // radio 0xC1
          "00 80 80 80 48 80 80 BC"                         // control body 0x3C
          "00 80 80 80 40 80 80 80 49 80 80 E9"             // WinKey 0xE9
          "00 80 80 80 40 80 80 80 40 80 80 80 48 80 80 9F" // FSK 31
          "C1");                                            // a data byte without a frame
    ASSERT_TRUE(keyer.waitFor([&] { return keyer.items().size() == 5; }));
    EXPECT_EQ(keyer.items(), (QList<FakeKeyer::Item>{{C::Status, 0x04, true},
                                                     {C::Radio, 0xC1, false},
                                                     {C::Control, 0x3C, true},
                                                     {C::WinKey, 0xE9, true},
                                                     {C::Fsk, 0x1F, true}}));
    EXPECT_TRUE(keyer.waitFor([&] { return keyer.discarded() == "\xC1"; }));
}

TEST_F(FakeKeyerTest, AnswersTheVersionRequestSetUpsAndKeepAlivesUnlessSilent) {
    keyer.type = 22;
    write("00 80 80 80 40 80 80 85 00 80 80 80 41 80 80 85"); // 05 85
    // 19 bytes, each a two-frame sequence: the opening byte, 17 body bytes, the closing byte.
    const QByteArray reply = read(19 * 8);
    ASSERT_EQ(reply.size(), 19 * 8);
    EXPECT_EQ(reply.left(8), hex("00 80 80 80 40 80 80 85"));
    EXPECT_EQ(reply.mid(3 * 8, 8), hex("00 80 80 80 48 80 80 96")); // byte 4: the type
    EXPECT_EQ(reply.right(8), hex("00 80 80 80 41 80 80 85"));
    got.clear();
    write("00 80 80 80 40 80 80 FE 00 80 80 80 41 80 80 FE"); // 7E FE
    EXPECT_EQ(read(16), hex("00 80 80 80 40 80 80 FE 00 80 80 80 41 80 80 FE"));
    got.clear();
    keyer.silent = true;
    write("00 80 80 80 40 80 80 FE 00 80 80 80 41 80 80 FE");
    ASSERT_TRUE(keyer.waitForMessages(3));
    EXPECT_EQ(read(1, 100), QByteArray());
    EXPECT_EQ(keyer.controlMessages(), (QList<QByteArray>{hex("05 85"), hex("7E FE"), hex("7E FE")}));
}

TEST_F(FakeKeyerTest, WinKeyKeysEchoesAndReportsItsBuffer) {
    keyer.winKeyBufferLimit = 3;
    keyer.keyIntervalMs = 5;
    QByteArray frames;
    for (char c : QByteArray("\x02\x14\x41\x42\x43", 5)) // speed 20, "ABC"
        frames += FakeKeyer::winKeyFrame(quint8(c));     // the same frame both ways
    port.write(frames);
    ASSERT_TRUE(keyer.waitFor([&] { return keyer.keyed() == "ABC"; }));
    EXPECT_EQ(keyer.speed, 0x14);
    // Full at three characters, each echoed, free again once keyed.
    const QByteArray want = FakeKeyer::winKeyFrame(0xC1) + FakeKeyer::winKeyFrame('A') +
                            FakeKeyer::winKeyFrame('B') + FakeKeyer::winKeyFrame('C') +
                            FakeKeyer::winKeyFrame(0xC0);
    EXPECT_EQ(read(want.size()).toHex(' '), want.toHex(' '));
}

TEST_F(FakeKeyerTest, PassesRadioBytesToARadioBehindIt) {
    std::unique_ptr<FakeRadio> radio = FakeRadio::create("kenwood");
    ASSERT_TRUE(keyer.attachRadio(*radio));
    QByteArray frames;
    for (char c : QByteArray("ID;"))
        frames += hex("00 80 80 80") + QByteArray(1, 0x60) + char(0x80 | c) + hex("80 80");
    port.write(frames);
    ASSERT_TRUE(radio->waitForFrames(1));
    EXPECT_EQ(radio->frames().front(), "ID;");
    QByteArray want;
    for (char c : QByteArray("ID019;"))
        want += FakeKeyer::radioFrame(quint8(c));
    EXPECT_EQ(read(want.size()), want);
}
