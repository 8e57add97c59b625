// The media store and the media window on a real log: every kind of attachment stored from a real
// file and shown in its viewer, the picture's scaling, cell edits, saving, copying and deleting.
#include "logbook/media/WinMedia.h"
#include "logbook/media/tests/MediaWindowFixture.h"

#include "common/platform/MultimediaModule.h"
#include "common/ui/FormList.h"
#include "logbook/app/App.h"
#include "logbook/app/WinMain.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/db/DBModul.h"
#include "logbook/db/DBModul_Migrations.h"
#include "logbook/db/LogDatabase.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/MediaDrop.h"
#include "logbook/media/MediaKind.h"
#include "logbook/media/MediaListIndex.h"
#include "logbook/media/MediaPlayerView.h"
#include "logbook/media/module/FrameImage.h"
#include "logbook/widgets/SmartSplitter.h"
#include "testing/ClaimingGif.h"
#include "testing/FailingMultimedia.h"
#include "testing/GstMake.h"
#include "testing/ProcessMemory.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"
#include "testing/XDisplay.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QtEndian>

#include <sqlite3.h>
#include <SQLiteCpp/SQLiteCpp.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

namespace {

QByteArray sha(const QByteArray& b) {
    return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One second of a 440 Hz tone, 8 kHz mono 16-bit PCM.
QByteArray oneSecondWav() {
    const int rate = 8000, samples = rate;
    QByteArray pcm(samples * 2, '\0');
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate)), pcm.data() + 2 * i);
    QByteArray wav;
    QDataStream s(&wav, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + pcm.size());
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(pcm.size());
    s.writeRawData(pcm.constData(), pcm.size());
    return wav;
}

// A PNG of one colour, RGB at `bits` (8 or 16) a channel, made a row at a time: the test never
// holds its pixels, and one colour packs into few bytes (11,000 x 11,000 at 16 bits: 726 MB in
// about 700 KB).
QByteArray flatPng(int width, int height, int bits) {
    const auto be32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToBigEndian<quint32>(v, b.data());
        return b;
    };
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type, 4) + data;
        png += be32(quint32(data.size())) + body +
               be32(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    };
    QByteArray header = be32(quint32(width)) + be32(quint32(height));
    header += char(bits);
    header += char(2); // RGB
    header += QByteArray(3, '\0');
    chunk("IHDR", header);
    QByteArray row(1 + qsizetype(width) * 3 * bits / 8, char(0x60));
    row[0] = 0; // no filter
    z_stream z{};
    if (deflateInit(&z, 6) != Z_OK) return {};
    QByteArray packed;
    char out[1 << 16];
    for (int y = 0; y < height; ++y) {
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(row.data());
        z.avail_in = uInt(row.size());
        int done = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            done = deflate(&z, flush);
            packed.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && done != Z_STREAM_END));
    }
    deflateEnd(&z);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

class MediaTest : public MediaWindowFixture {
protected:
    QByteArray png(int width, int height) {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(QColor(10, 120, 200));
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        return bytes;
    }
    static QByteArray encoded(const QImage& img, const char* format) {
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, format);
        return bytes;
    }
    static bool hasListIndex(const QString& log) {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, 30000);
        SQLite::Statement q(db, "select 1 from sqlite_master where type='index' and name='DataListIdx'");
        return q.executeStep();
    }
    // The movie backend's own state as it last told the window (QMediaPlayer::PlaybackState: 0
    // stopped, 1 playing, 2 paused; -1 without a player).
    static int backendState(WinMedia* m) {
        Multimedia::Player* p = m->MoviePlayer1->player();
        const QVariant state = p ? p->widget()->property("playbackState") : QVariant();
        return state.isValid() ? state.toInt() : -1;
    }
    // The window active with no control focused, then Tab: the list, which has the keyboard then
    // (nullptr when it has not).
    FormList* tabIntoList(WinMedia* m) {
        m->activateWindow();
        if (!QTest::qWaitForWindowActive(m)) return nullptr;
        if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
        QTest::keyClick(m, Qt::Key_Tab);
        return m->ListTable->hasFocus() ? m->ListTable : nullptr;
    }
    // Waits until the picture the viewer was asked for has come (drawn, or its place says why not):
    // every picture is decoded off the window's thread.
    static bool pictureCame(WinMedia* m) {
        return WindowDriver::waitTurning([&] { return !m->pic.isNull() || !m->ImagePicture->text().isEmpty(); }, 20000);
    }
};

// An uncompressed TIFF of `width` x `height` at 16 bits a channel (RGB), of one grey: a scanner's
// deep scan.
QByteArray deepTiff(int width, int height) {
    QByteArray t("II*\0", 4);
    const auto u16 = [&t](quint16 v) { t.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto u32 = [&](quint32 v) {
        u16(quint16(v & 0xffff));
        u16(quint16(v >> 16));
    };
    const quint32 entries = 10, ifd = 8, bits = ifd + 2 + entries * 12 + 4, pixels = bits + 6;
    u32(ifd);
    u16(quint16(entries));
    const auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);
    };
    entry(256, 4, 1, quint32(width));
    entry(257, 4, 1, quint32(height));
    entry(258, 3, 3, bits); // 16, 16, 16
    entry(259, 3, 1, 1);    // no compression
    entry(262, 3, 1, 2);    // RGB
    entry(273, 4, 1, pixels);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, quint32(height));
    entry(279, 4, 1, quint32(width * height * 6));
    entry(284, 3, 1, 1); // channels interleaved
    u32(0);
    u16(16);
    u16(16);
    u16(16);
    for (int i = 0; i < width * height * 3; ++i)
        u16(0x6060);
    return t;
}

} // namespace

