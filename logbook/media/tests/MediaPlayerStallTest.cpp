// A player whose thread the media library holds and never gives back (Qt 6.4's GStreamer player
// deadlocks now and then inside a source set, most often on a busy machine): the sound selected
// plays on another player, the window answering meanwhile, and the held thread ends once the
// library lets go of it. The same for an operator's alert sound file.
#include "logbook/media/WinMedia.h"
#include "logbook/media/tests/MediaWindowFixture.h"

#include "common/platform/MultimediaModule.h"
#include "logbook/db/DBModul.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/MediaPlayerView.h"
#include "testing/GstMake.h"
#include "testing/PlayerOver.h"
#include "testing/ProcessThreads.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The real module, but its first player is handed a named pipe nobody writes to in place of its
// `heldAt`th file (from 1): opening it, the library holds the player's thread inside the source
// set, as its deadlock holds it, until something opens the pipe's other end.
class HeldMultimedia final : public Multimedia::Module {
public:
    HeldMultimedia(const QString& pipe, int heldAt)
        : pipe_(pipe)
        , heldAt_(heldAt) {
        real_ = Multimedia::Load(&why_);
        Multimedia::setModuleForTests(this);
    }
    ~HeldMultimedia() { Multimedia::setModuleForTests(nullptr); }
    HeldMultimedia(const HeldMultimedia&) = delete;
    HeldMultimedia& operator=(const HeldMultimedia&) = delete;

    bool loaded() const { return real_ != nullptr; }
    const QString& why() const { return why_; }
    int players() const { return players_; }

    Multimedia::Player* createPlayer(QWidget* parent) override {
        Multimedia::Player* real = real_->createPlayer(parent);
        return ++players_ == 1 ? new Held(real, pipe_, heldAt_) : real;
    }
    std::unique_ptr<Multimedia::Sound> createEffect(const QUrl& source) override { return real_->createEffect(source); }
    std::unique_ptr<Multimedia::Sound> createFilePlayer(const QUrl& file) override {
        return real_->createFilePlayer(file);
    }
    std::unique_ptr<Multimedia::Probe> probeFile(const QString& path, int timeoutMs,
                                                 std::function<void(Multimedia::FileKind)> done) override {
        return real_->probeFile(path, timeoutMs, std::move(done));
    }
    int threadsAlive() const override { return real_->threadsAlive(); }

private:
    class Held final : public PlayerOver {
    public:
        Held(Multimedia::Player* real, const QString& pipe, int heldAt)
            : PlayerOver(real)
            , pipe_(pipe)
            , heldAt_(heldAt) {}
        void setFile(const QString& path) override {
            real_->setFile(path.isEmpty() || ++files_ != heldAt_ ? path : pipe_);
        }

    private:
        QString pipe_;
        int heldAt_, files_ = 0;
    };

    Multimedia::Module* real_ = nullptr;
    QString why_;
    QString pipe_;
    int heldAt_;
    int players_ = 0;
};


class MediaPlayerStallTest : public MediaWindowFixture {};

