#include "logbook/cluster/AlertSounds.h"

#include "common/platform/MultimediaModule.h"
#include "common/platform/Paths.h"
#include "testing/TestSession.h"

#include <QFile>
#include <QLibraryInfo>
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

// The built-in tone loads as a sound effect of the multimedia module (what the program plays).
TEST(AlertSounds, BuiltInToneLoads) {
    QString why;
    Multimedia::Module* module = Multimedia::Load(&why);
    ASSERT_NE(module, nullptr) << why.toStdString();
    const auto effect = module->createEffect(QUrl(AlertSounds::Source(QStringLiteral("Glass"))));
    using S = Multimedia::SoundStatus;
    ASSERT_TRUE(QTest::qWaitFor([&] { return effect->status() != S::Loading && effect->status() != S::Null; }, 5000));
    EXPECT_EQ(effect->status(), S::Ready);
}

// Without the module every sound is silent: no crash, one warning for all of them, and a
// module file that is not one is told apart from a missing one.
TEST(AlertSounds, WithoutTheModuleTheSoundsAreSilent) {
    TestSession s;
    Multimedia::setFolderForTests(s.xdg.path("no-module"));
    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtWarningMsg && m.contains("sounds and movies cannot be played")) ++warnings;
    });
    AlertSounds::Perform({{SoundEvent::SetVolume, "Alert", 255}, {SoundEvent::Play, "Alert", 2}});
    AlertSounds::Play(QStringLiteral("Temple"));
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 1);
    QString why;
    EXPECT_EQ(Multimedia::Load(&why), nullptr);
    EXPECT_TRUE(why.endsWith("/no-module/libtalvor_multimedia.so is missing")) << why.toStdString();
    // A library that is there but holds no module.
    EXPECT_EQ(Multimedia::LoadFile(QLibraryInfo::path(QLibraryInfo::LibrariesPath) + "/libQt6Core.so.6", &why), nullptr);
    EXPECT_TRUE(why.contains("has no multimedia module")) << why.toStdString();
    Multimedia::setFolderForTests(QString());
}

} // namespace
