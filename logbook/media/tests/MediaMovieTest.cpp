// Movies in the media window as the media library really plays them: one selected while another
// plays, frames of forms a software decoder gives at 10 bits and at 4K, what a movie holds once it
// is left, and a kind check the library never answers.
#include "logbook/media/WinMedia.h"
#include "logbook/media/tests/MediaWindowFixture.h"

#include "common/platform/MultimediaModule.h"
#include "common/platform/OwnedThread.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/MediaDrop.h"
#include "logbook/media/MediaKind.h"
#include "logbook/media/MediaPlayerView.h"
#include "testing/GstMake.h"
#include "testing/ProcessMemory.h"
#include "testing/ProcessThreads.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>

#include <malloc.h>
#include <optional>

#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime's own count (its header is not installed with the compiler here).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

class MediaMovieTest : public MediaWindowFixture {
protected:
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

// The bytes the program holds allocated, the allocator's own count: with the address sanitizer the
// resident set keeps what was freed (its quarantine), so only the count of what is live tells.
qint64 heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

int entries(const QString& folder) {
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// The files this process has open, by their names (a private copy's shows as its folder's
// "#<inode> (deleted)"); not the pipes, sockets and event counters of the libraries' loops.
QStringList openFiles() {
    QStringList names;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = fd.symLinkTarget();
        if (!target.contains(QLatin1String("anon_inode:")) && !target.contains(QLatin1String("pipe:")) &&
            !target.contains(QLatin1String("socket:")))
            names << target;
    }
    names.sort();
    return names;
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
    // The backend tells its stop and its end one after the other.
    EXPECT_TRUE(WindowDriver::waitTurning(
        [&] { return p->mediaStatus() == Multimedia::MediaStatus::EndOfMedia; }, 5000))
        << "stopped, not at its end: " << int(p->mediaStatus());
    EXPECT_GE(furthest, 4500) << "it stopped at " << furthest << " ms of " << p->duration();
}

// The player handed another file under the name the one it plays had (a private copy's descriptor
// name, which the system gives again once the earlier copy was closed): it plays the new file, to
// its own end, not on with the earlier one.
TEST_F(MediaMovieTest, AFileSetUnderTheNameOfTheOneThatPlaysIsPlayedAsItself) {
    ASSERT_TRUE(movie("short.webm", 3));
    ASSERT_TRUE(movie("long.webm", 5));
    QString why;
    Multimedia::Module* module = Multimedia::Load(&why);
    ASSERT_NE(module, nullptr) << why.toStdString();
    QWidget window;
    window.resize(320, 240);
    Multimedia::Player* p = module->createPlayer(&window);
    window.show();
    const QString name = xdg.path("shown.webm");
    ASSERT_TRUE(QFile::copy(xdg.path("short.webm"), name));
    p->setFile(name);
    p->play();
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return p->playing() && p->position() > 500; }, 30000))
        << "the first file never played";
    // The player reads the first file by its own descriptor: the name now stands for another.
    ASSERT_TRUE(QFile::remove(name));
    ASSERT_TRUE(QFile::copy(xdg.path("long.webm"), name));
    p->setFile(name);
    p->play();
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return p->playing(); }, 30000)) << "the second file never played";
    qint64 furthest = 0;
    ASSERT_TRUE(WindowDriver::waitTurning(
        [&] {
            furthest = std::max(furthest, p->position());
            return !p->playing();
        },
        20000))
        << "the second file never ended";
    EXPECT_EQ(p->duration(), 5000);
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
        auto probe = module->probeFile(fifo, 1000, [&answer](Multimedia::FileKind kind) { answer = kind; });
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return answer.has_value(); }, 20000)) << "no answer";
        // Told by the bound, not by the library: only the deadline answers NotInTime.
        EXPECT_EQ(int(*answer), int(Multimedia::FileKind::NotInTime));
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

