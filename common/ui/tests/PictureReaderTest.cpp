#include "common/ui/PictureReader.h"
#include "testing/ClaimingGif.h"
#include "testing/CraftedPictures.h"
#include "testing/ProcessMemory.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <vector>

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A JPEG whose EXIF segment says the camera was turned a quarter clockwise (orientation 6).
QByteArray turnedJpeg(const QImage& image) {
    const QByteArray jpeg = encoded(image, "JPEG");
    // TIFF header (big-endian), one IFD entry: tag 0x0112 (Orientation), SHORT, count 1, value 6.
    const QByteArray tiff = QByteArray::fromHex("4d4d002a00000008"
                                                "0001"
                                                "011200030000000100060000"
                                                "00000000");
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1 = QByteArray::fromHex("ffe1");
    const int length = int(payload.size()) + 2;
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += payload;
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// `jpeg` with the size in its frame header replaced: the same few bytes claiming `size`.
QByteArray claimingJpeg(QByteArray jpeg, const QSize& size) {
    for (qsizetype at = 2; at + 9 < jpeg.size();) {
        if (uchar(jpeg[at]) != 0xFF) break;
        const int marker = uchar(jpeg[at + 1]);
        if (marker == 0xC0) {
            jpeg[at + 5] = char(size.height() >> 8);
            jpeg[at + 6] = char(size.height() & 0xff);
            jpeg[at + 7] = char(size.width() >> 8);
            jpeg[at + 8] = char(size.width() & 0xff);
            return jpeg;
        }
        at += 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]));
    }
    return {};
}

// A progressive JPEG of `size`, a gradient (few bytes), at the coder's default sampling: 4:2:0,
// its two chroma planes a quarter of the picture each. With `fullChroma` its frame header claims
// 4:4:4 instead (what a reader that counts every plane whole assumes): the same scans, never
// decoded in the test.
QByteArray progressiveJpeg(const QSize& size, bool fullChroma) {
    QByteArray bytes;
    {
        QImage picture(size, QImage::Format_RGB888);
        for (int y = 0; y < size.height(); ++y) {
            uchar* row = picture.scanLine(y);
            for (int x = 0; x < size.width(); ++x) {
                row[3 * x] = uchar(x * 255 / size.width());
                row[3 * x + 1] = uchar(y * 255 / size.height());
                row[3 * x + 2] = 90;
            }
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        writer.setQuality(80);
        if (!writer.write(picture)) return {};
    }
    for (qsizetype at = 2; at + 12 < bytes.size();) {
        if (uchar(bytes[at]) != 0xFF) return {};
        const int marker = uchar(bytes[at + 1]);
        if (marker == 0xC2) {
            // Three components, the first sampled 2 x 2, the others 1 x 1.
            if (bytes[at + 9] != 3 || uchar(bytes[at + 11]) != 0x22 || uchar(bytes[at + 14]) != 0x11) return {};
            if (fullChroma) bytes[at + 11] = 0x11;
            return bytes;
        }
        at += 2 + ((uchar(bytes[at + 2]) << 8) | uchar(bytes[at + 3]));
    }
    return {};
}

} // namespace

