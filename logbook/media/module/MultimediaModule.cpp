// The multimedia module's factory and its alert sounds. Linked with Qt alone: whatever the module
// needs of the program comes through the interface.
#include "common/platform/MultimediaModule.h"
#include "logbook/media/module/FileProbe.h"
#include "logbook/media/module/PlayerBackend.h"
#include "logbook/media/module/PlayerWidget.h"

#include <QAudioOutput>
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <malloc.h>

#include <atomic>
#include <memory>
#include <optional>

namespace {

static_assert(int(Multimedia::SoundStatus::Ready) == QSoundEffect::Ready &&
              int(Multimedia::SoundStatus::Error) == QSoundEffect::Error);

// A sound whose media-library object lives on a thread of its own (what the library can block, a
// sample's load, an output opened, a source set or a stop, never holds the window's thread), asked
// by queued calls; its state is what that thread last told. `Parts` is what lives on the thread,
// reached only there: its `home` (the thread's object, the parent of the library's) and `end()`,
// what is done there before it goes.
template <class Parts> class ThreadSound : public Multimedia::Sound {
public:
    ~ThreadSound() override {
        QObject* home = home_;
        QThread* thread = thread_;
        std::shared_ptr<Parts> parts = parts_;
        PlayerThread::EndOnItsOwn(thread);
        QMetaObject::invokeMethod(
            home,
            [home, thread, parts] {
                parts->end();
                delete home;
                thread->quit();
            },
            Qt::QueuedConnection);
    }
    Multimedia::SoundStatus status() const override { return Multimedia::SoundStatus(status_->load()); }

protected:
    explicit ThreadSound(const QString& threadName) {
        thread_ = PlayerThread::Start(threadName);
        home_ = new QObject;
        home_->moveToThread(thread_);
    }
    template <class F> void ask(F f) {
        std::shared_ptr<Parts> parts = parts_;
        QObject* home = home_;
        QMetaObject::invokeMethod(
            home,
            [parts, home, f] {
                parts->home = home;
                f(*parts);
            },
            Qt::QueuedConnection);
    }

    // Told from the thread.
    std::shared_ptr<std::atomic<int>> status_ = std::make_shared<std::atomic<int>>(int(Multimedia::SoundStatus::Loading));

private:
    QThread* thread_ = nullptr;
    QObject* home_ = nullptr;
    std::shared_ptr<Parts> parts_ = std::make_shared<Parts>();
};

struct EffectParts {
    QObject* home = nullptr;
    QSoundEffect* effect = nullptr;
    void end() {
        if (effect) effect->stop();
    }
};

// A built-in alert tone: the library's sound effect, on a thread of its own.
class EffectSound final : public ThreadSound<EffectParts> {
public:
    explicit EffectSound(const QUrl& source)
        : ThreadSound(QStringLiteral("talvor tone")) {
        ask([source, status = status_](EffectParts& p) {
            p.effect = new QSoundEffect(p.home);
            QSoundEffect* effect = p.effect;
            QObject::connect(effect, &QSoundEffect::statusChanged, p.home,
                             [effect, status] { status->store(int(effect->status())); });
            effect->setSource(source);
            status->store(int(effect->status()));
        });
    }
    void setVolume(float volume) override {
        ask([volume](EffectParts& p) { p.effect->setVolume(volume); });
    }
    void play(int times) override {
        ask([times](EffectParts& p) {
            p.effect->setLoopCount(qMax(1, times));
            p.effect->play();
        });
    }
};

struct FileParts {
    QObject* home = nullptr;
    QMediaPlayer* player = nullptr;
    QAudioOutput* output = nullptr;
    void end() {
        if (!player) return;
        player->stop();
        player->setSource(QUrl());
    }
};

// An operator's sound file: the media library's player for it, on a thread of its own.
class FileSound final : public ThreadSound<FileParts> {
public:
    explicit FileSound(const QUrl& file)
        : ThreadSound(QStringLiteral("talvor sound")) {
        ask([file, status = status_, made = made_](FileParts& p) {
            p.output = new QAudioOutput(p.home);
            p.player = new QMediaPlayer(p.home);
            p.player->setAudioOutput(p.output);
            QObject::connect(p.player, &QMediaPlayer::mediaStatusChanged, p.home,
                             [status](QMediaPlayer::MediaStatus s) { status->store(statusOf(s)); });
            made->store(true);
            p.player->setSource(file);
            status->store(statusOf(p.player->mediaStatus()));
        });
    }
    void setVolume(float volume) override {
        ask([volume](FileParts& p) { p.output->setVolume(volume); });
    }
    void play(int times) override {
        ask([times](FileParts& p) {
            p.player->setLoops(qMax(1, times));
            p.player->setPosition(0);
            p.player->play();
        });
    }

