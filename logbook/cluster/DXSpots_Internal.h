#pragma once

// What the parts of the spot database share and nobody else needs.

#include "logbook/cluster/DXSpots.h"

#include <QString>

#include <string>
#include <vector>

namespace DXSpots {

// How long an operation waits for another connection's write to end.
constexpr int kBusyMs = 2000;
// A path as the engine takes it.
std::string nativePath(const QString& path);
// Runs the handler of setSavedHandler() (new rows are in the store).
void SavedNow();
// The saves made for the store at `path` that a reader whose view of it ends at the row
// `newestRowid` does not see, in the order they were made: those waiting, and the one being written
// unless its rows are in that view. Asked while the reader's view is held (its read transaction
// open), so the write under way cannot end in between.
std::vector<DxSpotRecord> UnwrittenSaves(const QString& path, qint64 newestRowid);

} // namespace DXSpots
