#pragma once

// What the parts of the spot database share and nobody else needs.

#include <QString>

#include <string>

namespace DXSpots {

// How long an operation waits for another connection's write to end.
constexpr int kBusyMs = 2000;
// A path as the engine takes it.
std::string nativePath(const QString& path);
// Runs the handler of setSavedHandler() (new rows are in the store).
void SavedNow();

} // namespace DXSpots
