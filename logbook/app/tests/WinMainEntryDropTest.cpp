// Large files dropped on the call panel: taken off the window's thread, in the order dropped,
// with what the process holds well below the file's size; a log closed and a window going while
// a file is being stored leave nothing of it behind.
#include "logbook/app/tests/WinMainEntryTestSupport.h"

#include "common/platform/OwnedThread.h"
#include "common/platform/PrivateCopy.h"
#include "logbook/app/WinMain.h"
#include "logbook/db/DBModul.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/MediaDrop.h"
#include "logbook/media/MediaPlayerView.h"
#include "logbook/media/WinMedia.h"
#include "testing/CopyCloseWatch.h"
#include "testing/OpenFiles.h"
#include "testing/ProcessMemory.h"
#include "testing/TemporaryFolder.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <sqlite3.h>

namespace {

// The size of the large file: large enough that holding it (let alone three times, as a read
// whole and bound whole does) shows plainly beside what the process holds anyway.
constexpr qint64 kLarge = qint64(384) << 20;

// A sound of `bytes` bytes under a name the call panel takes, made in a moment: a WAV header (8 kHz mono
// 16-bit) and silence, the silence a hole the file system reads as zeros.
bool largeSound(const QString& path, qint64 bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QDataStream s(&f);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(bytes - 8);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
      << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(bytes - 44);
    f.close();
    return f.resize(bytes);
}

// A movie of `bytes` bytes: half a second of a small Motion-JPEG picture with a tone, made by
// GStreamer's own tool, and after it a "free" box (what a movie file holds as room for later
// writes, which players pass over) filled with zeros, a hole the file system reads as zeros.
bool largeMovie(const QString& path, qint64 bytes) {
    QProcess gst;
    gst.start(
        QStringLiteral("gst-launch-1.0"),
        QStringLiteral("-q videotestsrc num-buffers=5 ! video/x-raw,width=64,height=48,framerate=10/1 ! "
                       "jpegenc ! queue ! qtmux name=mux audiotestsrc num-buffers=5 samplesperbuffer=4410 ! "
                       "audio/x-raw,rate=44100,channels=1 ! audioconvert ! queue ! mux. mux. ! filesink")
                .split(QLatin1Char(' '), Qt::SkipEmptyParts) +
            QStringList{"location=" + path});
    if (!gst.waitForFinished(60000) || gst.exitStatus() != QProcess::NormalExit || gst.exitCode() != 0)
        return false;
    QFile f(path);
    const qint64 movie = f.size();
    if (movie <= 0 || movie + 8 > bytes || !f.open(QIODevice::Append)) return false;
    QDataStream s(&f);
    s << quint32(bytes - movie);
    s.writeRawData("free", 4);
    f.close();
    return f.resize(bytes);
}

bool dropFile(WindowDriver& driver, const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    return driver.drop("Rect", data, 1);
}

// The media rows of a log file, read on a connection of the test's own: call, name, kind, size.
QStringList rowsOf(const QString& log) {
    QStringList rows;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(log).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, 10000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "select callsign, name, type, length(data) from data order by id", -1, &st,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                rows << QStringLiteral("%1 %2 %3 %4")
                            .arg(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                 reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                 reinterpret_cast<const char*>(sqlite3_column_text(st, 2)))
                            .arg(sqlite3_column_int64(st, 3));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return rows;
}

QString integrityOf(const QString& log) {
    sqlite3* h = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(log).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(h, 10000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "pragma integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return result;
}

class WinMainEntryDropTest : public WinMainEntryTest {
protected:
    void SetUp() override {
        WinMainEntryTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(copies));
        makeLog();
        log = DBModul::DBase()->file();
        showActive();
        driver = std::make_unique<WindowDriver>(w.get());
        ASSERT_TRUE(driver->replace("EditCall", "W1AW") && driver->key("EditCall", Qt::Key_Tab));
        ASSERT_EQ(w->StaticCall->text(), "W1AW");
        large = xdg.path("large.wav.mov");
        ASSERT_TRUE(largeSound(large, kLarge));
    }
    void TearDown() override {
        driver.reset();
        WinMainEntryTest::TearDown();
    }
    // Waits until no private copy is held open any more (the work holding one has ended).
    static bool copiesClosed() {
        return WindowDriver::waitTurning([] { return OpenFilesIn(PrivateCopy::Folder()) == 0; }, 60000);
    }
    // The media window plays a movie; closed, it leaves no private copy open.
    static void closeThePlayingMediaWindow() {
        WinMedia* media = WinMedia::instance();
        ASSERT_NE(media, nullptr);
        EXPECT_TRUE(media->MoviePlayer1->hasMovie());
        WinMedia::CloseInstance();
        ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinMedia::instance(); }));
        EXPECT_TRUE(copiesClosed()) << "a private copy is still held open";
    }
    // Waits until the large file's row is being written into the log (its journal is there).
    bool writing() const {
        return WindowDriver::waitTurning([this] { return QFile::exists(log + QStringLiteral("-journal")); },
                                         120000);
    }

    QString log, large;
    std::unique_ptr<WindowDriver> driver;
    // The private copies' folder: one of their own, where nothing else of the test is open.
    const QString copies = xdg.path(QStringLiteral("copies"));
    TemporaryFolder copiesFolder{copies};
};

} // namespace

