#include "common/ui/PictureReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QLocale>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace PictureReader {

namespace {

QString text(const char* words) {
    return QCoreApplication::translate("PictureReader", words);
}

// A number of kB in /proc/meminfo, in bytes (-1: not there).
qint64 memInfo(const QByteArray& key) {
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Qt's limit is program-wide (a static of QImageReader): set once, here, so that no read ever
// meets another reader's value.
void holdLimit() {
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(AllocationLimitMb()); });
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

// What a decoder reads, from the device's position on: read at any offset through a window of
// the file, never more than the window at once, the device left where it was. A stream (which
// cannot go back) shows what is waiting in it, at most the window.
class Bytes {
public:
    explicit Bytes(QIODevice* device)
        : device_(device)
        , start_(device->pos()) {
        if (device->isSequential()) {
            window_ = device->peek(kWindow);
            size_ = window_.size();
        } else {
            size_ = std::max<qint64>(0, device->size() - start_);
        }
    }
    ~Bytes() {
        if (!device_->isSequential()) device_->seek(start_);
    }
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    qint64 size() const { return size_; }
    // The byte at `at` (-1: past the end).
    int at(qint64 at) {
        if (at < 0 || at >= size_) return -1;
        if (at < windowAt_ || at >= windowAt_ + window_.size()) {
            if (device_->isSequential() || !device_->seek(start_ + at)) return -1;
            window_ = device_->read(kWindow);
            windowAt_ = at;
            if (window_.isEmpty()) return -1;
        }
        return uchar(window_[at - windowAt_]);
    }
    // Numbers of two and four bytes (-1: past the end).
    qint64 le16(qint64 i) { return join({at(i), at(i + 1)}, false); }
    qint64 le32(qint64 i) { return join({at(i), at(i + 1), at(i + 2), at(i + 3)}, false); }
    qint64 be16(qint64 i) { return join({at(i), at(i + 1)}, true); }
    qint64 be32(qint64 i) { return join({at(i), at(i + 1), at(i + 2), at(i + 3)}, true); }
    bool startsWith(qint64 i, const QByteArray& bytes) {
        for (qsizetype k = 0; k < bytes.size(); ++k)
            if (at(i + k) != uchar(bytes[k])) return false;
        return true;
    }
    // At most `n` bytes from `at`.
    QByteArray read(qint64 at, qint64 n) {
        n = std::min(n, size_ - at);
        if (at < 0 || n <= 0 || device_->isSequential()) return {};
        if (!device_->seek(start_ + at)) return {};
        return device_->read(n);
    }

private:
    static qint64 join(std::initializer_list<int> bytes, bool bigEndian) {
        qint64 n = 0;
        int shift = 0;
        for (const int b : bytes) {
            if (b < 0) return -1;
            n = bigEndian ? (n << 8) | b : n | (qint64(b) << shift);
            shift += 8;
        }
        return n;
    }

    static constexpr qint64 kWindow = 64 * 1024;
    QIODevice* device_;
    qint64 start_;
    qint64 size_ = 0;
    QByteArray window_;
    qint64 windowAt_ = 0;
};

// A reader of `device` that tells its format by the bytes alone: a file's name says nothing of
// what its decoder will meet.
void byContent(QImageReader& reader) {
    reader.setDecideFormatFromContent(true);
}

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);
// How many segments of a JPEG are followed to its first scan: more than any camera writes.
constexpr int kMostJpegSegments = 4096;

// What the decoder of a file will draw, found from the bytes it reads.
struct Plan {
    // The format by the bytes; empty: one of the formats below Qt tells by its own reading.
    QByteArray format;
    // What its decoder draws (invalid: the bytes do not tell).
    QSize size;
    // What the decoder holds beside the picture: a progressive JPEG's coefficients, an icon's
    // mask and the 32-bit copy that takes it.
    qint64 besides = 0;
    // A JPEG of one component, drawn at a byte a pixel.
    bool grey = false;
    // A PNG drawn in passes: read whole before it is scaled.
    bool interlaced = false;
    // An icon's picture that is a PNG of its own: where it is in the file, how long.
    qint64 embeddedAt = -1, embeddedBytes = 0;
    // Why the bytes cannot be what the headers claim.
    QString refused;
    // A drawing's document as the toolkit's reader is to get it (unpacked): set for a drawing
    // that may be read.
    QByteArray drawing;
    // The name of a picture format told by its signature (the first bytes its own format
    // defines), for the formats the toolkit may have no reader of here.
    QString signature;
};

qint64 ceilDiv(qint64 a, qint64 b) {
    return (a + b - 1) / b;
}

QString fileSize(qint64 bytes) {
    return bytes < 1024 ? text("%1 bytes").arg(bytes) : QLocale().formattedDataSize(bytes, 0);
}

QString cannotHold(qint64 width, qint64 height, qint64 fileBytes) {
    return text("Its header claims %1 x %2 pixels, more than a file of %3 can hold.")
        .arg(width)
        .arg(height)
        .arg(fileSize(fileBytes));
}

void planPng(Bytes& b, Plan& p) {
    // The signature (8 bytes), the header chunk's length and type (8), then its width, height,
    // depth, colour, compression, filter and interlace.
    if (!b.startsWith(12, "IHDR")) return;
    const qint64 width = b.be32(16), height = b.be32(20);
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) return;
    p.size = QSize(int(width), int(height));
    p.interlaced = b.at(28) != 0;
}

