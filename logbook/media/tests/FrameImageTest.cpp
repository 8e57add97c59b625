// The player's own conversion of a movie's frames, against the toolkit's (which, without a display
// that draws through a GPU, converts on the CPU too): the forms a software decoder hands over. YUV
// 4:2:2 in planes is left out: this toolkit makes such a frame in memory with the planes of 4:2:0,
// and its CPU conversion reads it as 4:2:0; so is 10-bit YUV in planes, which it makes with lines
// of 8-bit samples (GStreamer hands its sink P010 for 10-bit movies).
#include "logbook/media/module/FrameImage.h"

#include <gtest/gtest.h>

#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <cstdlib>

namespace {

// A frame of `format`, each byte of each plane a pattern of its place: rows and columns differ, so
// a component read from the wrong plane, offset or subsampling gives other colours.
QVideoFrame patterned(QVideoFrameFormat::PixelFormat format, const QSize& size) {
    QVideoFrame frame(QVideoFrameFormat(size, format));
    if (!frame.map(QVideoFrame::WriteOnly)) return {};
    for (int plane = 0; plane < frame.planeCount(); ++plane) {
        const int bytes = frame.bytesPerLine(plane);
        const int rows = frame.mappedBytes(plane) / bytes;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < bytes; ++x)
                frame.bits(plane)[y * bytes + x] = uchar(40 + (x * 7 + y * 13 + plane * 50) % 180);
    }
    frame.unmap();
    return frame;
}

} // namespace

TEST(FrameImage, TheFormsASoftwareDecoderGivesAreConvertedAsTheToolkitConvertsThem) {
    using F = QVideoFrameFormat;
    const F::PixelFormat formats[] = {
        F::Format_YUV420P, F::Format_YV12, F::Format_NV12,     F::Format_NV21,     F::Format_UYVY,
        F::Format_YUYV,    F::Format_Y8,   F::Format_XRGB8888, F::Format_ARGB8888, F::Format_RGBX8888,
        F::Format_P010,    F::Format_P016};
    const QSize size(64, 48);
    for (const F::PixelFormat format : formats) {
        SCOPED_TRACE(int(format));
        const QVideoFrame frame = patterned(format, size);
        ASSERT_TRUE(frame.isValid());
        const QImage ours = FrameImage(frame);
        const QImage theirs = frame.toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(ours.size(), size);
        ASSERT_EQ(theirs.size(), size);
        const QImage mine = ours.convertToFormat(QImage::Format_RGB32);
        int worst = 0;
        QPoint at;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = mine.pixel(x, y), b = theirs.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                if (d > worst) {
                    worst = d;
                    at = QPoint(x, y);
                }
            }
        EXPECT_LE(worst, 3) << "at " << at.x() << "," << at.y() << ": " << std::hex << mine.pixel(at)
                            << " against " << theirs.pixel(at);
    }
}
