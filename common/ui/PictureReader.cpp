#include "common/ui/PictureReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace PictureReader {

namespace {

// Qt's limit is program-wide (a static of QImageReader): set once, here, so that no read ever
// meets another reader's value.
void holdLimit() {
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kAllocationLimitMb); });
}

QString text(const char* words) {
    return QCoreApplication::translate("PictureReader", words);
}

// How a format's decoder spends memory.
struct FormatCost {
    const char* format;
    // The most pixels a byte of such a file holds in a picture: the coder's best packing. Deflate
    // (PNG) gives at most 1,032 bytes a byte, 8 pixels each at one bit; LZW (GIF) codes of 12 bits
    // stand for at most 4,096 pixels; a flat grey JPEG in Huffman codes packs 64 pixels in 2 bits.
    // 0: no bound (a drawing, whose size is its own choice).
    qint64 pixelsPerByte;
    // The decoder reads at a scaled size, holding little more than that (else it holds the whole
    // picture and Qt scales it after).
    bool reducesWhileReading;
};
constexpr FormatCost kCosts[] = {
    {"png", 8256, false}, {"gif", 4096, false}, {"jpeg", 1024, true}, {"svg", 0, true}, {"svgz", 0, true},
};
constexpr FormatCost kOtherCost{"", 8256, false};

const FormatCost& costOf(const QByteArray& format) {
    for (const FormatCost& c : kCosts)
        if (format == c.format) return c;
    return kOtherCost;
}

// Bytes a pixel takes in what the decoder makes: GIF frames are drawn into 32-bit pictures
// whatever their palette.
int bitsPerPixel(const Header& h) {
    if (h.format == "gif" || h.pixels == QImage::Format_Invalid) return 32;
    return std::max(1, int(QImage::toPixelFormat(h.pixels).bitsPerPixel()));
}

// A progressive JPEG is decoded from its coefficients, held whole whatever the scaled size: two
// bytes for each of a pixel's components. The components of such a file (0: not progressive), from
// the start of its bytes.
int progressiveComponents(const QByteArray& head) {
    const auto byte = [&](qsizetype i) { return i < head.size() ? int(uchar(head[i])) : -1; };
    if (byte(0) != 0xFF || byte(1) != 0xD8) return 0;
    qsizetype at = 2;
    while (at + 4 <= head.size()) {
        if (byte(at) != 0xFF) return 0;
        const int marker = byte(at + 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const int length = (byte(at + 2) << 8) | byte(at + 3);
        if (length < 2) return 0;
        // The frame's start: C0..CF but for C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // conditioning); C2, C6, CA and CE are the progressive ones.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            const bool progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            return progressive ? std::max(1, byte(at + 9)) : 0;
        }
        if (marker == 0xDA || marker == 0xD9) return 0;
        at += 2 + length;
    }
    return 0;
}

QString megabytes(qint64 bytes) {
    return QLocale().toString(double(bytes) / (1 << 20), 'f', 0) + QStringLiteral(" MB");
}

QString fileSize(qint64 bytes) {
    return bytes < 1024 ? text("%1 bytes").arg(bytes) : QLocale().formattedDataSize(bytes, 0);
}

qint64 readNumber(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    const qint64 n = f.read(64).trimmed().toLongLong(&ok);
    return ok ? n : -1;
}

// What /proc/self/cgroup may hold: a line for each hierarchy, a path in each.
constexpr qint64 kMostCgroupBytes = 64 * 1024;
// How deep a group's path is followed up: further than any desktop or container nests them.
constexpr int kMostGroupLevels = 32;