// libjpeg holds every coefficient of the picture (64 of 2 bytes a block of 8 x 8) for a file it
// reads in more than one scan: a progressive one, or one whose first scan has not every
// component. Each component has its own sampling: a 4:2:0 file's two chroma planes are a quarter
// of the picture each. The blocks of a component are rounded up to whole units of its sampling.
void planJpeg(Bytes& b, Plan& p) {
    qint64 at = 2;
    int width = 0, height = 0, components = 0;
    bool progressive = false;
    int h[4] = {1, 1, 1, 1}, v[4] = {1, 1, 1, 1};
    const auto coefficients = [&] {
        const int hMost = *std::max_element(h, h + std::min(components, 4));
        const int vMost = *std::max_element(v, v + std::min(components, 4));
        qint64 bytes = 0;
        for (int c = 0; c < components; ++c) {
            const int hc = h[std::min(c, 3)], vc = v[std::min(c, 3)];
            const qint64 across = ceilDiv(ceilDiv(qint64(width) * hc, 8 * hMost), hc) * hc;
            const qint64 down = ceilDiv(ceilDiv(qint64(height) * vc, 8 * vMost), vc) * vc;
            bytes += across * down * 64 * 2;
        }
        return bytes;
    };
    for (int segment = 0; segment < kMostJpegSegments && at + 4 <= b.size(); ++segment) {
        if (b.at(at) != 0xFF) return;
        const int marker = b.at(at + 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9) return;
        const qint64 length = b.be16(at + 2);
        if (length < 2) return;
        // The frame's start: C0..CF but for C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // conditioning); C2, C6, CA and CE are the progressive ones.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            height = int(b.be16(at + 5));
            width = int(b.be16(at + 7));
            components = std::max(0, b.at(at + 9));
            for (int c = 0; c < std::min(components, 4); ++c) {
                const int sampling = b.at(at + 11 + 3 * c);
                // libjpeg takes factors of 1 to 4 only.
                h[c] = std::clamp(sampling >> 4, 1, 4);
                v[c] = std::clamp(sampling & 15, 1, 4);
            }
            if (width <= 0 || height <= 0 || components <= 0) return;
            p.size = QSize(width, height);
            p.grey = components == 1;
            if (progressive) p.besides = coefficients();
        } else if (marker == 0xDA) {
            if (components > 0 && !progressive && b.at(at + 4) < components) p.besides = coefficients();
            return;
        }
        at += 2 + length;
    }
}

// The blocks of data after `at` skipped: where what follows them begins.
qint64 afterBlocks(Bytes& b, qint64 at) {
    for (int n = b.at(at); n > 0; n = b.at(at)) at += n + 1;
    return b.at(at) < 0 ? b.size() : at + 1;
}

// How many pixels the LZW codes of a frame from `at` (its code size) stand for, counted as Qt's
// decoder counts them (each code's string one longer than the one before it) without drawing one;
// counting stops past `most`. `*end`: where what follows the frame's data begins.
qint64 codedPixels(Bytes& b, qint64 at, qint64 most, qint64* end) {
    const int least = b.at(at);
    *end = afterBlocks(b, at + 1);
    if (least < 0 || least > 11) return 0;
    const int clear = 1 << least;
    int bits = least + 1, next = clear + 2, limit = 2 * clear, previous = -1;
    std::vector<qint64> length(4096, 1);
    quint32 pending = 0;
    int pendingBits = 0;
    qint64 pixels = 0;
    for (qint64 block = at + 1; block < *end;) {
        const int n = b.at(block);
        if (n <= 0) break;
        for (qint64 i = block + 1; i <= block + n; ++i) {
            pending |= quint32(std::max(0, b.at(i))) << pendingBits;
            pendingBits += 8;
            while (pendingBits >= bits) {
                const int code = int(pending & ((1u << bits) - 1));
                pending >>= bits;
                pendingBits -= bits;
                if (code == clear) {
                    bits = least + 1;
                    next = clear + 2;
                    limit = 2 * clear;
                    previous = -1;
                    continue;
                }
                if (code == clear + 1) return pixels;
                if (previous < 0) {
                    ++pixels;
                    previous = code;
                    continue;
                }
                // A code not yet in the table is the previous string and its first pixel again.
                pixels += code < next ? length[code] : length[previous] + 1;
                if (next < 4096) {
                    length[next] = length[previous] + 1;
                    if (++next >= limit && limit < 4096) {
                        limit *= 2;
                        ++bits;
                    }
                }
                previous = code;
                if (pixels > most) return pixels;
            }
        }
        block += n + 1;
    }
    return pixels;
}

