#pragma once

#include "common/records/QSO.h"

#include <QString>

#include <functional>
#include <optional>

// Filling an export file (DBModul_Export.h) with many QSOs at once: one connection and one
// transaction for all of them, each carrying the Club Log queue state of the open log's QSO it was
// made from.
namespace DBModul {

// Appends QSOs to the export log file `file` in one transaction: each time `next` has filled `qso`
// (its country attached) and named the open log's QSO it copies (`sourceId`, the id as text); it
// returns false when there is no other. Each copy takes `clublog` and `cladif` of that QSO's queue row
// (read by the bound id; empty when it has none, the id is no number or no log is open); the
// QSO's own `Clublog` and `ClAdif` are overwritten with them. `next` runs inside the transaction
// and must not let the event loop run.
// Returns the number written: every QSO, or nothing (after telling the user why) when the file
// is not a log that can be written, and then it holds none of them.
std::optional<qint64> SaveQSOsToLog(const QString& file, QSO& qso,
                                    const std::function<bool(QString& sourceId)>& next);

} // namespace DBModul