// A movie whose picture no decoder of this computer reads (AV1 here: its frames are JPEGs under
// that name, which the decoder, missing, never sees) is told as such at the drop and not stored,
// whether or not it has a sound and whichever container holds it; the library would play it to
// its end with a black picture. A movie it decodes is stored as a movie.
TEST_F(MediaMovieTest, AMovieWhosePictureNoDecoderHereReadsIsToldAsSuchAtTheDrop) {
    makeLog();
    const QString av1 = QStringLiteral(
        "videotestsrc num-buffers=30 ! video/x-raw,width=160,height=120,framerate=15/1 ! jpegenc ! capssetter "
        "join=false replace=true caps=video/x-av1,stream-format=obu-stream,alignment=tu,width=160,height=120,"
        "framerate=15/1");
    const QString tone = QStringLiteral("audiotestsrc num-buffers=20 ! vorbisenc");
    const struct {
        const char* name;
        QString pipeline;
        // Empty: stored as a movie.
        const char* format;
    } cases[] = {
        {"alone.mkv", av1 + " ! matroskamux", "AV1"},
        {"sounding.webm", av1 + " ! mux. " + tone + " ! mux. webmmux name=mux", "AV1"},
        {"boxed.mp4", av1 + " ! mp4mux", "AV1"},
        {"pattern.webm", QStringLiteral("videotestsrc num-buffers=30 ! video/x-raw,width=160,height=120 ! vp8enc "
                                        "deadline=1 ! webmmux"),
         ""},
    };
    std::size_t stored = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file sink goes after the last element: with a sound, the muxer, named last.
        ASSERT_TRUE(gstMake(xdg.path(c.name), c.pipeline)) << "GStreamer made no " << c.name;
        notes->messages.clear();
        MediaDrop::of(w.get()).dropFile("DL1ABC", xdg.path(c.name));
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !notes->messages.isEmpty(); }, 2 * MediaKind::kProbeMs))
            << "never told";
        const std::string told = notes->messages.join(" | ").toStdString();
        const auto rows = DBModul::MediaRows(QString());
        ASSERT_TRUE(rows);
        if (*c.format) {
            EXPECT_EQ(told, std::string("File was not added: ") + c.name + "\n" +
                                MediaKind::UndecodedMovieText(c.format).toStdString());
            EXPECT_EQ(rows->size(), stored);
        } else {
            EXPECT_EQ(told, std::string("File was added: ") + c.name);
            ASSERT_EQ(rows->size(), ++stored);
            EXPECT_EQ(rows->back().type, "Movie");
        }
    }
}

// Such a movie stored before the drop told them (a log of an earlier version) is said to be so when
// it is selected, in place of its black picture; the next movie selected plays as before.
TEST_F(MediaMovieTest, AStoredMovieWhosePictureNoDecoderHereReadsIsToldAsSuchWhenSelected) {
    makeLog();
    ASSERT_TRUE(gstMake(xdg.path("sounding.webm"),
                        "videotestsrc num-buffers=60 ! video/x-raw,width=160,height=120,framerate=15/1 ! jpegenc ! "
                        "capssetter join=false replace=true caps=video/x-av1,stream-format=obu-stream,alignment=tu,"
                        "width=160,height=120,framerate=15/1 ! mux. audiotestsrc num-buffers=80 ! vorbisenc ! mux. "
                        "webmmux name=mux"));
    ASSERT_TRUE(movie("pattern.webm", 2));
    DBModul::SaveMedia("DL1ABC", "Movie", xdg.path("sounding.webm"), QString());
    DBModul::SaveMedia("DL1ABC", "Movie", xdg.path("pattern.webm"), QString());
    WinMedia* m = open();
    ASSERT_EQ(m->ListTable->rowCount(), 2);
    clickRow(m, 0);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !m->MoviePlayer1->unavailableText().isEmpty(); }, 30000))
        << "nothing said of the movie's picture";
    EXPECT_EQ(m->MoviePlayer1->unavailableText(),
              "This movie's picture (AV1) cannot be shown: no decoder on this computer reads it.");
    EXPECT_FALSE(m->MoviePlayer1->hasMovie());
    clickRow(m, 1);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return plays(m); }, 30000)) << "the next movie never played";
    EXPECT_EQ(m->MoviePlayer1->unavailableText(), QString());
}

