// The built-in alert tones as the media library plays them: each lives on a thread of its own, as
// an operator's sound file does, so nothing of the library's runs on the window's thread for it.
#include "logbook/media/tests/MediaWindowFixture.h"

#include "common/platform/MultimediaModule.h"
#include "logbook/cluster/AlertSounds.h"
#include "testing/GstMake.h"
#include "testing/ProcessThreads.h"
#include "testing/WindowDriver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Waits for `condition` without a turn of the window's loop (only sleeps), to a bound.
bool comesWithoutTheLoop(const std::function<bool()>& condition, int boundMs) {
    const QDeadlineTimer bound(boundMs);
    while (!condition()) {
        if (bound.hasExpired()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class MediaToneTest : public MediaWindowFixture {};

// A tone loads while the window's thread stays out of its loop (a sound effect made on the
// window's thread hears of its loaded sample only through that loop), its volume and plays are
// asked of its own thread, and that thread ends once the tone has gone, as the quit lets it.
TEST_F(MediaToneTest, ABuiltInToneLoadsAndPlaysOnAThreadOfItsOwnThatEndsWithIt) {
    QString why;
    Multimedia::Module* module = Multimedia::Load(&why);
    ASSERT_NE(module, nullptr) << why.toStdString();
    using S = Multimedia::SoundStatus;
    // The library's own threads (its device monitor's) come with its first use, from the thread
    // that uses it, whose name they keep: a sound file first, so that none is named as a tone's.
    ASSERT_TRUE(gstMake(xdg.path("first.mp3"), "audiotestsrc num-buffers=5 samplesperbuffer=4410 ! "
                                                "audio/x-raw,rate=44100,channels=1 ! audioconvert ! lamemp3enc"));
    {
        auto first = module->createFilePlayer(QUrl::fromLocalFile(xdg.path("first.mp3")));
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return first->status() != S::Loading; }, 20000));
    }
    ASSERT_EQ(ThreadsNamed("talvor tone"), 0);

    for (const char* name : {"Glass", "Temple"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<Multimedia::Sound> tone = module->createEffect(QUrl(AlertSounds::Source(QString::fromLatin1(name))));
        EXPECT_TRUE(comesWithoutTheLoop([] { return ThreadsNamed("talvor tone") == 1; }, 10000))
            << "the tone has no thread of its own";
        EXPECT_TRUE(comesWithoutTheLoop([&] { return tone->status() != S::Loading; }, 20000));
        EXPECT_EQ(int(tone->status()), int(S::Ready)) << "the tone loads only as the window's loop turns";
        tone->setVolume(AlertSounds::PlayerVolume(0));
        tone->play(2);
        tone.reset();
        EXPECT_TRUE(WindowDriver::waitTurning([] { return ThreadsNamed("talvor tone") == 0; }, 10000))
            << ThreadsNamed("talvor tone") << " tone threads left once the tone had gone";
    }
}

} // namespace
