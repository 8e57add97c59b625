#pragma once

// Taking a spot into the QSO form and tuning the active transceiver to it: shared by the spot
// lists, the spot text view and the band maps, so every place that picks a spot does the same.

#include "logbook/cluster/SpotRows.h"

#include <QString>

namespace SpotTuning {

// "Phone" reads as "SSB", "Digi" as "RTTY"; every other mode word stays as it is.
QString MapModeWord(const QString& modeWord);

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

// A picked list row (its columns "QRG", "Mode", "DX Call" and "IOTA", read once): the form is
// filled while the main window is shown, and the transceiver tuned in any case.
void PickSpot(const SpotRow& row);

} // namespace SpotTuning