// What the memory groups holding this process still allow (-1: none has a limit, or they cannot be
// read).
qint64 groupHeadroom() {
    QFile f(QStringLiteral("/proc/self/cgroup"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return GroupHeadroom(QStringLiteral("/sys/fs/cgroup"), f.read(kMostCgroupBytes));
}

qint64 systemAvailable() {
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// What one decode may hold: a quarter of what the machine can give (the rest is the program's,
// the other programs' and the picture's drawing), at most kMostDecodeBytes.
qint64 decodeBudget() {
    const qint64 available = MemoryAvailable();
    return available < 0 ? kMostDecodeBytes : std::min(kMostDecodeBytes, available / 4);
}

// `head`: the first bytes of what `reader` reads.
Header headerOf(QImageReader& reader, const QByteArray& head) {
    Header h;
    if (!reader.canRead()) return h;
    h.format = reader.format();
    if (h.format.isEmpty()) h.format = "?";
    h.size = reader.size();
    h.pixels = reader.imageFormat();
    // Qt tells a GIF's size by its first frame, yet draws every frame into a picture of the file's
    // logical screen, which its first bytes tell.
    if (h.format == "gif" && head.size() >= 10) {
        const auto le16 = [&](int at) { return int(uchar(head[at])) | int(uchar(head[at + 1])) << 8; };
        const QSize screen(le16(6), le16(8));
        h.size = h.size.isValid() ? h.size.expandedTo(screen) : screen;
    }
    return h;
}

// Whether the decoder reads a picture at its scaled size row by row, holding little of the whole:
// Qt's PNG decoder does for a 32-bit picture stored without interlace. `head`: the first bytes of
// its file.
bool scalesRows(const Header& h, const QByteArray& head) {
    // The signature (8 bytes), the header chunk's length and type (8), its width, height, depth,
    // colour, compression and filter (12): then its interlace.
    constexpr int kInterlace = 28;
    return h.format == "png" && (h.pixels == QImage::Format_RGB32 || h.pixels == QImage::Format_ARGB32) &&
           head.size() > kInterlace && head[kInterlace] == 0;
}

// The bytes a pixel of the copy Qt's smooth scaling makes of a whole picture before it scales it
// (QImageReader scales a decoded picture with QImage::scaled): none for the forms it scales in,
// else the 32-bit premultiplied form, or the 64-bit one for a picture of more than 8 bits a
// channel. A GIF is drawn at 32 bits, with its alpha not premultiplied where it has a transparent
// colour.
qint64 scalingCopyBytes(const Header& h) {
    switch (h.pixels) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied:
        return 0;
    case QImage::Format_Grayscale16:
        return 8;
    default:
        return std::max(4, bitsPerPixel(h) / 8);
    }
}

// What a decode of `h` at `fit` holds (the picture, and what its decoder holds beside it).
// `rowsScaled`: the decoder reads at `fit` (scalesRows).
qint64 costAt(const Header& h, const FormatCost& cost, const QSize& fit, int coefficients, bool rowsScaled) {
    const qint64 full = qint64(h.size.width()) * h.size.height();
    if (!cost.reducesWhileReading || fit.isEmpty()) {
        const int bits = bitsPerPixel(h);
        // Read whole: a picture of more than 8 bits a channel is converted to 8 after, both held at
        // once; one scaled after its read is converted at its scaled size, but Qt's scaling first
        // copies the whole of it into a form it scales, beside it, where it is in none.
        const qint64 converted = bits > 32 && fit.isEmpty() ? full * 4 : 0;
        const qint64 scaling =
            !fit.isEmpty() && fit != h.size && !rowsScaled ? full * scalingCopyBytes(h) : 0;
        return full * std::max(1, (bits + 7) / 8) + converted + scaling + full * 2 * coefficients;
    }
    // A JPEG is reduced by its decoder in steps of a power of two, so it holds up to four times the
    // pixels asked for before Qt's last scaling; a drawing is drawn at the size asked for.
    const qint64 reduced = qint64(fit.width()) * fit.height();
    return std::min(full, reduced * (h.format == "jpeg" ? 4 : 1)) * 4 + reduced * 4 + full * 2 * coefficients;
}

// Why the picture `h`, of a file of `fileBytes` (-1 unknown), read at `fit`, is not decoded (empty:
// it is); `fit` is made smaller where the decoder can read at a smaller size and that fits.
QString refusal(const Header& h, qint64 fileBytes, QSize& fit, int coefficients, bool rowsScaled) {
    if (!h.size.isValid()) return {};
    const qint64 full = qint64(h.size.width()) * h.size.height();
    const FormatCost& cost = costOf(h.format);
    if (cost.pixelsPerByte > 0 && fileBytes >= 0 &&
        full > std::max(kPhotoPixels, fileBytes * cost.pixelsPerByte))
        return text("Its header claims %1 x %2 pixels, more than a file of %3 can hold.")
            .arg(h.size.width())
            .arg(h.size.height())
            .arg(fileSize(fileBytes));
    const qint64 budget = decodeBudget();
    if (cost.reducesWhileReading) {
        QSize wanted = fit.isEmpty() ? h.size : fit.boundedTo(h.size);
        // Halved until it fits, as long as there is a picture left.
        while (costAt(h, cost, wanted, coefficients, false) > budget && wanted.width() > 64 &&
               wanted.height() > 64)
            wanted /= 2;
        if (costAt(h, cost, wanted, coefficients, false) <= budget) {
            if (wanted != h.size) fit = wanted;
            return {};
        }
    }
    const qint64 needs = costAt(h, cost, fit, coefficients, rowsScaled);
    if (needs <= budget) return {};
    return text("At %1 x %2 pixels it needs %3 of memory to be read, more than this computer can spare "
                "for one picture (%4).")
        .arg(h.size.width())
        .arg(h.size.height())
        .arg(megabytes(needs))
        .arg(megabytes(budget));
}

} // namespace

qint64 GroupHeadroom(const QString& root, const QByteArray& cgroups) {
    qint64 headroom = -1;
    for (const QByteArray& line : cgroups.split('\n')) {
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() < 3) continue;
        QString path = QString::fromUtf8(parts.mid(2).join(':'));
        // A path outside the folder this process sees its groups in (a group namespace's) names
        // none of the files below.
        if (!path.startsWith(u'/') || path.split(u'/').contains(QStringLiteral(".."))) continue;
        QString folder, max, current;
        if (parts[0] == "0" && parts[1].isEmpty()) {
            folder = root;
            max = QStringLiteral("/memory.max");
            current = QStringLiteral("/memory.current");
        } else if (parts[1].split(',').contains("memory")) {
            folder = root + QStringLiteral("/memory");
            max = QStringLiteral("/memory.limit_in_bytes");
            current = QStringLiteral("/memory.usage_in_bytes");
        } else {
            continue;
        }
        // A limit holds every group below it, and a desktop sets the session's on a parent of the
        // program's own group: each level up to the root counts, the one with least left wins. A
        // parent's use counts its children's.
        for (int level = 0; level < kMostGroupLevels; ++level) {
            const QString at = path == u'/' ? folder : folder + path;
            const qint64 limit = readNumber(at + max), used = readNumber(at + current);
            // No limit reads "max" (v2) or a number near the top of the range (v1); the root of v2
            // has neither file.
            if (limit > 0 && used >= 0 && limit < (qint64(1) << 60)) {
                const qint64 left = std::max<qint64>(0, limit - used);
                headroom = headroom < 0 ? left : std::min(headroom, left);
            }
            if (path == u'/') break;
            path.truncate(std::max<qsizetype>(1, path.lastIndexOf(u'/')));
        }
    }
    return headroom;
}