// What every picture of the program meets: the camera's turn applied, the bound fitted turned,
// a caller's pixel bound judged by the header before the decode, 16 bits a channel read at 8,
// and a decode over the toolkit's default limit (128 MB) read all the same.
TEST(PictureReader, ReadsUprightFittedBoundedByPixelsAndPastTheDefaultLimit) {
    QImage wide(64, 32, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            wide.setPixel(x, y, qRgb(0, 0, 255));
    const QImage upright = PictureReader::Read(turnedJpeg(wide));
    ASSERT_EQ(upright.size(), QSize(32, 64));
    EXPECT_GT(qRed(upright.pixel(16, 8)), 200);   // the left half, turned to the top
    EXPECT_GT(qBlue(upright.pixel(16, 56)), 200); // the right half, turned to the bottom
    // A bound of 16 x 8 fitted to the picture as it is drawn: 4 x 8.
    EXPECT_EQ(PictureReader::Read(turnedJpeg(wide), QSize(16, 8)).size(), QSize(4, 8));

    const QByteArray png = encoded(wide, "PNG");
    EXPECT_TRUE(PictureReader::Read(png, {}, 64 * 32 - 1).isNull());
    EXPECT_FALSE(PictureReader::Read(png, {}, 64 * 32).isNull());
    EXPECT_TRUE(PictureReader::Read(QByteArray("not a picture")).isNull());
    QBuffer none;
    none.setData("not a picture");
    none.open(QIODevice::ReadOnly);
    EXPECT_EQ(PictureReader::Pixels(&none), 0);

    // 4200 x 4200 at 16 bits a channel: 141 MB decoded, over Qt's default of 128 MB. Without alpha,
    // as Qt scales it in the form it is decoded to (with alpha it makes a premultiplied copy, 141 MB
    // more, past the bound).
    QImage deep(4200, 4200, QImage::Format_RGBX64);
    deep.fill(QColor(10, 200, 30));
    const QByteArray deepPng = encoded(deep, "PNG");
    const QImage read = PictureReader::Read(deepPng, QSize(400, 400));
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(400, 400));
    EXPECT_LE(read.depth(), 32);
    EXPECT_EQ(QImageReader::allocationLimit(), PictureReader::AllocationLimitMb());
}

