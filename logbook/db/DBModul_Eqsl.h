#pragma once

#include <QString>

#include <optional>
#include <vector>

// What an eQSL inbox does to the log: each card is matched to a logged QSO of its call (or the call
// with a "/" suffix, never a longer call) on the card's UTC date and band, the nearest in time of
// several, and that QSO's eQSL letter moves: "S" to "X", "X" stays, anything else to "R". A batch
// of cards is one transaction; values go in bound.
namespace DBModul {

struct EqslCard {
    QString dateTime; // "YYYY-MM-DD hh:mm:ss"
    QString callsign, band;
};

struct EqslMatch {
    bool found = false;
    qint64 id = 0;
    QString qsl; // the QSO's eQSL letter after the card
};

// The letter a card leaves (comparison ignores letter case).
QString EqslAfterCard(const QString& before);

// Matches and writes `cards` in one transaction; nothing (and nothing written) when the log could
// not be read or written. A card without a valid date matches nothing.
std::optional<std::vector<EqslMatch>> WriteEqslCards(const std::vector<EqslCard>& cards);

} // namespace DBModul
