#pragma once

// Taking a spot into the QSO form and tuning the active transceiver to it: shared by the spot
// lists, the spot text view and the band maps, so every place that picks a spot does the same.

#include "logbook/cluster/SpotRows.h"
#include "logbook/cluster/SpotTextView.h"

#include <QString>

#include <functional>

namespace SpotTuning {

// "Phone" reads as "SSB", "Digi" as "RTTY"; every other mode word stays as it is (the text view's
// reading of a line maps its mode word the same way).
using SpotTextView::MapModeWord;

// The mode the transceiver is set to: "SSB" below 10000 kHz is "LSB", from there "USB".
QString RigMode(double kHz, const QString& modeWord);
// The number a frequency cell starts with (leading blanks skipped), 0 without one.
double LeadingNumber(const QString& text);
// The call of a list's call cell: trimmed, without the final "." that marks a LoTW user.
QString FormCall(const QString& cell);

// Copies the spot's call, frequency text, mode word and IOTA reference into the main window's
// QSO form and runs the call analysis there.
void FillFormFromSpot(const QString& call, const QString& qrgText, const QString& modeWord,
                      const QString& iota);

// Tunes the active transceiver to kHz with the mode word; a newer pick supersedes a tuning still
// waiting between its commands.
void TuneToSpot(double kHz, const QString& modeWord);
// The same, then `then` after the tuning's last pause (at once when nothing is tuned); a newer pick
// drops it with the steps still waiting.
void TuneToSpot(double kHz, const QString& modeWord, std::function<void()> then);

// A picked list row (its columns "QRG", "Mode", "DX Call" and "IOTA", read once): the form is
// filled while the main window is shown, and the transceiver tuned in any case.
void PickSpot(const SpotRow& row);

// A selection in the DX spot window's text view: `line` is the line of its first character,
// `selected` the selected text, starting at character `from` of the line (-1: not known). Unless a
// logged QSO is being edited, the selected text read as a number tunes the transceiver (above
// 100 kHz), then the form is filled from the line while the main window is shown; a selection that
// starts in the line's own frequency tunes to that frequency whole, whatever part of it is selected.
// False when it did nothing (the selection then stays).
bool PickTextLine(const QString& line, const QString& selected, qsizetype from = -1);

} // namespace SpotTuning
