#include "common/records/DXCC.h"
#include "common/records/QSO.h"

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Suffixes that only say how the station operates; the prefix is that of the call before them.
bool isOperatingSuffix(const QString& s) {
    static const char* const list[] = {"AM", "M", "A", "MM", "P", "QRP"};
    for (const char* l : list)
        if (s.compare(QLatin1String(l), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

QString DXCC::GetPrefix(const QString& call) {
    QString work = call;
    QChar replacement; // null: no replacement digit
    const qsizetype slash = call.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QString before = call.left(slash);
        const QString after = call.mid(slash + 1);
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

    if (work.size() == 1) return work + QLatin1Char('0');
    if (work.size() == 2) return isDigit(work[1]) ? work : work + QLatin1Char('0');

    qsizetype digit = -1;
    for (qsizetype i = 1; i < work.size(); ++i)
        if (isDigit(work[i])) {
            digit = i;
            break;
        }
    if (digit < 0) return work.left(2) + QLatin1Char('0');
    if (!replacement.isNull()) return work.left(digit) + replacement;
    qsizetype end = digit + 1;
    while (end < work.size() && isDigit(work[end]))
        ++end;
    return work.left(end);
}

void QSO::SetPrefix() {
    Prefix = DXCC::GetPrefix(Callsign);
}
