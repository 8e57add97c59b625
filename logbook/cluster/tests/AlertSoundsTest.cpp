#include "logbook/cluster/AlertSounds.h"

#include "common/platform/Paths.h"
#include "testing/TestSession.h"

#include <QFile>
#include <QSoundEffect>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The five built-in tones are short WAV files of the program; an operator's file of the same name
// in the data folder takes the tone's place.
TEST(AlertSounds, BuiltInTonesAndTheOperatorsFiles) {
    TestSession s;
    for (const char* name : {"Alert", "Blow", "Glass", "Purr", "Temple"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AlertSounds::Source(QLatin1String(name)), QStringLiteral("qrc:/sounds/%1.wav").arg(name));
        QFile tone(QStringLiteral(":/sounds/%1.wav").arg(name));
        ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
        const QByteArray bytes = tone.readAll();
        EXPECT_TRUE(bytes.startsWith("RIFF") && bytes.mid(8, 8) == "WAVEfmt ");
        // Under a second of 16-bit mono at 22050 Hz.
        EXPECT_GT(bytes.size(), 4000);
        EXPECT_LT(bytes.size(), 44100);
    }
    const QString own = Paths::dataFile(QStringLiteral("Alert.mp3"));
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID3");
    f.close();
    EXPECT_EQ(AlertSounds::Source(QStringLiteral("Alert")), QUrl::fromLocalFile(own).toString());
    EXPECT_EQ(AlertSounds::Source(QStringLiteral("Purr")), "qrc:/sounds/Purr.wav");
}

TEST(AlertSounds, VolumesClampedToTheSettingsScale) {
    const struct {
        int volume;
        float player;
    } cases[] = {{-5, 0.0f}, {0, 0.0f}, {127, 127.0f / 255}, {255, 1.0f}, {270, 1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(AlertSounds::PlayerVolume(c.volume), c.player) << c.volume;
}

// With a recorder the requests are kept in order, and nothing is played.
TEST(AlertSounds, RecorderKeepsTheRequests) {
    TestSession s;
    AlertSounds::Recorder r;
    AlertSounds::installRecorder(&r);
    AlertSounds::Perform({{SoundEvent::SetVolume, "Alert", 255}, {SoundEvent::Play, "Alert", 2}});
    AlertSounds::Play(QStringLiteral("Blow"));
    EXPECT_EQ(r.events, (QList<SoundEvent>{{SoundEvent::SetVolume, "Alert", 255},
                                           {SoundEvent::Play, "Alert", 2},
                                           {SoundEvent::Play, "Blow", 1}}));
    AlertSounds::installRecorder(nullptr);
}

} // namespace

namespace {

// The built-in tone loads as a sound effect (what the program plays).
TEST(AlertSounds, BuiltInToneLoads) {
    QSoundEffect effect;
    effect.setSource(QUrl(AlertSounds::Source(QStringLiteral("Glass"))));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return effect.status() != QSoundEffect::Loading && effect.status() != QSoundEffect::Null; },
        5000));
    EXPECT_EQ(effect.status(), QSoundEffect::Ready);
}

} // namespace