// Qt's GIF decoder draws into a picture of the logical screen, or of the first frame's extent
// where the screen tells none, and decodes every pixel of a frame whether or not it falls on the
// screen: what it does is as large as the largest of them. Every frame is walked to find it; with
// `codes` its codes are counted too, as the decoder decodes every one of them, drawn or not: a
// frame whose codes stand for far more pixels than it has costs their time and shows none.
void planGif(Bytes& b, Plan& p, bool codes) {
    qint64 width = b.le16(6), height = b.le16(8);
    const int flags = b.at(10);
    if (width < 0 || height < 0 || flags < 0) return;
    qint64 at = 13 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0);
    while (at < b.size()) {
        const int introducer = b.at(at);
        if (introducer == 0x2C) {
            const qint64 left = b.le16(at + 1), top = b.le16(at + 3), w = b.le16(at + 5), h = b.le16(at + 7);
            const int local = b.at(at + 9);
            if (local < 0) break;
            width = std::max(width, left + w);
            height = std::max(height, top + h);
            at += 10 + ((local & 0x80) ? 3 * (2 << (local & 7)) : 0);
            if (!codes) {
                at = afterBlocks(b, at + 1); // past the LZW code size
                continue;
            }
            // What an encoder that pads a frame may leave over, and no more.
            const qint64 most = 2 * w * h + 65536;
            const qint64 pixels = codedPixels(b, at, most, &at);
            if (pixels > most && p.refused.isEmpty())
                p.refused = text("Its frame of %1 x %2 pixels holds the codes of more than %3 pixels.")
                                .arg(w)
                                .arg(h)
                                .arg(QLocale().toString(most));
        } else if (introducer == 0x21) {
            at = afterBlocks(b, at + 2);
        } else {
            break; // the trailer, or what Qt's decoder stops at
        }
    }
    if (width > 0 && height > 0) p.size = QSize(int(width), int(height));
}

// Qt's icon reader reads an icon's first picture: a PNG it decodes whole, or a bitmap it makes at
// the size of the directory's entry (of the bitmap's header where the entry says 256), then a
// mask of that size, then a 32-bit copy that takes the mask.
void planIcon(Bytes& b, Plan& p) {
    const qint64 offset = b.le32(18), length = b.le32(14);
    if (offset < 0 || length < 0 || offset >= b.size()) return;
    if (b.startsWith(offset, kPngSignature)) {
        p.embeddedAt = offset;
        p.embeddedBytes = std::min(length, b.size() - offset);
        return;
    }
    const int entryWidth = b.at(6), entryHeight = b.at(7);
    const qint64 bitsHere = b.le16(offset + 14), bitsInEntry = b.le16(12), coloursUsed = b.le32(offset + 32);
    const qint64 width = entryWidth > 0 ? entryWidth : b.le32(offset + 4);
    const qint64 height = entryHeight > 0 ? entryHeight : b.le32(offset + 8) / 2;
    const qint64 bits = bitsHere > 0 ? bitsHere : bitsInEntry;
    if (width <= 0 || height <= 0 || bits <= 0) return;
    // Past this the file could never hold its rows; and the sizes below stay in range.
    constexpr qint64 kMostSide = 1 << 24;
    if (width > kMostSide || height > kMostSide) {
        p.refused = cannotHold(width, height, b.size());
        return;
    }
    p.size = QSize(int(width), int(height));
    const qint64 maskRow = ceilDiv(width, 32) * 4;
    p.besides = width * height * 4 + maskRow * height;
    // The rows, then the mask's, follow the header and the colours: a bitmap is not packed, so
    // its file holds every row it claims.
    const qint64 colours = bits >= 16 ? 0 : (coloursUsed > 0 ? coloursUsed : qint64(1) << bits);
    const qint64 rows = ceilDiv(width * bits, 32) * 4 * height + maskRow * height;
    if (offset + 40 + colours * 4 + rows > b.size()) p.refused = cannotHold(width, height, b.size());
}