namespace {

// Whether `frame` shows the test pattern's seven bars, left to right: 75 % white, yellow, cyan,
// green, magenta, red, blue, each channel on (191) or off.
testing::AssertionResult showsTheBars(const QImage& frame) {
    const char* bars[] = {"111", "110", "011", "010", "101", "100", "001"};
    for (int bar = 0; bar < 7; ++bar) {
        const QRgb c = frame.pixel(frame.width() * (2 * bar + 1) / 14, frame.height() / 3);
        std::string seen;
        for (const int channel : {qRed(c), qGreen(c), qBlue(c)})
            seen += channel > 140 ? '1' : channel < 60 ? '0' : '?';
        if (seen != bars[bar])
            return testing::AssertionFailure() << "bar " << bar << ": " << qRed(c) << "," << qGreen(c) << ","
                                               << qBlue(c);
    }
    return testing::AssertionSuccess();
}

} // namespace

// On an X display, where the toolkit's own conversion of a frame makes a GPU context on the thread
// that asks: a 10-bit movie (its decoder gives the toolkit's sink P010) and a 4K one, each selected
// and played, then twenty fast selections between them. Every frame is converted by the player
// itself, off the window's thread, in its colours; the window's loop turns all the while, and its
// longest wait is told.
TEST_F(MediaMovieTest, TenBitAnd4KMoviesAreConvertedOffTheWindowsThread) {
    if (XDisplay::RunTestThere(300000)) return;
    makeLog();
    ASSERT_TRUE(gstMake(xdg.path("ten.webm"), "videotestsrc num-buffers=60 ! "
                                               "video/x-raw,width=1920,height=1080,framerate=30/1,format=I420_10LE ! "
                                               "vp9enc deadline=1 cpu-used=8 ! webmmux"));
    ASSERT_TRUE(movie("uhd.webm", 3, QSize(3840, 2160)));
    DBModul::SaveMedia("DL1ABC", "Movie", xdg.path("ten.webm"), QString());
    DBModul::SaveMedia("DL1ABC", "Movie", xdg.path("uhd.webm"), QString());
    WinMedia* m = open();
    ASSERT_EQ(m->ListTable->rowCount(), 2);
    const QSize sizes[] = {QSize(1920, 1080), QSize(3840, 2160)};
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row == 0 ? "10 bits" : "4K");
        TickGapWatch watch(10);
        watch.start();
        clickRow(m, row);
        // Shown and played: on a busy machine the decoder of a large picture may fall behind the
        // clock, so that only its last frames are drawn.
        ASSERT_TRUE(WindowDriver::waitTurning(
            [&] { return !m->MoviePlayer1->frame().isNull() && player(m)->position() > 0; }, 60000))
            << "never played: status " << int(player(m)->mediaStatus()) << ", playing " << player(m)->playing()
            << " at " << player(m)->position() << ", a frame: " << !m->MoviePlayer1->frame().isNull()
            << ", the view says: " << m->MoviePlayer1->unavailableText().toStdString();
        const qint64 selection = watch.longestGapMs();
        // Then as it plays, to its end.
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !player(m)->playing(); }, 60000)) << "never ended";
        watch.stop();
        std::printf("%s: longest wait %lld ms at the selection, %lld ms in all, %d ticks\n",
                    row == 0 ? "10 bits" : "4K", selection, watch.longestGapMs(), watch.ticks());
        EXPECT_GT(watch.ticks(), 20);
        EXPECT_EQ(player(m)->toolkitConversions(), 0) << "a frame went to the toolkit's conversion";
        EXPECT_EQ(player(m)->widget()->property("conversionsOnTheWindowsThread").toInt(), 0)
            << "frames were converted on the window's thread";
        const QImage frame = m->MoviePlayer1->frame();
        ASSERT_EQ(frame.size(), sizes[row]);
        EXPECT_TRUE(showsTheBars(frame));
    }
    TickGapWatch watch(10);
    watch.start();
    for (int round = 0; round < 20; ++round) {
        clickRow(m, round % 2);
        // The operator's next click comes a moment later.
        QTest::qWait(50);
    }
    ASSERT_TRUE(m->ListTable->isRowSelected(1));
    ASSERT_TRUE(WindowDriver::waitTurning(
        [&] { return !m->MoviePlayer1->frame().isNull() && player(m)->position() > 0; }, 60000))
        << "the last one selected never played: status " << int(player(m)->mediaStatus()) << ", playing "
        << player(m)->playing() << " at " << player(m)->position() << ", a frame: " << !m->MoviePlayer1->frame().isNull()
        << ", the view says: " << m->MoviePlayer1->unavailableText().toStdString();
    watch.stop();
    std::printf("twenty selections: longest wait %lld ms, %d ticks\n", watch.longestGapMs(), watch.ticks());
    EXPECT_GT(watch.ticks(), 20);
    EXPECT_EQ(player(m)->toolkitConversions(), 0);
    EXPECT_EQ(player(m)->widget()->property("conversionsOnTheWindowsThread").toInt(), 0);
    EXPECT_EQ(m->MoviePlayer1->frame().size(), sizes[1]);
}

