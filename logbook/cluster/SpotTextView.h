#pragma once

// What the DX spot window's text view reads from its lines: a picked spot line (frequency, mode
// word, call and IOTA reference at their places), the word under the pointer, and the spot history
// of one call from the record of received spots. Plain functions, so the window, the per-call
// windows and the tests share them.

#include "logbook/cluster/SkimmerFilter.h"

#include <QString>
#include <QStringList>

namespace SpotTextView {

// A text's leading decimal number (digits with at most one "."), 0 when it starts with none.
double LeadingNumber(QStringView text);

// "Phone" reads as "SSB", "Digi" as "RTTY"; every other mode word stays as it is.
QString MapModeWord(const QString& modeWord);

struct Picked {
    double kHz = 0;   // the spot frequency of the line
    qsizetype qrgFrom = 0, qrgTo = 0; // where its word stands in the line: characters qrgFrom .. qrgTo - 1
    QString qrgText;  // that frequency with one decimal and a point
    QString modeWord; // mapped: "Phone" is "SSB", "Digi" is "RTTY"
    QString call;     // without the LoTW-user mark
    QString iota;     // the 7 characters from the 51st of the call's text (56th with the grid), trimmed,
                      // when they are a reference ("EU-005"), else empty
};
// Reads a spot line of the text view (without its line end).
Picked ReadLine(const QString& line, bool dxGrid);

// The word under character `position` of `line`: the characters between the nearest blank before it
// and the nearest blank at or after it, without a final "."; empty over a blank or when no blank
// follows.
QString WordAt(const QString& line, int position);

// The received lines of `call` in the record, in its order; of that band only when `band` is given.
QStringList History(const SkimmerFilter::Rows& rows, const QString& call, const QString& band = {});

} // namespace SpotTextView
