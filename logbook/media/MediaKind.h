#pragma once

#include <QString>

#include <functional>

class QObject;

// What a dropped file is stored as when it is neither a PDF document nor a picture: the media
// player opens it to tell.
namespace MediaKind {

// How long a file may take to open before it counts as one that does not.
inline constexpr int kProbeMs = 10000;

// Opens `file` in the media player and calls `done`, from the event loop and within kProbeMs, with
// "Movie" for a movie with a picture, "Sound" for a sound or a movie whose picture has no width or
// height, and an empty text for a file that opens as neither (every file, when the multimedia
// module cannot be loaded). Nothing is called once `owner` is gone; the window keeps answering
// meanwhile.
void Probe(const QString& file, QObject* owner, std::function<void(const QString& kind)> done);

} // namespace MediaKind
