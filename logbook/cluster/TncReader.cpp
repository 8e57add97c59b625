#include "logbook/cluster/TncReader.h"

#include <QStringDecoder>

#include <cstring>
#include <vector>

namespace {

const QByteArray kLinkDown("cmd:Link state is: DISCONNECTED");
const QByteArray kLinkUp("cmd:Link state is: CONNECTED to ");
const QByteArray kConnected("cmd:*** CONNECTED to ");
const QByteArray kDisconnected("cmd:*** DISCONNECTED");
const QByteArray kDisconnectedLine("*** DISCONNECTED");

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Where `needle` first stands in `hay` at or after `from`, ASCII letter case ignored; -1 when it
// does not.
qsizetype find(const QByteArray& hay, const QByteArray& needle, qsizetype from = 0) {
    const qsizetype n = needle.size(), end = hay.size() - n;
    if (n == 0) return from;
    const char first = lower(needle[0]), firstUpper = char(first >= 'a' && first <= 'z' ? first - 32 : first);
    const char* h = hay.constData();
    for (qsizetype i = from; i <= end; ++i) {
        if (h[i] != first && h[i] != firstUpper) continue;
        qsizetype k = 1;
        while (k < n && lower(h[i + k]) == lower(needle[k]))
            ++k;
        if (k == n) return i;
    }
    return -1;
}

QString withoutCR(QString text) {
    text.remove(u'\r');
    return text;
}

// The code page's own characters for 0x80 to 0x9F where the system's converter is missing (0:
// unassigned, shown as the byte's Latin-1 control character).
const char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QString TncReader::Shown(const QByteArray& bytes) {
    QString text;
    static const bool system = QStringDecoder("windows-1252").isValid();
    if (system) {
        QStringDecoder decode("windows-1252");
        text = decode(bytes);
    } else {
        text = QString::fromLatin1(bytes);
        for (QChar& c : text)
            if (c.unicode() >= 0x80 && c.unicode() <= 0x9F && kCp1252High[c.unicode() - 0x80])
                c = QChar(kCp1252High[c.unicode() - 0x80]);
    }
    text.replace(u'\r', u'\n');
    return text;
}

QString TncReader::ConnectedTitle(const QString& text) {
    return QStringLiteral("CONNECTED to ") + text;
}

void TncReader::findLinkReports(const QByteArray& chunk, std::vector<Report>& found) {
    // The reports are searched in the stream, not in one read: the end of the last read that could
    // begin a report (or a connect report still waiting for its node's line end) is kept and
    // searched again with the next one. Each report is placed where it ended in this read.
    const qsizetype carried = scan_.size();
    scan_.append(chunk);
    auto at = [carried](qsizetype end) { return qMax<qsizetype>(0, end - carried); };
    qsizetype from = 0, keep = -1;
    for (;;) {
        const qsizetype down = find(scan_, kLinkDown, from);
        const qsizetype up = find(scan_, kLinkUp, from);
        if (down < 0 && up < 0) break;
        if (down >= 0 && (up < 0 || down < up)) {
            from = down + kLinkDown.size();
            found.push_back({at(from), Link::Disconnected, {}});
            continue;
        }
        // The node's call runs to the report's line end; until that has come the report waits,
        // up to a line's cap (then the cap's worth is its text).
        const qsizetype text = up + kLinkUp.size();
        const qsizetype cap = qMin(scan_.size(), text + kMaxLine);
        qsizetype end = text;
        while (end < cap && scan_[end] != '\r' && scan_[end] != '\n')
            ++end;
        if (end == scan_.size() && end - text < kMaxLine) {
            keep = up;
            break;
        }
        found.push_back({at(end), Link::Connected, withoutCR(Shown(scan_.mid(text, end - text))).remove(u'\n')});
        from = end;
    }
    if (keep < 0) keep = qMax(from, scan_.size() - (qMax(kLinkDown.size(), kLinkUp.size()) - 1));
    scan_.remove(0, keep);
}

void TncReader::feed(const QByteArray& chunk, QByteArray& shown) {
    // The link reports, each told where it ends in the stream, among the lines' own reports.
    std::vector<Report> reports;
    if (onLink) findLinkReports(chunk, reports);
    const char* p = chunk.constData();
    qsizetype run = -1; // start of a run of kept bytes not yet appended to the line
    auto flush = [&](qsizetype end) {
        if (run < 0) return;
        zeile_.append(p + run, end - run);
        shown.append(p + run, end - run);
        run = -1;
    };
    auto take = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            if (c >= 32 || c == '\r') {
                if (run < 0) run = i;
                if (c == '\r' || zeile_.size() + (i - run + 1) >= kMaxLine) {
                    flush(i + 1);
                    endLine();
                }
                continue;
            }
            flush(i);
        }
        flush(to);
    };
    qsizetype done = 0;
    for (const Report& r : reports) {
        take(done, r.at);
        done = qMax(done, r.at);
        onLink(r.link, r.text);
    }
    take(done, chunk.size());
}

void TncReader::endLine() {
    QByteArray line = std::move(zeile_);
    zeile_ = QByteArray();
    zeile_.reserve(128);
    if (!line.endsWith('\r')) line.append('\r');
    if (const qsizetype at = find(line, kConnected); at >= 0) {
        if (onLink) onLink(Link::Connected, withoutCR(Shown(line.mid(at + kConnected.size()))).remove(u'\n'));
        return;
    }
    if (find(line, kDisconnected) >= 0 ||
        (line.size() >= kDisconnectedLine.size() && find(line.left(kDisconnectedLine.size()), kDisconnectedLine) == 0)) {
        if (onLink) onLink(Link::Disconnected, {});
        return;
    }
    if (onLine) onLine(line);
}
