#include "logbook/cluster/AlertSounds.h"

#include "common/platform/Logging.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

#include <map>
#include <memory>

namespace {

AlertSounds::Recorder* gRecorder = nullptr;

// One kept sound: a sound effect for the built-in tone, a media player for an operator's file.
struct Sound {
    std::unique_ptr<QSoundEffect> effect;
    std::unique_ptr<QMediaPlayer> player;
    std::unique_ptr<QAudioOutput> output;
    float volume = AlertSounds::PlayerVolume(127);
};

std::map<QString, Sound>& sounds() {
    static std::map<QString, Sound> s;
    return s;
}

bool known(const QString& name) {
    for (const char* n : {"Alert", "Blow", "Glass", "Purr", "Temple"})
        if (name == QLatin1String(n)) return true;
    return false;
}

QString operatorFile(const QString& name) {
    const QString f = Paths::dataFile(name + QStringLiteral(".mp3"));
    return QFile::exists(f) ? f : QString();
}

Sound& sound(const QString& name) {
    auto it = sounds().find(name);
    if (it != sounds().end()) return it->second;
    Sound& s = sounds()[name];
    if (const QString file = operatorFile(name); !file.isEmpty()) {
        s.output = std::make_unique<QAudioOutput>();
        s.player = std::make_unique<QMediaPlayer>();
        s.player->setAudioOutput(s.output.get());
        s.player->setSource(QUrl::fromLocalFile(file));
        qCDebug(lcCluster) << "alert sound" << name << "from" << file;
    } else {
        s.effect = std::make_unique<QSoundEffect>();
        s.effect->setSource(QUrl(AlertSounds::Source(name)));
    }
    return s;
}

const Resets::Registration kReset(QStringLiteral("AlertSounds"), [] {
    gRecorder = nullptr;
    sounds().clear();
});

} // namespace

namespace AlertSounds {

float PlayerVolume(int volume) {
    return float(qBound(0, volume, 255)) / 255.0f;
}

QString Source(const QString& name) {
    const QString file = operatorFile(name);
    return file.isEmpty() ? QStringLiteral("qrc:/sounds/%1.wav").arg(name)
                          : QUrl::fromLocalFile(file).toString();
}

void SetVolume(const QString& name, int volume) {
    if (gRecorder) {
        gRecorder->events << SoundEvent{SoundEvent::SetVolume, name, volume};
        return;
    }
    if (!known(name)) return;
    Sound& s = sound(name);
    s.volume = PlayerVolume(volume);
    if (s.effect) s.effect->setVolume(s.volume);
    if (s.output) s.output->setVolume(s.volume);
}

void Play(const QString& name, int times) {
    if (gRecorder) {
        gRecorder->events << SoundEvent{SoundEvent::Play, name, times};
        return;
    }
    if (!known(name)) return;
    Sound& s = sound(name);
    // Started and left to play; a second play of one spot follows the first.
    if (s.effect) {
        s.effect->setVolume(s.volume);
        s.effect->setLoopCount(qMax(1, times));
        s.effect->play();
    } else {
        s.output->setVolume(s.volume);
        s.player->setLoops(qMax(1, times));
        s.player->setPosition(0);
        s.player->play();
    }
}

void Perform(const std::vector<SoundEvent>& events) {
    for (const SoundEvent& e : events) {
        if (e.kind == SoundEvent::SetVolume)
            SetVolume(e.name, e.value);
        else
            Play(e.name, e.value);
    }
}

void installRecorder(Recorder* recorder) {
    gRecorder = recorder;
}

} // namespace AlertSounds
