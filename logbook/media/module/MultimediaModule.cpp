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

class EffectSound final : public Multimedia::Sound {
public:
    explicit EffectSound(const QUrl& source) { effect_.setSource(source); }
    void setVolume(float volume) override { effect_.setVolume(volume); }
    void play(int times) override {
        effect_.setLoopCount(qMax(1, times));
        effect_.play();
    }
    Multimedia::SoundStatus status() const override { return Multimedia::SoundStatus(effect_.status()); }

private:
    QSoundEffect effect_;
};

// An operator's sound file: the media library's player for it lives on a thread of its own (what
// the library can block, a source set or a stop, never holds the window's thread), asked by queued
// calls; its state is what that thread last told.
class FileSound final : public Multimedia::Sound {
public:
    explicit FileSound(const QUrl& file) {
        thread_ = PlayerThread::Start(QStringLiteral("talvor sound"));
        home_ = new QObject;
        home_->moveToThread(thread_);
        ask([file, status = status_](Parts& p) {
            p.output = new QAudioOutput(p.home);
            p.player = new QMediaPlayer(p.home);
            p.player->setAudioOutput(p.output);
            QObject::connect(p.player, &QMediaPlayer::mediaStatusChanged, p.home,
                             [status](QMediaPlayer::MediaStatus s) { status->store(statusOf(s)); });
            p.player->setSource(file);
            status->store(statusOf(p.player->mediaStatus()));
        });
    }
    ~FileSound() override {
        QObject* home = home_;
        QThread* thread = thread_;
        std::shared_ptr<Parts> parts = parts_;
        PlayerThread::EndOnItsOwn(thread);
        QMetaObject::invokeMethod(
            home,
            [home, thread, parts] {
                if (parts->player) {
                    parts->player->stop();
                    parts->player->setSource(QUrl());
                }
                delete home;
                thread->quit();
            },
            Qt::QueuedConnection);
    }
    void setVolume(float volume) override {
        ask([volume](Parts& p) { p.output->setVolume(volume); });
    }
    void play(int times) override {
        ask([times](Parts& p) {
            p.player->setLoops(qMax(1, times));
            p.player->setPosition(0);
            p.player->play();
        });
    }
    Multimedia::SoundStatus status() const override { return Multimedia::SoundStatus(status_->load()); }

private:
    // What lives on the thread, reached only there.
    struct Parts {
        QObject* home = nullptr;
        QMediaPlayer* player = nullptr;
        QAudioOutput* output = nullptr;
    };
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

    QThread* thread_ = nullptr;
    QObject* home_ = nullptr;
    std::shared_ptr<Parts> parts_ = std::make_shared<Parts>();
    std::shared_ptr<std::atomic<int>> status_ = std::make_shared<std::atomic<int>>(int(Multimedia::SoundStatus::Loading));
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
};

} // namespace

extern "C" Q_DECL_EXPORT Multimedia::Module* talvor_multimedia_module() {
    static QtModule module;
    return &module;
}