// A large movie dropped, then a picture and a text clip while it is being taken, then a call
// typed: the drop returns at once and the window's loop turns throughout, the call field takes the
// keys, each drop is told when it is done, in the order dropped, and is stored for the call the
// panel showed. Up to the store (the read, the copy, the kind told by the copy) the process holds
// far less than the file; the store itself adds what the database engine needs to put the row
// together, which is its content (twice, as the content is not its last column), and no copy of
// the program's. The movie goes to the media window's player; once that window is closed, no
// private copy is left open.
TEST_F(WinMainEntryDropTest, ALargeFileIsTakenWhileTheWindowAnswersAndHoldsLittleOfIt) {
    const QString movie = xdg.path("large.mov");
    ASSERT_TRUE(largeMovie(movie, kLarge));
    QImage card(8, 6, QImage::Format_RGB32);
    card.fill(Qt::blue);
    const QString picture = xdg.path("card.png");
    ASSERT_TRUE(card.save(picture));
    const qint64 before = ProcessMemory::resident();
    ASSERT_GT(before, 0);
    ASSERT_TRUE(ProcessMemory::resetPeak()) << "the peak of the resident set cannot be reset here";
    // The peak when the movie goes to the media window: its kind is told, its store not begun.
    qint64 toldPeak = -1;
    struct ShownWatch : QObject {
        qint64* peak;
        explicit ShownWatch(qint64* p)
            : peak(p) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && *peak < 0 && o->objectName() == QLatin1String("WinMedia"))
                *peak = ProcessMemory::peak();
            return false;
        }
    } shown(&toldPeak);
    qApp->installEventFilter(&shown);

    // The loop's turns while the file is taken (up to its kind told) and while it is stored.
    TickGapWatch taking(20), storing(20);
    taking.start([&] { return toldPeak < 0; });
    storing.start([&] { return toldPeak >= 0 && notes->messages.isEmpty(); });
    ASSERT_TRUE(dropFile(*driver, movie)) << "the call panel refused the drag";
    EXPECT_TRUE(notes->messages.isEmpty()) << "told inside the drop";
    ASSERT_TRUE(dropFile(*driver, picture));
    QMimeData clip;
    clip.setText(QStringLiteral("QSL via bureau"));
    ASSERT_TRUE(driver->drop("Rect", clip, 1));
    EXPECT_TRUE(notes->messages.isEmpty()) << "a later drop told before the large file";
    ASSERT_TRUE(driver->replace("EditCall", "DL2XYZ"));
    ASSERT_TRUE(WindowDriver::waitTurning([this] { return notes->messages.size() >= 3; }, 240000))
        << "told so far: " << notes->messages.join(" | ").toStdString();
    taking.stop();
    storing.stop();
    const qint64 peak = ProcessMemory::peak();
    qApp->removeEventFilter(&shown);

    EXPECT_EQ(notes->messages.join(" | ").toStdString(),
              "File was added: large.mov | File was added: card.png | File was added: TextClip");
    EXPECT_EQ(notes->notices.size(), 3) << "an answer that came later was no notice";
    EXPECT_EQ(w->EditCall->text(), "DL2XYZ");
    EXPECT_GT(taking.ticks(), 0) << "the window's loop stood still while the file was taken";
    EXPECT_GT(storing.ticks(), 0) << "the window's loop stood still while the file was stored";
    EXPECT_EQ(rowsOf(log).join(" | ").toStdString(),
              QStringLiteral("W1AW large.mov Movie %1 | W1AW card.png Picture %2 | W1AW TextClip Text 14")
                  .arg(kLarge)
                  .arg(QFileInfo(picture).size())
                  .toStdString());
    // The stored bytes are the file's: the movie first, the free room to the end.
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto stored =
        DBModul::QueryOnce("select hex(substr(data, 1, 4096)), hex(substr(data, -8)) from data where id=1");
    ASSERT_TRUE(stored && stored->rowCount() == 1);
    EXPECT_TRUE(stored->text(0, 0).toLatin1() == file.read(4096).toHex().toUpper()) << "other bytes stored";
    EXPECT_EQ(stored->text(0, 1), QStringLiteral("0000000000000000"));

    ASSERT_GT(toldPeak, 0) << "the movie never went to the media window";
    EXPECT_LT(toldPeak - before, kLarge / 4) << "held " << (toldPeak - before) / 1048576
                                             << " MiB more to take a file of " << kLarge / 1048576 << " MiB";
    EXPECT_LT(peak - before, kLarge * 5 / 2) << "held " << (peak - before) / 1048576
                                             << " MiB more to store a file of " << kLarge / 1048576 << " MiB";
    ASSERT_NO_FATAL_FAILURE(closeThePlayingMediaWindow());
}