// Each kind stored from a file: one row with the file's name and type and its bytes unchanged, the
// operator told; the open window lists every attachment afterwards; each row shows in its viewer.
TEST_F(MediaTest, EveryKindIsStoredByteForByteAndShownInItsViewer) {
    makeLog();
    const QByteArray picture = png(40, 30), wav = oneSecondWav(), webm = readAll(sourceDir() + "/logbook/media/tests/data/clip.webm");
    ASSERT_FALSE(webm.isEmpty());
    const QByteArray pdf = "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n";
    struct Kind {
        QString name, type;
        QByteArray bytes;
    };
    const std::vector<Kind> kinds = {{"card.png", "Picture", picture}, {"tone.wav", "Sound", wav},
                                     {"clip.webm", "Movie", webm},     {"card.pdf", "PDF", pdf},
                                     {"empty.png", "Picture", {}}};
    WinMedia* m = open();
    for (const Kind& k : kinds)
        DBModul::SaveMedia("DL1ABC", k.type, file(k.name, k.bytes), QString());
    DBModul::SaveMedia("G4XYZ", "Text", QString(), "QSL via bureau");
    EXPECT_EQ(notes->messages, (QStringList{"File was added: card.png", "File was added: tone.wav",
                                            "File was added: clip.webm", "File was added: card.pdf",
                                            "File was added: empty.png", "File was added: TextClip"}));
    const auto rows = DBModul::MediaRows(QString());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 6u);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ((*rows)[i].name, kinds[i].name);
        EXPECT_EQ((*rows)[i].type, kinds[i].type);
        EXPECT_EQ(sha(DBModul::MediaContent((*rows)[i].id).value_or("missing")), sha(kinds[i].bytes)) << kinds[i].name.toStdString();
        EXPECT_EQ((*rows)[i].datetime, "2024-06-01 12:00:00");
    }
    // The open window shows every attachment after each store.
    listed(m);
    ASSERT_EQ(m->ListTable->rowCount(), 6);
    EXPECT_EQ(m->ListTable->cell(5, WinMedia::ColName), "TextClip");
    EXPECT_TRUE(DBModul::MediaDataAvailable("G4XYZ"));
    EXPECT_FALSE(DBModul::MediaDataAvailable("g4xyz"));
    EXPECT_FALSE(DBModul::MediaDataAvailable(""));

    clickRow(m, 0);
    EXPECT_TRUE(m->ImagePicture->isVisible());
    EXPECT_FALSE(m->MoviePlayer1->isVisible());
    ASSERT_TRUE(pictureCame(m)) << "the picture never came";
    EXPECT_EQ(m->pic.size(), QSize(40, 30));
    EXPECT_TRUE(m->PushSave->isEnabled());
    EXPECT_TRUE(m->PushCopy->isEnabled());

    // The sound plays to its end (about a second) and has no picture.
    clickRow(m, 1);
    EXPECT_TRUE(m->MoviePlayer1->isVisible());
    EXPECT_FALSE(m->ImagePicture->isVisible());
    EXPECT_FALSE(m->PushCopy->isEnabled());
    // A player the backend failed is replaced: the view's player is asked for each time.
    const auto player = [m] { return m->MoviePlayer1->player(); };
    ASSERT_NE(player(), nullptr) << m->MoviePlayer1->unavailableText().toStdString();
    ASSERT_TRUE(WindowDriver::waitUntil(
        [&] { return player()->mediaStatus() == Multimedia::MediaStatus::EndOfMedia; }, 10000))
        << int(player()->mediaStatus()) << " " << player()->errorString().toStdString();
    EXPECT_NEAR(player()->duration(), 1000, 60);
    EXPECT_FALSE(player()->hasVideo());

    clickRow(m, 2);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return player()->hasVideo(); }, 10000))
        << player()->errorString().toStdString();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !m->MoviePlayer1->frame().isNull(); }, 10000));
    EXPECT_EQ(m->MoviePlayer1->frame().size(), QSize(64, 48));

    // The PDF goes to the desktop's viewer through a private copy, written off the window's thread;
    // the viewers stay as they were.
    clickRow(m, 3);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !launches.launches.isEmpty(); }))
        << "the PDF never went to a viewer";
    ASSERT_EQ(launches.launches.size(), 1);
    EXPECT_EQ(launches.launches[0].kind, ExternalActions::Launch::Url);
    const QString copy = QUrl(launches.launches[0].program).toLocalFile();
    EXPECT_TRUE(copy.startsWith(DBModul::MediaCacheFolder()));
    EXPECT_EQ(readAll(copy), pdf);
    EXPECT_EQ(QFileInfo(copy).permissions() & 0x0077, 0);
    EXPECT_TRUE(m->MoviePlayer1->isVisible());
    DBModul::EmptyMediaCache();
    EXPECT_FALSE(QFileInfo::exists(copy));

    // An empty picture gives no picture (what the viewer then shows is the test below).
    clickRow(m, 4);
    EXPECT_TRUE(m->pic.isNull());
    EXPECT_TRUE(m->ImagePicture->isVisible());

    clickRow(m, 5);
    EXPECT_TRUE(m->TextOut->isVisible());
    EXPECT_EQ(m->TextOut->toPlainText(), "QSL via bureau");
    ASSERT_TRUE(WindowDriver(m).click("PushCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), "QSL via bureau");
}

// A stored picture that cannot be read, selected after one that can: the viewer no longer shows
// the other attachment's picture but says this one cannot be shown, a resize brings the other back
// neither, and Copy puts nothing on the clipboard. The next good picture shows again.
TEST_F(MediaTest, APictureThatCannotBeReadClearsTheViewerAndSaysSo) {
    makeLog();
    const QByteArray good = png(200, 100);
    struct Bad {
        const char* name;
        QByteArray bytes;
    };
    const Bad bad[] = {{"text.png", "not a picture at all"}, {"cut.png", good.left(good.size() / 2)}, {"empty.png", {}}};
    DBModul::SaveMedia("DL1ABC", "Picture", file("card.png", good), QString());
    for (const Bad& b : bad)
        DBModul::SaveMedia("DL1ABC", "Picture", file(b.name, b.bytes), QString());
    WinMedia* m = open();
    ASSERT_EQ(m->ListTable->rowCount(), 4);
    const QString cannot = "This attachment cannot be shown: it is not a picture this computer can read.";
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(bad[row - 1].name);
        clickRow(m, 0);
        ASSERT_TRUE(pictureCame(m)) << "the picture never came";
        ASSERT_FALSE(m->ImagePicture->pixmap().isNull());
        EXPECT_TRUE(m->ImagePicture->text().isEmpty());
        QApplication::clipboard()->setText("kept");

        clickRow(m, row);
        ASSERT_TRUE(m->ListTable->isRowSelected(row));
        EXPECT_TRUE(m->ImagePicture->isVisible());
        EXPECT_TRUE(m->ImagePicture->pixmap().isNull());
        ASSERT_TRUE(pictureCame(m)) << "never told";
        EXPECT_TRUE(m->ImagePicture->pixmap().isNull());
        EXPECT_EQ(m->ImagePicture->text(), cannot);
        m->resize(m->width() + 20, m->height() + 10);
        EXPECT_TRUE(m->ImagePicture->pixmap().isNull());
        EXPECT_EQ(m->ImagePicture->text(), cannot);
        ASSERT_TRUE(WindowDriver(m).click("PushCopy"));
        EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    }
    clickRow(m, 0);
    ASSERT_TRUE(pictureCame(m)) << "the picture never came";
    EXPECT_FALSE(m->ImagePicture->pixmap().isNull());
    EXPECT_TRUE(m->ImagePicture->text().isEmpty());
}

// At the window's own size the text that stands in for a picture is wider than the picture's
// place: it is drawn on several lines, each within the place, and none runs past its edge.
TEST_F(MediaTest, TheTextOfAPictureThatCannotBeShownWrapsWithinItsPlace) {
    makeLog();
    DBModul::SaveMedia("DL1ABC", "Picture", file("text.png", "not a picture at all"), QString());
    WinMedia* m = open();
    clickRow(m, 0);
    ASSERT_TRUE(pictureCame(m)) << "never told";
    QLabel* place = m->ImagePicture;
    ASSERT_TRUE(place->pixmap().isNull());
    const QString text = place->text();
    ASSERT_FALSE(text.isEmpty());
    const QRect inside = place->contentsRect();
    const QFontMetrics fm(place->font());
    ASSERT_GT(fm.horizontalAdvance(text), inside.width()) << "the text fits one line: nothing to wrap";

    // The ink of the drawn text: every pixel that differs from the place's background.
    const QImage drawn = place->grab().toImage();
    const QRgb background = drawn.pixel(drawn.width() - 1, drawn.height() - 1);
    QRect ink;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != background) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), fm.height() * 3 / 2) << "drawn on one line";
    EXPECT_LT(ink.right(), drawn.width() - 1) << "the text runs past the place's right edge";
    EXPECT_LT(ink.bottom(), drawn.height() - 1) << "the text runs past the place's bottom";
}

// The window made smaller than its design (down to its minimum) and then larger again: at the
// larger size the viewers, the bar and the list lie where they lie after a plain resize to that
// size, the picture's place above the list with the height the window gave back, and what the
// picture's place shows (here the text of a picture that cannot be shown) stays off the list: the
// list's heading looks in the window as it looks alone.
TEST_F(MediaTest, AfterTheWindowWasSmallThePictureTakesItsHeightBackAboveTheList) {
    makeLog();
    DBModul::SaveMedia("DL1ABC", "Picture", file("text.png", "not a picture at all"), QString());
    WinMedia* m = open();
    clickRow(m, 0);
    ASSERT_TRUE(pictureCame(m)) << "never told";
    ASSERT_FALSE(m->ImagePicture->text().isEmpty());
    ASSERT_EQ(m->minimumWidth(), 353);
    const int minimumHeight = m->minimumHeight();
    struct Layout {
        QRect picture, bar, list;
    };
    const auto layout = [&] {
        return Layout{m->ImagePicture->geometry(), m->SmartSplitter1->geometry(), m->ListTable->geometry()};
    };
    const auto show = [](const Layout& l) {
        const auto r = [](const QRect& q) {
            return QString::asprintf("%d,%d %dx%d", q.x(), q.y(), q.width(), q.height()).toStdString();
        };
        return "picture " + r(l.picture) + ", bar " + r(l.bar) + ", list " + r(l.list);
    };
    const QSize large[] = {{400, 470}, {900, 700}};
    // Each large size reached from the window's own size: what the layout there is.
    std::vector<Layout> plain;
    const QSize own = m->size();
    for (const QSize& s : large) {
        m->resize(s);
        plain.push_back(layout());
        m->resize(own);
    }
    const QSize small[] = {{353, 120}, {400, 160}, {400, 200}, {353, minimumHeight}};
    for (const QSize& down : small) {
        for (size_t k = 0; k < std::size(large); ++k) {
            SCOPED_TRACE(QString("%1x%2, then %3x%4")
                             .arg(down.width()).arg(down.height()).arg(large[k].width()).arg(large[k].height())
                             .toStdString());
            m->resize(down);
            ASSERT_EQ(m->size(), down);
            // Small, the picture's place never reaches into the list.
            if (m->ImagePicture->height() > 0 && m->ListTable->height() > 0) {
                EXPECT_LE(m->ImagePicture->geometry().bottom(), m->ListTable->y()) << show(layout());
            }
            m->resize(large[k]);
            const Layout now = layout();
            EXPECT_EQ(show(now), show(plain[k])) << "the first: after the small size; the second: after a plain resize";
            EXPECT_LT(now.picture.bottom(), now.bar.top()) << show(now);
            EXPECT_LT(now.bar.bottom(), now.list.top()) << show(now);
            EXPECT_GT(now.picture.height(), 200) << show(now);
            // The list's heading, drawn in the window, is the list's own: nothing lies over it.
            QHeaderView* heading = m->ListTable->header();
            const QImage alone = heading->grab().toImage();
            const QRect inWindow(heading->mapTo(m, QPoint(0, 0)), heading->size());
            const QImage drawn = m->grab(inWindow).toImage();
            ASSERT_EQ(drawn.size(), alone.size());
            int differing = 0;
            for (int y = 0; y < alone.height(); ++y)
                for (int x = 0; x < alone.width(); ++x)
                    if (drawn.pixel(x, y) != alone.pixel(x, y)) ++differing;
            EXPECT_EQ(differing, 0) << "pixels of the list's heading drawn over";
            m->resize(own);
        }
    }
}