// The format of a picture no decoder of the program may read here, by the signature its format
// defines (empty: none of them).
QString signatureOf(Bytes& b) {
    using namespace std::string_view_literals;
    struct Signature {
        qint64 at;
        std::string_view bytes;
        const char* name;
    };
    static constexpr Signature kSignatures[] = {
        {0, "II*\0"sv, "TIFF"},
        {0, "MM\0*"sv, "TIFF"},
        {0, "\0\0\0\x0cjP  \r\n\x87\n"sv, "JPEG 2000"},
        {0, "\xff\x4f\xff\x51"sv, "JPEG 2000"},
        {8, "WEBP"sv, "WebP"},
        {0, "\0\0\0\x0cJXL \r\n\x87\n"sv, "JPEG XL"},
        {0, "\xff\x0a"sv, "JPEG XL"},
        {0, "\x8aMNG\r\n\x1a\n"sv, "MNG"},
        {0, "icns"sv, "Apple icon"},
        {0, "8BPS"sv, "Photoshop"},
    };
    for (const Signature& s : kSignatures) {
        if (s.at == 8 && !b.startsWith(0, "RIFF")) continue;
        if (b.startsWith(s.at, QByteArray(s.bytes.data(), qsizetype(s.bytes.size())))) return QString::fromLatin1(s.name);
    }
    // The still pictures of the ISO media file (a movie's box structure): by the brand of its
    // first box.
    if (b.startsWith(4, "ftyp")) {
        const QByteArray brand = b.read(8, 4);
        for (const char* heif : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"})
            if (brand == heif) return QStringLiteral("HEIF");
        if (brand == "avif" || brand == "avis") return QStringLiteral("AVIF");
    }
    return {};
}

// The format the toolkit's drawing reader takes the bytes for, as it tells them ("svgz" for any
// gzip stream, "svg" for a text that begins as XML or SVG does); empty: no drawing.
QByteArray drawingFormat(Bytes& b) {
    if (b.at(0) == 0x1f && b.at(1) == 0x8b) return "svgz";
    QByteArray head;
    for (int i = 0; i < 64 && b.at(i) >= 0; ++i)
        head += char(b.at(i));
    if (head.size() < 8) return {};
    QTextStream in(head);
    const QByteArray start = in.read(16).trimmed().toLatin1();
    for (const char* opening : {"<?xml", "<svg", "<!--", "<!DOCTYPE svg"})
        if (start.startsWith(opening)) return "svg";
    return {};
}

void planDrawing(Bytes& b, Plan& p);

// `codes`: a GIF's codes counted too (what its decode will do, not only what it draws).
Plan planOf(QIODevice* device, bool codes = false) {
    Bytes b(device);
    Plan p;
    if (const QByteArray drawing = drawingFormat(b); !drawing.isEmpty()) {
        p.format = drawing;
        planDrawing(b, p);
    } else if (b.startsWith(0, kPngSignature)) {
        p.format = "png";
        planPng(b, p);
    } else if (b.at(0) == 0xFF && b.at(1) == 0xD8 && b.at(2) == 0xFF) {
        p.format = "jpeg";
        planJpeg(b, p);
    } else if (b.startsWith(0, "GIF8")) {
        p.format = "gif";
        planGif(b, p, codes);
    } else if (b.at(0) == 0 && b.at(1) == 0 && (b.at(2) == 1 || b.at(2) == 2) && b.at(3) == 0 && b.le16(4) > 0) {
        p.format = "ico";
        planIcon(b, p);
    } else {
        p.signature = signatureOf(b);
    }
    return p;
}

// An icon's PNG, its bytes.
QByteArray embedded(QIODevice* device, const Plan& p) {
    Bytes b(device);
    return b.read(p.embeddedAt, p.embeddedBytes);
}

// The formats read, each by a decoder whose memory its headers tell (or that the planning above
// finds from its bytes): Qt's own and those of Debian's image format plug-ins that do.
bool readHere(const QByteArray& format) {
    static const QByteArray kRead[] = {"png", "jpeg", "gif", "ico", "cur", "svg",  "svgz", "bmp",
                                       "pbm", "pgm",  "ppm", "xbm", "xpm", "tiff", "webp"};
    return std::find(std::begin(kRead), std::end(kRead), format) != std::end(kRead);
}

Header headerOf(QImageReader& reader, const Plan& plan) {
    Header h;
    if (!reader.canRead()) {
        h.unread = plan.signature;
        return h;
    }
    h.format = reader.format();
    if (!readHere(h.format)) {
        h.format.clear();
        h.unread = plan.signature;
        return h;
    }
    h.size = reader.size();
    h.pixels = reader.imageFormat();
    // A packed drawing is handed to its reader unpacked: it is still the file's format.
    if (h.format == "svg" && plan.format == "svgz") h.format = plan.format;
    if (h.format != plan.format) return h;
    // What its decoder draws, by the bytes it reads, not what the toolkit's reader tells.
    if (plan.size.isValid()) h.size = plan.size;
    // A GIF's frames are drawn into a 32-bit picture whatever their palette, an icon's bitmap is
    // made 32-bit to take its mask.
    if (h.format == "gif" || h.format == "ico") h.pixels = QImage::Format_ARGB32;
    return h;
}

int bytesPerPixel(const Header& h) {
    if (h.pixels == QImage::Format_Invalid) return 4;
    return std::max(1, (int(QImage::toPixelFormat(h.pixels).bitsPerPixel()) + 7) / 8);
}

// Whether the decoder reads a picture at its scaled size row by row, holding little of the whole:
// Qt's PNG decoder does for a 32-bit picture stored without interlace.
bool scalesRows(const Header& h, const Plan& plan) {
    return h.format == "png" && plan.format == "png" && !plan.interlaced &&
           (h.pixels == QImage::Format_RGB32 || h.pixels == QImage::Format_ARGB32);
}

// The bytes a pixel of the copy Qt's smooth scaling makes of a whole picture before it scales it
// (QImageReader scales a decoded picture with QImage::scaled): none for the forms it scales in,
// else the 32-bit premultiplied form, or the 64-bit one for a picture of more than 8 bits a
// channel.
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
        return std::max(4, bytesPerPixel(h));
    }
}

qint64 area(const QSize& s) {
    return qint64(s.width()) * s.height();
}