qint64 MemoryAvailable() {
    const qint64 system = systemAvailable(), group = groupHeadroom();
    if (system < 0) return group;
    return group < 0 ? system : std::min(system, group);
}

Header Tell(QIODevice* device) {
    holdLimit();
    const QByteArray head = device->peek(16);
    QImageReader reader(device);
    return headerOf(reader, head);
}

Header Tell(const QByteArray& bytes) {
    QByteArray copy = bytes; // shared, not copied: QBuffer wants a non-const array
    QBuffer buffer(&copy);
    return buffer.open(QIODevice::ReadOnly) ? Tell(&buffer) : Header();
}

QImage Read(QIODevice* device, const QSize& bound, qint64 maxPixels, QString* why) {
    holdLimit();
    const auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return QImage();
    };
    if (why) why->clear();
    const qint64 fileBytes = device->isSequential() ? -1 : device->size() - device->pos();
    const QByteArray head = device->peek(65536);
    const int coefficients = progressiveComponents(head);
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const Header h = headerOf(reader, head);
    if (!h.isPicture()) return {};
    const QSize full = h.size;
    if (maxPixels >= 0 && (!full.isValid() || qint64(full.width()) * full.height() > maxPixels))
        return refuse(text("It has more pixels than are shown here."));
    // The size is the stored one, turned only after the scaling: a picture turned a quarter fits
    // the bound turned too.
    const QSize turned =
        reader.transformation() & QImageIOHandler::TransformationRotate90 ? bound.transposed() : bound;
    QSize fit;
    if (full.isValid() && !turned.isEmpty() &&
        (full.width() > turned.width() || full.height() > turned.height()))
        fit = full.scaled(turned, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (const QString no = refusal(h, fileBytes, fit, coefficients, scalesRows(h, head)); !no.isEmpty())
        return refuse(no);
    if (!fit.isEmpty()) reader.setScaledSize(fit);
    QImage image = reader.read();
    // Drawn at 8 bits a channel: a picture of 16 holds twice the memory and scales slower for nothing.
    if (image.depth() > 32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

QImage Read(const QByteArray& bytes, const QSize& bound, qint64 maxPixels, QString* why) {
    QByteArray copy = bytes; // shared, not copied: QBuffer wants a non-const array
    QBuffer buffer(&copy);
    if (why) why->clear();
    return buffer.open(QIODevice::ReadOnly) ? Read(&buffer, bound, maxPixels, why) : QImage();
}

qint64 Pixels(QIODevice* device) {
    const Header h = Tell(device);
    if (!h.isPicture()) return 0;
    return h.size.isValid() ? qint64(h.size.width()) * h.size.height() : -1;
}

qint64 Pixels(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    return buffer.open(QIODevice::ReadOnly) ? Pixels(&buffer) : 0;
}

} // namespace PictureReader
