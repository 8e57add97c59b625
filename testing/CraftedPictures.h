#pragma once

// Pictures made to cost their reader more than their headers tell, and real-sized ones, built in
// the tests without holding their pixels: a PNG of one colour, an icon or a cursor that wraps a
// picture under a directory entry of 256 x 256, an Apple icon that wraps a PNG, a GIF whose one frame reaches far past its
// screen, a photographic PNG (a gradient with noise) written a row at a time, and drawings (SVG)
// carrying a picture, packed to a fraction of what they unpack to, or drawing one shape again and
// again through links.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <zlib.h>

#include <cstring>
#include <functional>

namespace CraftedPictures {

inline QByteArray be32(quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(v, b.data());
    return b;
}

inline QByteArray le(quint32 v, int bytes) {
    QByteArray b;
    for (int i = 0; i < bytes; ++i) b += char((v >> (8 * i)) & 0xff);
    return b;
}

inline QByteArray pngChunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type, 4) + data;
    return be32(quint32(data.size())) + body +
           be32(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
}

// A PNG of `width` x `height` whose rows `row(y, bytes)` fills (the filter byte first), deflated
// with `level` and `strategy` a row at a time, handed to `out` piece by piece: the whole picture is
// never held.
inline bool streamPng(int width, int height, int bits, int colourType, int level, int strategy,
                      const std::function<void(int y, QByteArray& row)>& row,
                      const std::function<void(const QByteArray&)>& out) {
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : 1;
    QByteArray header = be32(quint32(width)) + be32(quint32(height));
    header += char(bits);
    header += char(colourType);
    header += QByteArray(3, '\0');
    out(QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header));
    QByteArray line(1 + qsizetype(width) * channels * bits / 8, '\0');
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, 15, 9, strategy) != Z_OK) return false;
    QByteArray packed;
    static char buffer[1 << 16];
    for (int y = 0; y < height; ++y) {
        row(y, line);
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(line.data());
        z.avail_in = uInt(line.size());
        int done = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            done = deflate(&z, flush);
            packed.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && done != Z_STREAM_END));
        // One IDAT chunk for every few MB: a decoder takes any number of them.
        if (packed.size() > (8 << 20) || flush == Z_FINISH) {
            out(pngChunk("IDAT", packed));
            packed.clear();
        }
    }
    deflateEnd(&z);
    out(pngChunk("IEND", {}));
    return true;
}

// A PNG of one colour, at `bits` (8 or 16) a channel, RGB (`colourType` 2) or RGBA (6): one colour
// packs into next to nothing (15,000 x 15,000 at 8 bits: 675 MB of rows in about 680 KB).
inline QByteArray FlatPng(int width, int height, int bits = 8, int colourType = 2) {
    QByteArray png;
    streamPng(
        width, height, bits, colourType, 9, Z_RLE,
        [](int, QByteArray& row) {
            if (row.at(0) == 0 && row.size() > 1 && row.at(1) == char(0x60)) return;
            row.fill(char(0x60));
            row[0] = 0; // no filter
        },
        [&](const QByteArray& piece) { png += piece; });
    return png;
}

// A photographic PNG written to `path` (RGB, or RGBA with `alpha`, at `bits` a channel): each row
// the Sub filter over small steps of noise, so that every channel wanders as a photo's does and
// packs about as one (100 MP at 8 bits: about 120 MB). The steps are taken from a pool larger than
// deflate's window at a different place for each row, so no row repeats one the coder can see.
inline bool WritePhotoPng(const QString& path, int width, int height, int bits = 8, bool alpha = false) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    constexpr qsizetype kPool = 4 << 20;
    QByteArray pool(kPool, '\0');
    quint32 noise = 2463534242u;
    for (qsizetype i = 0; i < kPool; ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        pool[i] = char(int(noise & 7) - 3);
    }
    bool written = true;
    const bool made = streamPng(
        width, height, bits, alpha ? 6 : 2, 1, Z_DEFAULT_STRATEGY,
        [&](int y, QByteArray& row) {
            const qsizetype length = row.size() - 1, at = (qsizetype(y) * 7919 * 13) % (kPool - length);
            row[0] = 1; // Sub
            memcpy(row.data() + 1, pool.constData() + at, size_t(length));
        },
        [&](const QByteArray& piece) { written = written && f.write(piece) == piece.size(); });
    return made && written && f.flush();
}

// An icon (`type` 1) or a cursor (2) whose one directory entry says 256 x 256 at 32 bits and
// holds `picture` (a PNG, or a bitmap's header and rows).
inline QByteArray IconHolding(const QByteArray& picture, int type = 1) {
    QByteArray ico = le(0, 2) + le(quint32(type), 2) + le(1, 2);
    ico += QByteArray(4, '\0'); // 0 x 0: 256 x 256, no palette, reserved
    ico += le(1, 2) + le(32, 2) + le(quint32(picture.size()), 4) + le(6 + 16, 4);
    return ico + picture;
}

// An Apple icon (ICNS) whose one entry, of the type of a 1024 x 1024 picture, holds `png`: the
// toolkit's reader of the format (Debian's Qt image format plug-ins) decodes that PNG whole.
inline QByteArray AppleIconHolding(const QByteArray& png) {
    return QByteArray("icns") + be32(quint32(16 + png.size())) + QByteArray("ic10") + be32(quint32(8 + png.size())) +
           png;
}