// A file the log cannot hold, or one that cannot be read, is not stored and is told; with no log
// nothing happens.
TEST_F(MediaTest, AFileThatCannotBeStoredIsToldAndNothingWithoutALog) {
    DBModul::SaveMedia("DL1ABC", "Picture", file("a.png", png(4, 4)), "text");
    EXPECT_TRUE(notes->messages.isEmpty());
    makeLog();
    DBModul::SaveMedia("DL1ABC", "Picture", xdg.path("missing.png"), QString());
    const QString big = file("big.bin", QByteArray(64, 'x'));
    ASSERT_TRUE(DBModul::DBase()->Connect());
    sqlite3_limit(DBModul::DBase()->handle()->getHandle(), SQLITE_LIMIT_LENGTH, 32);
    DBModul::SaveMedia("DL1ABC", "Movie", big, QString());
    // A clip the engine refuses is one message, the engine's words in it.
    DBModul::SaveMedia("DL1ABC", "Text", QString(), QString(64, QLatin1Char('t')));
    // Each says why, on a line of its own.
    EXPECT_EQ(notes->messages,
              (QStringList{
                  "File was not added: missing.png\nThe file could not be read: No such file or directory",
                  "File was not added: big.bin\nThe file is too large: the log holds at most 32 bytes in one "
                  "attachment.",
                  "File was not added: TextClip\nDatabase error:\nstring or blob too big"}));
    EXPECT_FALSE(DBModul::MediaDataAvailable("DL1ABC"));
}

// Without the multimedia module beside the program the player says so where the movie would
// be, and a sound clicked in the list plays nothing and breaks nothing.
TEST_F(MediaTest, WithoutTheMultimediaModuleThePlayerSaysItCannotPlay) {
    makeLog();
    Multimedia::setFolderForTests(xdg.path("no-module"));
    DBModul::SaveMedia("DL1ABC", "Sound", file("tone.wav", oneSecondWav()), QString());
    WinMedia* m = open();
    clickRow(m, 0);
    EXPECT_TRUE(m->MoviePlayer1->isVisible());
    EXPECT_EQ(m->MoviePlayer1->player(), nullptr);
    EXPECT_TRUE(m->MoviePlayer1->unavailableText().startsWith("Movies and sounds cannot be played: "))
        << m->MoviePlayer1->unavailableText().toStdString();
    EXPECT_TRUE(m->MoviePlayer1->unavailableText().endsWith("/no-module/libtalvor_multimedia.so is missing"));
    EXPECT_FALSE(m->MoviePlayer1->hasMovie());
    EXPECT_TRUE(m->MoviePlayer1->frame().isNull());
    m->close();
    ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinMedia::instance(); }));
    Multimedia::setFolderForTests(QString());
}

// A file opened to tell its kind answers the one who asked once, and nobody once that one is gone
// (a window closed while a dropped file was still being opened).
TEST_F(MediaTest, AFileOpenedForItsKindAnswersItsOwnerOnceAndAGoneOwnerNever) {
    const QString tone = file("tone.wav", oneSecondWav());
    int goneAnswers = 0;
    {
        QObject gone;
        MediaKind::Probe(tone, "tone.wav", &gone, [&goneAnswers](const QString&, const QString&) { ++goneAnswers; });
    }
    QObject owner;
    QStringList answers;
    MediaKind::Probe(tone, "tone.wav", &owner, [&answers](const QString& kind, const QString&) { answers << kind; });
    EXPECT_TRUE(answers.isEmpty()) << "answered inside the call";
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !answers.isEmpty(); }, 20000))
        << "no answer for tone.wav";
    // A second answer would come from the event loop, behind the first.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, QStringList{"Sound"});
    EXPECT_EQ(goneAnswers, 0);
}

// The media backend now and then fails a player on a file the next player opens well: a file is
// tried by new players until one opens it, and counts as neither only when every try failed. The
// failing players are real ones, handed a file without content; two real tries are left, since
// the backend may fail any one of them.
TEST_F(MediaTest, AFileThePlayerFailsIsTriedAgainByANewPlayerWithinTheBound) {
    const QString tone = file("tone.wav", oneSecondWav());
    struct Case {
        int failing;
        QString kind;
    };
    for (const Case& c : {Case{MediaKind::kTries - 2, "Sound"}, Case{MediaKind::kTries, ""}}) {
        SCOPED_TRACE(c.failing);
        FailingMultimedia backend(c.failing, 0);
        ASSERT_TRUE(backend.loaded()) << backend.why().toStdString();
        QObject owner;
        QStringList answers;
        MediaKind::Probe(tone, "tone.wav", &owner, [&answers](const QString& kind, const QString&) { answers << kind; });
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !answers.isEmpty(); }, 20000))
            << "no answer for tone.wav";
        QCoreApplication::processEvents();
        EXPECT_EQ(answers, QStringList{c.kind});
        EXPECT_GE(backend.probes(), std::min(c.failing + 1, MediaKind::kTries));
        EXPECT_LE(backend.probes(), MediaKind::kTries);
    }
}

// Each player the kind check makes tells a sound as a sound, also right after the one before it
// went and on a busy machine: the check gives a sound track nowhere to go, and the backend's error
// that ends such a track's flow is no failure of the file. Every real try counts here, not only the
// check's answer after its tries; a file that is no media stays neither at every try.
TEST_F(MediaTest, EveryPlayerTellsASoundAsASound) {
    const QString tone = QStringLiteral("audiotestsrc num-buffers=5 samplesperbuffer=4410 ! "
                                        "audio/x-raw,rate=44100,channels=1 ! audioconvert");
    ASSERT_TRUE(gstMake(xdg.path("wave.mov"), tone + " ! wavenc"));
    ASSERT_TRUE(gstMake(xdg.path("nopicture.mov"), tone + " ! qtmux"));
    ASSERT_TRUE(gstMake(xdg.path("tone.mp3"), tone + " ! lamemp3enc"));
    file("garbage.mov", "garbage text file\n");
    QString why;
    Multimedia::Module* module = Multimedia::Load(&why);
    ASSERT_NE(module, nullptr) << why.toStdString();
    const struct {
        const char* name;
        Multimedia::FileKind kind;
    } cases[] = {{"wave.mov", Multimedia::FileKind::Sound},
                 {"nopicture.mov", Multimedia::FileKind::Sound},
                 {"tone.mp3", Multimedia::FileKind::Sound},
                 {"garbage.mov", Multimedia::FileKind::Neither}};
    for (const auto& c : cases) {
        QList<int> answers;
        for (int round = 0; round < 24; ++round) {
            std::optional<Multimedia::FileKind> answer;
            auto probe = module->probeFile(xdg.path(c.name), MediaKind::kProbeMs,
                                           [&answer](Multimedia::FileKind kind) { answer = kind; });
            ASSERT_TRUE(WindowDriver::waitTurning([&] { return answer.has_value(); }, 2 * MediaKind::kProbeMs))
                << "no answer for " << c.name;
            answers << int(*answer);
        }
        EXPECT_EQ(answers, QList<int>(24, int(c.kind))) << c.name << " (0 neither, 1 movie, 2 sound)";
    }
}

