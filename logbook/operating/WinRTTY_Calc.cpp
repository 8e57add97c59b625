// WinRTTY_Calc: the digital-mode window's arithmetic (codes, spans, tones, frequencies, colours).
#include "logbook/operating/WinRTTY_Calc.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace RTTYCalc {

Mode ModeOf(const QString& editMode) {
    // The whole text must match here, so "RTTY-R" gives None, while the PSK test takes any text
    // that contains it, such as "BPSK31".
    if (editMode.compare(QLatin1String("RTTY"), Qt::CaseInsensitive) == 0) return Mode::RTTY;
    if (editMode.contains(QLatin1String("PSK"), Qt::CaseInsensitive)) return Mode::PSK;
    return Mode::None;
}

QString ModeWord(const QString& editMode) {
    switch (ModeOf(editMode)) {
    case Mode::RTTY:
        return QStringLiteral("WIDERTTY");
    case Mode::PSK:
        return QStringLiteral("BPSK");
    default:
        return editMode;
    }
}

const std::array<int, 27> kLetterCodes{0,  3,  25, 14, 9,  1, 13, 26, 20, 6,  11, 15, 18, 28,
                                       12, 24, 22, 23, 10, 5, 16, 7,  30, 19, 29, 21, 17};

// Letters and figures share the same five-bit codes, so the sign carries the shift: 'E' gives 1
// and '3' gives -1. A space counts as letters case, and CR and LF both give 2.
int Baudot(QChar ch) {
    const QChar c = ch.toUpper();
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return kLetterCodes[std::size_t(c.unicode() - 'A' + 1)];
    switch (c.unicode()) {
    case ' ':
        return 4;
    case 13:
    case 10:
        return 2;
    case 31:
        return 31;
    default:
        break;
    }
    struct Figure {
        char ch;
        int code;
    };
    static constexpr Figure kFigures[] = {
        {'0', 22}, {'1', 23}, {'2', 19}, {'3', 1},  {'4', 10}, {'5', 16}, {'6', 21}, {'7', 7},
        {'8', 6},  {'9', 24}, {'$', 9},  {'\'', 5}, {',', 12}, {'!', 13}, {':', 14}, {'(', 15},
        {'+', 17}, {')', 18}, {'#', 20}, {'?', 25}, {'&', 26}, {'.', 28}, {'/', 29}, {'=', 30},
    };
    for (const Figure& f : kFigures)
        if (c == QLatin1Char(f.ch)) return -f.code;
    return 0;
}

bool CheckIfBaudot(const QString& ch) {
    if (ch.size() != 1) return false;
    const QChar c = ch.at(0).toUpper();
    if (c == QLatin1Char(' ') || c.unicode() == 13) return true;
    if (c == QChar(31)) return false; // the idle code is the sender's, not the operator's
    // LF has a code in Baudot, so it needs its own exclusion here; CR was already accepted above.
    return Baudot(c) != 0 && c.unicode() != 10;
}

// Both shift flags are the caller's and must persist between calls. With letters true and
// erstesZeichen false, "59" gives 27, 16 for the '5' and only 24 for the '9'. A character without
// a code leaves the step empty and the flags untouched.
FskStep FskCodes(QChar ch, bool& erstesZeichen, bool& letters, const QString& lineEnd) {
    FskStep s;
    const int code = Baudot(ch);
    if (code == 2) {
        s.codes << 2 << 8;
        // A doubled step makes the sender wait 340 ms instead of 170 before its next character.
        s.doubled = true;
        s.echo = lineEnd;
    }
    if (code > 0) {
        if (erstesZeichen || !letters) {
            s.codes << kLTRS;
            s.doubled = true;
            erstesZeichen = false;
            letters = true;
        }
        s.codes << code;
        s.echo += ch;
    } else if (code < 0) {
        if (erstesZeichen || letters) {
            s.codes << kFIGS;
            s.doubled = true;
            erstesZeichen = false;
            letters = false;
        }
        s.codes << -code;
        s.echo += ch;
    }
    // After a space the next character gets its shift code again even if the case is unchanged, so
    // a receiver that missed a shift recovers at the next word.
    if (ch == QLatin1Char(' ')) erstesZeichen = true;
    return s;
}

// Width and binsPerColumn belong together: 186 columns of 4 bins at kBinHz cover about 2003 Hz, 2
// bins about 1001, 1 bin about 501. Changing one alone makes the drawn spectrum disagree with
// ToneX and ClickHz.
Span SpanOf(int filterIndex, int rttyTones) {
    switch (filterIndex) {
    case 1:
        return {500, 1000, 2};
    case 2:
        return {1000, 1000, 2};
    case 3:
        return {1500, 1000, 2};
    case 4:
        // The narrow span is centred between mark and space: 1110 + 250 = 1360, midway between
        // 1275 and 1445.
        return {rttyTones == 0 ? 1110 : 1960, 500, 1};
    default:
        return {500, 2000, 4};
    }
}

double ToneStep(Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) return 150;
    if (modifiers & Qt::AltModifier) return 1;
    return 5;
}

void AdjustTones(Tones& t, Mode mode, bool up, double step, const Span& span, bool txLock) {
    const double lower = span.lower, upper = span.upper();
    if (mode == Mode::RTTY) {
        const double d = up ? step : -step;
        t.markRX += d;
        t.spaceRX += d;
        // Clamping one tone resets the other too, which keeps the 170 Hz shift: from mark 502, a
        // step of 5 down ends at 500 and 670.
        if (t.markRX < lower) {
            t.markRX = lower;
            t.spaceRX = lower + 170;
        }
        if (t.spaceRX > upper) {
            t.spaceRX = upper;
            t.markRX = upper - 170;
        }
        // Copied after the clamping, so the transmit tones stay within the span as well; with the
        // lock on they keep their values.
        if (!txLock) {
            t.markTX = t.markRX;
            t.spaceTX = t.spaceRX;
        }
    } else if (mode == Mode::PSK) {
        t.toneRX = up ? std::min(t.toneRX + step, upper) : std::max(t.toneRX - step, lower);
        if (!txLock) t.toneTX = t.toneRX;
    }
}