    // The player is made (the library's first use, its plug-ins' list, is behind it): from here
    // on the file's load is the library's.
    bool made() const { return made_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> made_ = std::make_shared<std::atomic<bool>>(false);

    static int statusOf(QMediaPlayer::MediaStatus s) {
        switch (s) {
        case QMediaPlayer::NoMedia:
            return int(Multimedia::SoundStatus::Null);
        case QMediaPlayer::LoadingMedia:
            return int(Multimedia::SoundStatus::Loading);
        case QMediaPlayer::InvalidMedia:
            return int(Multimedia::SoundStatus::Error);
        default:
            return int(Multimedia::SoundStatus::Ready);
        }
    }
};

// An operator's sound file that the library's player has not loaded within kHeldLoadMs of its
// making is let go of, and a new player on a new thread loads it, up to kPlayers; then it is told
// as failed. The volume and the last play asked before the file was loaded go to the new one, so
// an alert asked while the library held the first is heard, later. The held thread stays until the
// program's end, whose wait for it is bounded.
class BoundedFileSound final : public Multimedia::Sound {
public:
    explicit BoundedFileSound(const QUrl& file)
        : file_(file) {
        check_.setInterval(250);
        QObject::connect(&check_, &QTimer::timeout, [this] { check(); });
        start();
    }
    void setVolume(float volume) override {
        volume_ = volume;
        sound_->setVolume(volume);
    }
    void play(int times) override {
        if (sound_->status() == Multimedia::SoundStatus::Loading) waitingPlay_ = times;
        sound_->play(times);
    }
    Multimedia::SoundStatus status() const override {
        return givenUp_ ? Multimedia::SoundStatus::Error : sound_->status();
    }

private:
    void start() {
        ++tries_;
        sound_ = std::make_unique<FileSound>(file_);
        if (volume_) sound_->setVolume(*volume_);
        if (waitingPlay_) sound_->play(waitingPlay_);
        since_.invalidate();
        check_.start();
    }
    void check() {
        if (sound_->status() != Multimedia::SoundStatus::Loading) {
            check_.stop();
            waitingPlay_ = 0;
            return;
        }
        if (!sound_->made()) return;
        if (!since_.isValid()) since_.start();
        if (since_.elapsed() < Multimedia::kHeldLoadMs) return;
        if (tries_ >= Multimedia::kPlayers) {
            check_.stop();
            givenUp_ = true;
            return;
        }
        start();
    }

    QUrl file_;
    std::unique_ptr<FileSound> sound_;
    std::optional<float> volume_;
    int waitingPlay_ = 0;
    int tries_ = 0;
    bool givenUp_ = false;
    QElapsedTimer since_;
    QTimer check_;
};

class QtModule final : public Multimedia::Module {
public:
    // The allocator maps each block of this size or more on its own, given back whole when freed.
    // By default it raises that bound each time such a block is freed (up to 32 MB), so that a
    // movie's frames and decoder buffers, after the first few, are carved from the heaps of the
    // streaming threads' arenas, among the small blocks the media library keeps for good (its
    // types, caps and plug-ins' state); freed, they leave those heaps in pieces no trim can give
    // back: some 60 MB after five movies of 1920 x 1080, more with every codec. Fixed, the bound
    // stays below a frame's size.
    static constexpr int kMappedBlockBytes = 256 * 1024;
    QtModule() { mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes); }

    Multimedia::Player* createPlayer(QWidget* parent) override { return new PlayerWidget(parent); }
    std::unique_ptr<Multimedia::Sound> createEffect(const QUrl& source) override {
        return std::make_unique<EffectSound>(source);
    }
    std::unique_ptr<Multimedia::Sound> createFilePlayer(const QUrl& file) override {
        return std::make_unique<BoundedFileSound>(file);
    }
    std::unique_ptr<Multimedia::Probe> probeFile(const QString& path, int timeoutMs,
                                                 std::function<void(Multimedia::FileKind)> done) override {
        return std::make_unique<FileProbe>(path, timeoutMs, std::move(done));
    }
    int threadsAlive() const override { return PlayerThread::Alive(); }
};

} // namespace

extern "C" Q_DECL_EXPORT Multimedia::Module* talvor_multimedia_module() {
    static QtModule module;
    return &module;
}
