// The framing of the local links: the messages taken from a byte stream do not depend on how the
// stream is cut into reads, framing them again gives the stream back, and what is left over is a
// message still coming.
#include "FuzzSupport.h"

#include "LocalLink.h"

#include <QHash>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray stream(reinterpret_cast<const char*>(data), qsizetype(size));

    QByteArray buffer = stream;
    const QList<QByteArray> whole = LocalLink::takeMessages(buffer);
    const QByteArray rest = buffer;

    // The same stream in reads of sizes taken from the stream's own hash.
    QList<QByteArray> pieces;
    QByteArray pending;
    quint64 h = qHash(stream) | 1;
    for (qsizetype at = 0; at < stream.size();) {
        h ^= h << 13;
        h ^= h >> 7;
        h ^= h << 17;
        const qsizetype n = qMin<qsizetype>(qsizetype(h % 300) + 1, stream.size() - at);
        pending.append(stream.mid(at, n));
        at += n;
        pieces += LocalLink::takeMessages(pending);
    }
    FUZZ_CHECK(pieces == whole,
               QStringLiteral("%1 messages in one read, %2 in pieces").arg(whole.size()).arg(pieces.size()));
    FUZZ_CHECK(pending == rest, "left over: " + QString::fromLatin1(rest.toHex()) + " / " +
                                    QString::fromLatin1(pending.toHex()));

    QByteArray framed;
    for (const QByteArray& m : whole) {
        const QByteArray f = LocalLink::frame(m);
        FUZZ_CHECK(!f.isEmpty(),
                   "a message taken from a stream cannot be framed: " + QString::fromLatin1(m.toHex()));
        framed += f;
    }
    FUZZ_CHECK(framed + rest == stream, "framed again: " + QString::fromLatin1((framed + rest).toHex()));
    // What is left is one message, not yet whole.
    FUZZ_CHECK(rest.isEmpty() || rest.size() < 1 + static_cast<unsigned char>(rest[0]),
               "left over although whole: " + QString::fromLatin1(rest.toHex()));
    return 0;
}
