// The digital-mode window's arithmetic by tables: ITA2 codes and the FSK sender's codes per text,
// the tone keys, the receive frequency, the waterfall colours, the spectrum's columns and lines,
// the tone marks and click tuning.
#include "logbook/operating/WinRTTY_Calc.h"

#include <gtest/gtest.h>

using namespace RTTYCalc;

// Baudot returns one signed number per character: positive for the letters row, negative for the
// figures row, with the five-bit code as its magnitude. E gives 1 and 3 gives -1, which is the
// same code on the line after a different shift.
TEST(WinRTTYTables, BaudotCodesTheLettersFiguresAndNothingElse) {
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int letterCodes[] = {3,  25, 14, 9,  1,  13, 26, 20, 6,  11, 15, 18, 28,
                               12, 24, 22, 23, 10, 5,  16, 7,  30, 19, 29, 21, 17};
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(Baudot(letters.at(i)), letterCodes[i]) << letters.at(i).toLatin1();
        EXPECT_EQ(Baudot(letters.at(i).toLower()), letterCodes[i]);
    }
    const QString figures = "0123456789$',!:(+)#?&./=";
    const int figureCodes[] = {-22, -23, -19, -1,  -10, -16, -21, -7,  -6,  -24, -9,  -5,
                               -12, -13, -14, -15, -17, -18, -20, -25, -26, -28, -29, -30};
    for (int i = 0; i < figures.size(); ++i)
        EXPECT_EQ(Baudot(figures.at(i)), figureCodes[i]) << figures.at(i).toLatin1();
    EXPECT_EQ(Baudot(' '), 4);
    EXPECT_EQ(Baudot(QChar(13)), 2);
    // A line feed shares the Return's code 2, and character 31 is passed through as a code as
    // well, yet CheckIfBaudot refuses both further down. The two functions do not accept the same
    // set.
    EXPECT_EQ(Baudot(QChar(10)), 2);
    EXPECT_EQ(Baudot(QChar(31)), 31);
    // 0 is the answer for a character without a code. None of the characters above yields it, so
    // it cannot be mistaken for a code.
    for (QChar c : QString::fromUtf8("-;\"@%*\u00c4\u00e9"))
        EXPECT_EQ(Baudot(c), 0) << int(c.unicode());

    // The editor's set: letters, digits, space, carriage return and the figures punctuation.
    for (const QString& c : QStringList{"A", "z", "7", " ", "\r", "?", "="})
        EXPECT_TRUE(CheckIfBaudot(c.toUpper())) << c.toStdString();
    // Refused are characters without a code, two control characters that do have one, and strings
    // that are not exactly one character long, the empty one included.
    for (const QString& c :
         QStringList{"\n", "-", ";", QString::fromUtf8("\u00c4"), "AB", "", QString(QChar(31))})
        EXPECT_FALSE(CheckIfBaudot(c)) << c.toStdString();
}

