#include "common/records/Stringfunktionen.h"
#include "common/records/RecordsSettings.h"

namespace Stringfunktionen {

namespace {

// Characters from..to (counted from 1, inclusive); what lies past the end is simply missing.
QString chars(const QString& s, qsizetype from, qsizetype to) {
    if (from < 1 || to < from || from > s.size()) return {};
    return s.mid(from - 1, to - from + 1);
}

QString lastChars(const QString& s, qsizetype n) {
    return s.right(n);
}

enum class Order { None, DMY, MDY, YDM, YMD };

Order dateOrder(const RecordsSettings& settings) {
    const QString& f = settings.DateFormat;
    if (f.compare(QLatin1String("DMY"), Qt::CaseInsensitive) == 0) return Order::DMY;
    if (f.compare(QLatin1String("MDY"), Qt::CaseInsensitive) == 0) return Order::MDY;
    if (f.compare(QLatin1String("YDM"), Qt::CaseInsensitive) == 0) return Order::YDM;
    if (f.compare(QLatin1String("YMD"), Qt::CaseInsensitive) == 0) return Order::YMD;
    return Order::None;
}

QString join3(const QString& a, const QString& b, const QString& c) {
    return a + QLatin1Char('-') + b + QLatin1Char('-') + c;
}

} // namespace

QString Extract(QString& line, const QString& delimiter) {
    const qsizetype p = delimiter.isEmpty() ? -1 : line.indexOf(delimiter, 0, Qt::CaseInsensitive);
    if (p <= 0) {
        QString all = line;
        line.clear();
        return all;
    }
    const QString field = line.left(p);
    QString rest = line.mid(p + 1);
    qsizetype i = 0;
    while (i < rest.size() && rest[i].isSpace())
        ++i;
    line = rest.mid(i);
    return field;
}

QString FillRight(const QString& text, qint32 width) {
    if (width <= 0) return {};
    if (text.size() < width) return text + QString(width - text.size(), QLatin1Char(' '));
    return text.left(width);
}

QString FillLeft(const QString& text, qint32 width) {
    if (width <= 0) return {};
    if (text.size() < width) return QString(width - text.size(), QLatin1Char(' ')) + text;
    return text.right(width);
}

QString FillMid(const QString& text, qint32 width) {
    const qsizetype n = text.size();
    if (n >= width) return text;
    const qsizetype pad = width - n;
    return QString(pad - pad / 2, QLatin1Char(' ')) + text + QString(pad / 2, QLatin1Char(' '));
}

QString UnLeft(const QString& text, qint32 count) {
    if (count <= 0) return text;
    return text.size() <= count ? QString() : text.mid(count);
}

QString UnRight(const QString& text, qint32 count) {
    if (count <= 0) return text;
    return text.size() <= count ? QString() : text.left(text.size() - count);
}

QString LogDate(const QString& dt) {
    return LogDate(dt, RecordsSettings::current());
}

QString LogDate(const QString& dt, const RecordsSettings& settings) {
    const QString y = chars(dt, 1, 4), m = chars(dt, 6, 7), d = chars(dt, 9, 10);
    switch (dateOrder(settings)) {
    case Order::DMY:
        return join3(d, m, y);
    case Order::MDY:
        return join3(m, d, y);
    case Order::YDM:
        return join3(y, d, m);
    case Order::YMD:
        return join3(y, m, d);
    case Order::None:
        break;
    }
    return {};
}

QString LogTime(const QString& dt) {
    return chars(dt, 12, 13) + chars(dt, 15, 16);
}

QString MakeSQLDateFromLogDate(const QString& date) {
    switch (dateOrder(RecordsSettings::current())) {
    case Order::DMY:
        return join3(lastChars(date, 4), chars(date, 4, 5), chars(date, 1, 2));
    case Order::MDY:
        return join3(lastChars(date, 4), chars(date, 1, 2), chars(date, 4, 5));
    case Order::YDM:
        return join3(chars(date, 1, 4), lastChars(date, 2), chars(date, 6, 7));
    case Order::YMD:
        return join3(chars(date, 1, 4), chars(date, 6, 7), lastChars(date, 2));
    case Order::None:
        break;
    }
    return {};
}

qint32 MonthToNumber(const QString& month) {
    static const char* const names[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const QString m = month.toUpper();
    for (int i = 0; i < 12; ++i)
        if (m == QLatin1String(names[i])) return i + 1;
    return 0;
}

} // namespace Stringfunktionen
