// The rules by which the keyer settings windows edit the settings block, as tables of cases.
#include "pontaleur/settings/KeyerSettingsBlock.h"

#include <gtest/gtest.h>

using namespace pontaleur;
namespace Block = pontaleur::KeyerSettingsBlock;

TEST(KeyerSettingsBlock, ConvertGivesEachLettersCodeInPlace) {
    const struct {
        int index, shift, code;
    } cases[] = {{0, 0, 2},    {1, 0, 1},    {2, 0, 3}, {3, 0, 0}, {0, 2, 8},
                 {2, 4, 0x30}, {1, 4, 0x10}, {4, 0, 0}, {-1, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Block::convert(c.index, c.shift), c.code) << c.index << " << " << c.shift;
}

TEST(KeyerSettingsBlock, RoutingWritesOnlyItsField) {
    const struct {
        int before, index, shift, after;
    } cases[] = {
        {0xC5, 2, 2, 0xCD}, // "C" in the TX field
        {0x83, 0, 0, 0x82}, // "A" in the RX field
        {0xFF, 1, 4, 0xDF}, // "B" in the TX-foot field
        {0xFF, 3, 0, 0xFC}, // "D" clears the field
        {0xFF, 3, 2, 0xF3}, {0xFF, 3, 4, 0xCF}, {0x00, 2, 4, 0x30}, {0xC0, 0, 2, 0xC8}, // the PTT bits stay
    };
    for (const auto& c : cases) {
        KeyerBlock X{};
        X[10] = c.before;
        X[9] = 0x5A;
        Block::Routing(X, 10, c.index, c.shift);
        EXPECT_EQ(X[10], c.after) << std::hex << c.before << " letter " << c.index << " shift " << c.shift;
        EXPECT_EQ(X[9], 0x5A);
        // Choosing the same letter again changes nothing.
        Block::Routing(X, 10, c.index, c.shift);
        EXPECT_EQ(X[10], c.after);
    }
}

TEST(KeyerSettingsBlock, BitRuleSetsAndClearsOneBit) {
    const struct {
        int before, mask;
        bool on;
        int after;
    } cases[] = {
        {0x08, 0x80, true, 0x88},  {0x88, 0x80, false, 0x08}, {0xFF, 0x01, false, 0xFE},
        {0xFF, 0x40, false, 0xBF}, {0xFF, 0x10, false, 0xEF}, {0x00, 0x04, true, 0x04},
        {0x04, 0x04, true, 0x04},  {0x00, 0x02, false, 0x00},
    };
    for (const auto& c : cases) {
        KeyerBlock X{};
        X[6] = c.before;
        Block::Bit(X, 6, c.mask, c.on);
        EXPECT_EQ(X[6], c.after) << std::hex << c.before << " mask " << c.mask;
    }
}

TEST(KeyerSettingsBlock, ValuesAndInvertedVolumesFillTheirByte) {
    KeyerBlock X{};
    Block::Value(X, 3, 255);
    Block::Value(X, 16, 17);
    Block::Inverted(X, 26, 25);
    Block::Inverted(X, 12, 0);
    Block::Inverted(X, 27, 10);
    EXPECT_EQ(X[3], 255);
    EXPECT_EQ(X[16], 17);
    EXPECT_EQ(X[26], 0);
    EXPECT_EQ(X[12], 25);
    EXPECT_EQ(X[27], 15);
    // A value never leaves the byte.
    Block::Value(X, 3, 300);
    EXPECT_EQ(X[3], 255);
    Block::Value(X, 3, -1);
    EXPECT_EQ(X[3], 0);
}

TEST(KeyerSettingsBlock, EventBytesFromBothLists) {
    struct Case {
        const char* what;
        std::vector<int> upper, lower;
        std::array<int, 8> bytes; // 17 to 24
    };
    std::vector<int> all(26);
    for (int r = 0; r < 26; ++r)
        all[std::size_t(r)] = r;
    const Case cases[] = {
        {"nothing", {}, {}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"recMsg upper", {0}, {}, {0x01, 0, 0, 0, 0, 0, 0, 0}},
        {"presetChange lower", {}, {25}, {0, 0, 0, 0x02, 0, 0, 0, 0x02}},
        {"snChange lower", {}, {16}, {0, 0, 0x01, 0, 0, 0, 0x01, 0}},
        {"subRxFreqChange upper", {24}, {}, {0, 0, 0, 0x01, 0, 0, 0, 0}},
        {"all lower", {}, all, {0xFF, 0xFF, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0x03}},
        {"both lists count as lower", {3}, {3}, {0x08, 0, 0, 0, 0x08, 0, 0, 0}},
        {"modeChange lower", {}, {9}, {0, 0x02, 0, 0, 0, 0x02, 0, 0}},
    };
    for (const Case& c : cases) {
        Block::EventChecks upper{}, lower{};
        for (int r : c.upper)
            upper[std::size_t(r)] = true;
        for (int r : c.lower)
            lower[std::size_t(r)] = true;
        KeyerBlock X{};
        X.fill(0xAA);
        Block::EventBytes(X, upper, lower);
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ(X[std::size_t(17 + b)], c.bytes[std::size_t(b)]) << c.what << " byte " << 17 + b;
        EXPECT_EQ(X[16], 0xAA);
        EXPECT_EQ(X[25], 0xAA);
    }
}

TEST(KeyerSettingsBlock, WelcomeLineIsPaddedCutAndByteSafe) {
    const struct {
        QString text;
        QByteArray chars;
    } cases[] = {
        {"", QByteArray(16, ' ')},
        {"DL", "DL              "},
        {"Pontaleur keyer!!", "Pontaleur keyer!"},
        {QString::fromUtf8("K\u00e4\u20ac"), QByteArray("K\xe4?") + QByteArray(13, ' ')},
        {QString::fromUtf8("\U0001F600A"), QByteArray("?A") + QByteArray(14, ' ')},
    };
    for (const auto& c : cases) {
        const QByteArray body = Block::WelcomeLine(1, c.text);
        ASSERT_EQ(body.size(), 19) << c.text.toStdString();
        EXPECT_EQ(body[0], 1);
        EXPECT_EQ(body.mid(1, 16), c.chars) << c.text.toStdString();
        EXPECT_EQ(body.right(2), QByteArray(2, '\0'));
    }
}

TEST(KeyerSettingsBlock, ItemListsAndTimeLabels) {
    EXPECT_EQ(Block::SideToneItems(), (QStringList{"Off", "1350Hz", "675Hz", "450Hz", "338Hz"}));
    EXPECT_EQ(Block::BackgroundItems().size(), 19);
    EXPECT_EQ(Block::BackgroundItems()[17], "keyer mode");
    EXPECT_EQ(Block::EventNames().size(), 26);
    EXPECT_EQ(Block::EventNames()[9], "modeChange");
    EXPECT_EQ(Block::TimeLabel("PttDelay: ", 15), "PttDelay: 150ms");
    EXPECT_EQ(Block::TimeLabel("Dspl. time: ", 100), "Dspl. time: 1000ms");
    EXPECT_EQ(Block::TimeLabel("LnaPttTail,: ", 0), "LnaPttTail,: 0ms");
}
