// Locators, distances, headings, the map projection and grid-square outlines.
#include "common/records/Calculations.h"
#include "common/platform/Resets.h"
#include "common/records/RecordsSettings.h"

#include <algorithm>
#include <cmath>

namespace Calculations {

qint32 MapCenterFromLeft = 0;
qint32 MapCenterFromTop = 0;
double PixelProGrad = 0;
double RadiusInPx = 0;
static const Resets::Registration kReset(QStringLiteral("Calculations"), [] {
    MapCenterFromLeft = MapCenterFromTop = 0;
    PixelProGrad = RadiusInPx = 0;
});

namespace {

constexpr double pi = 3.141592653589793;

// Character code at a position counted from 1, in upper case. A locator shorter than six
// characters reads as if the missing places were the south-west field and square and the centre
// sub-square (the "LL" callers append to a four-character square).
int code(const QString& loc, qsizetype pos) {
    if (pos <= loc.size()) return loc[pos - 1].toUpper().unicode();
    static const char fill[] = "AA00LL";
    return fill[pos - 1];
}

double greatCircleKm(double phi1, double lam1, double phi2, double lam2) {
    double x = std::sin(phi1) * std::sin(phi2) + (std::cos(phi1) * std::cos(phi2)) * std::cos(lam2 - lam1);
    x = std::clamp(x, -1.0, 1.0);
    return ((std::acos(x) * 111.2) * 180) / pi;
}

bool inRange(QChar c, char from, char to) {
    const QChar u = c.toUpper();
    return u >= QLatin1Char(from) && u <= QLatin1Char(to);
}

// Whole number from a double that may be out of range or not a number.
qint32 toInt(double v) {
    if (!std::isfinite(v)) return 0;
    return qint32(std::clamp(v, -2147483648.0, 2147483647.0));
}

QString coordText(double v) {
    v = std::round(v * 1e6) / 1e6;
    if (v == 0) v = 0; // no "-0"
    return QString::number(v, 'g', 12);
}

} // namespace

void SetMapScale(double divisor) {
    MapCenterFromLeft = toInt(1541 / divisor);
    MapCenterFromTop = toInt(1244 / divisor);
    PixelProGrad = 9.089855072463768 / divisor;
    RadiusInPx = PixelProGrad * 180 / pi;
}

void ResetMapScale() {
    MapCenterFromLeft = 0;
    MapCenterFromTop = 0;
    PixelProGrad = 0;
    RadiusInPx = 0;
}

double GetLong(const QString& loc) {
    const int d = 20 * (code(loc, 1) - 74) + 2 * (code(loc, 3) - 48);
    return ((d + (code(loc, 5) - 65) / 12.0 + 0.041666666666666664) * pi) / 180;
}

double GetLat(const QString& loc) {
    const int d = 10 * (code(loc, 2) - 74) + code(loc, 4);
    return (((d - 48) + (code(loc, 6) - 65) / 24.0 + 0.020833333333333332) * pi) / 180;
}

QString CalcLocator(double lon, double lat) {
    // 180 degrees east and the poles would give letters past R (and not-a-number anything): keep
    // the point just inside the grid.
    if (!std::isfinite(lon)) lon = 0;
    if (!std::isfinite(lat)) lat = 0;
    lon = std::clamp(lon, -180.0, std::nextafter(180.0, 0.0));
    lat = std::clamp(lat, -90.0, std::nextafter(90.0, 0.0));

    double w = lon + 180;
    const int a = std::min(17, int(std::floor(w / 20)));
    const double e = lat + 90;
    const int b = std::min(17, int(std::floor(e / 10)));
    w = w - 20 * a;
    const int c = std::clamp(int(std::floor(w / 2)), 0, 9);
    const double m = (w - 2 * c) * 12;
    double q = e - 10 * b;
    const int d = std::clamp(int(std::floor(q)), 0, 9);
    q = (q - d) * 24;
    QString r(6, Qt::Uninitialized);
    r[0] = QChar(65 + a);
    r[1] = QChar(65 + b);
    r[2] = QChar(48 + c);
    r[3] = QChar(48 + d);
    r[4] = QChar(65 + std::clamp(int(std::floor(m)), 0, 23));
    r[5] = QChar(65 + std::clamp(int(std::floor(q)), 0, 23));
    return r;
}

bool CheckLocatorIsValid(const QString& t) {
    return t.size() == 6 && inRange(t[0], 'A', 'R') && inRange(t[1], 'A', 'R') && inRange(t[2], '0', '9') &&
           inRange(t[3], '0', '9') && inRange(t[4], 'A', 'X') && inRange(t[5], 'A', 'X');
}

qint32 CalcDist(const QString& l1, const QString& l2) {
    if (l1.size() != 6 || l2.size() != 6) return 0;
    double km = greatCircleKm(GetLat(l1), GetLong(l1), GetLat(l2), GetLong(l2));
    switch (RecordsSettings::current().DistancesIn) {
    case 1:
        km /= 1.609344;
        break;
    case 2:
        km /= 1.852;
        break;
    default:
        break;
    }
    return toInt(std::round(km));
}

qint32 CalcHeading(const QString& l1, const QString& l2) {
    if (l1.size() != 6 || l2.size() != 6) return 0;
    const double lam1 = GetLong(l1), phi1 = GetLat(l1), lam2 = GetLong(l2), phi2 = GetLat(l2);
    const double dl = lam2 - lam1;
    const double theta =
        std::atan2(std::sin(dl) * std::cos(phi2),
                   std::cos(phi1) * std::sin(phi2) - (std::sin(phi1) * std::cos(phi2)) * std::cos(dl));
    qint32 deg = toInt(std::round((theta * 180) / pi));
    if (deg < 0) deg += 360;
    return deg;
}

qint32 CalcDistTwo(const Coordinates& a, const Coordinates& b) {
    const auto rad = [](double v) { return (v * pi) / 180; };
    return toInt(std::round(greatCircleKm(rad(a.lat), rad(a.long_), rad(b.lat), rad(b.long_))));
}

Coordinates CalcMidPoint(const Coordinates& a, const Coordinates& b) {
    const auto rad = [](double v) { return (v * pi) / 180; };
    const double phi1 = rad(a.lat), lam1 = rad(a.long_), phi2 = rad(b.lat), lam2 = rad(b.long_);
    const double bx = std::cos(phi2) * std::cos(lam2 - lam1);
    const double by = std::cos(phi2) * std::sin(lam2 - lam1);
    const double phim = std::atan2(std::sin(phi1) + std::sin(phi2),
                                   std::sqrt((std::cos(phi1) + bx) * (std::cos(phi1) + bx) + by * by));
    const double lamm = lam1 + std::atan2(by, std::cos(phi1) + bx);
    Coordinates r;
    r.lat = (phim * 180) / pi;
    r.long_ = (lamm * 180) / pi;
    if (r.long_ > 180) r.long_ -= 360;
    if (r.long_ < -180) r.long_ += 360;
    return r;
}

Coordinates CoordToMercator(double lat, double lon) {
    // The poles lie at infinity on the picture: keep them a hair away.
    lat = std::clamp(lat, -89.999, 89.999);
    if (lon < -169) lon += 360;
    Coordinates r;
    r.lat = std::round(MapCenterFromTop -
                       std::log(std::tan(lat * pi / 180 / 2 + 0.7853981633974483)) * RadiusInPx);
    r.long_ = std::round(lon * PixelProGrad + MapCenterFromLeft);
    return r;
}

Coordinates MercatorToCoord(qint32 x, qint32 y) {
    Coordinates r;
    if (PixelProGrad == 0 || RadiusInPx == 0) return r; // no map laid out yet
    double lon = double(qint64(x) - MapCenterFromLeft) / PixelProGrad;
    if (lon < -180) lon += 360;
    if (lon > 180) lon -= 360;
    r.long_ = lon;
    r.lat = (2 * std::atan(std::exp((MapCenterFromTop - double(y)) / RadiusInPx)) - 1.5707963267948966) *
            180 / pi;
    return r;
}

QString GetGridBorder(const QString& t) {
    double lat0, lon0, height, width;
    if (t.size() == 4 && CheckLocatorIsValid(t + QLatin1String("LL"))) {
        const QString sw = t + QLatin1String("AA");
        lat0 = GetLat(sw) * 180 / pi - 0.020833333333333332;
        lon0 = GetLong(sw) * 180 / pi - 0.041666666666666664;
        height = 1;
        width = 2;
    } else if (t.size() == 6 && CheckLocatorIsValid(t)) {
        lat0 = GetLat(t) * 180 / pi - 0.020833333333333332;
        lon0 = GetLong(t) * 180 / pi - 0.041666666666666664;
        height = 0.041666666666666664;
        width = 0.08333333333333333;
    } else {
        return {};
    }
    const auto point = [](double la, double lo) { return coordText(la) + QLatin1Char(',') + coordText(lo); };
    return point(lat0, lon0) + QLatin1Char('|') + point(lat0 + height, lon0) + QLatin1Char('|') +
           point(lat0 + height, lon0 + width) + QLatin1Char('|') + point(lat0, lon0 + width) +
           QLatin1Char('|') + point(lat0, lon0);
}

} // namespace Calculations
