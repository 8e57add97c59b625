#pragma once

// Sound and movie playing live in a module of their own, libtalvor_multimedia.so beside the
// programs, loaded at the first alert sound or media player: the programs start without Qt
// Multimedia and the sound server's and codecs' libraries it brings. Both sides include this
// header, so it names no Multimedia type; the module links Qt only, none of our libraries (a
// second copy of their globals inside it would be a second program state).

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QUrl;
class QWidget;

namespace Multimedia {

// The media library can hold a player's thread inside a source set for good: a file a player has
// not loaded within kHeldLoadMs is let go of with its player and handed to a new one, up to
// kPlayers players (the movie view's and an operator's sound file's alike); then it is told as
// failed.
inline constexpr int kHeldLoadMs = 8000;
inline constexpr int kPlayers = 4;

// A player's media state, in the order of Qt's.
enum class MediaStatus { NoMedia, Loading, Loaded, Stalled, Buffering, Buffered, EndOfMedia, InvalidMedia };
// A sound's state, in the order of Qt's sound effect.
enum class SoundStatus { Null, Loading, Ready, Error };

// The media window's movie and sound player: the picture above a controller with play, step back
// and forward, the position and the volume. It is a widget of the module; the media library's
// player behind it lives on a thread of its own, which the widget asks and which tells it back, so
// what it answers here is what that thread last told. Deleting the widget (with its parent) lets go
// of the player on that thread without waiting for it.
class Player {
public:
    virtual QWidget* widget() = 0;
    // The file to play (empty: none), read by the player itself, its format told by its bytes.
    virtual void setFile(const QString& path) = 0;
    virtual void clear() = 0;
    virtual bool hasMovie() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual MediaStatus mediaStatus() const = 0;
    // Whether it plays (not stopped or paused), and where, in milliseconds.
    virtual bool playing() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual bool hasVideo() const = 0;
    virtual QString errorString() const = 0;
    // The frame last shown (null before the first one).
    virtual const QImage& frame() const = 0;
    // How many frames shown went to the toolkit's own conversion (the player converts the forms a
    // software decoder gives itself, 8 and 10 bits, on a thread of its own: the toolkit's makes a
    // GPU context on the thread that asks, which stands that thread still where there is no
    // drawing hardware).
    virtual int toolkitConversions() const = 0;
    // Called once per file, from the event loop, when the player cannot play it (the backend's
    // error or a file it cannot read), with the backend's words; the handler may delete the player.
    virtual void setFailureHandler(std::function<void(const QString& why)> failed) = 0;

protected:
    ~Player() = default;
};

// One alert sound, made once and played again and again.
class Sound {
public:
    virtual ~Sound() = default;
    // 0.0 to 1.0, for the plays that follow.
    virtual void setVolume(float volume) = 0;
    // Starts the sound `times` times in a row (at least once) from its beginning.
    virtual void play(int times) = 0;
    virtual SoundStatus status() const = 0;
};

// What a file opens as in the media player: a movie with a picture, a sound (also a movie whose
// picture has no width or height), or neither of them; or no answer within the time given. Or a
// movie whose picture no decoder of this computer reads: played, it would show nothing.
enum class FileKind { Neither, Movie, Sound, NotInTime, UndecodedMovie };

// A file being opened to tell its kind. Deleting it ends the look at once, without an answer.
class Probe {
public:
    virtual ~Probe() = default;
    // Once it has answered UndecodedMovie: the picture's format, as the media library names it
    // ("AV1").
    virtual QString undecodedFormat() const { return {}; }
};

class Module {
public:
    virtual Player* createPlayer(QWidget* parent) = 0;
    // A short tone (a WAV file or resource) as a sound effect.
    virtual std::unique_ptr<Sound> createEffect(const QUrl& source) = 0;
    // An operator's file of any format the media player reads.
    virtual std::unique_ptr<Sound> createFilePlayer(const QUrl& file) = 0;
    // Has the media library look at the file `path` in a child process (a private copy's name in
    // this process opens the same file there) and calls `done` once, from the event loop and never
    // from inside this call, with what it opens as: Neither when it cannot be opened, NotInTime
    // when the library has not answered within `timeoutMs` (the child is killed then). Its format
    // is told by its bytes. Nothing of the library runs in this process for it.
    virtual std::unique_ptr<Probe> probeFile(const QString& path, int timeoutMs,
                                             std::function<void(FileKind)> done) = 0;
    // The threads of the module's players and sounds that have not yet ended, those whose owner
    // has gone among them. The media library's own threads inherit their names, so a name does
    // not tell them apart.
    virtual int threadsAlive() const = 0;

protected:
    ~Module() = default;
};

// The module, loaded from the program's own folder at the first call (on the window's thread, as
// sounds and players' widgets live there) and kept for the program's life. Null when it cannot be loaded, with the reason in `why`; the first failure is logged once.
Module* Load(QString* why = nullptr);

// Loads a module file (a test's missing one); null with the reason when it cannot be loaded or
// lacks the factory.
Module* LoadFile(const QString& path, QString* why);

// Tests: Load() looks in `folder` instead (empty: the program's folder again) and forgets what it
// found. A module already loaded stays loaded.
void setFolderForTests(const QString& folder);
// Tests: Load() gives `module` instead (a test's module wrapped around the real one; null: the
// loaded one again). Every test's state reset drops it.
void setModuleForTests(Module* module);

} // namespace Multimedia

// The module's one exported function.
extern "C" Multimedia::Module* talvor_multimedia_module();
