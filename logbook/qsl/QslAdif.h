#pragma once

#include "logbook/formats/ADIF.h"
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
// One record, ending with "<eor>" and a line end (CR LF); by the program's state as it stands (on
// the window's thread), or by `state` (on any thread).
QString Record(const QslLabels::QueueRow& row, const std::array<QString, 14>& rig);
QString Record(const QslLabels::QueueRow& row, const std::array<QString, 14>& rig,
               const ADIF::WriterState& state);
// Writes the header and every row's record into `path` (whole or not at all); false with the
// reason in `error`. By `state` (ADIF::WriterState::snapshot(), taken on the window's thread), on
// any thread: `stop`, when set, ends the writing with nothing put in place. Without a state, on
// the window's thread, by the state as it stands.
bool Write(const QString& path, const std::vector<QslLabels::QueueRow>& rows,
           const std::array<QString, 14>& rig, const ADIF::WriterState& state, QString* error = nullptr,
           const std::atomic<bool>* stop = nullptr);
bool Write(const QString& path, const std::vector<QslLabels::QueueRow>& rows,
           const std::array<QString, 14>& rig, QString* error = nullptr,
           const std::atomic<bool>* stop = nullptr);

} // namespace QslAdif
