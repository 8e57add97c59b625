// What a packet-radio TNC sends, cut into reads in any way: the same link reports in the same
// order, the same lines (each of kept bytes, ending with one CR, no longer than the cap), the same
// text shown and the same line being assembled as in one read. The first byte says where the reads
// are cut.
#include "FuzzSupport.h"

#include "logbook/cluster/TncReader.h"

#include <QList>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

struct Run {
    QStringList reports;
    QList<QByteArray> lines;
    QByteArray shown;
    QByteArray partial;
};

Run feed(const QByteArray& stream, const QList<qsizetype>& cuts) {
    Run run;
    TncReader reader;
    reader.onLine = [&run](const QByteArray& line) { run.lines << line; };
    reader.onLink = [&run](TncReader::Link link, const QString& text) {
        run.reports << (link == TncReader::Link::Disconnected ? QStringLiteral("down") : QStringLiteral("up ") + text);
    };
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        reader.feed(stream.mid(from, cut - from), run.shown);
        from = cut;
    }
    reader.feed(stream.mid(from), run.shown);
    run.partial = reader.partial();
    return run;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QByteArray stream(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const int step = 1 + data[0] % 23;
    QList<qsizetype> cuts;
    for (qsizetype at = step; at < stream.size(); at += step + (at % 5))
        cuts << at;
    const Run once = feed(stream, {});
    const Run cut = feed(stream, cuts);
    FUZZ_CHECK(once.reports == cut.reports,
               QStringLiteral("reports differ with reads of %1: %2 / %3")
                   .arg(step)
                   .arg(once.reports.join(u'|'), cut.reports.join(u'|')));
    FUZZ_CHECK(once.lines == cut.lines, QStringLiteral("lines differ with reads of %1").arg(step));
    FUZZ_CHECK(once.shown == cut.shown, QStringLiteral("the text shown differs with reads of %1").arg(step));
    FUZZ_CHECK(once.partial == cut.partial, QStringLiteral("the open line differs"));
    for (const QByteArray& line : once.lines) {
        FUZZ_CHECK(line.endsWith('\r') && line.size() <= TncReader::kMaxLine + 1, QString::fromLatin1(line));
        for (qsizetype i = 0; i + 1 < line.size(); ++i)
            FUZZ_CHECK(quint8(line[i]) >= 32, QString::fromLatin1(line));
    }
    for (const char c : once.shown)
        FUZZ_CHECK(quint8(c) >= 32 || c == '\r', QStringLiteral("a control byte shown"));
    return 0;
}
