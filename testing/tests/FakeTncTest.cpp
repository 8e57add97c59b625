// The TNC stand-in against a real serial port client: commands and data lines by channel, the
// line speed the client set, and writes split into reads of their own.
#include "testing/FakeTnc.h"
#include "testing/WindowDriver.h"

#include <QSerialPort>

#include <gtest/gtest.h>

TEST(FakeTnc, TakesCommandsAndLinesByChannelAndReportsTheSpeed) {
    FakeTnc tnc;
    ASSERT_TRUE(tnc.isOpen());
    QSerialPort port(tnc.slavePath());
    port.setBaudRate(7200); // a rate of no termios constant
    ASSERT_TRUE(port.open(QIODevice::ReadWrite));
    EXPECT_EQ(tnc.lineSpeed(), 7200);
    port.write("\x1bI DL1ABC\r\x1bS 3\rC DB0XYZ\r\r");
    ASSERT_TRUE(tnc.waitForItems(4));
    EXPECT_EQ(tnc.items(), (QList<FakeTnc::Item>{{true, 0, "I DL1ABC"}, {true, 0, "S 3"}, {false, 3, "C DB0XYZ"},
                                                 {false, 3, ""}}));
    EXPECT_EQ(tnc.commands(), (QList<QByteArray>{"I DL1ABC", "S 3"}));

    QList<QByteArray> reads;
    QObject::connect(&port, &QSerialPort::readyRead, [&] { reads << port.readAll(); });
    ASSERT_TRUE(tnc.sendSplit("DX de K1TTT:   14025.0  JA1XYZ\r", {5, 6, 20}));
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return reads.size() >= 4; }));
    EXPECT_EQ(reads, (QList<QByteArray>{"DX de", " ", "K1TTT:   14025", ".0  JA1XYZ\r"}));
}
