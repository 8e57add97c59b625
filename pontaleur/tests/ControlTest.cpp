// The keyer's control channel at the pty: the version reply, the radio port set-up, display
// texts, the FSK polarity and the link check.
#include "pontaleur/tests/RouterTestSupport.h"

#include "pontaleur/KeyerBlock.h"

namespace {

void writeBlock(const QString& file, const QList<std::pair<int, int>>& values) {
    plist p(Paths::preferencesFile(file));
    for (const auto& [i, v] : values)
        p.root->SetInteger(QStringLiteral("X_%1").arg(i), v);
    p.Save();
}

} // namespace

TEST_F(RouterTest, VersionReplyOfAMicroKeyerGivesTheLinesTheGreetingAndItsSettingsBlock) {
    // Values outside a byte are clamped as the block is read.
    writeBlock("microKeyerTwo.plist", {{0, 0x12}, {1, 0x05}, {7, 300}, {8, -4}, {55, 9}});
    writeBlock("digiKeyerTwo.plist", {{0, 0x33}});
    keyer.hardware = 3;
    keyer.firmwareMajor = 1;
    keyer.firmwareMinor = 10;
    keyer.winKeyVersion = 23;
    start(18, false);
    EXPECT_TRUE(log().contains("Type detected: 18\nHardware version: 3\nFirmware version: 1.10\n"
                               "WinKey version: 23 (WK2)\n\n"))
        << log().toStdString();
    ASSERT_TRUE(keyer.waitForMessages(3));
    EXPECT_EQ(keyer.controlMessages(), (QList<QByteArray>{hex("05 85"), displayMessage(0, "Pontaleur"),
                                                          displayMessage(1, "connected")}));
    pontaleur::KeyerBlock want{};
    want[0] = 0x12, want[1] = 0x05, want[7] = 255, want[8] = 0, want[55] = 9;
    EXPECT_EQ(w->Xinit, want);
}

TEST_F(RouterTest, VersionReplyOfOtherTypes) {
    writeBlock("digiKeyerTwo.plist", {{0, 0x33}, {1, 0x44}});
    struct Case {
        int type;
        int winKey;
        const char* wk;
        int xinit0; // Xinit(0) afterwards; it starts at 7
    };
    for (const Case c : {Case{22, 19, " (WK1)", 0x33}, Case{17, 20, " (WK2)", 7}, Case{18, 0, " (WK1)", 0}}) {
        SCOPED_TRACE(c.type);
        restart();
        w->Xinit[0] = 7;
        keyer.clear();
        keyer.winKeyVersion = c.winKey;
        start(c.type, false);
        EXPECT_TRUE(log().contains(QStringLiteral("WinKey version: %1%2\n\n").arg(c.winKey).arg(c.wk)));
        EXPECT_EQ(w->Xinit[0], c.xinit0);
        // Only a microKeyer II is greeted on its display.
        rawQuiet();
        QByteArrayList got;
        for (const QByteArray& m : keyer.controlMessages())
            got << m.toHex(' ');
        EXPECT_EQ(keyer.controlMessages().size(), c.type == 18 ? 3 : 1) << got.join('|').toStdString();
    }
}

namespace {

struct PortCase {
    int type;
    const char* argument;
    const char* message; // the control message, "" none
};

const PortCase kPortCases[] = {
    {18, "8,3,0,0,0", "01 80 04 60 FE 00 00 81"},  // 9600 8N1
    {18, "13,3,2,2,1", "01 C0 00 75 FE 00 00 81"}, // 57600 8E2, CTS
    {16, "0,0,1,1,0", "01 00 90 0A FE 00 00 81"},  // 300 5O1.5
    {20, "4,2,0,0,0", "01 00 12 40 FE 00 00 81"},  // 2400 7N1
    {22, "8,3", "01 80 04 60 FE 00 00 81"},        // missing fields are 0
    {18, "8,3,0,0,0,99", "01 80 04 60 FE 00 00 81"},
    {18, "x,3,0,0,0", "01 00 90 60 FE 00 00 81"}, // not a number: 0
    {18, " 8 , 3 ,0,0,0", "01 80 04 60 FE 00 00 81"},
    {0, "8,3,0,0,0", ""},
    {21, "8,3,0,0,0", ""},
    {18, "14,3,0,0,0", ""}, // outside the keyer's tables
    {18, "-1,3,0,0,0", ""},
    {18, "8,4,0,0,0", ""},
    {18, "8,3,3,0,0", ""},
    {18, "8,3,0,3,0", ""},
    {18, "8,3,0,0,2", ""},
};

} // namespace