// The most a decode of `h` at `fit` (empty: its full size) holds: the picture as its decoder
// draws it, what the decoder keeps beside it, and what is made of it to be shown.
qint64 costAt(const Header& h, const Plan& plan, const QSize& fit, bool rowsScaled) {
    const qint64 full = area(h.size);
    const bool scaled = !fit.isEmpty() && fit != h.size;
    const qint64 shown = scaled ? area(fit) : full;
    if (h.format == "jpeg") {
        // Qt's handler has libjpeg read at an eighth, a quarter or a half where that is still
        // as large as asked, and scales the rest smoothly at 32 bits.
        int d = 1;
        if (scaled) {
            const int q = std::min(h.size.width() / fit.width(), h.size.height() / fit.height());
            d = q < 2 ? 1 : q < 4 ? 2 : q < 8 ? 4 : 8;
        }
        const QSize read(int(ceilDiv(h.size.width(), d)), int(ceilDiv(h.size.height(), d)));
        qint64 cost = area(read) * (plan.grey ? 1 : 4) + plan.besides;
        if (scaled && read != fit) cost += (plan.grey ? area(read) * 4 : 0) + shown * 4;
        return cost;
    }
    // A drawing is drawn at the size asked, and made 32-bit premultiplied, beside its document
    // and the pictures it carries.
    if (costOf(h.format).reducesWhileReading) return shown * 4 * 2 + plan.besides;
    // Three rows of the picture's width (one of four numbers of 4 bytes), and the picture at the
    // size asked.
    if (rowsScaled && scaled) return shown * 4 + qint64(h.size.width()) * 24;
    const int bytes = bytesPerPixel(h);
    qint64 cost = full * bytes + plan.besides;
    if (scaled)
        cost += full * scalingCopyBytes(h) + shown * std::max(4, bytes);
    else if (bytes > 4)
        cost += full * 4; // made 8 bits a channel after, both held at once
    return cost;
}

QString megabytes(qint64 bytes) {
    return QLocale().toString(double(bytes) / (1 << 20), 'f', 0) + QStringLiteral(" MB");
}

// What one decode may hold of what the machine can give: a quarter (the rest is the program's,
// the other programs' and the picture's drawing).
qint64 machineShare() {
    const qint64 available = MemoryAvailable();
    return available < 0 ? kPhotoBytes : available / 4;
}

// What one decode of a file of `fileBytes` (-1: unknown) may hold: a normal photo's, and past it
// as much as a real picture of its size does.
qint64 fileShare(qint64 fileBytes) {
    return fileBytes < 0 ? kPhotoBytes : std::max(kPhotoBytes, fileBytes * kBytesPerFileByte);
}

// Why the picture `h`, of a file of `fileBytes` (-1 unknown), read at `fit`, is not decoded (empty:
// it is); `fit` is made smaller where the decoder can read at a smaller size and that fits.
QString refusal(const Header& h, const Plan& plan, qint64 fileBytes, QSize& fit) {
    if (!h.size.isValid()) return {};
    const qint64 full = area(h.size);
    const FormatCost& cost = costOf(h.format);
    if (cost.pixelsPerByte > 0 && fileBytes >= 0 && full > std::max(kPhotoPixels, fileBytes * cost.pixelsPerByte))
        return cannotHold(h.size.width(), h.size.height(), fileBytes);
    const bool rowsScaled = scalesRows(h, plan);
    const qint64 byFile = fileShare(fileBytes), byMachine = machineShare();
    const qint64 budget = std::min(byFile, byMachine);
    if (cost.reducesWhileReading || rowsScaled) {
        QSize wanted = fit.isEmpty() ? h.size : fit.boundedTo(h.size);
        // Halved until it fits, as long as there is a picture left.
        while (costAt(h, plan, wanted, rowsScaled) > budget && wanted.width() > 64 && wanted.height() > 64)
            wanted /= 2;
        if (costAt(h, plan, wanted, rowsScaled) <= budget) {
            if (wanted != h.size) fit = wanted;
            return {};
        }
    }
    const qint64 needs = costAt(h, plan, fit, rowsScaled);
    if (needs <= budget) return {};
    if (needs > byFile)
        return text("At %1 x %2 pixels it needs %3 of memory to be read, more than a real picture in a file "
                    "of %4 takes (%5 at most).")
            .arg(h.size.width())
            .arg(h.size.height())
            .arg(megabytes(needs))
            .arg(fileSize(fileBytes))
            .arg(megabytes(byFile));
    return text("At %1 x %2 pixels it needs %3 of memory to be read, more than this computer can spare "
                "for one picture (%4).")
        .arg(h.size.width())
        .arg(h.size.height())
        .arg(megabytes(needs))
        .arg(megabytes(byMachine));
}

// What the toolkit's drawing reader holds while it reads and keeps a drawing: for each byte of its
// document (the text as it reads it and ours, a path's points: about 2 in all), for each of its
// elements (a node and its style, about 500 bytes), and for each letter of its texts (laid out to
// be drawn, about 40).
constexpr qint64 kDrawingBytesPerTextByte = 4;
constexpr qint64 kDrawingBytesPerElement = 1024;
constexpr qint64 kDrawingBytesPerLetter = 64;

// How many elements a drawing may draw, its links to its own parts followed (a "use" draws the
// part it names, with whatever that part's own uses draw): a document's elements are bounded by
// its size, but a few links to links draw one shape millions of times, and the drawing reader
// draws every one of them, no faster than one a few microseconds at the size shown.
constexpr qint64 kMostDrawnElements = qint64(1) << 18;