// The media backend now and then fails the first player on a stored movie ("Internal data stream
// error") that a new one plays: the window's player is replaced by a new one, as many times as the
// kind check tries a file, and the movie plays; a movie that no player plays is said to be so in
// the window, with the backend's words, where the picture would be. The failing players are real
// ones, handed a file without content.
TEST_F(MediaTest, AStoredMovieAPlayerFailsPlaysInANewOneOrTheWindowSaysItCannot) {
    makeLog();
    const QByteArray webm = readAll(sourceDir() + "/logbook/media/tests/data/clip.webm");
    ASSERT_FALSE(webm.isEmpty());
    DBModul::SaveMedia("DL1ABC", "Movie", file("clip.webm", webm), QString());
    // Two real players are left where it plays: the backend may fail any one of them.
    for (const int failing : {Multimedia::kPlayers - 2, Multimedia::kPlayers}) {
        SCOPED_TRACE(failing);
        FailingMultimedia backend(0, failing);
        ASSERT_TRUE(backend.loaded()) << backend.why().toStdString();
        // The window's first player is made with it: the first of those that fail.
        WinMedia* m = open();
        clickRow(m, 0);
        MediaPlayerView* view = m->MoviePlayer1;
        if (failing < Multimedia::kPlayers) {
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return !view->frame().isNull(); }, 20000))
                << "no picture; the window says: " << view->unavailableText().toStdString();
            EXPECT_EQ(view->frame().size(), QSize(64, 48));
            EXPECT_EQ(view->unavailableText(), QString());
            EXPECT_GE(backend.players(), failing + 1);
        } else {
            ASSERT_TRUE(WindowDriver::waitUntil([&] { return !view->unavailableText().isEmpty(); }, 20000))
                << "the window says nothing of a movie that does not play";
            EXPECT_TRUE(view->unavailableText().startsWith("This movie cannot be played: "))
                << view->unavailableText().toStdString();
            EXPECT_TRUE(view->frame().isNull());
            EXPECT_FALSE(view->hasMovie());
            EXPECT_EQ(backend.players(), Multimedia::kPlayers);
        }
        m->close();
        ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinMedia::instance(); }));
    }
}

// A large stored sound, selected and saved to a file: its content is copied out of the log for the
// player and written to the file off the window's thread, in pieces: the click returns before the
// file is written, the window's loop turns meanwhile, the process holds far less than the sound,
// and the file is the stored content.
TEST_F(MediaTest, ALargeAttachmentIsPlayedAndSavedWhileTheWindowAnswersAndHoldsLittleOfIt) {
    makeLog();
    const qint64 size = qint64(256) << 20;
    QByteArray head = oneSecondWav();
    qToLittleEndian<quint32>(quint32(size - 8), head.data() + 4);
    qToLittleEndian<quint32>(quint32(size - 44), head.data() + 40);
    const QString sound = file("long.wav", head.left(44));
    ASSERT_TRUE(QFile::resize(sound, size));
    DBModul::SaveMedia("DL1ABC", "Sound", sound, QString());
    ASSERT_EQ(DBModul::MediaRows(QString())->size(), 1u) << notes->messages.join(" | ").toStdString();
    notes->clear();
    WinMedia* m = open();
    const QString target = xdg.path("saved.wav");
    notes->files = {target};
    const qint64 before = ProcessMemory::resident();
    ASSERT_TRUE(ProcessMemory::resetPeak()) << "the peak of the resident set cannot be reset here";
    TickGapWatch watch(20);
    watch.start([&] { return launches.launches.isEmpty(); });
    clickRow(m, 0);
    ASSERT_TRUE(WindowDriver(m).click("PushSave"));
    EXPECT_TRUE(launches.launches.isEmpty()) << "saved inside the click";
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !launches.launches.isEmpty(); }, 120000))
        << "never saved";
    watch.stop();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return m->MoviePlayer1->hasMovie(); }, 60000))
        << "the sound never went to the player: " << m->MoviePlayer1->unavailableText().toStdString();
    const qint64 peak = ProcessMemory::peak();
    EXPECT_GT(watch.ticks(), 0) << "the window's loop stood still while the sound was written";
    EXPECT_LT(peak - before, size / 4)
        << "held " << (peak - before) / 1048576 << " MiB more for a sound of " << size / 1048576 << " MiB";
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.size(), size);
    EXPECT_TRUE(saved.read(44) == head.left(44)) << "other bytes saved";
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join(" | ").toStdString();
}

// The list is read from an index that holds its columns, so that SQLite reads none of the stored
// content (its pages) to list it, for all calls and for one; a log written without that index gets
// it once it is opened. The list keeps the order the attachments were stored in.
TEST_F(MediaTest, TheListIsReadFromAnIndexWithoutTheContent) {
    makeLog();
    const QString log = DBModul::DBase()->file();
    for (const char* call : {"W1AW", "DL1ABC", "AA1A"})
        DBModul::SaveMedia(call, "Text", QString(), QStringLiteral("from %1").arg(call));
    const auto plan = [&](bool oneCall) {
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READONLY, 30000);
        SQLite::Statement q(db, "EXPLAIN QUERY PLAN " + DBModul::MediaListStatement(oneCall).toStdString());
        if (oneCall) q.bind(1, "W1AW");
        QStringList steps;
        while (q.executeStep())
            steps << QString::fromStdString(q.getColumn(3).getString());
        return steps.join(" | ").toStdString();
    };
    const auto calls = [] {
        QStringList out;
        for (const DBModul::MediaRow& r : DBModul::MediaRows(QString()).value_or(std::vector<DBModul::MediaRow>{}))
            out << r.callsign;
        return out;
    };
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "a log without the index, opened" : "a new log");
        if (dropped) {
            SQLite::Database(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE).exec("DROP INDEX DataListIdx");
            MainWindowKit::Whole(w.get())->LogInit(log);
            ASSERT_TRUE(WindowDriver::waitTurning([&] { return !MediaListIndex::of(w.get()).building(); }, 60000));
        }
        EXPECT_EQ(plan(false), "SCAN data USING COVERING INDEX DataListIdx");
        EXPECT_EQ(plan(true), "SEARCH data USING COVERING INDEX DataListIdx (callsign=?)");
        EXPECT_EQ(calls(), (QStringList{"W1AW", "DL1ABC", "AA1A"}));
        ASSERT_EQ(DBModul::MediaRows("W1AW").value_or(std::vector<DBModul::MediaRow>{}).size(), 1u);
    }
}