// A bitmap's header alone, as an icon holds it: `width` x `height` at 32 bits, no rows after it.
inline QByteArray BitmapHeader(int width, int height) {
    return le(40, 4) + le(quint32(width), 4) + le(quint32(height) * 2, 4) + le(1, 2) + le(32, 2) +
           QByteArray(24, '\0');
}

// A GIF whose logical screen is `screenWidth` x `screenHeight` and whose one frame is
// `frameWidth` x `frameHeight` of one colour, packed by LZW as tightly as it goes (a code of 12
// bits for each 4,091 pixels once the table is full): 65,535 x 65,535 in about 1.6 MB. Its codes
// stand for `coded` pixels (-1: the frame's).
inline QByteArray GifWithFrame(int screenWidth, int screenHeight, int frameWidth, int frameHeight, qint64 coded = -1) {
    QByteArray gif("GIF89a", 6);
    gif += le(quint32(screenWidth), 2) + le(quint32(screenHeight), 2);
    gif += QByteArray("\x80\0\0", 3);           // a colour table of two, background 0
    gif += QByteArray("\0\0\0\xff\xff\xff", 6); // black, white
    gif += char(0x2C);
    gif += le(0, 2) + le(0, 2) + le(quint32(frameWidth), 2) + le(quint32(frameHeight), 2);
    gif += char(0);
    gif += char(2); // the LZW codes start at 3 bits: clear is 4, end 5, the table from 6
    QByteArray data;
    quint32 pending = 0;
    int pendingBits = 0;
    const auto put = [&](int code, int bits) {
        pending |= quint32(code) << pendingBits;
        pendingBits += bits;
        while (pendingBits >= 8) {
            data += char(pending & 0xff);
            pending >>= 8;
            pendingBits -= 8;
        }
    };
    // As the decoder counts: each code after the first adds an entry, one pixel longer than the
    // one before (code k stands for k - 4 pixels), and the codes grow a bit at each power of two.
    int bits = 3, next = 6, limit = 8;
    put(4, bits);
    put(0, bits);
    qint64 left = (coded < 0 ? qint64(frameWidth) * frameHeight : coded) - 1;
    while (left > 0) {
        qint64 run = next < 4096 ? next - 4 : 4091;
        int code = next < 4096 ? next : 4095;
        if (run > left) {
            run = left;
            code = run == 1 ? 0 : int(run) + 4;
        }
        put(code, bits);
        left -= run;
        if (next < 4096 && ++next >= limit && limit < 4096) {
            limit *= 2;
            ++bits;
        }
    }
    put(5, bits);
    if (pendingBits > 0) data += char(pending & 0xff);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += char(0);
    gif += char(0x3B);
    return gif;
}


// A drawing of `size` x `size` filled with the colour of the crafted pictures, carrying `picture`
// (none: nothing) as a picture of 100 x 100 in its corner.
inline QByteArray Drawing(int size, const QByteArray& picture = {}) {
    QByteArray svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1\" height=\"%1\">"
                                    "<rect width=\"%1\" height=\"%1\" fill=\"#606060\"/>")
                         .arg(size)
                         .toUtf8();
    if (!picture.isEmpty())
        svg += "<image width=\"100\" height=\"100\" xlink:href=\"data:image/png;base64," + picture.toBase64() + "\"/>";
    return svg + "</svg>";
}

// A drawing of `size` x `size` whose one shape, a rectangle over all of it, is drawn `fan` to the
// power `depth` times through links: each level a group of `fan` uses of the level below it.
inline QByteArray LinkedDrawing(int size, int fan, int depth) {
    QByteArray svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1\" height=\"%1\"><defs>"
                                    "<g id=\"l0\"><rect width=\"%1\" height=\"%1\" fill=\"#606060\"/></g>")
                         .arg(size)
                         .toUtf8();
    for (int level = 1; level <= depth; ++level) {
        svg += "<g id=\"l" + QByteArray::number(level) + "\">";
        svg += ("<use xlink:href=\"#l" + QByteArray::number(level - 1) + "\"/>").repeated(fan);
        svg += "</g>";
    }
    return svg + "</defs><use xlink:href=\"#l" + QByteArray::number(depth) + "\"/></svg>";
}

// `text` as one gzip member.
inline QByteArray GzipMember(const QByteArray& text) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, MAX_WBITS + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    QByteArray out(int(deflateBound(&z, uLong(text.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

// An SVGZ of about 1 MB that unpacks to a drawing of `mebibytes` MiB (blanks between its elements):
// the same member of one MiB of blanks again and again, as a gzip reader takes one member after
// the other.
inline QByteArray PackedDrawing(int mebibytes) {
    const QByteArray blanks = GzipMember(QByteArray(1 << 20, ' '));
    QByteArray svgz = GzipMember(Drawing(100).chopped(6));
    for (int i = 0; i < mebibytes; ++i)
        svgz += blanks;
    return svgz + GzipMember("</svg>");
}

} // namespace CraftedPictures