// A picture dropped, then a movie, which the media window plays until it is closed: each private
// copy is closed off the window's thread (closing a large one frees its blocks, which takes time),
// the drop's when the drop is done, the movie's when the media window lets go of it.
TEST_F(WinMainEntryDropTest, TheCopiesAreClosedOffTheWindowsThread) {
    QImage card(8, 6, QImage::Format_RGB32);
    card.fill(Qt::blue);
    const QString picture = xdg.path("card.png");
    ASSERT_TRUE(card.save(picture));
    const QString movie = xdg.path("small.mov");
    ASSERT_TRUE(largeMovie(movie, qint64(1) << 20));
    const CopyCloseWatch watch;

    ASSERT_TRUE(dropFile(*driver, picture));
    ASSERT_TRUE(WindowDriver::waitTurning([this] { return notes->messages.size() >= 1; }, 120000));
    EXPECT_TRUE(copiesClosed()) << "the picture's copy is still held open";
    ASSERT_TRUE(dropFile(*driver, movie));
    ASSERT_TRUE(WindowDriver::waitTurning([this] { return notes->messages.size() >= 2; }, 120000));
    EXPECT_EQ(notes->messages.join(" | ").toStdString(),
              "File was added: card.png | File was added: small.mov");
    ASSERT_NO_FATAL_FAILURE(closeThePlayingMediaWindow());
    EXPECT_EQ(watch.closed(), 2);
    EXPECT_EQ(watch.closedHere(), 0) << "a copy was closed on the window's thread";
}

// The log closed (another one opened) while the large file is being written into it: the file is
// not added and the operator is told why; the log it was dropped on holds nothing of it and is
// sound, and the log open now holds nothing either.
TEST_F(WinMainEntryDropTest, ALogClosedWhileAFileIsStoredGetsNothingOfIt) {
    ASSERT_TRUE(dropFile(*driver, large));
    ASSERT_TRUE(writing()) << "the file was never written into the log";
    ASSERT_TRUE(DBModul::CreateDBFile(xdg.path(QStringLiteral("Other"))).has_value());
    ASSERT_TRUE(WindowDriver::waitTurning([this] { return !notes->messages.isEmpty(); }, 120000))
        << "nothing told of large.wav.mov";
    EXPECT_EQ(notes->messages.join(" | ").toStdString(),
              "File was not added: large.wav.mov\nThe log was closed before the file was stored.");
    EXPECT_FALSE(QFile::exists(log + QStringLiteral("-journal"))) << "the write was not rolled back";
    EXPECT_TRUE(rowsOf(log).isEmpty()) << rowsOf(log).join(" | ").toStdString();
    EXPECT_EQ(integrityOf(log), "ok");
    EXPECT_TRUE(rowsOf(DBModul::DBase()->file()).isEmpty());
    EXPECT_TRUE(copiesClosed()) << "a private copy is still held open";
}

// The window's drops end with it (as at a quit) while the large file is being written: the end
// comes within its bound, the write stops and is rolled back (no row, a sound log, no journal),
// nothing is told afterwards and no private copy is left.
TEST_F(WinMainEntryDropTest, TheDropsEndWithTheirWindowWithinTheBoundAndLeaveNothing) {
    ASSERT_TRUE(dropFile(*driver, large));
    ASSERT_TRUE(writing()) << "the file was never written into the log";
    auto* drops = w->findChild<MediaDrop*>();
    ASSERT_NE(drops, nullptr);
    // The end waits for the write at most its thread's bound (OwnedThread's own wait, whose bound
    // its test checks with a work that never stops); a write that did not stop within it (a busy
    // disk) is left to stop on its own, and its copy goes when it has.
    delete drops;
    ASSERT_TRUE(copiesClosed()) << "the write still runs, holding its copy";
    EXPECT_FALSE(QFile::exists(log + QStringLiteral("-journal"))) << "the write was not rolled back";
    EXPECT_TRUE(rowsOf(log).isEmpty()) << rowsOf(log).join(" | ").toStdString();
    EXPECT_EQ(integrityOf(log), "ok");
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
}
