// The sun: rising and setting times, time texts, elevation and the subsolar point.
#include "common/records/Calculations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Calculations {

namespace {

constexpr double pi = 3.141592653589793;

// Day number, equation of time (hours) and declination (radians) of a day and hour.
struct SunDay {
    double T = 0;
    double E = 0;
    double delta = 0;
};

SunDay sunDay(int dayOfYear, int hour) {
    SunDay s;
    s.T = dayOfYear + hour / 24.0;
    s.E = (-0.171 * std::sin(0.0337 * s.T + 0.465)) - (0.1299 * std::sin(0.01787 * s.T - 0.168));
    s.delta = 0.4095 * std::sin((s.T - 80.086) * 0.016906);
    return s;
}

enum class Passage { Rise, Set };

// F in hours, or the reason there is none: 1 never reaches h, -1 never sinks to h, 0 a time.
int passage(const QString& locator, const QDateTime& date, double h, Passage which, double& F) {
    const double phi = GetLat(locator);
    const double lambda = GetLong(locator) * 180 / pi;
    const SunDay s = sunDay(date.date().dayOfYear(), date.time().hour());
    const double hr = h * pi / 180;
    const double X = (std::sin(hr) - std::sin(phi) * std::sin(s.delta)) / (std::cos(phi) * std::cos(s.delta));
    if (X > 1) return 1;
    if (X < -1) return -1;
    if (!std::isfinite(X)) return 1;
    const double D = std::acos(X) * 12 / pi;
    F = which == Passage::Rise ? ((12 - s.E) - D) - lambda / 15 : (D + (12 - s.E)) - lambda / 15;
    return 0;
}

QString two(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

// "hhmmz" of hours already folded into the day; minutes cut, never rounded up.
QString timeText(double F) {
    if (!std::isfinite(F)) return QStringLiteral("----");
    const double fl = std::floor(F);
    int hh = int(fl);
    int mm = int((F - fl) * 60);
    hh = std::clamp(hh, 0, 23);
    mm = std::clamp(mm, 0, 59);
    return two(hh) + two(mm) + QLatin1Char('z');
}

QString folded(double F) {
    if (F >= 24) F -= 24;
    if (F < 0) F += 24;
    return timeText(F);
}

QString sunText(const QString& locator, const QDateTime& date, double h, Passage which) {
    double F = 0;
    switch (passage(locator, date, h, which, F)) {
    case 1:
        return QStringLiteral("----");
    case -1:
        return QStringLiteral("++++");
    default:
        return folded(F);
    }
}

double sunHours(const QString& locator, const QDateTime& date, double h, Passage which) {
    double F = 0;
    switch (passage(locator, date, h, which, F)) {
    case 1:
        return -9999;
    case -1:
        return 9999;
    default:
        return F;
    }
}

// The leading number of a text (as far as it reads as digits), 0 when there is none.
int leadingNumber(const QString& s) {
    int v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        v = v * 10 + (c.unicode() - '0');
        if (v > 100000) break;
    }
    return v;
}

// What CalcHoehe can keep between calls. The world map asks millions of times for one moment,
// walking its picture column by column and each column row by row in the same order: the
// moment's sun, the hour angle of the column's longitude and the sine and cosine of the n-th
// latitude of a column come back again and again. Any other caller simply misses.
// It is some 200 KB, so each thread makes its own on first use: as a thread-local object it would
// be copied into every thread the program starts, the workers of Qt's painting included.
struct HoeheCache {
    qint64 minute = std::numeric_limits<qint64>::min();
    int spec = -1;
    double sinDelta = 0, cosDelta = 0, hourAngleBase = 0;
    double lon = std::numeric_limits<double>::quiet_NaN();
    double cosH = 0;
    std::size_t next = 0; // place of the next latitude within the current longitude
    struct Row {
        double lat = std::numeric_limits<double>::quiet_NaN();
        double sinPhi = 0, cosPhi = 0;
    };
    static constexpr std::size_t rows = 8192;
    Row row[rows];
};

} // namespace