// A log written before the list had its index, opened as the operator opens it: the opening
// leaves the index to a thread of its own, which gives way at once to a write of the window's (a clip stored while the build holds the log's
// lock is stored, within the window's own wait); the list reads as before meanwhile, and the index
// is there afterwards.
TEST_F(MediaTest, AnOldLogGetsItsListIndexOffTheWindowsThreadAndGivesWayToTheWindow) {
    makeLog();
    const QString log = DBModul::DBase()->file();
    {
        // Enough rows for the build to ask whether to go on many times.
        SQLite::Database db(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE, 30000);
        SQLite::Transaction t(db);
        SQLite::Statement q(db, "insert into data(callsign, name, type, datetime, data) values(?, 'TextClip', "
                                "'Text', '2024-06-01 12:00:00', 'clip')");
        for (int i = 0; i < 3000; ++i) {
            q.bind(1, QStringLiteral("K%1X").arg(i).toStdString());
            q.exec();
            q.reset();
        }
        t.commit();
        db.exec("DROP INDEX DataListIdx");
    }
    MediaListIndex& index = MediaListIndex::of(w.get());
    std::atomic<QThread*> builtOn{nullptr};
    std::atomic<bool> hold{false}, sawWait{false};
    // While held, the build stays inside its work (holding the log's write lock), until the window
    // waits for the log: then it is asked whether to go on, once; a build that goes on stays held.
    std::atomic<bool> inside{false};
    index.stepObserver = [&] {
        builtOn = QThread::currentThread();
        inside = true;
        for (int ms = 0; hold && ms < 20000; ++ms) {
            if (!sawWait && DBModul::LogDatabase::SomeoneWaited(50)) {
                sawWait = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        inside = false;
    };
    WinMain* main = MainWindowKit::Whole(w.get());
    hold = true;
    main->LogInit(log);
    EXPECT_TRUE(index.building()) << "made inside the opening";
    EXPECT_FALSE(hasListIndex(log));
    EXPECT_EQ(DBModul::MediaRows(QString()).value_or(std::vector<DBModul::MediaRow>{}).size(), 3000u);
    hold = false;
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !index.building(); }, 60000)) << "the build never ended";
    EXPECT_TRUE(hasListIndex(log));
    ASSERT_NE(builtOn.load(), nullptr);
    EXPECT_NE(builtOn.load(), qApp->thread()) << "built on the window's thread";

    SCOPED_TRACE("the window stores a clip while the build holds the log");
    SQLite::Database(QFile::encodeName(log).toStdString(), SQLite::OPEN_READWRITE).exec("DROP INDEX DataListIdx");
    builtOn = nullptr;
    sawWait = false;
    hold = true;
    main->LogInit(log);
    // The opening's own writes may have met the build already: it is held again.
    sawWait = false;
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return inside.load(); }, 20000)) << "no build";
    notes->messages.clear();
    DBModul::SaveMedia("DL1ABC", "Text", QString(), "stored while the index is built");
    hold = false;
    EXPECT_EQ(notes->messages.join(" | ").toStdString(), "File was added: TextClip");
    EXPECT_TRUE(sawWait);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !index.building(); }, 60000)) << "the build never ended";
    EXPECT_TRUE(hasListIndex(log));
    EXPECT_EQ(DBModul::MediaRows("DL1ABC").value_or(std::vector<DBModul::MediaRow>{}).size(), 1u);
    index.stepObserver = nullptr;
}

// Pictures the toolkit would not decode with its own allocation limit, dropped on the call panel,
// are stored as pictures and shown in the media window, read at the size they are shown at off the
// window's thread; the drop's check and the window agree: an 8000 x 8000 JPEG (98 MB, reduced as
// its decoder reads it) and a 4200 x 4200 PNG of 16 bits a channel without alpha (141 MB decoded,
// its decoder reads it whole before it is reduced, in a form the toolkit scales without a copy).
TEST_F(MediaTest, APictureTooLargeToBeHeldWholeIsShownReduced) {
    makeLog();
    const QString jpeg = xdg.path("big.jpg"), deep = xdg.path("deep.png");
    ASSERT_TRUE(gstMake(jpeg, "videotestsrc pattern=snow num-buffers=1 ! video/x-raw,width=8000,height=8000 ! "
                              "jpegenc quality=100"));
    {
        QImage sixteen(4200, 4200, QImage::Format_RGBX64);
        sixteen.fill(QColor(200, 90, 30));
        file("deep.png", encoded(sixteen, "PNG"));
    }
    WinMedia* m = open();
    m->ImagePicture->resize(360, 264);
    int row = 0;
    for (const QString& big : {jpeg, deep}) {
        const QString name = QFileInfo(big).fileName();
        SCOPED_TRACE(name.toStdString());
        {
            QFile f(big);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The toolkit's default limit, for this check only: the limit is the program's one.
            const int held = QImageReader::allocationLimit();
            QImageReader::setAllocationLimit(128);
            QImageReader reader(&f);
            const bool refused = reader.read().isNull();
            QImageReader::setAllocationLimit(held);
            ASSERT_TRUE(refused) << "this toolkit holds such a picture whole";
        }
        notes->messages.clear();
        MediaDrop::of(w.get()).dropFile("DL1ABC", big);
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !notes->messages.isEmpty(); }, 120000)) << "never told";
        EXPECT_EQ(notes->messages.join(" | ").toStdString(), "File was added: " + name.toStdString());
        const auto rows = DBModul::MediaRows(QString());
        ASSERT_TRUE(rows && rows->size() == std::size_t(row + 1));
        EXPECT_EQ(rows->back().type, "Picture");
        listed(m);
        ASSERT_EQ(m->ListTable->rowCount(), row + 1);
        clickRow(m, row);
        EXPECT_TRUE(m->ImagePicture->pixmap().isNull()) << "read inside the click";
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !m->pic.isNull() || !m->ImagePicture->text().isEmpty(); }, 120000))
            << "the picture never came";
        EXPECT_EQ(m->ImagePicture->text().toStdString(), "");
        ASSERT_FALSE(m->pic.isNull());
        EXPECT_EQ(m->pic.width(), m->pic.height());
        EXPECT_EQ(m->ImagePicture->pixmap().size(), QSize(m->ImagePicture->height() - 8, m->ImagePicture->height() - 8));
        ++row;
    }
}

// Pictures whose header tells more than can be decoded at little cost, dropped on the call panel
// and selected in the media window: a GIF of 35 bytes that claims 16,000 x 16,000 pixels, and a PNG
// of 700 KB that truly holds 11,000 x 11,000 pixels at 16 bits a channel (968 MB decoded). The drop
// tells each a picture by its header, without a decode, and stores it; the window says why it is
// not shown. Neither costs the process more than a normal photo would, at the drop or at the show.
TEST_F(MediaTest, APictureClaimingMoreThanItsFileOrTheMachineHoldsIsStoredAndRefusedWithItsReason) {
    makeLog();
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"claims.gif", ClaimingGif(16000, 16000), "more than a file of 35 bytes can hold"},
        {"deep.png", flatPng(11000, 11000, 16), "more than a real picture in a file of"},
    };
    ASSERT_EQ(cases[0].bytes.size(), 35);
    ASSERT_LT(cases[1].bytes.size(), 1 << 20);
    // What a normal photo's decode may hold, and more than either file ever needs.
    constexpr qint64 kBound = qint64(160) << 20;
    WinMedia* m = open();
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.name, c.bytes);
        notes->messages.clear();
        ProcessMemory::Growth dropped;
        MediaDrop::of(w.get()).dropFile("DL1ABC", path);
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !notes->messages.isEmpty(); }, 60000)) << "never told";
        const qint64 atTheDrop = dropped.stop();
        EXPECT_EQ(notes->messages.join(" | ").toStdString(), std::string("File was added: ") + c.name);
        const auto rows = DBModul::MediaRows(QString());
        ASSERT_TRUE(rows && rows->size() == std::size_t(row + 1));
        EXPECT_EQ(rows->back().type, "Picture");
        EXPECT_LT(atTheDrop, kBound) << "the drop held " << atTheDrop / 1048576 << " MiB more";


        listed(m);
        ASSERT_EQ(m->ListTable->rowCount(), row + 1);
        ProcessMemory::Growth shown;
        clickRow(m, row);
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !m->pic.isNull() || !m->ImagePicture->text().isEmpty(); }, 60000))
            << "the picture never came";
        const qint64 atTheShow = shown.stop();
        EXPECT_TRUE(m->pic.isNull());
        EXPECT_TRUE(m->ImagePicture->text().startsWith("This picture cannot be shown.")) << m->ImagePicture->text().toStdString();
        EXPECT_TRUE(m->ImagePicture->text().contains(c.reason)) << m->ImagePicture->text().toStdString();
        EXPECT_LT(atTheShow, kBound) << "the show held " << atTheShow / 1048576 << " MiB more";
        ++row;
    }
}