// What a movie holds (its player's pipeline, its frames, the private copy it plays) is given back
// once it is left: six switches between movies leave the program within a bound of what it held
// after the first one played, and the window's close gives back the rest.
TEST_F(MediaMovieTest, WhatAMovieHeldIsGivenBackWhenItIsLeftOrTheWindowCloses) {
    makeLog();
    for (const char* name : {"a.webm", "b.webm", "c.webm"}) {
        ASSERT_TRUE(movie(name, 3, QSize(1280, 720)));
        DBModul::SaveMedia("DL1ABC", "Movie", xdg.path(name), QString());
    }
    QImage card(40, 30, QImage::Format_RGB32);
    card.fill(Qt::darkCyan);
    ASSERT_TRUE(card.save(xdg.path("card.png")));
    DBModul::SaveMedia("DL1ABC", "Picture", xdg.path("card.png"), QString());
    // What the program holds resident before any movie played.
    const qint64 beforeAnyMovie = ProcessMemory::resident();
    // The library's plug-ins and the toolkit's first use come with the first window and movie.
    {
        WinMedia* m = open();
        clickRow(m, 0);
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return plays(m); }, 30000)) << "the movie never played";
        m->close();
        ASSERT_TRUE(WindowDriver::waitTurning([] { return !WinMedia::instance(); }));
        // The count starts once that player's thread has ended (a busy machine's while later).
        ASSERT_TRUE(WindowDriver::waitTurning([] { return Multimedia::Load()->threadsAlive() == 0; }, 30000))
            << "the first window's player stays: " << ThreadNames().join(", ").toStdString();
        QTest::qWait(500);
    }
    const qint64 start = heapInUse(), startResident = ProcessMemory::resident();
    const int threads = entries("/proc/self/task");
    const QStringList threadsAtStart = ThreadNames();
    const QStringList files = openFiles();
    WinMedia* m = open();
    qint64 most = 0;
    for (int round = 0; round < 7; ++round) {
        clickRow(m, round % 3);
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return plays(m) && player(m)->position() > 300; }, 30000))
            << "movie " << round % 3 << " never played";
        most = std::max(most, heapInUse());
    }
    const qint64 afterSwitches = heapInUse();
    // A picture selected: the movie is left.
    clickRow(m, 3);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !m->pic.isNull(); })) << "the picture never showed";
    ASSERT_TRUE(OwnedThread::LetGoDone(5000));
    // The library lets go of the pipeline on its own threads, a busy machine's while later.
    WindowDriver::waitTurning([&] { return heapInUse() - start < (qint64(16) << 20); }, 10000);
    const qint64 afterLeaving = heapInUse();
    m->close();
    ASSERT_TRUE(WindowDriver::waitTurning([] { return !WinMedia::instance(); }));
    // The player's thread ends on its own, and the copy is let go of on a thread.
    ASSERT_TRUE(WindowDriver::waitTurning(
        [&] { return Multimedia::Load()->threadsAlive() == 0 && entries("/proc/self/task") <= threads; }, 30000))
        << Multimedia::Load()->threadsAlive() << " of the module's threads; " << entries("/proc/self/task")
        << " threads (" << ThreadNames().join(", ").toStdString() << "), " << threads << " at the start ("
        << threadsAtStart.join(", ").toStdString() << ")";
    ASSERT_TRUE(OwnedThread::LetGoDone(5000));
    WindowDriver::waitTurning([&] { return heapInUse() - start < (qint64(16) << 20); }, 10000);
    const qint64 afterClose = heapInUse();
    std::printf("in use: %lld MB at the start, %lld MB after six switches (at most %lld), %lld MB once the "
                "movie was left, %lld MB after the close; resident %lld MB before any movie, %lld MB at the "
                "start, %lld MB at the end\n",
                start >> 20, afterSwitches >> 20, most >> 20, afterLeaving >> 20, afterClose >> 20,
                beforeAnyMovie >> 20, startResident >> 20, ProcessMemory::resident() >> 20);
    EXPECT_LT(afterSwitches - start, qint64(64) << 20);
    EXPECT_LT(afterLeaving - start, qint64(16) << 20);
    EXPECT_LT(afterClose - start, qint64(16) << 20);
    // What was freed is given back to the system too: resident within a bound of what the program
    // held before any movie (the media library's code and plug-ins, loaded for good, among it).
    const qint64 residentAfterClose = ProcessMemory::resident();
    EXPECT_LT(residentAfterClose - beforeAnyMovie, qint64(160) << 20)
        << "resident " << (beforeAnyMovie >> 20) << " MB before any movie, " << (residentAfterClose >> 20)
        << " MB after the window's close";
    // The library closes what it read as its pipeline ends, on its own threads.
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return openFiles().size() <= files.size(); }, 10000))
        << "open: " << openFiles().join(", ").toStdString() << "; at the start: " << files.join(", ").toStdString();
}