QString CalcSunRise(const QString& l, const QDateTime& d, double h) {
    return sunText(l, d, h, Passage::Rise);
}
QString CalcSunSet(const QString& l, const QDateTime& d, double h) {
    return sunText(l, d, h, Passage::Set);
}
double CalcSunRise2(const QString& l, const QDateTime& d, double h) {
    return sunHours(l, d, h, Passage::Rise);
}
double CalcSunSet2(const QString& l, const QDateTime& d, double h) {
    return sunHours(l, d, h, Passage::Set);
}

QString SubTimes(const QString& t1, const QString& t2) {
    if (t1.size() != 5 || t2.size() != 5) return QStringLiteral("----");
    const double a = leadingNumber(t1.left(2)) + leadingNumber(t1.mid(2)) / 60.0;
    const double b = leadingNumber(t2.left(2)) + leadingNumber(t2.mid(2)) / 60.0;
    double d = a - b;
    if (d < 0) d += 24;
    const qint64 n = qint64(std::round(d * 60));
    return QString::number(n / 60) + QLatin1Char(':') + two(int(n % 60));
}

QString SubTimes2(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return QStringLiteral("----");
    if (a < b) a += 24;
    double d = a - b;
    if (d >= 24) d -= 24;
    const double fl = std::floor(d);
    // The minutes are cut, but a difference that is a whole minute in decimal hours (0.7 h) must
    // not lose that minute to the binary fraction.
    return QString::number(qint64(fl)) + QLatin1Char(':') +
           two(std::clamp(int(std::floor((d - fl) * 60 + 1e-9)), 0, 59));
}

QString DezTime2String(double x) {
    return folded(x);
}

double CalcHoehe(const QDateTime& date, double lon, double lat) {
    thread_local std::unique_ptr<HoeheCache> made;
    if (!made) made = std::make_unique<HoeheCache>();
    HoeheCache& cache = *made;
    const qint64 minute = date.toMSecsSinceEpoch() / 60000;
    const int spec = int(date.timeSpec());
    if (minute != cache.minute || spec != cache.spec) {
        const QTime t = date.time();
        const SunDay s = sunDay(date.date().dayOfYear(), t.hour());
        const double Em = s.E * 60;
        cache.minute = minute;
        cache.spec = spec;
        cache.sinDelta = std::sin(s.delta);
        cache.cosDelta = std::cos(s.delta);
        cache.hourAngleBase = ((t.hour() + t.minute() / 60.0) - 12 + Em / 60) * 15;
        cache.lon = std::numeric_limits<double>::quiet_NaN();
    }
    if (!(lon == cache.lon)) {
        cache.lon = lon;
        cache.cosH = std::cos((cache.hourAngleBase + lon) * pi / 180);
        cache.next = 0;
    }
    HoeheCache::Row& r = cache.row[cache.next];
    cache.next = (cache.next + 1) % HoeheCache::rows;
    if (!(lat == r.lat)) {
        const double phi = lat * pi / 180;
        r.lat = lat;
        r.sinPhi = std::sin(phi);
        r.cosPhi = std::cos(phi);
    }
    const double x = cache.sinDelta * r.sinPhi + (cache.cosH * cache.cosDelta) * r.cosPhi;
    return std::asin(std::clamp(x, -1.0, 1.0)) * 180 / pi;
}

Coordinates CalcSunZenit(const QDateTime& date) {
    const QTime t = date.time();
    const SunDay s = sunDay(date.date().dayOfYear(), t.hour());
    const double Em = s.E * 60;
    Coordinates c;
    c.lat = s.delta * 180 / pi;
    c.long_ = (((12 - t.hour()) - t.minute() / 60.0) - Em / 60) * 15;
    return c;
}

} // namespace Calculations