TEST_F(RouterTest, RadioPortSetUpFromTheLogbooksNumbers) {
    for (const PortCase& c : kPortCases) {
        SCOPED_TRACE(c.argument);
        PeerEnd* logbook = &routerOfType(c.type, &pontaleur::WinMain::IPCTalvor);
        w->EditIn->clear();
        logbook->send(QByteArray("InitTRXPort,") + c.argument);
        if (*c.message) {
            ASSERT_TRUE(keyer.waitForMessages(1));
            EXPECT_EQ(keyer.controlMessages().front().toHex(' '), hex(c.message).toHex(' '));
            // The keyer's answer.
            ASSERT_TRUE(QTest::qWaitFor([&] { return log() == "TRX Port Init ok\n"; }, 2000))
                << log().toStdString();
            // Types 17 and 18 also show it on the display.
            if (c.type == 18) {
                ASSERT_TRUE(keyer.waitForMessages(2));
            }
        } else {
            EXPECT_EQ(rawQuiet(60).toHex(' '), QByteArray());
            const bool inTables = QByteArray(c.argument).startsWith("8,3,0,0,0");
            EXPECT_EQ(log().count("TRX Port Init refused"), !inTables && c.type == 18 ? 1 : 0)
                << log().toStdString();
        }
    }
}

TEST_F(RouterTest, SetUpAnswersAreShownOnTheDisplayOfTypes17And18) {
    for (int type : {17, 18, 22}) {
        SCOPED_TRACE(type);
        restart();
        start(type);
        keyer.sendControl(hex("03 83"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return log().endsWith("FSK Port Init ok\n"); }, 2000));
        const QList<QByteArray> want =
            type == 22 ? QList<QByteArray>{} : QList<QByteArray>{displayMessage(1, "FSK Port Init ok")};
        rawQuiet();
        EXPECT_EQ(keyer.controlMessages(), want);
    }
}

TEST_F(RouterTest, FskPolaritySetsTheInvertBitAndSendsTheFirstTwoBlockBytes) {
    struct Case {
        int type;
        QList<QByteArray> messages;
    };
    const Case cases[] = {
        {18,
         {displayMessage(1, "RTTY is invers"), hex("09 12 85 89"), displayMessage(1, "RTTY is normal"),
          hex("09 12 05 89"), displayMessage(1, "RTTY is invers"), hex("09 12 85 89")}},
        {22, {hex("09 12 85 89"), hex("09 12 05 89"), hex("09 12 85 89")}},
        {17, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        restart();
        start(c.type);
        w->Xinit[0] = 0x12;
        w->Xinit[1] = 0x05;
        auto logbook = peer(w->IPCTalvor);
        logbook->send("FskReverse,1");
        logbook->send("FskReverse,0");
        logbook->send("FskReverse,"); // anything but "0" inverts
        if (!c.messages.isEmpty()) {
            ASSERT_TRUE(keyer.waitForMessages(int(c.messages.size())));
        }
        rawQuiet();
        EXPECT_EQ(keyer.controlMessages(), c.messages);
        EXPECT_EQ(w->Xinit[1], c.type == 17 ? 0x05 : 0x85);
    }
}

TEST_F(RouterTest, DisplayTextsAreCutAndFilledToSixteenCharacters) {
    start(18);
    w->DisplayTextEvent(1, "connected", 255);
    w->DisplayTextEvent(0, "twenty characters...", 255);
    w->DisplayTextEvent(1, "", 300);
    ASSERT_TRUE(keyer.waitForMessages(3));
    EXPECT_EQ(keyer.controlMessages()[0].toHex(' '),
              hex("2B 01 63 6F 6E 6E 65 63 74 65 64 20 20 20 20 20 20 20 00 00 FF AB").toHex(' '));
    EXPECT_EQ(keyer.controlMessages()[1], displayMessage(0, "twenty character"));
    EXPECT_EQ(keyer.controlMessages()[2], displayMessage(1, "", 255));
    w->ProductType = 22;
    w->DisplayTextEvent(1, "connected", 255);
    EXPECT_EQ(rawQuiet().size(), 3 * 22 * 8);
}

TEST_F(RouterTest, SilentKeyerTurnsTheLampRedAndItsNextAnswerGreen) {
    start(18);
    w->KeepAlivePeriodMs = 200;
    w->TimerMicroHam->start(20);
    const auto colour = [&] { return w->StaticMicroKeyer->textColour(); };
    // The port has just opened: the first check shows green, and the keyer answers each one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return colour() == QColor(0, 170, 0); }, 2000));
    ASSERT_TRUE(keyer.waitFor([&] { return keyer.controlMessages().count(hex("7E FE")) >= 3; }));
    EXPECT_EQ(colour(), QColor(0, 170, 0));
    keyer.silent = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return colour() == QColor(255, 0, 0); }, 2000));
    const qsizetype sent = keyer.controlMessages().count(hex("7E FE"));
    // It goes on asking, and stays red.
    ASSERT_TRUE(keyer.waitFor([&] { return keyer.controlMessages().count(hex("7E FE")) >= sent + 2; }));
    EXPECT_EQ(colour(), QColor(255, 0, 0));
    keyer.silent = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return colour() == QColor(0, 170, 0); }, 2000));
    EXPECT_EQ(w->TimerMicroHam->interval(), 200);
}
