#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

// How every picture of the program is read: upright as the camera was held (its orientation
// applied), at the size it is shown (a scaled read where the format allows one), at 8 bits a
// channel, and refused before its decode when it would cost more than it may. The cost of a
// picture is its pixels, not its bytes: a caller reads every picture off the window's thread.
//
// A header may claim more than its file holds (a few bytes telling 16,000 x 16,000 pixels), a
// small file may truly hold a picture too large for the machine (a 1 MB PNG of 11,000 x 11,000
// pixels at 16 bits a channel decodes to 968 MB), and what the toolkit's reader tells may not be
// what its decoder draws (an icon whose directory says 256 x 256 holding a PNG of 15,000 x 15,000,
// a GIF whose frames reach past its screen). So the cost is found from the bytes the decoder will
// read (the PNG's header, the JPEG's frame and scans, every GIF frame, an icon's own picture) and
// counted as the decoder holds it: its pixels in the form it draws them, the coefficients a
// progressive JPEG keeps for every component at its own sampling, the copy the toolkit's scaling
// makes. A decode may hold what the machine can spare for one picture (a quarter of what it and
// the memory groups holding the process can give), and past what a normal photo holds only as much
// as a real picture of its file's size would: a file made to cost more is read reduced where its
// decoder reduces while it reads (a JPEG, a drawing, a 32-bit PNG without interlace), else refused
// with the reason.
//
// A drawing (SVG) costs what its decoder holds before it draws: the document, unpacked where it is
// packed (a megabyte of SVGZ can unpack to a gigabyte), and every picture it carries, which the
// toolkit's drawing reader decodes whole at its own size. So a drawing is unpacked here, within
// what it may hold, and its pictures are costed by their own headers before the toolkit sees any
// of it; one that links a file outside itself (which the toolkit would open, wherever it is),
// carries a drawing of its own or a picture of a format not read here (which the toolkit decodes
// with any reader of the machine) is refused with the reason. Only formats whose decoder's memory is
// told by their headers are read: another reader of the machine (an Apple icon holding a PNG, an
// MNG) counts as none.
namespace PictureReader {

// The toolkit's allocation limit, one for the program, held by this reader alone: the machine's
// memory, past which no single picture is ever made whatever a decoder tells; the bound below
// comes first.
int AllocationLimitMb();
// What a picture from the web may hold (a look-up's photo, a page's picture): 16 MP, 64 MB decoded.
constexpr qint64 kWebPixels = 16LL * 1024 * 1024;
// A file of any size may tell this many pixels: a normal photo's.
constexpr qint64 kPhotoPixels = 24LL * 1000 * 1000;
// What a decode may hold whatever its file's size: a normal photo's, about 24 MP at 16 bits a
// channel.
constexpr qint64 kPhotoBytes = qint64(192) << 20;
// Past that, what a decode may hold for each byte of its file: a real picture, a photo or a scan,
// packs into its file at most a few dozen times less than it decodes to, while one made to cost
// (a flat colour) packs a thousand times.
constexpr qint64 kBytesPerFileByte = 64;

// What a file is, from its headers alone (its bytes, never its name): no pixel is decoded.
struct Header {
    // The format Qt reads it as ("png", "jpeg", "gif", "ico", ...); empty when it is no picture Qt
    // reads.
    QByteArray format;
    // The size its decoder draws (invalid when no header tells it): an icon's by the picture it
    // holds, a GIF's by its screen and every frame's extent. And the pixels' form it decodes to.
    QSize size;
    QImage::Format pixels = QImage::Format_Invalid;
    // A picture by its bytes that this program reads with no reader of this computer (none there
    // for its format, or one whose memory cannot be told before it decodes): its format's name
    // ("TIFF", "JPEG 2000"); empty otherwise. `format` is empty then.
    QString unread;
    // Why a read of it is refused, where its headers alone tell so (a drawing's, whose size only
    // its decoder tells); empty otherwise.
    QString refused;
    bool isPicture() const { return !format.isEmpty(); }
};
// Why a picture of the format `name` (Header::unread) is not read, in the operator's words.
QString UnreadText(const QString& name);
Header Tell(QIODevice* device);
Header Tell(const QByteArray& bytes);

// The picture fitted into `bound` (none: its full size); a null image when the bytes are no picture
// Qt can decode (`why` empty), or when they tell more than `maxPixels` (none: no bound but the
// reader's own) or more than the reader's bound lets be decoded (`why` says so in the operator's
// words).
QImage Read(QIODevice* device, const QSize& bound = {}, qint64 maxPixels = -1, QString* why = nullptr);
QImage Read(const QByteArray& bytes, const QSize& bound = {}, qint64 maxPixels = -1, QString* why = nullptr);
// Whether the bytes are a drawing (SVG, packed or not) as the toolkit's drawing reader takes them:
// the one picture whose decode (its draw) its pixels and its memory do not bound in time.
bool IsDrawing(QIODevice* device);
bool IsDrawing(const QByteArray& bytes);

// The pixels the header tells (0: no picture; -1: a picture whose size the header does not tell).
qint64 Pixels(QIODevice* device);
qint64 Pixels(const QByteArray& bytes);

// The memory the machine can give this process at this moment: what the system has available, and
// what the memory groups holding the process (a container's or a session's limit) still allow;
// -1 when neither is known.
qint64 MemoryAvailable();
// What the memory groups holding a process still allow, from `cgroups` (the text of its
// /proc/self/cgroup) and the groups' files under `root` (/sys/fs/cgroup): the least any level of
// its group's path has left, from its own group up to the root, for a v2 group (memory.max less
// memory.current) and a v1 one (memory.limit_in_bytes less memory.usage_in_bytes); -1 when no
// level has a limit.
qint64 GroupHeadroom(const QString& root, const QByteArray& cgroups);

} // namespace PictureReader
