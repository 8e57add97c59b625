// Pictures dropped on the call panel and selected in the media window, bounded by what their
// decoder draws: files made to cost far more than their headers tell (an icon or a cursor that
// holds a huge PNG, a GIF whose frame reaches past its screen), and real pictures larger than a
// normal photo, which a machine of this size holds.
#include "logbook/media/WinMedia.h"
#include "logbook/media/tests/MediaWindowFixture.h"

#include "common/ui/FormList.h"
#include "common/ui/PictureReader.h"
#include "logbook/app/App.h"
#include "logbook/app/tests/kit/MainWindowKit.h"
#include "logbook/media/DBModul_Media.h"
#include "logbook/media/MediaDrop.h"
#include "testing/CraftedPictures.h"
#include "testing/ProcessMemory.h"
#include "testing/TickGapWatch.h"
#include "testing/WindowDriver.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QScreen>
#include <QThread>

#include <atomic>
#include <iostream>

namespace {

class MediaPictureBoundTest : public MediaWindowFixture {
protected:
    void SetUp() override {
        MediaWindowFixture::SetUp();
        makeLog();
    }

    // What a drop and a selection of one file came to.
    struct Shown {
        std::string told;
        std::string storedAs;
        qint64 grewAtTheDrop = 0, grewAtTheShow = 0;
        // Whether the click came back before the decode ended, the decode ran off the window's
        // thread, and the window's loop turned while it began and when it ended (a decode on the
        // window's thread holds the loop, which then never turns).
        bool clickBeforeDecode = false, offTheWindowsThread = false, turnedAtItsStart = false, turnedAtItsEnd = false;
        QImage picture;
        std::string text;
    };
    // `path` dropped on the call panel, and once stored, selected in the media window `m`.
    Shown dropAndSelect(WinMedia* m, const QString& path) {
        Shown s;
        notes->messages.clear();
        const int row = m->ListTable->rowCount();
        {
            ProcessMemory::Growth dropped;
            MediaDrop::of(w.get()).dropFile("DL1ABC", path);
            if (!WindowDriver::waitTurning([&] { return !notes->messages.isEmpty(); }, 120000)) return s;
            s.grewAtTheDrop = dropped.stop();
        }
        s.told = notes->messages.join(" | ").toStdString();
        listed(m);
        const auto rows = DBModul::MediaRows(QString());
        if (!rows || rows->size() != std::size_t(row + 1) || m->ListTable->rowCount() != row + 1) return s;
        s.storedAs = rows->back().type.toStdString();

        TickGapWatch watch(10);
        watch.start();
        std::atomic<bool> off{false}, atStart{false}, atEnd{false}, ended{false};
        QThread* const window = QThread::currentThread();
        m->pictureDecodeObserver = [&](bool begins) {
            if (begins) {
                off = QThread::currentThread() != window;
                atStart = watch.waitForTurns(2, 10000);
            } else {
                atEnd = watch.waitForTurns(2, 10000);
                ended = true;
            }
        };
        ProcessMemory::Growth shown;
        clickRow(m, row);
        s.clickBeforeDecode = !ended;
        const bool came = WindowDriver::waitTurning(
            [&] { return ended && (!m->pic.isNull() || !m->ImagePicture->text().isEmpty()); }, 120000);
        s.grewAtTheShow = shown.stop();
        watch.stop();
        m->pictureDecodeObserver = nullptr;
        s.offTheWindowsThread = off;
        s.turnedAtItsStart = atStart;
        s.turnedAtItsEnd = atEnd;
        if (came) {
            s.picture = m->pic;
            s.text = m->ImagePicture->text().toStdString();
        }
        return s;
    }
    // The largest picture the window reads: its screen's.
    static QSize screenBound(WinMedia* m) {
        const QScreen* s = m->screen();
        return (QSizeF(s->availableSize()) * s->devicePixelRatio()).toSize();
    }
};

} // namespace

