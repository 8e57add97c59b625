// Transceiver replies of every rig type, cut into reads in any way: the same replies as in one
// read, each decoded without harm to a frequency the form can show. The first byte chooses the
// rig type and the stream, the second where the reads are cut.
#include "FuzzSupport.h"

#include "logbook/rig/ReplyFramer.h"
#include "logbook/rig/TrxDecode.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

using Replies = QList<QPair<int, QByteArray>>;

Replies frame(ReplyFramer::Stream stream, int type, const QByteArray& bytes, int step) {
    Replies out;
    ReplyFramer f(stream);
    const auto sink = [&out](ReplyFramer::Decoder d, const QByteArray& r) { out.append({int(d), r}); };
    for (qsizetype at = 0; at < bytes.size(); at += step)
        f.feed(bytes.mid(at, step), type, sink);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int type = data[0] % 28;
    const auto stream = static_cast<ReplyFramer::Stream>((data[0] / 28) % 3);
    const int step = 1 + data[1] % 23;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    const Replies once = frame(stream, type, bytes, int(qMax<qsizetype>(bytes.size(), 1)));
    const Replies cut = frame(stream, type, bytes, step);
    // A relayed stream comes one byte at a time: that is its only cut.
    if (stream != ReplyFramer::Stream::Relayed)
        FUZZ_CHECK(once == cut, QStringLiteral("type %1: %2 replies at once, %3 in reads of %4")
                                    .arg(type)
                                    .arg(once.size())
                                    .arg(cut.size())
                                    .arg(step));
    for (const auto& [decoder, reply] : once) {
        TRCVR::DecodeContext ctx;
        ctx.rigType = type;
        ctx.trx = stream == ReplyFramer::Stream::Port2 ? 2 : 1;
        const TRCVR::TrxReading r = TRCVR::DecodeReply(ctx, reply);
        FUZZ_CHECK(std::isfinite(r.QrgKHz) && r.QrgKHz >= 0, QString::fromLatin1(reply.toHex()));
    }
    return 0;
}