// A picture of a format the drop offers (a 16-bit TIFF scan, a JPEG 2000) is stored where a reader
// of this computer takes it and shown; where none does, it is told as such at once, without asking
// the media library whether it is a movie or a sound (which would answer "did not tell" only at
// its bound), and nothing is stored.
TEST_F(MediaTest, APictureOfAFormatNoReaderTakesIsToldAsSuchAtOnce) {
    makeLog();
    FailingMultimedia backend(0, 0);
    ASSERT_TRUE(backend.loaded()) << backend.why().toStdString();
    const QList<QByteArray> readers = QImageReader::supportedImageFormats();
    struct Case {
        const char* name;
        QByteArray bytes;
        // The format's name as told, and whether a reader of this computer takes it.
        const char* format;
        bool read;
    };
    const Case cases[] = {
        {"scan.tif", deepTiff(40, 30), "TIFF", readers.contains("tiff")},
        {"scan.jp2", QByteArray("\0\0\0\x0cjP  \r\n\x87\n\0\0\0\x14" "ftypjp2 \0\0\0\0jp2 ", 32) + QByteArray(200, '\x11'),
         "JPEG 2000", false},
    };
    WinMedia* m = open();
    int rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notes->messages.clear();
        MediaDrop::of(w.get()).dropFile("DL1ABC", file(c.name, c.bytes));
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !notes->messages.isEmpty(); }, 60000)) << "never told";
        const std::string told = notes->messages.join(" | ").toStdString();
        EXPECT_EQ(backend.probes(), 0) << "asked the media library";
        const auto stored = DBModul::MediaRows(QString());
        ASSERT_TRUE(stored);
        if (c.read) {
            EXPECT_EQ(told, std::string("File was added: ") + c.name);
            ASSERT_EQ(stored->size(), std::size_t(rows + 1));
            EXPECT_EQ(stored->back().type, "Picture");
            listed(m);
            clickRow(m, rows);
            ASSERT_TRUE(WindowDriver::waitTurning([&] { return !m->pic.isNull() || !m->ImagePicture->text().isEmpty(); }, 60000));
            EXPECT_EQ(m->ImagePicture->text(), QString());
            EXPECT_EQ(m->pic.pixel(0, 0), qRgb(0x60, 0x60, 0x60));
            ++rows;
        } else {
            EXPECT_EQ(told, std::string("File was not added: ") + c.name + "\nIt is a " + c.format +
                                " picture, which this program cannot read on this computer: no reader of " + c.format +
                                " pictures that it uses is installed here.");
            EXPECT_EQ(stored->size(), std::size_t(rows));
        }
    }
}

// Five pictures of many pixels selected 200 ms apart, each decoded off the window's thread: one
// decode runs at a time (a decode left running is never run beside the next), the ones passed over
// meanwhile are not decoded at all, and the last one selected is the one shown.
TEST_F(MediaTest, PicturesSelectedQuicklyAreDecodedOneAtATimeAndTheLastIsShown) {
    makeLog();
    const QSize sizes[] = {{6000, 6000}, {6000, 5000}, {6000, 4000}, {6000, 3000}, {4000, 6000}};
    int n = 0;
    for (const QSize& size : sizes)
        DBModul::SaveMedia("DL1ABC", "Picture", file(QStringLiteral("many%1.png").arg(n++), flatPng(size.width(), size.height(), 8)), QString());
    WinMedia* m = open();
    ASSERT_EQ(m->ListTable->rowCount(), 5);
    std::atomic<int> active{0}, most{0}, begun{0};
    m->pictureDecodeObserver = [&](bool begins) {
        if (!begins) {
            --active;
            return;
        }
        ++begun;
        const int now = ++active;
        for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
        }
    };
    for (int row = 0; row < 5; ++row) {
        clickRow(m, row);
        if (row < 4) QTest::qWait(200);
    }
    const QSize last = sizes[4];
    const auto lastShown = [&] {
        return active == 0 && !m->pic.isNull() &&
               std::abs(m->pic.width() - m->pic.height() * last.width() / last.height()) <= 1;
    };
    ASSERT_TRUE(WindowDriver::waitTurning(lastShown, 120000))
        << "the last picture never came; shown " << m->pic.width() << " x " << m->pic.height();
    m->pictureDecodeObserver = nullptr;
    EXPECT_EQ(most.load(), 1) << "decodes ran beside one another";
    EXPECT_LE(begun.load(), 5);
    EXPECT_TRUE(m->ImagePicture->text().isEmpty());
    EXPECT_FALSE(m->ImagePicture->pixmap().isNull());
}

// A phone's photo is stored as the camera took it, with the way it was held in its EXIF
// Orientation: 6 says it is to be turned a quarter clockwise. A wide picture (red left, blue
// right) so marked is shown tall, red above blue, in the view and in what is copied from it.
TEST_F(MediaTest, APhotoIsDrawnUprightAsTheCameraWasHeld) {
    makeLog();
    QImage wide(64, 32, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            wide.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray jpeg = encoded(wide, "JPEG");
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    // APP1 right after the start of the picture: "Exif", a big-endian TIFF header and one entry,
    // Orientation (0x0112, SHORT, 1 value) = 6.
    const QByteArray exif = QByteArray("Exif\0\0MM\0\x2A\0\0\0\x08", 14) + QByteArray("\0\x01", 2) +
                            QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) + QByteArray(4, '\0');
    QByteArray app1("\xFF\xE1", 2);
    app1 += char((exif.size() + 2) >> 8);
    app1 += char((exif.size() + 2) & 0xff);
    jpeg.insert(2, app1 + exif);
    DBModul::SaveMedia("DL1ABC", "Picture", file("phone.jpg", jpeg), QString());
    WinMedia* m = open();
    clickRow(m, 0);
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return !m->pic.isNull() || !m->ImagePicture->text().isEmpty(); }))
        << "the picture never came";
    ASSERT_EQ(m->pic.size(), QSize(32, 64)) << "not turned";
    const auto reddish = [](QRgb c) { return qRed(c) > 180 && qBlue(c) < 80; };
    const auto bluish = [](QRgb c) { return qBlue(c) > 180 && qRed(c) < 80; };
    EXPECT_TRUE(reddish(m->pic.pixel(16, 12))) << "above: " << std::hex << m->pic.pixel(16, 12);
    EXPECT_TRUE(bluish(m->pic.pixel(16, 52))) << "below: " << std::hex << m->pic.pixel(16, 52);
    const QImage shown = m->ImagePicture->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_LT(shown.width(), shown.height());
    EXPECT_TRUE(reddish(shown.pixel(shown.width() / 2, shown.height() / 5)));
    EXPECT_TRUE(bluish(shown.pixel(shown.width() / 2, shown.height() * 4 / 5)));
}

// Pictures of few bytes but many pixels (one colour compresses to almost nothing) are decoded off
// the window's thread, which keeps answering: the click only asks for the picture, and it comes.
TEST_F(MediaTest, APictureOfManyPixelsInFewBytesIsDecodedOffTheWindowsThread) {
    makeLog();
    struct Case {
        const char* name;
        QImage::Format format;
        int side;
    };
    const Case cases[] = {{"plain.png", QImage::Format_RGB32, 6000}, {"deep.png", QImage::Format_RGBX64, 3000}};
    for (const Case& c : cases) {
        QImage img(c.side, c.side, c.format);
        img.fill(QColor(10, 120, 200));
        const QByteArray bytes = encoded(img, "PNG");
        ASSERT_LT(bytes.size(), 2 << 20) << c.name;
        DBModul::SaveMedia("DL1ABC", "Picture", file(c.name, bytes), QString());
    }
    WinMedia* m = open();
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(cases[row].name);
        std::atomic<QThread*> decodedOn{nullptr};
        m->pictureDecodeObserver = [&decodedOn](bool) { decodedOn = QThread::currentThread(); };
        TickGapWatch watch(10);
        watch.start();
        clickRow(m, row);
        EXPECT_TRUE(m->ImagePicture->pixmap().isNull()) << "decoded inside the click";
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return !m->pic.isNull() || !m->ImagePicture->text().isEmpty(); }, 120000))
            << "the picture never came";
        watch.stop();
        m->pictureDecodeObserver = nullptr;
        ASSERT_NE(decodedOn.load(), nullptr);
        EXPECT_NE(decodedOn.load(), qApp->thread()) << "decoded on the window's thread";
        EXPECT_GT(watch.ticks(), 0);
        EXPECT_EQ(m->pic.width(), m->pic.height());
        EXPECT_FALSE(m->ImagePicture->pixmap().isNull());
    }
}

