#pragma once

// The digital-mode window's arithmetic without a window: the mode of the form's mode text, the
// ITA2 encoder and the FSK sender's codes per character, the spans of the displays, the tone
// steps, the receive frequency, the waterfall colours and the spectrum's columns and lines.

#include <QColor>
#include <QList>
#include <QString>

#include <array>

namespace RTTYCalc {

enum class Mode { None, RTTY, PSK };
// RTTY when the text is "RTTY", PSK when it contains "PSK", letter case ignored.
Mode ModeOf(const QString& editMode);
// The modem word of the scripts for a mode text: "WIDERTTY", "BPSK", else the text unchanged.
QString ModeWord(const QString& editMode);

// ITA2 letters codes of A to Z at indexes 1 to 26 (0 unused).
extern const std::array<int, 27> kLetterCodes;
// The code of one character: letters case positive, figures case negative, 0 not sendable.
int Baudot(QChar ch);
// Whether the RTTY editor takes the (upper-cased) character.
bool CheckIfBaudot(const QString& ch);

// The end-of-transmission marker in the send queue.
inline constexpr char16_t kEndMarker = 1;
inline constexpr int kLTRS = 31, kFIGS = 27;

// What the FSK sender sends for one character taken off the queue, with the shift state it
// carries from character to character.
struct FskStep {
    QList<int> codes; // one router message each
    bool doubled = false;
    QString echo; // what the receive area shows (empty: nothing)
};
FskStep FskCodes(QChar ch, bool& erstesZeichen, bool& letters, const QString& lineEnd = QStringLiteral("\n"));

// The span of the displays and of the tone keys for a filter item.
struct Span {
    int lower = 500;
    int width = 2000;
    int binsPerColumn = 4;
    int upper() const { return lower + width; }
};
Span SpanOf(int filterIndex, int rttyTones);
inline constexpr double kBinHz = 2.692;

// The step of one arrow key: Ctrl (the original's Command) 150 Hz, else Alt (Option) 1 Hz, else 5.
double ToneStep(Qt::KeyboardModifiers modifiers);

struct Tones {
    double markRX = 0, spaceRX = 0, markTX = 0, spaceTX = 0, toneRX = 0, toneTX = 0;
    bool operator==(const Tones&) const = default;
};
// One arrow key (`up` the right arrow) on the tones of `mode`, kept inside `span`.
void AdjustTones(Tones& t, Mode mode, bool up, double step, const Span& span, bool txLock);

// The receive frequency label's text for the transceiver's kHz, the receive tone and side band;
// empty when there is none.
QString RxQrgText(double trxQrgKHz, Mode mode, double markRX, double toneRX, int rttyTones,
                  const QString& sideBand);

// The waterfall colour of each level for a dB range.
std::array<QRgb, 256> ColorsTable(int db);
// A level of the spectrum text: its character code, 0 outside the text, at most 255.
int LevelAt(const QString& spectrum, int characterNumber);
// The first character (counting from 1) of column 0 of the main display.
int FirstCharacter(const Span& span);
// A column's level in the waterfall (mean rounded) and its line's y in the spectrum (H 54).
int WaterfallLevel(const QString& spectrum, const Span& span, int column);
int SpectrumY(const QString& spectrum, const Span& span, int column, int height = 54);
// The first character of the zoom waterfall around `centreHz`.
int ZoomFirstCharacter(double centreHz);
// The x of a frequency on the 186-pixel display.
int ToneX(const Span& span, double hz);
// The clicked audio frequency, and the replay value of a click's height.
double ClickHz(const Span& span, int x);
double ReplayValue(int y, int height = 54);
// The transceiver's new kHz for a Ctrl-click (the original's Command), or 0 for no tuning.
double ClickTuneKHz(const Span& span, int x, double markRX, double trxQrgKHz, const QString& sideBand);

// Rounded to the nearest integer, halves away from zero.
inline long long RoundHalfAway(double v) {
    return v < 0 ? -static_cast<long long>(-v + 0.5) : static_cast<long long>(v + 0.5);
}

} // namespace RTTYCalc
