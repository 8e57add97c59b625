#include "common/ui/PictureReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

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

    // 4200 x 4200 at 16 bits a channel: 141 MB decoded, over Qt's default of 128 MB.
    QImage deep(4200, 4200, QImage::Format_RGBA64);
    deep.fill(QColor(10, 200, 30));
    const QByteArray deepPng = encoded(deep, "PNG");
    const QImage read = PictureReader::Read(deepPng, QSize(400, 400));
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(400, 400));
    EXPECT_LE(read.depth(), 32);
    EXPECT_EQ(QImageReader::allocationLimit(), PictureReader::kAllocationLimitMb);
}