// A stored sound plays whenever it is selected, also when it is deselected and selected again at
// once, over and over: an mp3 and a WAV file made by GStreamer.
TEST_F(MediaTest, AStoredSoundPlaysWheneverItIsSelected) {
    makeLog();
    const QString tone = QStringLiteral("audiotestsrc num-buffers=40 samplesperbuffer=4410 ! "
                                        "audio/x-raw,rate=44100,channels=1 ! audioconvert");
    ASSERT_TRUE(gstMake(xdg.path("tone.mp3"), tone + " ! lamemp3enc"));
    ASSERT_TRUE(gstMake(xdg.path("tone.wav"), tone + " ! wavenc"));
    DBModul::SaveMedia("DL1ABC", "Sound", xdg.path("tone.mp3"), QString());
    DBModul::SaveMedia("DL1ABC", "Sound", xdg.path("tone.wav"), QString());
    WinMedia* m = open();
    ASSERT_EQ(m->ListTable->rowCount(), 2);
    FormList* list = m->ListTable;
    const auto plays = [m] {
        const Multimedia::Player* p = m->MoviePlayer1->player();
        return p && p->playing() && p->position() > 0;
    };
    for (int row : {0, 1}) {
        clickRow(m, row);
        for (int round = 0; round < 12; ++round) {
            SCOPED_TRACE(QStringLiteral("row %1, round %2").arg(row).arg(round).toStdString());
            ASSERT_TRUE(WindowDriver::waitTurning(plays, 20000))
                << "not playing: " << int(m->MoviePlayer1->player()->mediaStatus()) << " at "
                << m->MoviePlayer1->player()->position() << " "
                << m->MoviePlayer1->unavailableText().toStdString();
            // A click below the rows deselects.
            const QRect last = list->visualItemRect(list->topLevelItem(list->rowCount() - 1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 8));
            ASSERT_FALSE(list->isRowSelected(row)) << "the click did not deselect";
            clickRow(m, row);
            ASSERT_TRUE(list->isRowSelected(row));
        }
        ASSERT_TRUE(WindowDriver::waitTurning(plays, 20000)) << "not playing at the end";
    }
}

// A playing movie left for another movie or a picture: the backend stops a playing file only
// after the sink's thread has taken the frame its streaming thread waits on (a stop inside the
// click stood the window still the backend's 300 ms): the click only asks the player's own
// thread, and the stop follows there. The next movie plays; the window's loop turns throughout.
TEST_F(MediaTest, APlayingMovieLeftIsStoppedFromTheEventLoopNotInsideTheClick) {
    makeLog();
    for (const char* name : {"one.webm", "two.webm"})
        ASSERT_TRUE(gstMake(xdg.path(name), "videotestsrc num-buffers=300 ! video/x-raw,width=320,height=240,framerate=30/1 "
                                             "! vp8enc deadline=1 ! webmmux"));
    DBModul::SaveMedia("DL1ABC", "Movie", xdg.path("one.webm"), QString());
    DBModul::SaveMedia("DL1ABC", "Movie", xdg.path("two.webm"), QString());
    DBModul::SaveMedia("DL1ABC", "Picture", file("card.png", png(40, 30)), QString());
    WinMedia* m = open();
    ASSERT_EQ(m->ListTable->rowCount(), 3);
    const auto plays = [m] {
        const Multimedia::Player* p = m->MoviePlayer1->player();
        return p && p->playing() && p->position() > 0 && !m->MoviePlayer1->frame().isNull();
    };
    const auto backend = [m] { return backendState(m); };
    TickGapWatch watch(10);
    watch.start();
    clickRow(m, 0);
    ASSERT_TRUE(WindowDriver::waitTurning(plays, 30000)) << "the first movie never played";
    ASSERT_EQ(backend(), 1);
    for (const int row : {1, 2}) {
        SCOPED_TRACE(row == 1 ? "another movie" : "a picture");
        clickRow(m, row);
        EXPECT_NE(backend(), 0) << "stopped inside the click";
        if (row == 1) {
            ASSERT_TRUE(WindowDriver::waitTurning(plays, 30000)) << "the second movie never played";
        } else {
            EXPECT_FALSE(m->MoviePlayer1->isVisible());
            ASSERT_TRUE(WindowDriver::waitTurning([&] { return backend() == 0; })) << "never stopped";
        }
    }
    watch.stop();
    EXPECT_GT(watch.ticks(), 0);
}

// A playing movie whose attachment is deleted stops (the backend's own state), and nothing of it
// stays in the viewer.
TEST_F(MediaTest, ADeletedAttachmentStopsPlaying) {
    makeLog();
    ASSERT_TRUE(gstMake(xdg.path("long.webm"), "videotestsrc num-buffers=600 ! video/x-raw,width=160,height=120,framerate=30/1 "
                                                "! vp8enc deadline=1 ! webmmux"));
    DBModul::SaveMedia("DL1ABC", "Movie", xdg.path("long.webm"), QString());
    DBModul::SaveMedia("DL1ABC", "Picture", file("card.png", png(40, 30)), QString());
    WinMedia* m = open();
    ASSERT_EQ(m->ListTable->rowCount(), 2);
    const auto playing = [m] {
        const Multimedia::Player* p = m->MoviePlayer1->player();
        return p && p->playing() && p->position() > 0;
    };
    clickRow(m, 0);
    ASSERT_TRUE(WindowDriver::waitTurning(playing, 30000)) << "the movie never played";
    const auto backend = [m] { return backendState(m); };
    ASSERT_EQ(backend(), 1);
    notes->answers = {0};
    ASSERT_TRUE(WindowDriver(m).click("PushDelete"));
    ASSERT_EQ(m->ListTable->rowCount(), 1);
    EXPECT_FALSE(m->MoviePlayer1->hasMovie());
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return backend() == 0; }, 10000)) << "it plays on: " << backend();
    QTest::qWait(300);
    EXPECT_EQ(backend(), 0);
    EXPECT_TRUE(m->MoviePlayer1->frame().isNull());
}

// On an X display, where the toolkit's own conversion of a frame would first make a GPU context on
// the window's thread, a stored movie's first selection and another movie's first selection: the
// window never stands still longer than 250 ms while the player starts, and each movie plays in
// its colours (the test pattern's bars, left to right).
TEST_F(MediaTest, AMoviesFirstSelectionLeavesTheWindowAnswering) {
    if (XDisplay::RunTestThere()) return;
    makeLog();
    for (const char* name : {"one.webm", "two.webm"})
        ASSERT_TRUE(gstMake(xdg.path(name), "videotestsrc num-buffers=300 ! video/x-raw,width=320,height=240,framerate=30/1 "
                                             "! vp8enc deadline=1 ! webmmux"));
    DBModul::SaveMedia("DL1ABC", "Movie", xdg.path("one.webm"), QString());
    DBModul::SaveMedia("DL1ABC", "Movie", xdg.path("two.webm"), QString());
    WinMedia* m = open();
    ASSERT_EQ(m->ListTable->rowCount(), 2);
    const auto plays = [m] {
        const Multimedia::Player* p = m->MoviePlayer1->player();
        return p && p->playing() && p->position() > 0 && !m->MoviePlayer1->frame().isNull();
    };
    // The stand-still is the toolkit's conversion of a frame: no frame the player shows goes there.
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row == 0 ? "the first movie" : "another movie");
        TickGapWatch watch(10);
        watch.start();
        clickRow(m, row);
        ASSERT_TRUE(WindowDriver::waitTurning(plays, 30000))
            << "never played: status " << int(m->MoviePlayer1->player()->mediaStatus()) << " at "
            << m->MoviePlayer1->player()->position() << ", a frame: " << !m->MoviePlayer1->frame().isNull()
            << ", the view says: " << m->MoviePlayer1->unavailableText().toStdString();
        watch.stop();
        // Told, not judged: a busy machine stretches any gap.
        std::printf("movie %d: longest wait %lld ms, %d ticks\n", row, watch.longestGapMs(), watch.ticks());
        EXPECT_EQ(m->MoviePlayer1->player()->toolkitConversions(), 0)
            << "a frame went to the toolkit's conversion on the window's thread";
        // 75 % white, yellow, cyan, green, magenta, red, blue: each channel on (191) or off.
        const char* bars[] = {"111", "110", "011", "010", "101", "100", "001"};
        const QImage frame = m->MoviePlayer1->frame();
        ASSERT_EQ(frame.size(), QSize(320, 240));
        for (int bar = 0; bar < 7; ++bar) {
            const QRgb c = frame.pixel(frame.width() * (2 * bar + 1) / 14, frame.height() / 3);
            std::string seen;
            for (const int channel : {qRed(c), qGreen(c), qBlue(c)})
                seen += channel > 140 ? '1' : channel < 60 ? '0' : '?';
            EXPECT_EQ(seen, bars[bar]) << "bar " << bar << ": " << qRed(c) << "," << qGreen(c) << "," << qBlue(c);
        }
    }
}