// A header tells what a file is without a pixel decoded, by the bytes its decoder will read: an
// icon by the picture it holds, a GIF by its screen and every frame. A decode is bounded before it
// begins by what its file can hold (a few bytes claiming more than a photo are refused, with the
// reason), by what a real picture of its file's size costs and by what the machine can spare, the
// toolkit's own copy for its scaling counted, and a progressive JPEG's coefficients at each
// plane's own sampling: past that a JPEG, or a PNG its decoder scales row by row, is read reduced;
// the rest is refused. None of it costs more than a normal photo.
TEST(PictureReader, AClaimPastWhatTheFileOrTheMachineHoldsIsRefusedWithItsReasonOrReadReduced) {
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QImage flat(8000, 8000, QImage::Format_Grayscale8);
    flat.fill(128);
    const QByteArray flatJpeg = encoded(flat, "JPEG");
    // 54.8 MB at a byte a pixel; scaled to be shown, Qt first makes the whole of it 32-bit, 219 MB
    // beside it: 274 MB, past the most one decode may hold on any machine.
    QImage grey(7400, 7400, QImage::Format_Grayscale8);
    grey.fill(128);
    const QByteArray greyPng = encoded(grey, "PNG");
    grey = QImage();
    flat = QImage();
    // 6,000 x 6,000 in a file of a few hundred KB: at 4:2:0 its coefficients are 108 MB, within
    // what a normal photo may hold; counted as 4:4:4 they are 216 MB, past it.
    const QByteArray subsampled = progressiveJpeg({6000, 6000}, false);
    const QByteArray claimsFullChroma = progressiveJpeg({6000, 6000}, true);
    ASSERT_FALSE(subsampled.isEmpty()) << "the coder wrote no progressive 4:2:0 picture";
    ASSERT_LT(subsampled.size(), (PictureReader::kPhotoBytes / PictureReader::kBytesPerFileByte) / 2);
    // 15,000 x 15,000 of one colour: 675 MB of rows in about 680 KB, under an entry telling 256 x 256.
    const QByteArray icon = CraftedPictures::IconHolding(CraftedPictures::FlatPng(15000, 15000));
    ASSERT_LT(icon.size(), 1 << 20);
    // Its one frame 65,535 x 65,535: 4.3 billion pixels decoded, in 1.6 MB.
    const QByteArray wideFrame = CraftedPictures::GifWithFrame(100, 100, 65535, 65535);
    const QByteArray carrying = CraftedPictures::Drawing(100, CraftedPictures::FlatPng(15000, 15000));
    struct Case {
        const char* name;
        QByteArray bytes;
        QByteArray format;
        QSize told;
        // What it is read to fit (none: its full size).
        QSize bound;
        // Empty: read, at most `widest` wide.
        const char* refused;
        int widest;
        // What its read may grow the process by: a normal photo's decode, 24 MP at 4 bytes a pixel.
        qint64 most = qint64(96) << 20;
    };
    const Case cases[] = {
        {"a GIF of 35 bytes claiming 16,000 x 16,000",
         ClaimingGif(16000, 16000),
         "gif",
         {16000, 16000},
         {},
         "more than a file of 35 bytes can hold",
         0},
        {"a small JPEG claiming 20,000 x 20,000",
         claimingJpeg(encoded(small, "JPEG"), {20000, 20000}),
         "jpeg",
         {20000, 20000},
         {},
         "more than a file of",
         0},
        // Grey: drawn at a byte a pixel, 64 MB, within what a normal photo holds (counted at 4 bytes
        // a pixel it would be read reduced).
        {"a flat grey JPEG of 8,000 x 8,000", flatJpeg, "jpeg", {8000, 8000}, {}, "", 8000},
        {"a small PNG", encoded(small, "PNG"), "png", {16, 16}, {}, "", 16},
        {"a flat grey PNG of 7,400 x 7,400 fitted to 400 x 400",
         greyPng,
         "png",
         {7400, 7400},
         {400, 400},
         "more than a real picture in a file of",
         0},
        {"an icon whose entry says 256 x 256 holding a PNG of 15,000 x 15,000 of one colour",
         icon,
         "ico",
         {15000, 15000},
         {400, 400},
         "",
         400},
        // Fewer pixels than any file may claim, but a bitmap is not packed: its file holds every row.
        {"a cursor whose entry says 256 x 256 holding a bitmap's header claiming 3,000 x 3,000",
         CraftedPictures::IconHolding(CraftedPictures::BitmapHeader(3000, 3000), 2),
         "ico",
         {3000, 3000},
         {},
         "more than a file of 62 bytes can hold",
         0},
        {"a GIF whose screen is 100 x 100 and its one frame 65,535 x 65,535",
         wideFrame,
         "gif",
         {65535, 65535},
         {400, 400},
         "more than a real picture in a file of",
         0},
        // Drawn in a moment, decoded for as long as its codes last (Qt's decoder goes through
        // every one of them whether or not it draws it).
        {"a GIF of 100 x 100 whose one frame of 100 x 100 holds the codes of 65,535 x 65,535 pixels",
         CraftedPictures::GifWithFrame(100, 100, 100, 100, qint64(65535) * 65535),
         "gif",
         {100, 100},
         {},
         "holds the codes of more than",
         0},
        {"a GIF of 400 x 400 whose one frame holds its own pixels",
         CraftedPictures::GifWithFrame(400, 400, 400, 400),
         "gif",
         {400, 400},
         {},
         "",
         400},
        {"a progressive 4:2:0 JPEG of 6,000 x 6,000 fitted to 400 x 400",
         subsampled,
         "jpeg",
         {6000, 6000},
         {400, 400},
         "",
         400,
         qint64(160) << 20},
        {"the same claiming 4:4:4", claimsFullChroma, "jpeg", {6000, 6000}, {400, 400}, "more than a real picture in a file of", 0},
        // A drawing's reader decodes every picture it carries whole, and unpacks a packed one
        // whole: refused before it is read, its size untold.
        {"a drawing carrying a PNG of 15,000 x 15,000 of one colour",
         carrying,
         "svg",
         {},
         {400, 400},
         "With the pictures it carries, its drawing needs",
         0},
        // The drawing's reader takes a link by the name written, prefix declared or not.
        {"the same, its link's prefix never declared",
         QByteArray(carrying).replace(R"(xmlns:xlink="http://www.w3.org/1999/xlink" )", ""),
         "svg",
         {},
         {400, 400},
         "With the pictures it carries, its drawing needs",
         0},
        {"an SVGZ of 1 MB that unpacks to 1 GB", CraftedPictures::PackedDrawing(1024), "svgz", {}, {400, 400}, "Unpacked, its drawing of more than", 0},
        {"a drawing of 2 MB of empty groups",
         QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)") + QByteArray("<g/>").repeated(1 << 19) + "</svg>",
         "svg",
         {},
         {},
         "Its drawing needs",
         0},
        {"a drawing linking a picture outside it",
         R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="10" height="10">)"
         R"(<image width="10" height="10" xlink:href="/dev/zero"/></svg>)",
         "svg",
         {},
         {},
         "from outside itself (/dev/zero)",
         0},
        // The drawing's reader decodes what it carries with any reader of the machine, those the
        // program does not use among them: an Apple icon's would decode the whole PNG.
        {"a drawing carrying an Apple icon that holds a PNG of 15,000 x 15,000 of one colour",
         CraftedPictures::Drawing(100, CraftedPictures::AppleIconHolding(CraftedPictures::FlatPng(15000, 15000))),
         "svg",
         {},
         {},
         "It carries a picture of a format this program does not read (Apple icon).",
         0},
        // A few links to links draw one shape a million times: the drawing reader draws every one.
        {"a drawing of 2 KB whose links draw its rectangle 1000 x 1000 times",
         CraftedPictures::LinkedDrawing(100, 1000, 2),
         "svg",
         {},
         {},
         "would draw more than",
         0},
        {"a drawing whose links draw its rectangle 20 x 20 times",
         CraftedPictures::LinkedDrawing(100, 20, 2),
         "svg",
         {100, 100},
         {},
         "",
         100},
        {"a drawing whose part links to itself",
         QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="10" )"
                    R"(height="10"><g id="loop"><rect width="10" height="10"/><use xlink:href="#loop"/></g></svg>)"),
         "svg",
         {},
         {},
         "would draw more than",
         0},
        {"a drawing carrying a drawing",
         CraftedPictures::Drawing(100, CraftedPictures::GzipMember(CraftedPictures::Drawing(100))),
         "svg",
         {},
         {},
         "a drawing of its own",
         0},
        {"a drawing packed twice", CraftedPictures::GzipMember(CraftedPictures::GzipMember(CraftedPictures::Drawing(100))), "svgz", {}, {}, "packed more than once", 0},
        {"a packed drawing of 2,000 x 2,000 fitted to 400 x 400",
         CraftedPictures::GzipMember(CraftedPictures::Drawing(2000, CraftedPictures::FlatPng(64, 64))),
         "svgz",
         {2000, 2000},
         {400, 400},
         "",
         400},
    };
    ASSERT_EQ(cases[0].bytes.size(), 35);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        ProcessMemory::Growth growth;
        const PictureReader::Header h = PictureReader::Tell(c.bytes);
        EXPECT_EQ(h.format, c.format);
        EXPECT_EQ(h.size, c.told);
        QString why;
        const QImage image = PictureReader::Read(c.bytes, c.bound, -1, &why);
        const qint64 grew = growth.stop();
        if (*c.refused) {
            EXPECT_TRUE(image.isNull());
            EXPECT_TRUE(why.contains(QLatin1String(c.refused))) << why.toStdString();
        } else {
            EXPECT_EQ(why.toStdString(), "");
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.width(), image.height());
            EXPECT_LE(image.width(), c.widest);
        }
        EXPECT_LT(grew, c.most) << grew / 1048576 << " MiB";
    }
    EXPECT_FALSE(PictureReader::Tell(QByteArray("not a picture")).isPicture());
}

