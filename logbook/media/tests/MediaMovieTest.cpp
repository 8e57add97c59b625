// Movies in the media window as the media library really plays them: one selected while another
// plays, frames of forms a software decoder gives at 10 bits and at 4K, what a movie holds once it
// is left, and a kind check the library never answers.
#include "logbook/media/WinMedia.h"

#include "common/platform/MultimediaModule.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/tests/kit/EntryFormFixture.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/MediaKind.h"
#include "logbook/media/MediaPlayerView.h"
#include "testing/GstMake.h"
#include "testing/ProcessMemory.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>

#include <optional>

#include <sys/stat.h>

namespace {

class MediaMovieTest : public EntryFormFixture {
protected:
    void SetUp() override {
        EntryFormFixture::SetUp();
        app->AdoptMainWindow(MainWindowKit::Whole(w.get()));
        app->WinMainIsOpen = true;
    }
    void TearDown() override {
        WinMedia::CloseInstance();
        app->AdoptMainWindow(nullptr);
        EntryFormFixture::TearDown();
    }
    WinMedia* open() {
        WinMedia* m = WinMedia::Show();
        EXPECT_TRUE(m && QTest::qWaitForWindowExposed(m));
        return m;
    }
    // Selects one row with a real click on its type cell.
    static void clickRow(WinMedia* m, int row) {
        FormList* list = m->ListTable;
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        const QPoint at(list->header()->sectionViewportPosition(WinMedia::ColType) + 3, r.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    static Multimedia::Player* player(WinMedia* m) { return m->MoviePlayer1->player(); }
    // The player plays the movie selected and has shown a frame of it.
    static bool plays(WinMedia* m) {
        const Multimedia::Player* p = player(m);
        return p && p->playing() && p->position() > 0 && !m->MoviePlayer1->frame().isNull();
    }
    // A movie of `seconds` of the test pattern at 30 frames a second, VP8 in WebM.
    bool movie(const QString& name, int seconds, const QSize& size = QSize(160, 120)) {
        return gstMake(xdg.path(name), QStringLiteral("videotestsrc num-buffers=%1 ! "
                                                      "video/x-raw,width=%2,height=%3,framerate=30/1 ! "
                                                      "vp8enc deadline=1 ! webmmux")
                                           .arg(seconds * 30)
                                           .arg(size.width())
                                           .arg(size.height()));
    }
};

// The discoverer processes of this process still there (killed ones not yet reaped included).
int discoverers() {
    int n = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (!children.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& pid : children.readAll().split(' ')) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
            if (!pid.trimmed().isEmpty() && comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("gst-discoverer"))
                ++n;
        }
    }
    return n;
}

} // namespace

// A movie selected while another one plays plays to its own end, however much of the earlier one
// was left: nothing the earlier one's source tells (its end, its position) ends the later one.
TEST_F(MediaMovieTest, AMovieSelectedWhileAnotherPlaysPlaysToItsOwnEnd) {
    makeLog();
    ASSERT_TRUE(movie("first.webm", 3));
    ASSERT_TRUE(movie("second.webm", 5));
    DBModul::SaveMedia("DL1ABC", "Movie", xdg.path("first.webm"), QString());
    DBModul::SaveMedia("DL1ABC", "Movie", xdg.path("second.webm"), QString());
    WinMedia* m = open();
    ASSERT_EQ(m->ListTable->rowCount(), 2);
    clickRow(m, 0);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return plays(m) && player(m)->position() > 500; }, 30000))
        << "the first movie never played";
    clickRow(m, 1);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return plays(m) && player(m)->duration() > 4000; }, 30000))
        << "the second movie never played";
    // Its end, or anything else that stops it, within twice its length.
    qint64 furthest = 0;
    ASSERT_TRUE(WindowDriver::waitTurning(
        [&] {
            Multimedia::Player* p = player(m);
            furthest = std::max(furthest, p->position());
            return !p->playing();
        },
        20000))
        << "the second movie never ended";
    const Multimedia::Player* p = player(m);
    EXPECT_EQ(int(p->mediaStatus()), int(Multimedia::MediaStatus::EndOfMedia));
    EXPECT_GE(furthest, 4500) << "it stopped at " << furthest << " ms of " << p->duration();
}

// A kind check whose library never answers (a file that delivers no data: the discoverer waits in
// its open for good) ends within its bound, the file refused with that reason; the window's loop
// turns all the while, and the child that looked is gone.
TEST_F(MediaMovieTest, AKindCheckTheLibraryNeverAnswersEndsWithinItsBoundWithItsReason) {
    const QString fifo = xdg.path("never.mov");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The module's own look, with a short bound.
    QString why;
    Multimedia::Module* module = Multimedia::Load(&why);
    ASSERT_NE(module, nullptr) << why.toStdString();
    {
        std::optional<Multimedia::FileKind> answer;
        QElapsedTimer took;
        took.start();
        auto probe = module->probeFile(fifo, 1000, [&answer](Multimedia::FileKind kind) { answer = kind; });
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return answer.has_value(); }, 20000)) << "no answer";
        EXPECT_EQ(int(*answer), int(Multimedia::FileKind::NotInTime));
        EXPECT_GE(took.elapsed(), 1000) << "answered before its bound: the library did answer";
    }
    ASSERT_TRUE(WindowDriver::waitTurning([] { return discoverers() == 0; }, 10000)) << "the child stays";
    // The check as the drop makes it: its bound is the check's, and the window turns meanwhile.
    QObject owner;
    QStringList answers;
    TickGapWatch watch(20);
    watch.start();
    MediaKind::Probe(fifo, "never.mov", &owner,
                     [&answers](const QString& kind, const QString& why) { answers << kind << why; });
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !answers.isEmpty(); }, MediaKind::kProbeMs + 20000))
        << "no answer within the check's bound";
    watch.stop();
    EXPECT_EQ(answers, (QStringList{QString(), MediaKind::NotInTimeText()}));
    // A loop held for the whole check would tick about once.
    EXPECT_GT(watch.ticks(), 20);
    std::printf("the check: longest wait %lld ms, %d ticks\n", watch.longestGapMs(), watch.ticks());
    ASSERT_TRUE(WindowDriver::waitTurning([] { return discoverers() == 0; }, 10000)) << "the child stays";
}
