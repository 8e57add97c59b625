#pragma once

// The media window: the attachments of a call, with its movie player.

#include "logbook/app/AskedHook.h"

#include <QString>

namespace WinMedia {

// The movie player given a dropped movie.
void PlayMovie(const QString& file);

// While the window is a stand-in: what it was asked ("WinMedia.MoviePlayer1 /tmp/a.mov").
extern AskedHook asked;

} // namespace WinMedia
