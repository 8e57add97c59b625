// The multimedia module's factory and its alert sounds. Linked with Qt alone: whatever the module
// needs of the program comes through the interface.
#include "common/platform/MultimediaModule.h"
#include "logbook/media/module/FileProbe.h"
#include "logbook/media/module/PlayerWidget.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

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

class FileSound final : public Multimedia::Sound {
public:
    explicit FileSound(const QUrl& file) {
        player_.setAudioOutput(&output_);
        player_.setSource(file);
    }
    void setVolume(float volume) override { output_.setVolume(volume); }
    void play(int times) override {
        player_.setLoops(qMax(1, times));
        player_.setPosition(0);
        player_.play();
    }
    Multimedia::SoundStatus status() const override {
        switch (player_.mediaStatus()) {
        case QMediaPlayer::NoMedia:
            return Multimedia::SoundStatus::Null;
        case QMediaPlayer::LoadingMedia:
            return Multimedia::SoundStatus::Loading;
        case QMediaPlayer::InvalidMedia:
            return Multimedia::SoundStatus::Error;
        default:
            return Multimedia::SoundStatus::Ready;
        }
    }

private:
    // The output first: the player, made after it, goes first and lets go of it.
    QAudioOutput output_;
    QMediaPlayer player_;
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
