#include "common/ui/PictureReader.h"

#include <QBuffer>
#include <QImageReader>

#include <mutex>

namespace PictureReader {

namespace {

// Qt's limit is program-wide (a static of QImageReader): set once, here, so that no read ever
// meets another reader's value.
void holdLimit() {
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kAllocationLimitMb); });
}

} // namespace

QImage Read(QIODevice* device, const QSize& bound, qint64 maxPixels) {
    holdLimit();
    QImageReader reader(device);
    reader.setAutoTransform(true);
    if (!reader.canRead()) return {};
    const QSize full = reader.size();
    if (maxPixels >= 0 && (!full.isValid() || qint64(full.width()) * full.height() > maxPixels)) return {};
    // The size is the stored one, turned only after the scaling: a picture turned a quarter fits
    // the bound turned too.
    const QSize fit = reader.transformation() & QImageIOHandler::TransformationRotate90 ? bound.transposed() : bound;
    if (full.isValid() && !fit.isEmpty() && (full.width() > fit.width() || full.height() > fit.height()))
        reader.setScaledSize(full.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    // Drawn at 8 bits a channel: a picture of 16 holds twice the memory and scales slower for nothing.
    if (image.depth() > 32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

QImage Read(const QByteArray& bytes, const QSize& bound, qint64 maxPixels) {
    QByteArray copy = bytes; // shared, not copied: QBuffer wants a non-const array
    QBuffer buffer(&copy);
    return buffer.open(QIODevice::ReadOnly) ? Read(&buffer, bound, maxPixels) : QImage();
}

qint64 Pixels(QIODevice* device) {
    QImageReader reader(device);
    if (!reader.canRead()) return 0;
    const QSize size = reader.size();
    return size.isValid() ? qint64(size.width()) * size.height() : -1;
}

qint64 Pixels(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    return buffer.open(QIODevice::ReadOnly) ? Pixels(&buffer) : 0;
}

} // namespace PictureReader
