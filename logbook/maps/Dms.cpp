/*
 * Reads, writes, splits and joins coordinate numbers without keeping any state. Reading first
 * finds the span of the leading number, and only that span is converted, so text after it does no
 * harm. The sign travels apart from the digits throughout, because a value between -1 and 0 has
 * whole degrees of zero, which can't carry a minus as a number.
 */
#include "logbook/maps/Dms.h"

#include <QLocale>

#include <cmath>

namespace Dms {

namespace {

// The span of the leading number: where its digits begin and end; end == begin when there is none.
struct Span {
    qsizetype begin = 0, end = 0;
    bool minus = false;
};

Span leadingNumber(QStringView text) {
    Span s;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        s.minus = text[i] == QLatin1Char('-');
        ++i;
    }
    s.begin = i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            // A second point ends the number, so "1.2.3" reads as 1.2.
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point has no digit, so the span collapses to empty and counts as no number.
    s.end = digits ? i : s.begin;
    return s;
}

} // namespace

bool StartsWithNumber(QStringView text) {
    const Span s = leadingNumber(text);
    return s.end > s.begin;
}

double Read(QStringView text, bool* negative) {
    if (negative) *negative = false;
    const Span s = leadingNumber(text);
    // Leaves `negative` false: the minus in "-abc" does not count.
    if (s.end == s.begin) return 0;
    if (negative) *negative = s.minus;
    const double v = text.mid(s.begin, s.end - s.begin).toDouble();
    return s.minus ? -v : v;
}

QString Write(double value) {
    if (value == 0) return QStringLiteral("0"); // also -0.0
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

Parts Split(double value) {
    const double a = std::fabs(value);
    double degrees = std::floor(a);
    const double r = (a - degrees) * 60;
    int minutes = int(std::floor(r));
    // Rounding can reach 60: 10.99999 gives 59 minutes and 59.964 seconds, rounded to 60. The
    // seconds must carry first, since they can raise the minutes to 60, which then makes 11
    // degrees.
    int seconds = int(std::lround((r - minutes) * 60));
    if (seconds >= 60) {
        seconds -= 60;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes -= 60;
        degrees += 1;
    }
    Parts p;
    p.degrees = (value < 0 ? QStringLiteral("-") : QString()) + QString::number(degrees, 'f', 0);
    p.minutes = minutes;
    p.seconds = seconds;
    return p;
}

double Join(QStringView degrees, double minutes, double seconds) {
    bool negative = false;
    const double d = Read(degrees, &negative);
    const double m = (std::fabs(d) + minutes / 60) + seconds / 3600;
    // "-0" reads as -0.0, which is not below zero, so the flag is needed: "-0" with 30 minutes
    // gives -0.5.
    return negative || d < 0 ? -m : m;
}

} // namespace Dms