// Made to cost more than they tell, each under a name that says nothing of it: an icon whose entry
// says 256 x 256 holding a PNG of 15,000 x 15,000 of one colour (675 MB of rows in 680 KB), named
// .png; the same as a cursor; a GIF whose screen is 100 x 100 and whose one frame is 65,535 x
// 65,535 (4.3 billion pixels to decode in 1.6 MB), and one whose frame is 100 x 100 but whose codes
// stand for as many (drawn in a moment, decoded for as long as they last), and drawings whose
// document or what it carries costs more than it tells, or that carry a picture of a format the program
// does not read. Each is told a picture at the drop and stored;
// selected, it is decoded off the window's thread, which keeps turning, and read reduced (the
// icon's PNG is scaled row by row as it is read) or refused with the reason, costing the process
// no more than a normal photo at the drop or at the show.
TEST_F(MediaPictureBoundTest, ACraftedIconCursorOrGifIsStoredAndReadReducedOrRefusedWithItsReason) {
    const QByteArray huge = CraftedPictures::FlatPng(15000, 15000);
    struct Case {
        const char* name;
        QByteArray bytes;
        // Empty: shown, reduced to the screen.
        const char* reason;
    };
    const Case cases[] = {
        {"card.png", CraftedPictures::IconHolding(huge, 1), ""},
        {"pointer.cur", CraftedPictures::IconHolding(huge, 2), ""},
        {"wide.gif", CraftedPictures::GifWithFrame(100, 100, 65535, 65535), "more than a real picture in a file of"},
        {"codes.gif", CraftedPictures::GifWithFrame(100, 100, 100, 100, qint64(65535) * 65535), "holds the codes of more than"},
        // A drawing carrying the huge PNG (the drawing's reader decodes what it carries whole), one
        // packed to a megabyte that unpacks to a gigabyte, and a plain one carrying a small PNG.
        {"drawing.png", CraftedPictures::Drawing(100, huge), "With the pictures it carries, its drawing needs"},
        {"packed.png", CraftedPictures::PackedDrawing(1024), "Unpacked, its drawing of more than"},
        // One carrying an Apple icon that holds the huge PNG: the drawing's reader would decode it
        // with the machine's reader of the format, which the program does not use.
        {"apple.svg", CraftedPictures::Drawing(100, CraftedPictures::AppleIconHolding(huge)),
         "a picture of a format this program does not read"},
        {"plain.svg", CraftedPictures::Drawing(3000, CraftedPictures::FlatPng(64, 64)), ""},
    };
    // A normal photo's decode: 24 MP at 4 bytes a pixel.
    constexpr qint64 kBound = qint64(96) << 20;
    WinMedia* m = WinMedia::Show();
    ASSERT_TRUE(m && QTest::qWaitForWindowExposed(m));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 2 << 20);
        const Shown s = dropAndSelect(m, file(c.name, c.bytes));
        EXPECT_EQ(s.told, std::string("File was added: ") + c.name);
        ASSERT_EQ(s.storedAs, "Picture");
        EXPECT_LT(s.grewAtTheDrop, kBound) << "the drop held " << s.grewAtTheDrop / 1048576 << " MiB more";
        EXPECT_TRUE(s.clickBeforeDecode) << "decoded inside the click";
        EXPECT_TRUE(s.offTheWindowsThread) << "decoded on the window's thread";
        EXPECT_TRUE(s.turnedAtItsStart && s.turnedAtItsEnd) << "the window's loop stood still during the decode";
        if (*c.reason) {
            EXPECT_TRUE(s.picture.isNull());
            EXPECT_EQ(s.text.rfind("This picture cannot be shown.", 0), 0u) << s.text;
            EXPECT_NE(s.text.find(c.reason), std::string::npos) << s.text;
        } else {
            EXPECT_EQ(s.text, "");
            ASSERT_FALSE(s.picture.isNull()) << "the picture never came";
            EXPECT_EQ(s.picture.width(), s.picture.height());
            EXPECT_LE(s.picture.height(), screenBound(m).height());
            EXPECT_EQ(s.picture.pixel(s.picture.width() / 2, s.picture.height() / 2), qRgb(0x60, 0x60, 0x60));
        }
        EXPECT_LT(s.grewAtTheShow, kBound) << "the show held " << s.grewAtTheShow / 1048576 << " MiB more";
    }
}