// What a drawing's elements draw, its links followed: `parent` of each element in document order
// (-1 for the root), `link` the element a "use" names (-1: none, or a name no element has). Counted
// up to `most` (more: most + 1); a part that draws itself through its links (which the reader does
// not draw) counts as more.
qint64 drawnElements(const std::vector<qint64>& parent, const std::vector<qint64>& link, qint64 most) {
    const qint64 n = qint64(parent.size());
    std::vector<qint64> firstChild(size_t(n), -1), nextSibling(size_t(n), -1), lastChild(size_t(n), -1);
    for (qint64 i = 0; i < n; ++i) {
        const qint64 p = parent[size_t(i)];
        if (p < 0) continue;
        if (lastChild[size_t(p)] < 0)
            firstChild[size_t(p)] = i;
        else
            nextSibling[size_t(lastChild[size_t(p)])] = i;
        lastChild[size_t(p)] = i;
    }
    // Each element's count, found once (-1 not yet, -2 being counted), without recursion: a
    // document may nest as deep as it has elements.
    std::vector<qint64> drawn(size_t(n), -1);
    const auto add = [most](qint64 a, qint64 b) { return std::min(most + 1, a + b); };
    struct Frame {
        qint64 at, child;
        bool linkCounted;
        qint64 sum;
    };
    qint64 total = 0;
    for (qint64 root = 0; root < n; ++root) {
        if (parent[size_t(root)] >= 0) continue;
        std::vector<Frame> stack{{root, firstChild[size_t(root)], false, 1}};
        drawn[size_t(root)] = -2;
        while (!stack.empty()) {
            Frame& f = stack.back();
            qint64 part = -1;
            if (f.child >= 0) {
                part = f.child;
                f.child = nextSibling[size_t(part)];
            } else if (!f.linkCounted) {
                f.linkCounted = true;
                part = link[size_t(f.at)];
                if (part < 0) continue;
            } else {
                const qint64 done = f.sum;
                drawn[size_t(f.at)] = done;
                stack.pop_back();
                if (!stack.empty()) stack.back().sum = add(stack.back().sum, done);
                continue;
            }
            const qint64 known = drawn[size_t(part)];
            if (known == -2) return most + 1;
            if (known >= 0) {
                f.sum = add(f.sum, known);
                continue;
            }
            drawn[size_t(part)] = -2;
            stack.push_back({part, firstChild[size_t(part)], false, 1});
        }
        total = add(total, drawn[size_t(root)]);
    }
    return total;
}

QString overBudget(const QString& what, qint64 needs, qint64 fileBytes, qint64 byFile, qint64 byMachine) {
    if (needs > byFile)
        return text("%1 needs %2 of memory to be read, more than a real picture in a file of %3 takes (%4 at "
                    "most).")
            .arg(what, megabytes(needs), fileSize(fileBytes), megabytes(byFile));
    return text("%1 needs %2 of memory to be read, more than this computer can spare for one picture (%3).")
        .arg(what, megabytes(needs), megabytes(byMachine));
}

// A gzip stream's text (one member or more, as the toolkit's reader takes them), at most `limit`
// bytes of it, into `out` (none: only counted, through a small buffer); its length. A damaged
// stream gives what came before the damage, as the toolkit's reader does.
qint64 inflated(Bytes& b, qint64 limit, char* out) {
    z_stream z{};
    if (inflateInit2(&z, MAX_WBITS + 16) != Z_OK) return 0;
    constexpr qint64 kChunk = 64 * 1024;
    QByteArray in, scratch(out ? 0 : int(kChunk), Qt::Uninitialized);
    qint64 at = 0, length = 0;
    while (length < limit) {
        if (z.avail_in == 0) {
            in = b.read(at, kChunk);
            if (in.isEmpty()) break;
            at += in.size();
            z.next_in = reinterpret_cast<Bytef*>(in.data());
            z.avail_in = uInt(in.size());
        }
        const qint64 room = std::min(kChunk, limit - length);
        z.next_out = reinterpret_cast<Bytef*>(out ? out + length : scratch.data());
        z.avail_out = uInt(room);
        const int r = inflate(&z, Z_NO_FLUSH);
        length += room - qint64(z.avail_out);
        if (r == Z_STREAM_END) {
            if (inflateReset(&z) != Z_OK) break;
            continue;
        }
        if (r != Z_OK && !(r == Z_BUF_ERROR && z.avail_in == 0)) break;
    }
    inflateEnd(&z);
    return length;
}

// What the toolkit's drawing reader holds for a picture a drawing carries: it decodes each whole,
// at its own size, and keeps a premultiplied copy. -1, with `why`, where it may not be decoded.
qint64 carriedCost(const QByteArray& bytes, QString* why) {
    QByteArray copy = bytes; // shared, not copied: QBuffer wants a non-const array
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return 0;
    {
        Bytes b(&buffer);
        if (!drawingFormat(b).isEmpty()) {
            *why = text("It carries a drawing of its own, which is not read.");
            return -1;
        }
    }
    const Plan plan = planOf(&buffer, true);
    if (plan.embeddedAt >= 0) return carriedCost(embedded(&buffer, plan), why);
    QImageReader reader(&buffer);
    byContent(reader);
    const Header h = headerOf(reader, plan);
    if (!h.isPicture()) {
        // What the toolkit cannot read it does not decode either. What it reads with a reader the
        // program does not use (an Apple icon's, which decodes the PNG it holds whole) costs what
        // no header here tells: not read.
        if (!reader.canRead()) return 0;
        const QString name = h.unread.isEmpty() ? QString::fromLatin1(reader.format()).toUpper() : h.unread;
        *why = text("It carries a picture of a format this program does not read (%1).").arg(name);
        return -1;
    }
    if (h.format == plan.format && !plan.refused.isEmpty()) {
        *why = plan.refused;
        return -1;
    }
    if (!h.size.isValid()) {
        *why = text("It carries a picture whose size its header does not tell.");
        return -1;
    }
    const qint64 full = area(h.size), perByte = costOf(h.format).pixelsPerByte;
    if (perByte > 0 && full > std::max(kPhotoPixels, qint64(bytes.size()) * perByte)) {
        *why = cannotHold(h.size.width(), h.size.height(), bytes.size());
        return -1;
    }
    return costAt(h, plan, {}, false) + full * 4;
}

