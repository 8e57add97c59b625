#include "testing/PtyPair.h"
#include "testing/FakeRadio.h"
#include "testing/FakeRadioFamilies.h"

#include <QSerialPort>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The program's side: the slave path opened the way the CAT code opens a port.
bool openPort(QSerialPort& port, const QString& path) {
    port.setPortName(path);
    port.setBaudRate(QSerialPort::Baud9600);
    return port.open(QIODevice::ReadWrite);
}

QByteArray readFromPort(QSerialPort& port, qsizetype count, int timeoutMs = 5000) {
    QByteArray got;
    (void)QTest::qWaitFor(
        [&] {
            got += port.readAll();
            return got.size() >= count;
        },
        timeoutMs);
    return got;
}

QByteArray allBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

} // namespace

TEST(PtyPair, EveryByteValueCrossesBothWaysUnchanged) {
    PtyPair pty;
    ASSERT_TRUE(pty.isOpen()) << pty.errorString().toStdString();
    EXPECT_TRUE(pty.slavePath().startsWith("/dev/pts/"));
    QSerialPort port;
    ASSERT_TRUE(openPort(port, pty.slavePath())) << port.errorString().toStdString();

    // CR, LF, XON/XOFF, DEL and the high half: raw means no translation and no echo.
    const QByteArray bytes = allBytes() + "\r\n\r";
    port.write(bytes);
    ASSERT_TRUE(pty.waitForBytes(bytes.size()));
    EXPECT_EQ(pty.takeAll(), bytes);
    EXPECT_TRUE(pty.buffered().isEmpty());

    ASSERT_TRUE(pty.write(bytes));
    EXPECT_EQ(readFromPort(port, bytes.size()), bytes);
    // Nothing the master wrote came back to it.
    QTest::qWait(50);
    EXPECT_TRUE(pty.takeAll().isEmpty());
}

TEST(PtyPair, SplitWritesArriveAsSeparateTimedChunks) {
    PtyPair pty;
    QSerialPort port;
    ASSERT_TRUE(openPort(port, pty.slavePath()));
    port.write("FA");
    ASSERT_TRUE(port.waitForBytesWritten(1000) || port.bytesToWrite() == 0);
    ASSERT_TRUE(pty.waitForBytes(2));
    QTest::qWait(30);
    port.write("00014070000;");
    ASSERT_TRUE(pty.waitForContains(";"));
    ASSERT_GE(pty.chunks().size(), 2);
    EXPECT_EQ(pty.chunks().first().bytes, "FA");
    EXPECT_GE(pty.chunks().last().msecs - pty.chunks().first().msecs, 25);
    EXPECT_EQ(pty.take(5), "FA000");
    EXPECT_EQ(pty.takeAll(), "14070000;");
    // Waiting for bytes that never come ends at the timeout.
    EXPECT_FALSE(pty.waitForBytes(1, 100));
    EXPECT_TRUE(pty.take(1, 50).isEmpty());

    // The other way, split by the test: the program reads both pieces in order.
    pty.write("FA000");
    pty.write("14070000;");
    EXPECT_EQ(readFromPort(port, 14), "FA00014070000;");
}

TEST(PtyPair, TheProgramClosingAndReopeningThePortLosesNothingAfterwards) {
    PtyPair pty;
    {
        QSerialPort port;
        ASSERT_TRUE(openPort(port, pty.slavePath()));
        port.write("one");
        ASSERT_TRUE(pty.waitForBytes(3));
    }
    QSerialPort again;
    ASSERT_TRUE(openPort(again, pty.slavePath()));
    again.write("two");
    ASSERT_TRUE(pty.waitForBytes(6));
    EXPECT_EQ(pty.takeAll(), "onetwo");
}