// A playing movie's row deleted: the movie stops on the player's thread and nothing of it stays in
// the viewer, while the window's loop turns; its longest wait is told.
TEST_F(MediaMovieTest, APlayingMoviesRowDeletedStopsItWhileTheWindowAnswers) {
    makeLog();
    ASSERT_TRUE(movie("long.webm", 10, QSize(1280, 720)));
    DBModul::SaveMedia("DL1ABC", "Movie", xdg.path("long.webm"), QString());
    WinMedia* m = open();
    clickRow(m, 0);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return plays(m) && player(m)->position() > 500; }, 30000))
        << "the movie never played";
    const auto backend = [m] { return player(m)->widget()->property("playbackState").toInt(); };
    notes->answers = {0};
    TickGapWatch watch(10);
    watch.start();
    QElapsedTimer click;
    click.start();
    ASSERT_TRUE(WindowDriver(m).click("PushDelete"));
    const qint64 inTheClick = click.elapsed();
    ASSERT_EQ(m->ListTable->rowCount(), 0);
    EXPECT_FALSE(m->MoviePlayer1->hasMovie());
    EXPECT_TRUE(m->MoviePlayer1->frame().isNull());
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return backend() == 0; }, 10000)) << "it plays on: " << backend();
    // And a while after, as the player lets go of the file.
    QTest::qWait(300);
    watch.stop();
    std::printf("the delete: %lld ms in the click, then longest wait %lld ms, %d ticks\n", inTheClick,
                watch.longestGapMs(), watch.ticks());
    EXPECT_GT(watch.ticks(), 5);
    EXPECT_TRUE(m->MoviePlayer1->frame().isNull());
}

// An operator's sound file (an alert sound of theirs) is the media library's player too, on a
// thread of its own: it loads and plays, a file it cannot read is told, and its thread ends once
// the sound has gone.
TEST_F(MediaMovieTest, AnOperatorsSoundFileLoadsPlaysAndEndsItsThread) {
    ASSERT_TRUE(gstMake(xdg.path("tone.mp3"), "audiotestsrc num-buffers=10 samplesperbuffer=4410 ! "
                                               "audio/x-raw,rate=44100,channels=1 ! audioconvert ! lamemp3enc"));
    QFile garbage(xdg.path("garbage.mp3"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("garbage text file\n");
    garbage.close();
    QString why;
    Multimedia::Module* module = Multimedia::Load(&why);
    ASSERT_NE(module, nullptr) << why.toStdString();
    using S = Multimedia::SoundStatus;
    // The library's own threads (its sound server's, its device monitor's) come with its first use.
    {
        auto first = module->createFilePlayer(QUrl::fromLocalFile(xdg.path("tone.mp3")));
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return first->status() != S::Loading; }, 20000));
    }
    QTest::qWait(500);
    const int threads = entries("/proc/self/task");
    const struct {
        const char* name;
        S status;
    } cases[] = {{"tone.mp3", S::Ready}, {"garbage.mp3", S::Error}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Multimedia::Sound> sound = module->createFilePlayer(QUrl::fromLocalFile(xdg.path(c.name)));
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return sound->status() != S::Loading; }, 60000))
            << "never loaded";
        EXPECT_EQ(int(sound->status()), int(c.status));
        sound->setVolume(0.0f);
        sound->play(2);
        QTest::qWait(100);
        sound.reset();
    }
    ASSERT_TRUE(WindowDriver::waitTurning(
        [&] { return module->threadsAlive() == 0 && entries("/proc/self/task") <= threads; }, 30000))
        << module->threadsAlive() << " of the module's threads; " << entries("/proc/self/task") << " threads, "
        << threads << " before the sounds";
}

