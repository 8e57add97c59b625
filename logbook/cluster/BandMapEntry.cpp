#include "logbook/cluster/BandMapEntry.h"

namespace BandMapEntry {

QString EntryTime(const QDateTime& localNow, int utcOffsetMinutes) {
    // Taken as wall-clock fields, so no time zone (and no gap of a daylight-saving change) is involved.
    const QDateTime wall(localNow.date(), localNow.time(), Qt::UTC);
    return wall.addSecs(-qint64(utcOffsetMinutes) * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

double LeadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    bool point = false, digit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (!digit) return 0;
    return text.mid(start, i - start).toDouble();
}

} // namespace BandMapEntry
