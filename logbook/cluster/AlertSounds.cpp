#include "logbook/cluster/AlertSounds.h"

#include "common/platform/Logging.h"
#include "common/platform/MultimediaModule.h"
#include "common/platform/Paths.h"
#include "common/platform/Resets.h"

#include <QFile>
#include <QUrl>

#include <map>
#include <memory>

namespace {

AlertSounds::Recorder* gRecorder = nullptr;

// One kept sound: a sound effect for the built-in tone, a media player for an operator's file;
// none (silent) when the multimedia module cannot be loaded.
struct Sound {
    std::unique_ptr<Multimedia::Sound> sound;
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
    // The loader says once in the log why there is no module; the sounds are then silent.
    Multimedia::Module* module = Multimedia::Load();
    if (!module) return s;
    if (const QString file = operatorFile(name); !file.isEmpty()) {
        s.sound = module->createFilePlayer(QUrl::fromLocalFile(file));
        qCDebug(lcCluster) << "alert sound" << name << "from" << file;
    } else {
        s.sound = module->createEffect(QUrl(AlertSounds::Source(name)));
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
    if (s.sound) s.sound->setVolume(s.volume);
}

void Play(const QString& name, int times) {
    if (gRecorder) {
        gRecorder->events << SoundEvent{SoundEvent::Play, name, times};
        return;
    }
    if (!known(name)) return;
    Sound& s = sound(name);
    // Started and left to play; a second play of one spot follows the first.
    if (!s.sound) return;
    s.sound->setVolume(s.volume);
    s.sound->play(times);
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