// Real pictures past what a normal photo holds, in files of their size, are shown where the
// machine can spare what their decode needs: a photographic PNG of 100 MP at 8 bits a channel
// (read row by row at the size it is shown), one of 20 MP at 16 bits with alpha (read whole, 160
// MB, and copied once more to be scaled) and a progressive JPEG of 49 MP at 4:2:0 (its coefficients
// held whole: 147 MB, the chroma planes a quarter each). Where this machine spares less for one
// picture than one of them needs, that one is skipped.
TEST_F(MediaPictureBoundTest, RealPicturesLargerThanANormalPhotoAreShownWhereTheMachineHoldsThem) {
    struct Case {
        const char* name;
        QSize size;
        // What its decode holds at its most, as its decoder draws it.
        qint64 needs;
    };
    const Case cases[] = {
        {"scan.png", {10000, 10000}, qint64(64) << 20},
        {"deep.png", {5000, 4000}, qint64(20) * 1000 * 1000 * 17},
        {"sky.jpg", {7000, 7000}, qint64(49) * 1000 * 1000 * 3 + (qint64(64) << 20)},
    };
    WinMedia* m = WinMedia::Show();
    ASSERT_TRUE(m && QTest::qWaitForWindowExposed(m));
    int shown = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A quarter of what the machine can give goes to one picture.
        const qint64 share = PictureReader::MemoryAvailable() / 4;
        if (share >= 0 && share < c.needs) {
            std::cout << c.name << " skipped: this machine spares " << share / 1048576 << " MiB for one picture, it needs "
                      << c.needs / 1048576 << " MiB\n";
            continue;
        }
        const QString path = xdg.path(c.name);
        if (QByteArray(c.name) == "scan.png") {
            ASSERT_TRUE(CraftedPictures::WritePhotoPng(path, c.size.width(), c.size.height()));
        } else if (QByteArray(c.name) == "deep.png") {
            ASSERT_TRUE(CraftedPictures::WritePhotoPng(path, c.size.width(), c.size.height(), 16, true));
        } else {
            QImage photo(c.size, QImage::Format_RGB888);
            quint32 noise = 2463534242u;
            for (int y = 0; y < c.size.height(); ++y) {
                uchar* row = photo.scanLine(y);
                for (int x = 0; x < c.size.width(); ++x) {
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                    row[3 * x] = uchar(x * 180 / c.size.width() + (noise & 31));
                    row[3 * x + 1] = uchar(y * 180 / c.size.height() + ((noise >> 5) & 31));
                    row[3 * x + 2] = uchar(120 + ((noise >> 10) & 31));
                }
            }
            QImageWriter writer(path, "jpeg");
            writer.setProgressiveScanWrite(true);
            writer.setQuality(90);
            ASSERT_TRUE(writer.write(photo)) << writer.errorString().toStdString();
        }
        // The size of a real picture of its pixels: it packs as a photo does.
        const qint64 bytes = QFileInfo(path).size();
        ASSERT_GT(bytes, qint64(c.size.width()) * c.size.height() / 8) << "packed like no photo";
        const PictureReader::Header h = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? PictureReader::Tell(&f) : PictureReader::Header();
        }();
        ASSERT_EQ(h.size, c.size);

        const Shown s = dropAndSelect(m, path);
        RecordProperty(std::string(c.name) + "_FileMiB", int(bytes >> 20));
        RecordProperty(std::string(c.name) + "_ShowGrewMiB", int(s.grewAtTheShow >> 20));
        EXPECT_EQ(s.told, std::string("File was added: ") + c.name);
        ASSERT_EQ(s.storedAs, "Picture");
        EXPECT_TRUE(s.offTheWindowsThread) << "decoded on the window's thread";
        EXPECT_TRUE(s.turnedAtItsStart && s.turnedAtItsEnd) << "the window's loop stood still during the decode";
        EXPECT_EQ(s.text, "");
        ASSERT_FALSE(s.picture.isNull()) << "the picture never came";
        const QSize fitted = c.size.scaled(screenBound(m), Qt::KeepAspectRatio);
        EXPECT_LE(std::abs(s.picture.width() - fitted.width()), 1) << s.picture.width() << " x " << s.picture.height();
        EXPECT_LE(s.picture.depth(), 32);
        EXPECT_LT(s.grewAtTheShow, c.needs + (qint64(64) << 20))
            << "the show held " << s.grewAtTheShow / 1048576 << " MiB more";
        QFile::remove(path);
        ++shown;
    }
    if (shown == 0) GTEST_SKIP() << "this machine spares too little for any of them";
}

