#pragma once

// The media store: attachments of a call in the log file's table `data`.

#include "logbook/app/AskedHook.h"

#include <QString>

namespace DBModul {

bool MediaDataAvailable(const QString& call);
// Stores a dropped file or text for the call and tells the operator whether it was added.
void SaveMedia(const QString& call, const QString& type, const QString& file, const QString& text);
void FillMediaBox(const QString& call);

// While the store is a stand-in: what it was asked ("DBModul.SaveMedia T2AB|...").
extern AskedHook mediaAsked;

} // namespace DBModul