// A drawing as its decoder will meet it: unpacked within what it may hold, its elements counted,
// the pictures it carries costed, and a link to a file outside it refused.
void planDrawing(Bytes& b, Plan& p) {
    const qint64 fileBytes = b.size();
    const qint64 byFile = fileShare(fileBytes), byMachine = machineShare();
    const qint64 budget = std::min(byFile, byMachine);
    const qint64 mostText = budget / kDrawingBytesPerTextByte;
    // A packed one is unpacked twice: counted first, held only once it is found to fit.
    const qint64 length = p.format == "svgz" ? inflated(b, mostText + 1, nullptr) : fileBytes;
    if (length > mostText) {
        p.refused = overBudget(p.format == "svgz" ? text("Unpacked, its drawing of more than %1").arg(megabytes(mostText))
                                                  : text("Its drawing of %1").arg(fileSize(fileBytes)),
                               length * kDrawingBytesPerTextByte, fileBytes, byFile, byMachine);
        return;
    }
    QByteArray document;
    if (p.format == "svgz") {
        document.resize(qsizetype(length));
        document.resize(qsizetype(inflated(b, length, document.data())));
    } else {
        document = b.read(0, length);
    }
    // Packed once more, the toolkit's reader would unpack it again, unbounded.
    if (p.format == "svgz" && document.startsWith("\x1f\x8b")) {
        p.refused = text("Its drawing is packed more than once.");
        return;
    }
    // The tags that open an element, counted in its bytes first: a flood of elements is refused
    // before an XML reader makes anything of each.
    qint64 tags = 0;
    for (const char* at = document.constData(), *end = at + document.size();
         (at = static_cast<const char*>(std::memchr(at, '<', size_t(end - at)))) && ++at < end;) {
        const uchar c = uchar(*at);
        if (std::isalpha(c) || c == '_' || c == ':' || c >= 0x80) ++tags;
    }
    const qint64 mostNodes = qint64(document.size()) * kDrawingBytesPerTextByte + tags * kDrawingBytesPerElement;
    if (mostNodes > budget) {
        p.refused = overBudget(text("Its drawing"), mostNodes, fileBytes, byFile, byMachine);
        return;
    }
    qint64 elements = 0, letters = 0, carried = 0;
    // The elements' tree and the parts the uses name, to count what it draws.
    std::vector<qint64> parents, links, open;
    std::vector<QString> linkNames;
    QHash<QString, qint64> ids;
    // Read as the toolkit's drawing reader reads it, without namespaces: a prefix it never declared
    // stops neither reader, and each name is the one written.
    QXmlStreamReader xml(document);
    xml.setNamespaceProcessing(false);
    const auto named = [](QStringView name, QLatin1String local) {
        return name == local || (name.endsWith(local) && name.size() > local.size() &&
                                 name[name.size() - local.size() - 1] == u':');
    };
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters && !xml.isWhitespace()) letters += xml.text().size();
        if (token == QXmlStreamReader::EndElement && !open.empty()) open.pop_back();
        if (token != QXmlStreamReader::StartElement) continue;
        ++elements;
        const qint64 self = qint64(parents.size());
        parents.push_back(open.empty() ? -1 : open.back());
        open.push_back(self);
        const QXmlStreamAttributes attributes = xml.attributes();
        if (const QStringView id = attributes.value(QLatin1String("id")); !id.isEmpty()) ids.insert(id.toString(), self);
        QString linked;
        if (named(xml.name(), QLatin1String("use")))
            for (const QXmlStreamAttribute& a : attributes)
                if (named(a.name(), QLatin1String("href")) && a.value().trimmed().startsWith(u'#'))
                    linked = a.value().trimmed().mid(1).toString();
        linkNames.push_back(linked);
        if (!named(xml.name(), QLatin1String("image"))) continue;
        // Its link, under whatever prefix: the toolkit's reader takes a "data" link that holds
        // base64 as the picture's bytes, and opens any other as a file.
        for (const QXmlStreamAttribute& a : attributes) {
            if (!named(a.name(), QLatin1String("href"))) continue;
            const QString link = a.value().trimmed().toString();
            if (link.isEmpty()) continue;
            if (!link.startsWith(QLatin1String("data"))) {
                p.refused = text("It draws a picture from outside itself (%1), which is not opened.").arg(link.left(80));
                return;
            }
            const qsizetype base64 = link.lastIndexOf(QLatin1String("base64,"));
            if (base64 < 0) continue;
            QString why;
            const qint64 cost = carriedCost(QByteArray::fromBase64(link.mid(base64 + 7).toLatin1()), &why);
            if (cost < 0) {
                p.refused = why;
                return;
            }
            carried += cost;
        }
    }
    links.reserve(linkNames.size());
    for (const QString& name : linkNames)
        links.push_back(name.isEmpty() ? -1 : ids.value(name, -1));
    const qint64 mostDrawn = std::max(elements, kMostDrawnElements);
    if (const qint64 drawn = drawnElements(parents, links, mostDrawn); drawn > mostDrawn) {
        p.refused = text("Its parts drawn again through its links would draw more than %1 elements, which takes "
                         "too long to draw.")
                        .arg(QLocale().toString(mostDrawn));
        return;
    }
    p.besides = qint64(document.size()) * kDrawingBytesPerTextByte + elements * kDrawingBytesPerElement +
                letters * kDrawingBytesPerLetter + carried;
    if (p.besides > budget) {
        p.refused = overBudget(carried > 0 ? text("With the pictures it carries, its drawing") : text("Its drawing"),
                               p.besides, fileBytes, byFile, byMachine);
        return;
    }
    p.drawing = std::move(document);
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

} // namespace