// A drawing has no steps to stop at and its pixels do not bound its draw: each is drawn on a
// thread of its own, so that a selection made while earlier drawings are still drawn (held here
// at their start, as a slow one would be) is shown at once, a picture and another drawing alike;
// a drawing left so ends on its own and is not shown. Past three drawings at once a further one is
// not drawn, with the reason; once they have ended, it is drawn when selected.
TEST_F(MediaPictureBoundTest, ASelectionIsShownWhileEarlierDrawingsAreStillDrawn) {
    QImage card(40, 30, QImage::Format_RGB32);
    card.fill(qRgb(0x20, 0x40, 0x80));
    ASSERT_TRUE(card.save(xdg.path("card.png")));
    // Three drawings read out of the log into memory, one large enough to be copied out first.
    const QByteArray large = CraftedPictures::Drawing(200).replace("</svg>", "<!--" + QByteArray(3 << 20, ' ') + "--></svg>");
    const char* drawings[] = {"a.svg", "b.svg", "c.svg", "large.svg"};
    for (const char* name : drawings)
        DBModul::SaveMedia("DL1ABC", "Picture", file(name, name == std::string("large.svg") ? large : CraftedPictures::Drawing(200)),
                           QString());
    DBModul::SaveMedia("DL1ABC", "Picture", xdg.path("card.png"), QString());
    WinMedia* m = WinMedia::Show();
    ASSERT_TRUE(m && QTest::qWaitForWindowExposed(m));
    listed(m);
    ASSERT_EQ(m->ListTable->rowCount(), 5);
    const auto rowOf = [m](const char* name) {
        for (int r = 0; r < m->ListTable->rowCount(); ++r)
            if (m->ListTable->cell(r, WinMedia::ColName) == QLatin1String(name)) return r;
        return -1;
    };
    // The first three decodes, the drawings', are held at their start until released; the
    // picture's after them is not.
    std::atomic<bool> release{false};
    std::atomic<int> begun{0}, ended{0};
    QThread* const window = QThread::currentThread();
    std::atomic<bool> onTheWindowsThread{false};
    m->pictureDecodeObserver = [&](bool begins) {
        if (QThread::currentThread() == window) onTheWindowsThread = true;
        if (!begins) {
            ++ended;
            return;
        }
        if (++begun > 3) return;
        QDeadlineTimer bound(60000);
        while (!release && !bound.hasExpired())
            QThread::msleep(5);
    };
    const auto shows = [m](QRgb colour) {
        return !m->pic.isNull() && m->pic.pixel(m->pic.width() / 2, m->pic.height() / 2) == colour;
    };
    const auto says = [m] { return m->ImagePicture->text().toStdString(); };
    // The first three, each while the ones before it are held; then the card.
    for (const char* name : {"a.svg", "b.svg", "c.svg"}) {
        const int before = begun;
        clickRow(m, rowOf(name));
        ASSERT_TRUE(WindowDriver::waitTurning([&] { return begun == before + 1; }, 30000)) << name << " never began";
    }
    clickRow(m, rowOf("card.png"));
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return shows(card.pixel(0, 0)); }, 30000))
        << "the picture waits for the drawings before it: " << says();
    // A fourth drawing while three are held: not drawn, and said so.
    clickRow(m, rowOf("large.svg"));
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return !m->ImagePicture->text().isEmpty(); }, 30000))
        << "nothing said of the fourth drawing";
    EXPECT_NE(says().find("3 drawings selected before it are still being drawn"), std::string::npos) << says();
    EXPECT_TRUE(m->pic.isNull());
    EXPECT_EQ(begun, 4);
    EXPECT_EQ(ended, 1);
    // Released, the held drawings end on their own, and none of them is shown.
    clickRow(m, rowOf("card.png"));
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return shows(card.pixel(0, 0)); }, 30000)) << says();
    release = true;
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return ended == 5; }, 30000)) << "the drawings never ended";
    QTest::qWait(200);
    EXPECT_TRUE(shows(card.pixel(0, 0))) << "a drawing left replaced the picture shown: " << says();
    // Selected now, the large one is drawn.
    clickRow(m, rowOf("large.svg"));
    EXPECT_TRUE(WindowDriver::waitTurning([&] { return shows(qRgb(0x60, 0x60, 0x60)); }, 30000))
        << "the drawing never showed: " << says();
    EXPECT_EQ(says(), "");
    EXPECT_FALSE(onTheWindowsThread) << "decoded on the window's thread";
    ASSERT_TRUE(WindowDriver::waitTurning([&] { return ended == 6; }, 30000));
    m->pictureDecodeObserver = nullptr;
}
