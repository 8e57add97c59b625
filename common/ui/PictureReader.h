#pragma once

#include <QImage>
#include <QSize>

class QIODevice;

// How every picture of the program is read: upright as the camera was held (its orientation
// applied), at the size it is shown (a scaled read where the format allows one), at 8 bits a
// channel, and refused before its decode when its header tells more pixels than the caller takes.
// The cost of a picture is its pixels, not its bytes: a caller that may meet a large one reads it
// off the window's thread.
namespace PictureReader {

// The toolkit's allocation limit, one for the program, held by this reader alone: 1 GiB holds 134
// MP at 8 bytes a pixel (a 100 MP 16-bit scan fits), while a small file that claims more than that
// is refused rather than let take the machine's memory. A caller's own bound is `maxPixels`.
constexpr int kAllocationLimitMb = 1024;
// What a picture from the web may hold (a look-up's photo, a page's picture): 16 MP, 64 MB decoded.
constexpr qint64 kWebPixels = 16LL * 1024 * 1024;

// The picture fitted into `bound` (none: its full size); a null image when the bytes are no picture
// Qt can decode, or tell more than `maxPixels` (none: no bound but the allocation limit).
QImage Read(QIODevice* device, const QSize& bound = {}, qint64 maxPixels = -1);
QImage Read(const QByteArray& bytes, const QSize& bound = {}, qint64 maxPixels = -1);
// The pixels the header tells (0: no picture; -1: a picture whose size the header does not tell).
qint64 Pixels(QIODevice* device);
qint64 Pixels(const QByteArray& bytes);

} // namespace PictureReader