// The library holds the player's thread at the sound's first selection, or at its re-selection
// while it plays (the player pauses it and sets the file again once it has settled); or it holds
// only its own streaming thread, and the file set stays loading.
TEST_F(MediaPlayerStallTest, ASoundWhosePlayerTheLibraryHoldsPlaysOnAnother) {
    makeLog();
    ASSERT_TRUE(gstMake(xdg.path("tone.mp3"), "audiotestsrc num-buffers=40 samplesperbuffer=4410 ! "
                                               "audio/x-raw,rate=44100,channels=1 ! audioconvert ! lamemp3enc"));
    DBModul::SaveMedia("DL1ABC", "Sound", xdg.path("tone.mp3"), QString());
    Multimedia::Module* real = Multimedia::Load();
    ASSERT_NE(real, nullptr);
    // The library's own threads (its device monitor's) come with its first use, from the thread
    // that uses it, whose name they keep: a sound first, so that none is a player's.
    {
        auto first = real->createFilePlayer(QUrl::fromLocalFile(xdg.path("tone.mp3")));
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return first->status() != Multimedia::SoundStatus::Loading; }, 20000));
    }
    // `open`: the pipe's other end is open from the start, so the library opens it at once and its
    // streaming thread waits for bytes that never come, while the player's thread goes on.
    const struct {
        const char* what;
        int heldAt;
        bool open;
    } cases[] = {{"held at the first selection", 1, false},
                 {"held at a re-selection while it plays", 2, false},
                 {"loading for good", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString pipe = xdg.path("never-written.mp3");
        const QByteArray pipeName = QFile::encodeName(pipe);
        ASSERT_EQ(mkfifo(pipeName.constData(), 0600), 0);
        const int other = c.open ? ::open(pipeName.constData(), O_RDWR | O_NONBLOCK) : -1;
        ASSERT_TRUE(!c.open || other >= 0);
        HeldMultimedia held(pipe, c.heldAt);
        WinMedia* m = open();
        const auto plays = [m] {
            const Multimedia::Player* p = m->MoviePlayer1->player();
            return p && p->playing() && p->position() > 0;
        };
        TickGapWatch watch(10);
        watch.start();
        clickRow(m, 0);
        if (c.heldAt == 2) {
            ASSERT_TRUE(WindowDriver::waitTurning(plays, 30000)) << "the sound never played";
            // A click below the rows deselects; the row clicked again selects it again.
            FormList* list = m->ListTable;
            const QRect last = list->visualItemRect(list->topLevelItem(list->rowCount() - 1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 8));
            clickRow(m, 0);
            ASSERT_TRUE(list->isRowSelected(0));
            ASSERT_FALSE(plays()) << "still the earlier play";
        }
        ASSERT_TRUE(WindowDriver::waitTurning(plays, 60000))
            << "the selected sound never played; players made: " << held.players() << ", "
            << m->MoviePlayer1->unavailableText().toStdString();
        watch.stop();
        EXPECT_EQ(held.players(), 2);
        EXPECT_GT(watch.ticks(), 0) << "the window's loop stood still meanwhile";
        std::printf("%s: longest wait of the window's loop %lld ms\n", c.what, watch.longestGapMs());

        // The pipe's other end opened and closed: the library has the end of that file (and no
        // file by that name), and the held player's thread takes what was asked of it since, the
        // widget's end among them, and ends.
        ASSERT_GE(ThreadsNamed("talvor player"), 1);
        WinMedia::CloseInstance();
        const int writer = c.open ? other : ::open(pipeName.constData(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(writer, 0) << "nobody held the pipe open: the library never waited on it";
        // Gone by its name before its end is closed: the library's next look at it fails at once.
        ASSERT_EQ(::unlink(pipeName.constData()), 0);
        ::close(writer);
        EXPECT_TRUE(WindowDriver::waitTurning([&] { return held.threadsAlive() == 0; }, 20000))
            << held.threadsAlive() << " player threads left";
    }
}

// An operator's alert sound file whose load the library never ends (the pipe it was handed is
// open at its other end and never written): the file under that name loads on another player,
// the window's loop turning meanwhile, and the held thread ends once the pipe closes.
TEST_F(MediaPlayerStallTest, AnAlertSoundFileTheLibraryNeverLoadsLoadsOnAnother) {
    ASSERT_TRUE(gstMake(xdg.path("tone.mp3"), "audiotestsrc num-buffers=20 samplesperbuffer=4410 ! "
                                               "audio/x-raw,rate=44100,channels=1 ! audioconvert ! lamemp3enc"));
    Multimedia::Module* module = Multimedia::Load();
    ASSERT_NE(module, nullptr);
    {
        auto first = module->createFilePlayer(QUrl::fromLocalFile(xdg.path("tone.mp3")));
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return first->status() != Multimedia::SoundStatus::Loading; }, 20000));
    }
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return module->threadsAlive() == 0; }, 30000));
    const QString name = xdg.path("Alert.mp3");
    const QByteArray pipe = QFile::encodeName(name);
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    const int writer = ::open(pipe.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    std::unique_ptr<Multimedia::Sound> sound = module->createFilePlayer(QUrl::fromLocalFile(name));
    sound->setVolume(0.0f);
    sound->play(1);
    // The library has the pipe open beside this test's end of it, and waits for its bytes.
    const auto opened = [&name] {
        int n = 0;
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System))
            if (fd.symLinkTarget() == name) ++n;
        return n;
    };
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return opened() >= 2; }, 30000)) << "the library never opened the pipe";
    ASSERT_EQ(::rename(pipe.constData(), QFile::encodeName(xdg.path("held.mp3")).constData()), 0);
    ASSERT_TRUE(QFile::copy(xdg.path("tone.mp3"), name));
    TickGapWatch watch(10);
    watch.start();
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return sound->status() != Multimedia::SoundStatus::Loading; }, 60000))
        << "the file never loaded";
    watch.stop();
    EXPECT_EQ(int(sound->status()), int(Multimedia::SoundStatus::Ready));
    EXPECT_GT(watch.ticks(), 0) << "the window's loop stood still meanwhile";
    EXPECT_GE(module->threadsAlive(), 2) << "the held player was not left for another";
    ::close(writer);
    sound.reset();
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return module->threadsAlive() == 0; }, 30000))
        << module->threadsAlive() << " sound threads left";
}

} // namespace
