// WinMedia_StandIn: the media window's requests, until the window is built.
#include "common/platform/Resets.h"
#include "logbook/media/WinMedia.h"

namespace WinMedia {

AskedHook asked{lcMedia};

void PlayMovie(const QString& file) {
    asked(QStringLiteral("WinMedia.MoviePlayer1 ") + file);
}


const Resets::Registration kReset(QStringLiteral("WinMedia"), [] {
    asked.install(nullptr);
});

} // namespace WinMedia
