// Maidenhead locators: every position gives a valid locator, a valid locator gives back a
// position inside its own square, and distance and heading between two locators stay within the
// earth's bounds and agree in both directions.
#include "FuzzSupport.h"

#include "Calculations.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 16) {
        double lon, lat;
        std::memcpy(&lon, data, 8);
        std::memcpy(&lat, data + 8, 8);
        const QString loc = Calculations::CalcLocator(lon, lat);
        FUZZ_CHECK(loc.size() == 6 && Calculations::CheckLocatorIsValid(loc),
                   QStringLiteral("%1, %2 gives \"%3\"").arg(lon).arg(lat).arg(loc));
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    const QString a = text.left(bar), b = bar < 0 ? QStringLiteral("JO31AB") : text.mid(bar + 1);
    for (const QString& loc : {a, b}) {
        Calculations::GetGridBorder(loc);
        if (!Calculations::CheckLocatorIsValid(loc) || loc.size() != 6) continue;
        const double lon = Calculations::GetLong(loc) * 180 / M_PI,
                     lat = Calculations::GetLat(loc) * 180 / M_PI;
        const QString back = Calculations::CalcLocator(lon, lat);
        FUZZ_CHECK(
            back == loc.toUpper(),
            QStringLiteral("\"%1\" is at %2, %3, which is \"%4\"").arg(loc).arg(lon).arg(lat).arg(back));
        Calculations::CalcSunRise(loc, QDateTime(QDate(2024, 6, 21), QTime(12, 0), QTimeZone::utc()),
                                  -0.8333333333);
    }
    if (a.size() == 6 && b.size() == 6 && Calculations::CheckLocatorIsValid(a) &&
        Calculations::CheckLocatorIsValid(b)) {
        const qint32 there = Calculations::CalcDist(a, b), back = Calculations::CalcDist(b, a);
        const qint32 heading = Calculations::CalcHeading(a, b);
        const QString context = a + QStringLiteral(" to ") + b + QStringLiteral(": ");
        FUZZ_CHECK(there >= 0 && there <= 20040, context + QString::number(there) + " km");
        FUZZ_CHECK(qAbs(there - back) <= 1,
                   context + QStringLiteral("%1 km there, %2 back").arg(there).arg(back));
        FUZZ_CHECK(heading >= 0 && heading <= 359, context + QString::number(heading) + " degrees");
    }
    return 0;
}