// FskCodes takes one character at a time and keeps the shift state between calls, so the codes of
// a character depend on those before it. In "73 de" the 7 brings FIGS and its code (27, 7), the 3
// follows bare as 1, the space goes back to letters first (31, 4), the d gets LTRS once more (31,
// 9) and the e is a plain 1.
TEST(WinRTTYTables, TheFskSenderShiftsAfterSpacesAndCaseChanges) {
    struct Row {
        const char* name;
        QString text;
        // The state before the first character. With erstes set a shift goes out even where
        // letters is already true: "ry" starts in letters and still gets 31 ahead of 10 and 21.
        bool erstes, letters;
        QList<int> codes;
        QString echo;
    };
    const Row rows[] = {
        {"73 de", "73 de", true, false, {27, 7, 1, 31, 4, 31, 9, 1}, "73 de"},
        {"A1", "A1", true, false, {31, 3, 27, 23}, "A1"},
        {"ry", "ry", true, true, {31, 10, 21}, "ry"},
        {"TU 73", "TU 73", true, false, {31, 16, 7, 4, 27, 7, 1}, "TU 73"},
        {"12 34 in letters", "12 34", false, true, {27, 23, 19, 31, 4, 27, 1, 10}, "12 34"},
        {"Return in figures", "\r", false, false, {2, 8, 31, 2}, "\n\r"},
        {"Return after a space", " \r", false, true, {4, 2, 8, 31, 2}, " \n\r"},
        {"hyphen and at sign", "-@", false, true, {}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Copies, because the rows are const and the calls update both flags. They live outside
        // the character loop so that the shift carries over to the next character.
        bool erstes = r.erstes, letters = r.letters;
        QList<int> codes;
        QString echo;
        for (QChar c : r.text) {
            const FskStep s = FskCodes(c, erstes, letters);
            // A character without a code adds nothing here or to the echo, so "-@" must end with
            // both empty.
            codes += s.codes;
            echo += s.echo;
            // A tick that sent a shift or a line end is followed by the doubled period.
            EXPECT_EQ(s.doubled, s.codes.size() > 1);
        }
        EXPECT_EQ(codes, r.codes);
        EXPECT_EQ(echo, r.echo);
    }
}

// Mark and space move together and keep their distance at the edges. From 1275/1445 with a top of
// 1500, Ctrl asks for 1425/1595; the space is held at 1500 and the mark lands 170 Hz below it at
// 1330. At the bottom, 560/730 less 150 would be 410/580 and becomes 500/670.
TEST(WinRTTYTables, ArrowKeysStepTheTonesInsideTheFilter) {
    struct Row {
        const char* name;
        Mode mode;
        int filter, rttyTones;
        Tones before;
        bool up;
        Qt::KeyboardModifiers mods;
        // With the lock set, the receive pair moves alone: 1275/1445 is received at 1280/1450
        // after one step, while the transmit pair stays.
        bool lock;
        Tones after;
    };
    // The helpers zero the tones of the other mode. Whole Tones values are compared, so a step
    // that touched the wrong mode's fields fails the row.
    const auto rtty = [](double m, double s, double mt, double st) { return Tones{m, s, mt, st, 0, 0}; };
    const auto psk = [](double rx, double tx) { return Tones{0, 0, 0, 0, rx, tx}; };
    const Row rows[] = {
        {"5 Hz", Mode::RTTY, 0, 1, rtty(2125, 2295, 2125, 2295), true, Qt::NoModifier, false,
         rtty(2130, 2300, 2130, 2300)},
        {"Alt 1 Hz", Mode::RTTY, 0, 1, rtty(2125, 2295, 2125, 2295), true, Qt::AltModifier, false,
         rtty(2126, 2296, 2126, 2296)},
        {"Ctrl 150 Hz", Mode::RTTY, 0, 1, rtty(2125, 2295, 2125, 2295), true, Qt::ControlModifier, false,
         rtty(2275, 2445, 2275, 2445)},
        {"Ctrl wins", Mode::RTTY, 0, 1, rtty(2125, 2295, 2125, 2295), true,
         Qt::ControlModifier | Qt::AltModifier, false, rtty(2275, 2445, 2275, 2445)},
        {"above the top", Mode::RTTY, 1, 0, rtty(1275, 1445, 1275, 1445), true, Qt::ControlModifier, false,
         rtty(1330, 1500, 1330, 1500)},
        {"below the bottom", Mode::RTTY, 0, 0, rtty(560, 730, 560, 730), false, Qt::ControlModifier, false,
         rtty(500, 670, 500, 670)},
        {"another shift kept", Mode::RTTY, 0, 0, rtty(1000, 1200, 1000, 1200), true, Qt::NoModifier, false,
         rtty(1005, 1205, 1005, 1205)},
        {"locked", Mode::RTTY, 0, 0, rtty(1275, 1445, 1275, 1445), true, Qt::NoModifier, true,
         rtty(1280, 1450, 1275, 1445)},
        {"PSK at the top", Mode::PSK, 2, 0, psk(1995, 1995), true, Qt::NoModifier, false, psk(2000, 2000)},
        {"PSK stays at the top", Mode::PSK, 2, 0, psk(2000, 2000), true, Qt::NoModifier, false,
         psk(2000, 2000)},
        {"PSK below is not pulled up", Mode::PSK, 2, 0, psk(900, 900), true, Qt::NoModifier, false,
         psk(905, 905)},
        {"PSK FSK span high", Mode::PSK, 4, 1, psk(2460, 2460), true, Qt::NoModifier, true, psk(2460, 2460)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Tones t = r.before;
        AdjustTones(t, r.mode, r.up, ToneStep(r.mods), SpanOf(r.filter, r.rttyTones), r.lock);
        EXPECT_EQ(t, r.after) << t.markRX << " " << t.spaceRX << " " << t.toneRX;
    }
}

// In RTTY the dial reading belongs to a reference mark, 2125 Hz for the high tones and 1275 Hz for
// the low ones, and the label adds the distance from it. A mark of 2175 is 50 Hz above, so USB
// shows 14080.05; on LSB the sign turns and 1325 shows 14079.95. PSK counts from 0 Hz, so a 1000
// Hz tone moves the label by a full kHz.
TEST(WinRTTYTables, TheReceiveFrequencyFollowsTheSideBand) {
    struct Row {
        double qrg;
        Mode mode;
        double mark, tone;
        int rttyTones;
        const char* sideBand;
        const char* label;
    };
    const Row rows[] = {
        {14080, Mode::RTTY, 2125, 0, 1, "USB", "14080.00"},
        {14080, Mode::RTTY, 2175, 0, 1, "USB", "14080.05"},
        {14080, Mode::RTTY, 1275, 0, 0, "LSB", "14080.00"},
        {14080, Mode::RTTY, 1325, 0, 0, "LSB", "14079.95"},
        {14070, Mode::PSK, 0, 1000, 0, "USBC", "14071.00"},
        {14070, Mode::PSK, 0, 1000, 0, "LSBC", "14069.00"},
        {0, Mode::RTTY, 2125, 0, 1, "USB", ""},
        {14080, Mode::RTTY, 2125, 0, 1, "", ""},
        {1000, Mode::PSK, 0, 0, 0, "USBC", ""},
        {14080, Mode::None, 2125, 1000, 1, "USBC", "14080.00"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(RxQrgText(r.qrg, r.mode, r.mark, r.tone, r.rttyTones, r.sideBand), r.label)
            << r.qrg << " " << r.sideBand;
}

TEST(WinRTTYTables, TheWaterfallColoursRampToOrange) {
    for (int db : {40, 50, 60, 70, 80, 90}) {
        const auto table = ColorsTable(db);
        EXPECT_EQ(table[0], qRgb(0, 0, 76)) << db;
        for (QRgb c : table)
            EXPECT_NE(c, qRgb(255, 0, 0));
    }
    // At 60 dB the ramp ends at level 80. Level 79 must still differ from the orange, which pins
    // the end to a single entry.
    const auto sixty = ColorsTable(60);
    for (int l = 80; l < 256; ++l)
        EXPECT_EQ(sixty[std::size_t(l)], qRgb(225, 69, 0)) << l;
    EXPECT_NE(sixty[79], qRgb(225, 69, 0));
}

TEST(WinRTTYTables, TheDisplaysReadTheirCharactersAndDrawTheirLines) {
    // Character k's code is its level; the characters of each column, from the span's start.
    QString spectrum(1024, QChar(0));
    // Positions count from 1, and neighbouring codes differ by one, so a column read one character
    // off gives another mean. Column 185 of the wide span starts at 186 + 4 * 185 = 926, whose
    // code is 126; 126 to 129 average 127.5 and round up to 128.
    for (int k = 1; k <= 1024; ++k)
        spectrum[k - 1] = QChar(k % 200);
    struct Span_ {
        int filter, tones, first;
    };
    for (const Span_ s :
         {Span_{0, 0, 186}, Span_{2, 0, 371}, Span_{3, 0, 557}, Span_{4, 0, 412}, Span_{4, 1, 728}})
        EXPECT_EQ(FirstCharacter(SpanOf(s.filter, s.tones)), s.first) << s.filter;
    EXPECT_EQ(WaterfallLevel(spectrum, SpanOf(0, 0), 0), 188);   // 186..189, mean 187.5
    EXPECT_EQ(WaterfallLevel(spectrum, SpanOf(0, 0), 185), 128); // 926..929, mean 127.5
    // The zoom: 90 characters around the centre.
    EXPECT_EQ(ZoomFirstCharacter(1000), 327);
    EXPECT_EQ(ZoomFirstCharacter(1360), 460);
    EXPECT_EQ(ZoomFirstCharacter(2210), 776);
    // The spectrum line: code 0 below the picture, 100 at 12, 255 above it.
    for (const auto& [code, y] : {std::pair{0, 58}, {100, 12}, {255, -15}}) {
        const QString flat(1024, QChar(code));
        // The result is not clamped to the picture: a caller does get 58 and -15.
        EXPECT_EQ(SpectrumY(flat, SpanOf(0, 0), 10), y) << code;
    }
    // Levels above 255 are 255; characters beyond the text read 0.
    EXPECT_EQ(LevelAt(QString(4, QChar(700)), 2), 255);
    EXPECT_EQ(LevelAt(QString(4, QChar(7)), 5), 0);
    // Position 0 lies before the first character and reads 0, just like one past the end.
    EXPECT_EQ(LevelAt(QString(4, QChar(7)), 0), 0);
}

// Pixels are cut off, not rounded: in the wide span 1445 Hz falls at 945 * 186 / 2000 = 87.9 and
// gives 87. The narrow span spreads the same 170 Hz between mark and space over 63 pixels instead
// of 15.
TEST(WinRTTYTables, ToneMarksAndClicksMapFrequenciesToPixels) {
    EXPECT_EQ(ToneX(SpanOf(0, 0), 1275), 72);
    EXPECT_EQ(ToneX(SpanOf(0, 0), 1445), 87);
    EXPECT_EQ(ToneX(SpanOf(4, 0), 1275), 61);
    EXPECT_EQ(ToneX(SpanOf(4, 0), 1445), 124);
    EXPECT_EQ(ToneX(SpanOf(0, 0), 1000), 46);
    EXPECT_DOUBLE_EQ(ClickHz(SpanOf(0, 0), 93), 1500);
    EXPECT_DOUBLE_EQ(ReplayValue(0), 20);
    EXPECT_DOUBLE_EQ(ReplayValue(27), 10);
    struct Row {
        const char* sideBand;
        double kHz;
    };
    // Pixel 93 is 1500 Hz, 225 Hz above the mark of 1275, so the dial goes up by 0.225 kHz on the
    // upper side band and down by as much on the lower. A side band that is neither gives 0,
    // meaning no frequency to tune to.
    for (const Row r : {Row{"USB", 14080.225}, Row{"USBC", 14080.225}, Row{"LSB", 14079.775},
                        Row{"LSBC", 14079.775}, Row{"", 0}, Row{"FM", 0}})
        EXPECT_NEAR(ClickTuneKHz(SpanOf(0, 0), 93, 1275, 14080.0, r.sideBand), r.kHz, 1e-9) << r.sideBand;
}

// ModeOf ignores case and compares whole words, so "RTTYM" is no RTTY. ModeWord folds the PSK
// variant into one word and hands back a mode it does not translate, such as "USB", unchanged.
TEST(WinRTTYTables, ModesAndModemWords) {
    EXPECT_EQ(ModeOf("rtty"), Mode::RTTY);
    EXPECT_EQ(ModeOf("BPSK63"), Mode::PSK);
    EXPECT_EQ(ModeOf("PSK31"), Mode::PSK);
    EXPECT_EQ(ModeOf("CW"), Mode::None);
    EXPECT_EQ(ModeOf("RTTYM"), Mode::None);
    EXPECT_EQ(ModeWord("RTTY"), "WIDERTTY");
    EXPECT_EQ(ModeWord("QPSK63"), "BPSK");
    EXPECT_EQ(ModeWord("USB"), "USB");
}
