#pragma once

// The world map window: the station's marker and the great-circle path to it.

#include "logbook/app/AskedHook.h"

#include <QString>

namespace WinMap {

void DrawStation(const QString& locator);
void DrawPath(const QString& from, const QString& to);

// While the window is a stand-in: what it was asked ("WinMap.DrawStation JO40").
extern AskedHook asked;

} // namespace WinMap
