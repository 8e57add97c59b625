/*
 * Decides what kind of cluster line a run of bytes is, and reads numbers and text out of it.
 * Contains, and through it the spot, WWV/WCY and announcement tests, rests on one matcher, find,
 * which folds ASCII case. RouteLine gathers the verdicts for one line, while MayHoldPrompt uses
 * the same tests to rule a line out. Nothing but constant patterns is kept between calls, so the
 * functions need no order.
 */
#include "logbook/cluster/ClusterText.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace ClusterText {

namespace {

inline char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

// Position of `needle` (lower case expected in `lowNeedle`) in `hay`, or -1.
qsizetype find(const char* hay, qsizetype n, const QByteArray& needle) {
    const qsizetype m = needle.size();
    // An empty needle matches at once, even in an empty hay; needle[0] below relies on this
    // return.
    if (m == 0) return 0;
    if (m > n) return -1;
    const char first = lower(needle[0]);
    // Testing the first byte in both cases skips most positions without entering the inner loop;
    // for a non-letter both values are equal.
    const char firstUp = (first >= 'a' && first <= 'z') ? char(first - 32) : first;
    for (qsizetype i = 0; i + m <= n; ++i) {
        const char c = hay[i];
        if (c != first && c != firstUp) continue;
        qsizetype k = 1;
        while (k < m && lower(hay[i + k]) == lower(needle[k]))
            ++k;
        if (k == m) return i;
    }
    return -1;
}

} // namespace

bool Contains(const QByteArray& hay, const QByteArray& needle) {
    return find(hay.constData(), hay.size(), needle) >= 0;
}

qsizetype IndexOf(const QByteArray& hay, const QByteArray& needle, qsizetype from) {
    // A negative start searches from the beginning; one past the end leaves nothing to search, so
    // only an empty needle still matches.
    from = qBound<qsizetype>(0, from, hay.size());
    const qsizetype at = find(hay.constData() + from, hay.size() - from, needle);
    return at < 0 ? -1 : from + at;
}

bool StartsWith(const QByteArray& hay, const QByteArray& prefix) {
    if (prefix.size() > hay.size()) return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (lower(hay[i]) != lower(prefix[i])) return false;
    return true;
}

QString Decode(const QByteArray& bytes) {
    bool ascii = true;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return QString::fromLatin1(bytes);
    // One invalid sequence sends the whole text to Latin-1, not just the bad byte: a lone E9 among
    // ASCII letters reads as é.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes);
}

double LeadingNumber(const QByteArray& line) {
    qsizetype i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    const qsizetype start = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    if (i < line.size() && line[i] == '.') {
        ++i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9')
            ++i;
    }
    // A lone "." gets past this test but fails the conversion, so it gives 0 as well.
    if (i == start) return 0;
    bool ok = false;
    const double v = line.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0;
}

double Val(const QString& text) {
    const QString t = text.trimmed();
    const bool negative = t.startsWith(u'-');
    // The sign goes first because LeadingNumber accepts only blanks, digits and a point: "-3.5 dB"
    // is read as 3.5, then negated.
    const double v = LeadingNumber((negative || t.startsWith(u'+') ? t.mid(1) : t).toLatin1());
    return negative ? -v : v;
}

bool IsSpot(const QByteArray& line) {
    static const QByteArray k("dx de ");
    return Contains(line, k);
}

bool IsWWV(const QByteArray& line) {
    static const QByteArray a("wwv de "), b("wcy de ");
    return Contains(line, a) || Contains(line, b);
}

bool IsAnn(const QByteArray& line) {
    static const QByteArray a("to all de "), b("to local de ");
    return Contains(line, a) || Contains(line, b);
}

QByteArray TalkSender(const QByteArray& line, const QByteArray& myCall) {
    if (myCall.isEmpty()) return {};
    const QByteArray prefix = myCall + " de ";
    if (!StartsWith(line, prefix)) return {};
    const qsizetype colon = line.indexOf(':');
    // The colon within the seven characters after the prefix (positions counted from 0 here).
    if (colon < 0 || colon >= prefix.size() + 7) return {};
    const QByteArray sender = line.mid(prefix.size(), colon - prefix.size()).trimmed();
    return sender;
}

Route RouteLine(const QByteArray& line, const QByteArray& myCall) {
    // The verdicts are independent, so one line can set several.
    Route r;
    r.spot = IsSpot(line);
    r.wwv = IsWWV(line);
    r.ann = IsAnn(line);
    r.talkSender = TalkSender(line, myCall);
    r.showDX = LeadingNumber(line) >= kShowDXFrom;
    return r;
}

bool MayHoldPrompt(const QByteArray& line, const QByteArray& myCall) {
    return !IsSpot(line) && !IsWWV(line) && !IsAnn(line) && TalkSender(line, myCall).isEmpty();
}

} // namespace ClusterText