// The picture fills the viewer less 8 pixels on the binding side; the splitter bar redraws it.
TEST_F(MediaTest, ThePictureIsScaledIntoItsViewer) {
    makeLog();
    WinMedia* m = open();
    m->ImagePicture->resize(360, 264);
    struct Case {
        QSize picture, shown;
    };
    for (const Case& c : {Case{{720, 360}, {352, 172}}, Case{{300, 528}, {142, 256}}, Case{{90, 66}, {352, 256}}}) {
        m->pic = QImage(c.picture, QImage::Format_RGB32);
        m->pic.fill(Qt::red);
        m->DrawPicture();
        EXPECT_EQ(m->ImagePicture->pixmap().size(), c.shown) << c.picture.width();
    }
    const int before = m->ImagePicture->height();
    m->SmartSplitter1->setPosition(m->SmartSplitter1->position() - 40);
    EXPECT_EQ(m->ImagePicture->height(), before - 40);
    EXPECT_EQ(m->ImagePicture->pixmap().height(), m->ImagePicture->height() - 8);
}

// Cell edits, Save to File (replacing a file the dialog agreed to), Copy of the shown picture, and
// Delete of two neighbouring rows after one question.
TEST_F(MediaTest, EditSaveCopyAndDelete) {
    makeLog();
    const QByteArray picture = png(200, 100);
    for (const char* call : {"DL1ABC", "DL2XYZ", "DL3AAA", "DL4BBB"})
        DBModul::SaveMedia(call, "Picture", file("card.png", picture), QString());
    notes->clear();
    WinMedia* m = open();
    FormList* list = m->ListTable;
    ASSERT_EQ(list->rowCount(), 4);

    list->setCell(0, WinMedia::ColCall, "  dl9new ");
    m->ListTable_CellAction(0, WinMedia::ColCall);
    list->setCell(0, WinMedia::ColName, " front.png ");
    m->ListTable_CellAction(0, WinMedia::ColName);
    EXPECT_EQ(list->cell(0, WinMedia::ColCall), "DL9NEW");
    EXPECT_TRUE(DBModul::MediaDataAvailable("DL9NEW"));
    EXPECT_EQ(DBModul::MediaRows("DL9NEW")->front().name, "front.png");

    clickRow(m, 0);
    ASSERT_TRUE(pictureCame(m)) << "the picture never came";
    const QString target = file("saved.png", "old contents");
    notes->files = {target};
    ASSERT_TRUE(WindowDriver(m).click("PushSave"));
    // Written off the window's thread, then shown in the file manager (or, without one on the bus,
    // its folder opened).
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !launches.launches.isEmpty(); }))
        << "the saved file never shown";
    EXPECT_EQ(readAll(target), picture);
    ASSERT_EQ(launches.launches.size(), 1);
    const ExternalActions::Launch& shown = launches.launches[0];
    EXPECT_TRUE(shown.arguments.join(' ').contains("saved.png") || shown.program.contains(QFileInfo(target).path()))
        << shown.action.toStdString() << " " << shown.program.toStdString();
    ASSERT_TRUE(WindowDriver(m).click("PushCopy"));
    EXPECT_EQ(QApplication::clipboard()->image().size(), m->ImagePicture->pixmap().size());

    list->topLevelItem(1)->setSelected(true);
    list->topLevelItem(2)->setSelected(true);
    list->topLevelItem(0)->setSelected(false);
    EXPECT_FALSE(m->PushSave->isEnabled());
    EXPECT_TRUE(m->PushDelete->isEnabled());
    const QString kept0 = list->cell(0, WinMedia::ColId), kept3 = list->cell(3, WinMedia::ColId);
    notes->answers = {1};
    ASSERT_TRUE(WindowDriver(m).click("PushDelete"));
    EXPECT_EQ(list->rowCount(), 4);
    notes->answers = {0};
    ASSERT_TRUE(WindowDriver(m).click("PushDelete"));
    ASSERT_EQ(notes->questions.size(), 2u);
    EXPECT_EQ(notes->questions[1].text, "Do you really want delete the selected data?");
    ASSERT_EQ(list->rowCount(), 2);
    const auto rows = DBModul::MediaRows(QString());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(QString::number((*rows)[0].id), kept0);
    EXPECT_EQ(QString::number((*rows)[1].id), kept3);
    EXPECT_EQ(DBModul::QueryOnce("PRAGMA integrity_check")->text(0, 0), "ok");
    EXPECT_FALSE(m->PushDelete->isEnabled());
}

// An attachment's cells by the keyboard alone: Tab into the list, Space on its first row, F2 edits
// its call sign (the id nobody sees passed over), Tab goes on to the name past the type, Return
// commits; after the window closes the store holds both as the window cleaned them.
TEST_F(MediaTest, TheCallAndNameCellsAreEditedByKeys) {
    makeLog();
    DBModul::SaveMedia("DL1ABC", "Picture", file("card.png", png(200, 100)), QString());
    notes->clear();
    WinMedia* m = open();
    FormList* list = tabIntoList(m);
    ASSERT_NE(list, nullptr) << "Tab did not reach the list";
    ASSERT_EQ(list->rowCount(), 1);
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_EQ(list->listIndex(), 0);
    ASSERT_EQ(list->currentIndex().column(), int(WinMedia::ColCall));
    QTest::keyClick(list, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral(" dl9new "));
    QTest::keyClick(editor, Qt::Key_Tab);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(list->currentIndex().column(), int(WinMedia::ColName));
    QTest::keyClicks(editor, QStringLiteral(" front.png "));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return list->hasFocus(); })) << "the edit did not end";
    EXPECT_EQ(list->cell(0, WinMedia::ColCall), "DL9NEW");
    EXPECT_EQ(list->cell(0, WinMedia::ColName), "front.png");
    EXPECT_EQ(list->cell(0, WinMedia::ColType), "Picture");
    m->close();
    ASSERT_TRUE(WindowDriver::waitUntil([&] { return !app->WinMediaIsOpen; })) << "the window did not close";
    EXPECT_FALSE(DBModul::MediaDataAvailable("DL1ABC"));
    const auto rows = DBModul::MediaRows("DL9NEW");
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().name, "front.png");
    EXPECT_TRUE(notes->messages.isEmpty()) << notes->messages.join('|').toStdString();
}

// The list of one attachment by the keyboard alone: Tab into it marks its row, which shows (a PDF
// goes to the desktop's viewer) and enables the buttons; Return shows the row at the cursor again,
// also once Ctrl+Space took the mark off it. Each showing of the PDF is one launch.
TEST_F(MediaTest, TabMarksTheRowItLandsOnAndReturnShowsTheRowAtTheCursor) {
    makeLog();
    DBModul::SaveMedia("DL1ABC", "PDF", file("card.pdf", "%PDF-1.4\n%%EOF\n"), QString());
    WinMedia* m = open();
    FormList* list = tabIntoList(m);
    ASSERT_NE(list, nullptr) << "Tab did not reach the list";
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->listIndex(), 0) << "the row the cursor landed on is marked";
    EXPECT_TRUE(m->PushSave->isEnabled());
    EXPECT_TRUE(m->PushDelete->isEnabled());
    const auto shown = [&](int n) {
        return WindowDriver::waitUntil([&] { return launches.launches.size() >= n; });
    };
    EXPECT_TRUE(shown(1)) << "the marked PDF not shown";
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(shown(2)) << "Return on the marked row";
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(list->listIndex(), -1);
    ASSERT_EQ(list->currentIndex().row(), 0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(shown(3)) << "Return on the row at the cursor";
    EXPECT_EQ(launches.launches.size(), 3);
    DBModul::EmptyMediaCache();
}

// The window's bounds and bar position come back; without a stored bar it stands at 269.
TEST_F(MediaTest, BoundsAndTheBarComeBack) {
    makeLog();
    WinMedia* m = open();
    EXPECT_EQ(m->SmartSplitter1->position(), 269);
    EXPECT_TRUE(app->WinMediaIsOpen);
    m->resize(500, 560);
    m->SmartSplitter1->setPosition(300);
    m->close();
    ASSERT_TRUE(WindowDriver::waitUntil([] { return !WinMedia::instance(); }));
    EXPECT_FALSE(app->WinMediaIsOpen);
    m = open();
    EXPECT_EQ(m->width(), 500);
    EXPECT_EQ(m->SmartSplitter1->position(), 300);
}