QString RxQrgText(double trxQrgKHz, Mode mode, double markRX, double toneRX, int rttyTones,
                  const QString& sideBand) {
    const double tone = mode == Mode::RTTY ? markRX / 1000.0 : mode == Mode::PSK ? toneRX / 1000.0 : 0;
    // For LSB and USB only the offset from the nominal mark counts: 14080 kHz with mark 1375 and
    // tone set 0 gives 14079.90 on LSB and 14080.10 on USB.
    const double nominal = rttyTones == 0 ? 1.275 : 2.125;
    double rx = 0;
    if (sideBand == QLatin1String("LSB"))
        rx = trxQrgKHz - (tone - nominal);
    else if (sideBand == QLatin1String("USB"))
        rx = trxQrgKHz + (tone - nominal);
    else if (sideBand == QLatin1String("LSBC"))
        rx = trxQrgKHz - tone;
    else if (sideBand == QLatin1String("USBC"))
        rx = trxQrgKHz + tone;
    // An unmatched side band leaves rx at 0 and ends here too.
    if (rx <= 1000) return {};
    // Always a point and two decimals, whatever the user's number format.
    return QString::number(rx, 'f', 2);
}

std::array<QRgb, 256> ColorsTable(int db) {
    double e = 2.3;
    if (db >= 90)
        e = 0.8403361344537815;
    else if (db >= 80)
        e = 1.1;
    else if (db >= 70)
        e = 1.39;
    else if (db >= 60)
        e = 1.614;
    else if (db >= 50)
        e = 1.88;
    struct C {
        double r, g, b;
    };
    static constexpr C ramp[] = {{0, 0, 76}, {0, 25, 204}, {0, 127, 127}, {178, 178, 0}, {255, 0, 0}};
    std::array<QRgb, 256> table{};
    for (int l = 0; l < 256; ++l) {
        // e is both gain and exponent, so a smaller e lifts weak levels more strongly.
        double u = 2 * std::pow(l * e / 256.0, e);
        // The cap holds s at about 0.61 in the last segment, so the strongest colour is (225, 69,
        // 0), not pure red.
        u = std::min(u, 0.65);
        int seg = 3;
        double s = (u - 0.1) / 0.9;
        if (u < 0.01) {
            seg = 0;
            s = u / 0.01;
        } else if (u < 0.05) {
            seg = 1;
            s = (u - 0.01) / 0.04;
        } else if (u < 0.1) {
            seg = 2;
            s = (u - 0.05) / 0.05;
        }
        const C& a = ramp[seg];
        const C& b = ramp[seg + 1];
        auto mix = [s](double x, double y) { return int((1 - s) * x + s * y); };
        table[std::size_t(l)] = qRgb(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
    }
    return table;
}

int LevelAt(const QString& spectrum, int characterNumber) {
    if (characterNumber < 1 || characterNumber > spectrum.size()) return 0;
    return std::min<int>(spectrum.at(characterNumber - 1).unicode(), 255);
}

int FirstCharacter(const Span& span) {
    return int(RoundHalfAway(span.lower / kBinHz));
}

// With span 500 to 2500, column 0 averages characters 186 to 189 and column 1 starts at 190.
int WaterfallLevel(const QString& spectrum, const Span& span, int column) {
    const int first = FirstCharacter(span) + span.binsPerColumn * column;
    double sum = 0;
    for (int j = 0; j < span.binsPerColumn; ++j)
        sum += LevelAt(spectrum, first + j);
    return int(RoundHalfAway(sum / span.binsPerColumn));
}

// The result is not clamped to the height: level 100 throughout gives y 12, but level 0 gives 58,
// below a 54-pixel display.
int SpectrumY(const QString& spectrum, const Span& span, int column, int height) {
    const int first = FirstCharacter(span) + span.binsPerColumn * column;
    double sum = 0;
    for (int j = 0; j < span.binsPerColumn; ++j)
        sum += std::sqrt(double(LevelAt(spectrum, first + j))) * 14.14 * 0.25 - 4;
    const double v = 1.3 * sum / span.binsPerColumn;
    return int(height - 1 - v);
}

int ZoomFirstCharacter(double centreHz) {
    return int(RoundHalfAway((centreHz - 121) / kBinHz));
}

// Truncates to a whole pixel, so the way back through ClickHz is approximate: in the 500 to 2500
// span, 1510 Hz gives x 93, which reads back as 1500 Hz.
int ToneX(const Span& span, double hz) {
    return int((186.0 / span.width) * (hz - span.lower));
}

double ClickHz(const Span& span, int x) {
    return span.lower + double(x * span.width) / 186.0;
}

double ReplayValue(int y, int height) {
    return 20 - (y * 20.0) / height;
}

// Moves the dial so that the clicked signal lands on the receive mark. A click at 1500 Hz with
// mark 1375 and 14080 kHz gives 14079.875 on LSB and 14080.125 on USB. Only the first three
// letters count, so LSBC and USBC tune alike.
double ClickTuneKHz(const Span& span, int x, double markRX, double trxQrgKHz, const QString& sideBand) {
    const double d = (ClickHz(span, x) - markRX) / 1000.0;
    const QString sb = sideBand.left(3).toUpper();
    if (sb == QLatin1String("LSB")) return trxQrgKHz - d;
    if (sb == QLatin1String("USB")) return trxQrgKHz + d;
    return 0;
}

} // namespace RTTYCalc
