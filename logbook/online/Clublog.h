#pragma once

// The Club Log exchange: the account, real-time uploads and the open log's change queue.

#include "logbook/app/AskedHook.h"

#include <QString>

namespace Clublog {

extern QString UserName, Password, Callsign;
extern bool RealTime;

// Prepares the open log's change queue (triggers, queued deletions back to "D").
void Init();
void NewFileUploadInit();

// While the module is a stand-in: what it was asked ("Clublog.Init").
extern AskedHook asked;

} // namespace Clublog
