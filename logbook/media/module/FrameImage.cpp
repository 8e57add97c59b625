#include "logbook/media/module/FrameImage.h"

#include <QCoreApplication>
#include <QThread>
#include <QTransform>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>
#include <atomic>

namespace {

// Where one of a pixel's components lies: in which plane, how many bytes apart neighbours are,
// the byte it starts at, and how many columns and rows share one (the chroma's subsampling).
struct Component {
    int plane = 0, step = 1, offset = 0, hshift = 0, vshift = 0;
};
// Samples of 8 bits, or of 16 (little-endian) whose 8 highest bits of value lie `shift` bits up:
// 10 bits in the low ones (shift 2), or 10 to 16 bits in the high ones (shift 8).
struct Layout {
    Component y, u, v;
    int planes = 1;
    int bytes = 1, shift = 0;
};

bool layoutOf(QVideoFrameFormat::PixelFormat format, Layout* l) {
    using F = QVideoFrameFormat;
    switch (format) {
    case F::Format_YUV420P:
        *l = {{0, 1, 0, 0, 0}, {1, 1, 0, 1, 1}, {2, 1, 0, 1, 1}, 3};
        return true;
    case F::Format_YV12:
        *l = {{0, 1, 0, 0, 0}, {2, 1, 0, 1, 1}, {1, 1, 0, 1, 1}, 3};
        return true;
    case F::Format_YUV422P:
        *l = {{0, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {2, 1, 0, 1, 0}, 3};
        return true;
    case F::Format_NV12:
        *l = {{0, 1, 0, 0, 0}, {1, 2, 0, 1, 1}, {1, 2, 1, 1, 1}, 2};
        return true;
    case F::Format_NV21:
        *l = {{0, 1, 0, 0, 0}, {1, 2, 1, 1, 1}, {1, 2, 0, 1, 1}, 2};
        return true;
    case F::Format_UYVY:
        *l = {{0, 2, 1, 0, 0}, {0, 4, 0, 1, 0}, {0, 4, 2, 1, 0}, 1};
        return true;
    case F::Format_YUYV:
        *l = {{0, 2, 0, 0, 0}, {0, 4, 1, 1, 0}, {0, 4, 3, 1, 0}, 1};
        return true;
    // What a decoder of 10 and more bits gives (GStreamer hands the toolkit's sink P010 for them).
    case F::Format_P010:
    case F::Format_P016:
        *l = {{0, 2, 0, 0, 0}, {1, 4, 0, 1, 1}, {1, 4, 2, 1, 1}, 2, 2, 8};
        return true;
    case F::Format_YUV420P10:
        *l = {{0, 2, 0, 0, 0}, {1, 2, 0, 1, 1}, {2, 2, 0, 1, 1}, 3, 2, 2};
        return true;
    default:
        return false;
    }
}

// The conversion to RGB in fixed point (1024 is 1.0): the luma's scale and offset, and what the
// chroma adds to red, takes from green and adds to blue.
struct Matrix {
    int y, yOffset, rv, gu, gv, bu;
};

Matrix matrixOf(const QVideoFrameFormat& f) {
    const bool hd = f.colorSpace() == QVideoFrameFormat::ColorSpace_BT709 ||
                    f.colorSpace() == QVideoFrameFormat::ColorSpace_BT2020;
    if (f.colorRange() == QVideoFrameFormat::ColorRange_Full)
        return hd ? Matrix{1024, 0, 1613, 192, 479, 1900} : Matrix{1024, 0, 1436, 352, 731, 1815};
    // Video range: luma 16 to 235, chroma 16 to 240.
    return hd ? Matrix{1192, 16, 1836, 218, 546, 2163} : Matrix{1192, 16, 1634, 401, 832, 2066};
}

inline int clamp8(int v) {
    return std::clamp(v, 0, 255);
}

template <int Bytes> inline int sample(const uchar* p, int shift) {
    if constexpr (Bytes == 1) {
        return *p;
    } else {
        return std::min(255, (int(p[0]) | int(p[1]) << 8) >> shift);
    }
}

template <int Bytes> QImage convertYuv(const QVideoFrame& f, const Layout& l) {
    const int w = f.width(), h = f.height();
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return {};
    const Matrix m = matrixOf(f.surfaceFormat());
    const int shift = l.shift;
    for (int row = 0; row < h; ++row) {
        const auto line = [&](const Component& c) {
            return f.bits(c.plane) + (row >> c.vshift) * f.bytesPerLine(c.plane);
        };
        const uchar* yl = line(l.y);
        const uchar* ul = line(l.u);
        const uchar* vl = line(l.v);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int x = 0; x < w; ++x) {
            const int c = (sample<Bytes>(yl + x * l.y.step + l.y.offset, shift) - m.yOffset) * m.y + 512;
            const int u = sample<Bytes>(ul + (x >> l.u.hshift) * l.u.step + l.u.offset, shift) - 128;
            const int v = sample<Bytes>(vl + (x >> l.v.hshift) * l.v.step + l.v.offset, shift) - 128;
            out[x] = qRgb(clamp8((c + m.rv * v) >> 10), clamp8((c - m.gu * u - m.gv * v) >> 10),
                          clamp8((c + m.bu * u) >> 10));
        }
    }
    return image;
}

// Whether the mapped frame holds every byte the conversion reads of a component (of samples of
// `bytes`): a frame whose lines or planes are shorter than its size says goes to the toolkit's
// conversion instead.
bool holds(const QVideoFrame& f, const Component& c, int bytes = 1) {
    const qsizetype line = f.bytesPerLine(c.plane);
    const qsizetype last = qsizetype((f.width() - 1) >> c.hshift) * c.step + c.offset + bytes - 1;
    return line > last && f.mappedBytes(c.plane) >= qsizetype((f.height() - 1) >> c.vshift) * line + last + 1;
}

QImage convert(QVideoFrame& f) {
    if (f.width() <= 0 || f.height() <= 0) return {};
    const QVideoFrameFormat::PixelFormat format = f.pixelFormat();
    const QImage::Format rgb = QVideoFrameFormat::imageFormatFromPixelFormat(format);
    if (rgb != QImage::Format_Invalid) {
        const int bytes = QImage::toPixelFormat(rgb).bitsPerPixel() / 8;
        if (bytes <= 0 || !holds(f, {0, bytes, bytes - 1, 0, 0})) return {};
        return QImage(f.bits(0), f.width(), f.height(), f.bytesPerLine(0), rgb).copy();
    }
    Layout l;
    if (!layoutOf(format, &l) || f.planeCount() < l.planes) return {};
    if (!holds(f, l.y, l.bytes) || !holds(f, l.u, l.bytes) || !holds(f, l.v, l.bytes)) return {};
    return l.bytes == 1 ? convertYuv<1>(f, l) : convertYuv<2>(f, l);
}

} // namespace

namespace {
std::atomic<int> onTheWindowsThread{0};
}

int FrameImagesOnTheWindowsThread() {
    return onTheWindowsThread.load();
}

QImage FrameImage(const QVideoFrame& frame, bool* byToolkit) {
    if (byToolkit) *byToolkit = false;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) ++onTheWindowsThread;
    if (!frame.isValid()) return {};
    QVideoFrame f = frame;
    QImage image;
    if (f.map(QVideoFrame::ReadOnly)) {
        image = convert(f);
        f.unmap();
    }
    if (image.isNull()) {
        if (byToolkit) *byToolkit = true;
        return frame.toImage();
    }
    // As the toolkit's conversion does: rows stored from the bottom put upright, mirrored across,
    // then turned.
    const bool bottomUp = frame.surfaceFormat().scanLineDirection() == QVideoFrameFormat::BottomToTop;
    if (frame.mirrored() || bottomUp) image = image.mirrored(frame.mirrored(), bottomUp);
    if (frame.rotationAngle() != QVideoFrame::Rotation0)
        image = image.transformed(QTransform().rotate(int(frame.rotationAngle())));
    return image;
}