int AllocationLimitMb() {
    static const int mb = [] {
        const qint64 total = memInfo("MemTotal:");
        return int(std::clamp<qint64>(total >> 20, 1024, INT_MAX));
    }();
    return mb;
}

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
    const qint64 system = memInfo("MemAvailable:"), group = groupHeadroom();
    if (system < 0) return group;
    return group < 0 ? system : std::min(system, group);
}

QString UnreadText(const QString& name) {
    return text("It is a %1 picture, which this program cannot read on this computer: no reader of %1 "
                "pictures that it uses is installed here.")
        .arg(name);
}

namespace {

bool isDrawing(const Plan& plan) {
    return plan.format == "svg" || plan.format == "svgz";
}

// The reader of what the planning let through: a drawing's document as planned, to the drawing
// reader only; any other picture from the device, by its bytes. `toTell`: a drawing only to tell
// its size, which its root element alone gives: its links are renamed, so that its reader decodes
// none of the pictures it carries.
void readerOf(QImageReader& reader, QBuffer& drawing, QIODevice* device, const Plan& plan, bool toTell) {
    if (isDrawing(plan)) {
        drawing.setData(toTell ? QByteArray(plan.drawing).replace("href", "hre_") : plan.drawing);
        drawing.open(QIODevice::ReadOnly);
        reader.setDevice(&drawing);
        reader.setFormat("svg");
        reader.setAutoDetectImageFormat(false);
        return;
    }
    reader.setDevice(device);
    byContent(reader);
}

} // namespace

Header Tell(QIODevice* device) {
    holdLimit();
    const Plan plan = planOf(device);
    if (plan.embeddedAt >= 0) {
        // An icon that holds a PNG draws that PNG.
        Header inner = Tell(embedded(device, plan));
        if (!inner.isPicture()) return {};
        inner.format = "ico";
        return inner;
    }
    if (isDrawing(plan) && !plan.refused.isEmpty()) {
        Header h;
        h.format = plan.format;
        h.refused = plan.refused;
        return h;
    }
    QBuffer drawing;
    QImageReader reader;
    readerOf(reader, drawing, device, plan, true);
    return headerOf(reader, plan);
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
    const Plan plan = planOf(device, true);
    // An icon that holds a PNG is read as that PNG, bounded as one: Qt's icon reader would decode
    // it whole, whatever its directory says and whatever size it is shown at.
    if (plan.embeddedAt >= 0) return Read(embedded(device, plan), bound, maxPixels, why);
    if (isDrawing(plan) && !plan.refused.isEmpty()) return refuse(plan.refused);
    QBuffer drawing;
    QImageReader reader;
    readerOf(reader, drawing, device, plan, false);
    reader.setAutoTransform(true);
    const Header h = headerOf(reader, plan);
    if (!h.unread.isEmpty()) return refuse(UnreadText(h.unread));
    if (!h.isPicture()) return {};
    if (h.format == plan.format && !plan.refused.isEmpty()) return refuse(plan.refused);
    const QSize full = h.size;
    if (maxPixels >= 0 && (!full.isValid() || area(full) > maxPixels))
        return refuse(text("It has more pixels than are shown here."));
    // The size is the stored one, turned only after the scaling: a picture turned a quarter fits
    // the bound turned too.
    const QSize turned =
        reader.transformation() & QImageIOHandler::TransformationRotate90 ? bound.transposed() : bound;
    QSize fit;
    if (full.isValid() && !turned.isEmpty() &&
        (full.width() > turned.width() || full.height() > turned.height()))
        fit = full.scaled(turned, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (const QString no = refusal(h, plan, fileBytes, fit); !no.isEmpty()) return refuse(no);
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

bool IsDrawing(QIODevice* device) {
    Bytes b(device);
    return !drawingFormat(b).isEmpty();
}

bool IsDrawing(const QByteArray& bytes) {
    QByteArray copy = bytes; // shared, not copied: QBuffer wants a non-const array
    QBuffer buffer(&copy);
    return buffer.open(QIODevice::ReadOnly) && IsDrawing(&buffer);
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
