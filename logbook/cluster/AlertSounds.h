#pragma once

// The five alert sounds of the spot analysis ("Alert", "Blow", "Glass", "Purr", "Temple"), each made
// once at its first use and kept: the logbook's own short tones, or the operator's own file of the
// same name ("Alert.mp3" and so on) in the data folder instead. Volumes are the settings' 0 to 255;
// more than 255 plays at full volume.

#include "logbook/cluster/SpotAnalysis.h"

#include <QList>
#include <QString>

namespace AlertSounds {

void SetVolume(const QString& name, int volume);
// Plays the sound `times` times in a row.
void Play(const QString& name, int times = 1);
// Carries out the sound requests of one analysed spot, in order.
void Perform(const std::vector<SoundEvent>& events);

// The sound's player volume (0.0 to 1.0) for a setting's volume.
float PlayerVolume(int volume);
// Where a sound comes from: the operator's file when there is one, else the built-in tone.
QString Source(const QString& name);

// Tests install a recorder: requests are kept instead of being played.
struct Recorder {
    QList<SoundEvent> events;
};
void installRecorder(Recorder* recorder);

} // namespace AlertSounds
