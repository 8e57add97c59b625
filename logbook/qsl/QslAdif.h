#pragma once

#include "logbook/qsl/QslLabels.h"

#include <QString>

#include <array>
#include <atomic>
#include <vector>

// The paper QSL queue written as an ADIF file instead of printed: one record per queued QSO with
// its call, date, time, band, frequency, mode, report, whether a card came in, the rig text as
// notes, the manager and the satellite fields; nothing of what the card is still to say.
namespace QslAdif {

// The file name proposed for the own call (a "/" becomes "_").
QString ProposedName(const QString& myCall);
// The rig text of a QSO's band: the band's own below 23 cm, else (or when empty) the general one.
QString RigText(const QString& band, const std::array<QString, 14>& rig);
// One record, ending with "<eor>" and a line end (CR LF).
QString Record(const QslLabels::QueueRow& row, const std::array<QString, 14>& rig);
// Writes the header and every row's record into `path` (whole or not at all); false with the
// reason in `error`. On any thread: `stop`, when set, ends the writing with nothing put in place.
bool Write(const QString& path, const std::vector<QslLabels::QueueRow>& rows,
           const std::array<QString, 14>& rig, QString* error = nullptr,
           const std::atomic<bool>* stop = nullptr);

} // namespace QslAdif
