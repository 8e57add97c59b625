#pragma once

#include <QString>

#include <functional>

class QObject;

// What a dropped file is stored as when it is neither a PDF document nor a picture: the media
// player opens it to tell.
namespace MediaKind {

// How long a file may take to open before it counts as one that does not.
inline constexpr int kProbeMs = 10000;
// How many looks may try one file within kProbeMs: a file is neither only when none of them
// opened it, so that one look the media library fails does not refuse a file the next one opens.
// A look that has not answered by the bound is not followed by another.
inline constexpr int kTries = 4;
// After a try that did not open the file, the next one waits this long, so that it does not meet
// the same moment's trouble at once.
inline constexpr int kRetryPauseMs = 250;

// Why a file that did not open as a movie or a sound is not stored (the refusal's reason).
QString NotInTimeText();
// Why a movie whose picture (of the format `format`) no decoder of this computer reads is not
// stored.
QString UndecodedMovieText(const QString& format);

// Has the media library open the file `path` (the program's private copy of a dropped file; `name`
// is the dropped file's name, for the log) and calls `done`, from the event loop and within
// kProbeMs, with "Movie" for a movie with a picture, "Sound" for a sound or a movie whose picture
// has no width or height, and an empty text for a file that opens as neither (every file, when
// the multimedia module cannot be loaded), with the reason in `why`: that it is no such file, that
// it is a movie whose picture no decoder here reads, or that the library did not answer within
// kProbeMs. The library looks in a child process, killed at
// the bound; nothing is called once `owner` is gone, and the window keeps answering meanwhile.
void Probe(const QString& path, const QString& name, QObject* owner,
           std::function<void(const QString& kind, const QString& why)> done);

} // namespace MediaKind
