#include "common/records/DXCC.h"
#include "common/records/QSO.h"

#include <algorithm>
#include <utility>

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Suffixes that only say how the station operates; the prefix is that of the call before them.
bool isOperatingSuffix(QStringView s) {
    static const char* const list[] = {"AM", "M", "A", "MM", "P", "QRP"};
    for (const char* l : list)
        if (s.compare(QLatin1String(l), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The WPX prefix as a part of the call and a character after it (null: none), so the prefix is
// built once, without the intermediate texts of the call's parts.
struct PrefixParts {
    QStringView head;
    QChar tail;
};

PrefixParts prefixParts(QStringView call) {
    // Operating suffixes at the end go first, so "RD3ARX/0/P" reads as "RD3ARX/0".
    for (qsizetype last = call.lastIndexOf(QLatin1Char('/'));
         last > 0 && call.indexOf(QLatin1Char('/')) != last && isOperatingSuffix(call.sliced(last + 1));
         last = call.lastIndexOf(QLatin1Char('/')))
        call = call.left(last);
    QStringView work = call;
    QChar replacement; // null: no replacement digit
    const qsizetype slash = call.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QStringView before = call.left(slash);
        const QStringView after = call.sliced(slash + 1);
        if (isOperatingSuffix(after)) {
            work = before;
        } else if (after.size() == 1 && isDigit(after[0])) {
            work = before;
            replacement = after[0];
        } else if (after.isEmpty()) {
            work = before;
        } else {
            work = after.size() < before.size() ? after : before;
        }
    }

    if (work.size() == 1) return {work, QLatin1Char('0')};
    if (work.size() == 2)
        return isDigit(work[1]) ? PrefixParts{work, QChar()} : PrefixParts{work, QLatin1Char('0')};

    qsizetype digit = -1;
    for (qsizetype i = 1; i < work.size(); ++i)
        if (isDigit(work[i])) {
            digit = i;
            break;
        }
    if (digit < 0) return {work.left(2), QLatin1Char('0')};
    if (!replacement.isNull()) return {work.left(digit), replacement};
    qsizetype end = digit + 1;
    while (end < work.size() && isDigit(work[end]))
        ++end;
    return {work.left(end), QChar()};
}

} // namespace

QString DXCC::GetPrefix(const QString& call) {
    const PrefixParts parts = prefixParts(call);
    if (parts.tail.isNull()) {
        if (parts.head.size() == call.size()) return call; // the whole call: shared, not copied
        return parts.head.toString();
    }
    QString prefix(parts.head.size() + 1, Qt::Uninitialized);
    std::copy(parts.head.begin(), parts.head.end(), prefix.data());
    prefix[parts.head.size()] = parts.tail;
    return prefix;
}

void QSO::SetPrefix() {
    Prefix = DXCC::GetPrefix(Callsign);
}

void QSO::SetPrefix(QString buffer) {
    const PrefixParts parts = prefixParts(Callsign);
    if (parts.tail.isNull() && parts.head.size() == Callsign.size()) {
        Prefix = Callsign;
        return;
    }
    const qsizetype n = parts.head.size() + (parts.tail.isNull() ? 0 : 1);
    if (buffer.isDetached() && buffer.capacity() >= n)
        buffer.resize(n); // in place: nothing else shares it and it has room
    else
        buffer = QString(n, Qt::Uninitialized);
    std::copy(parts.head.begin(), parts.head.end(), buffer.data());
    if (!parts.tail.isNull()) buffer[n - 1] = parts.tail;
    Prefix = std::move(buffer);
}