// Movies of the codecs this computer decodes, at 1920 x 1080, each selected and played in turn,
// then the window closed: what they held (the players, their pipelines and decoders, the frames
// converted and shown) is let go, the process resident within a bound of what it held before the
// first selection, and what it holds that is no file's within a smaller one.
TEST_F(MediaMovieTest, WhatMoviesOfEveryCodecHeldIsLetGoWhenTheWindowCloses) {
    makeLog();
    const QString pattern = QStringLiteral("videotestsrc num-buffers=45 ! video/x-raw,width=1920,height=1080,framerate=30/1");
    const struct {
        const char* name;
        QString pipeline;
    } movies[] = {
        {"vp8.webm", pattern + " ! vp8enc deadline=1 ! webmmux"},
        {"vp9.webm", pattern + " ! vp9enc deadline=1 cpu-used=8 ! webmmux"},
        {"theora.ogg", pattern + " ! theoraenc ! oggmux"},
        {"mjpeg.avi", pattern + " ! jpegenc ! avimux"},
        {"raw.avi", QStringLiteral("videotestsrc num-buffers=30 ! video/x-raw,width=640,height=360,framerate=30/1,format=I420 ! avimux")},
    };
    for (const auto& movie : movies) {
        ASSERT_TRUE(gstMake(xdg.path(movie.name), movie.pipeline)) << "GStreamer made no " << movie.name;
        DBModul::SaveMedia("DL1ABC", "Movie", xdg.path(movie.name), QString());
    }
    WinMedia* m = open();
    ASSERT_EQ(m->ListTable->rowCount(), int(std::size(movies)));
    const qint64 before = ProcessMemory::resident(), anonBefore = ProcessMemory::statusBytes("RssAnon:");
    // A short movie may be over between two looks of a busy machine's: shown to its end is played.
    const auto played = [&] {
        const Multimedia::Player* p = player(m);
        return (plays(m) && p->position() > 300) ||
               (p && p->mediaStatus() == Multimedia::MediaStatus::EndOfMedia && !m->MoviePlayer1->frame().isNull());
    };
    for (int row = 0; row < m->ListTable->rowCount(); ++row) {
        clickRow(m, row);
        ASSERT_TRUE(WindowDriver::waitTurning(played, 60000))
            << m->ListTable->cell(row, WinMedia::ColName).toStdString() << " never played: "
            << m->MoviePlayer1->unavailableText().toStdString();
    }
    const qint64 playing = ProcessMemory::resident();
    m->close();
    ASSERT_TRUE(WindowDriver::waitTurning([] { return !WinMedia::instance(); }));
    ASSERT_TRUE(WindowDriver::waitTurning([] { return Multimedia::Load()->threadsAlive() == 0; }, 30000));
    ASSERT_TRUE(OwnedThread::LetGoDone(5000));
    QTest::qWait(2000);
    const qint64 after = ProcessMemory::resident(), anonAfter = ProcessMemory::statusBytes("RssAnon:");
    std::printf("resident %lld MB before the first selection (%lld MB not of files), %lld MB while the last "
                "played, %lld MB after the close (%lld MB not of files); in use %lld MB\n",
                before >> 20, anonBefore >> 20, playing >> 20, after >> 20, anonAfter >> 20, heapInUse() >> 20);
    // The codecs' plug-ins and libraries stay loaded, a few MB of code and tables; what the frames
    // left in the allocator's heaps (60 MB of five such movies when the allocator carved them from
    // there) is given back. With the address sanitizer its own allocator counts, and gives back
    // more than that.
    EXPECT_LT(after - before, qint64(64) << 20);
    EXPECT_LT(anonAfter - anonBefore, qint64(32) << 20);
}