// Each family answers its frequency read from its state, and takes a new frequency and mode.
TEST(FakeRadio, EveryFamilyAnswersItsFrequencyReadAndTakesANewFrequency) {
    struct Case {
        const char* family;
        QByteArray read;      // the frequency read command
        QByteArray reply;     // the answer at 14.070 MHz USB
        QByteArray set;       // sets 7.0305 MHz (or, for the keyer, 25 wpm)
        QByteArray setReply;  // what the set command is answered with
        QByteArray readAfter; // the answer to `read` afterwards
    };
    const Case cases[] = {
        {"icom", QByteArray::fromHex("fefe94e003fd"), QByteArray::fromHex("fefee094030000071400fd"),
         QByteArray::fromHex("fefe94e0050005030700fd"), QByteArray::fromHex("fefee094fbfd"),
         QByteArray::fromHex("fefee094030005030700fd")},
        {"yaesu",
         QByteArray::fromHex("0000000003"),
         QByteArray::fromHex("0140700001"),
         QByteArray::fromHex("0070305001"),
         {},
         QByteArray::fromHex("0070305001")},
        {"kenwood", "FA;", "FA00014070000;", "FA00007030500;", {}, "FA00007030500;"},
        {"elecraft", "FA;", "FA00014070000;", "FA00007030500;", {}, "FA00007030500;"},
        {"tentec", "?AF\r", "@AF14070000\r", "*AF7030500\r", {}, "@AF07030500\r"},
        {"winkeyer",
         QByteArray::fromHex("0002"),
         QByteArray::fromHex("17"),
         QByteArray::fromHex("0219"),
         {},
         QByteArray::fromHex("17")},
    };
    EXPECT_EQ(FakeRadio::families().size(), int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        auto radio = FakeRadio::create(c.family);
        ASSERT_TRUE(radio);
        ASSERT_TRUE(radio->isOpen());
        EXPECT_EQ(radio->family(), c.family);
        QSerialPort port;
        ASSERT_TRUE(openPort(port, radio->slavePath()));

        port.write(c.read);
        EXPECT_EQ(readFromPort(port, c.reply.size()), c.reply);
        port.write(c.set);
        ASSERT_TRUE(radio->waitForFrames(2));
        EXPECT_EQ(readFromPort(port, c.setReply.size(), 100), c.setReply);
        port.write(c.read);
        ASSERT_TRUE(radio->waitForFrames(3));
        EXPECT_EQ(readFromPort(port, c.readAfter.size()), c.readAfter);
        EXPECT_EQ(radio->frames(), (QList<QByteArray>{c.read, c.set, c.read}));
        if (radio->family() != "winkeyer") {
            EXPECT_EQ(radio->frequency, 7030500);
        }
    }
}

TEST(FakeRadio, FramesSplitAcrossWritesNoiseAndSilence) {
    FakeKenwood radio(FakeKenwood::Kenwood);
    QSerialPort port;
    ASSERT_TRUE(openPort(port, radio.slavePath()));
    // A command in three writes is one frame; the mode follows the set command.
    for (const char* piece : {"M", "D3", ";MD;"}) {
        port.write(piece);
        QTest::qWait(20);
    }
    EXPECT_EQ(readFromPort(port, 4), "MD3;");
    EXPECT_EQ(radio.mode, "CW");
    port.write("XX;");
    EXPECT_EQ(readFromPort(port, 2), "?;");

    // An Icom radio drops bytes before a preamble and ignores frames for another address.
    FakeIcom icom;
    QSerialPort civ;
    ASSERT_TRUE(openPort(civ, icom.slavePath()));
    icom.mode = "CW";
    civ.write(QByteArray::fromHex("0011fefe70e003fd"
                                  "fefe94e004fd"));
    EXPECT_EQ(readFromPort(civ, 8), QByteArray::fromHex("fefee09404"
                                                        "0301fd"));
    EXPECT_EQ(icom.discarded(), QByteArray::fromHex("0011"));
    EXPECT_EQ(icom.frames().size(), 2);

    // A silent radio still hears, and answers nothing.
    radio.silent = true;
    port.write("FA;");
    ASSERT_TRUE(radio.waitForFrames(4));
    QTest::qWait(50);
    EXPECT_TRUE(port.readAll().isEmpty());
}
