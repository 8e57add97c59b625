#pragma once

// Taking a spot into the QSO form and tuning the active transceiver to it: shared by the spot
// lists, the spot text view and the band maps, so every place that picks a spot does the same.

#include <QString>

namespace SpotTuning {

// "Phone" reads as "SSB", "Digi" as "RTTY"; every other mode word stays as it is.
QString MapModeWord(const QString& modeWord);

// Copies the spot's call, frequency text, mode word and IOTA reference into the main window's
// QSO form and runs the call analysis there.
void FillFormFromSpot(const QString& call, const QString& qrgText, const QString& modeWord,
                      const QString& iota);

// Tunes the active transceiver to kHz with the mode word; a newer pick supersedes a tuning still
// waiting between its commands.
void TuneToSpot(double kHz, const QString& modeWord);

} // namespace SpotTuning