// A drawing's size is told from its root element: the pictures it carries, which its reader
// decodes whole as it reads it, are not decoded to tell it (a PNG of 4,000 x 4,000 is 61 MB decoded,
// twice that with the copy the reader keeps); read, it is drawn with them.
TEST(PictureReader, TellingADrawingDecodesNoneOfThePicturesItCarries) {
    const QByteArray drawing = CraftedPictures::Drawing(200, CraftedPictures::FlatPng(4000, 4000));
    ProcessMemory::Growth told;
    const PictureReader::Header h = PictureReader::Tell(drawing);
    const qint64 grew = told.stop();
    EXPECT_EQ(h.format, "svg");
    EXPECT_EQ(h.size, QSize(200, 200));
    EXPECT_LT(grew, qint64(32) << 20) << grew / 1048576 << " MiB";
    QString why;
    const QImage image = PictureReader::Read(drawing, {}, -1, &why);
    EXPECT_EQ(why.toStdString(), "");
    ASSERT_EQ(image.size(), QSize(200, 200));
    EXPECT_EQ(image.pixel(150, 150), qRgb(0x60, 0x60, 0x60));
}

// What the memory groups holding the program still allow, read from a folder laid out as
// /sys/fs/cgroup is: a desktop's session limit sits on a parent slice while the program's own scope
// has none, and every level up to the root counts, the one with least left winning.
TEST(PictureReader, AMemoryGroupsHeadroomIsTheLeastLeftAtAnyLevelUpItsPath) {
    struct Case {
        const char* name;
        const char* cgroups;
        // Folders under the root and the limit and use written there ("max": none).
        struct Level {
            const char* folder;
            const char* limit;
            const char* used;
        };
        std::vector<Level> levels;
        qint64 headroom;
    };
    const char* const scope = "/user.slice/user-1000.slice/app.slice/app-talvor.scope";
    const Case cases[] = {
        {"the session's limit on a parent slice, none on the program's scope",
         "0::/user.slice/user-1000.slice/app.slice/app-talvor.scope\n",
         {{"/user.slice/user-1000.slice", "1000000", "700000"}, {scope, "max", "50000"}},
         300000},
        {"the program's own limit the tighter",
         "0::/user.slice/user-1000.slice/app.slice/app-talvor.scope\n",
         {{"/user.slice/user-1000.slice", "1000000", "700000"}, {scope, "100000", "50000"}},
         50000},
        {"a parent using more than its limit",
         "0::/a/b\n",
         {{"/a", "1000", "1200"}, {"/a/b", "max", "10"}},
         0},
        {"no limit at any level", "0::/a/b\n", {{"/a", "max", "900"}, {"/a/b", "max", "10"}}, -1},
        {"v1, the limit on a parent",
         "9:cpu:/\n4:memory:/a/b\n",
         {{"/memory", "9223372036854771712", "99999999"},
          {"/memory/a", "5000", "1000"},
          {"/memory/a/b", "9223372036854771712", "500"}},
         4000},
        {"v1 beside v2, the least of both",
         "4:memory:/a\n0::/b\n",
         {{"/memory/a", "5000", "1000"}, {"/b", "3000", "1000"}},
         2000},
        {"a path outside the groups' folder names none of them",
         "0::/../outside\n",
         {{"/../outside", "1000", "10"}},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.path() + QStringLiteral("/cgroup");
        ASSERT_TRUE(QDir().mkpath(root));
        for (const Case::Level& level : c.levels) {
            const QString at = QDir::cleanPath(root + QString::fromUtf8(level.folder));
            ASSERT_TRUE(QDir().mkpath(at));
            const bool v1 = QByteArray(level.folder).startsWith("/memory");
            const auto write = [&](const char* name, const char* value) {
                QFile f(at + QLatin1Char('/') + QLatin1String(name));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(QByteArray(value) + '\n');
            };
            write(v1 ? "memory.limit_in_bytes" : "memory.max", level.limit);
            write(v1 ? "memory.usage_in_bytes" : "memory.current", level.used);
        }
        EXPECT_EQ(PictureReader::GroupHeadroom(root, c.cgroups), c.headroom);
    }
}
