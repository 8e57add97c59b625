// The multimedia module's factory and its alert sounds. Linked with Qt alone: whatever the module
// needs of the program comes through the interface.
#include "common/platform/MultimediaModule.h"
#include "logbook/media/module/FileProbe.h"
#include "logbook/media/module/PlayerBackend.h"
#include "logbook/media/module/PlayerWidget.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <memory>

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
        ask([file, status = status_](FileParts& p) {
            p.output = new QAudioOutput(p.home);
            p.player = new QMediaPlayer(p.home);
            p.player->setAudioOutput(p.output);
            QObject::connect(p.player, &QMediaPlayer::mediaStatusChanged, p.home,
                             [status](QMediaPlayer::MediaStatus s) { status->store(statusOf(s)); });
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

private:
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

class QtModule final : public Multimedia::Module {
public:
    Multimedia::Player* createPlayer(QWidget* parent) override { return new PlayerWidget(parent); }
    std::unique_ptr<Multimedia::Sound> createEffect(const QUrl& source) override {
        return std::make_unique<EffectSound>(source);
    }
    std::unique_ptr<Multimedia::Sound> createFilePlayer(const QUrl& file) override {
        return std::make_unique<FileSound>(file);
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
