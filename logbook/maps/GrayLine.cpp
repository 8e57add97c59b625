#include "logbook/maps/GrayLine.h"

#include "common/records/Calculations.h"

namespace GrayLine {

namespace {

bool isTime(const QString& cell) {
    return cell != QLatin1String("++++") && cell != QLatin1String("----");
}

} // namespace

QString Cell(double hours) {
    if (hours >= 9999) return QStringLiteral("++++");
    if (hours <= -9999) return QStringLiteral("----");
    QString text = QString::number(hours, 'f', 7);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    if (text == QLatin1String("-0.0")) text = QStringLiteral("0.0");
    return text;
}

std::optional<QString> Classify(const Times& t, double now) {
    // A place without sun times (no valid locator) is never in the gray line.
    if (t.sunrise.isEmpty() || t.dawn.isEmpty()) return std::nullopt;
    const double sr = t.sunrise.toDouble(), ss = t.sunset.toDouble(), dawn = t.dawn.toDouble(),
                 dusk = t.dusk.toDouble();
    const bool riseTime = isTime(t.sunrise), dawnTime = isTime(t.dawn);
    if (riseTime && dawnTime) {
        if ((dawn <= now && now <= sr) || (dawn + 24 <= now && now <= sr + 24))
            return Calculations::SubTimes2(sr, now) + QStringLiteral(" until sunrise");
        if ((ss <= now && now <= dusk) || (ss - 24 <= now && now <= dusk - 24))
            return Calculations::SubTimes2(dusk, now) + QStringLiteral(" until full dark");
        return std::nullopt;
    }
    if (t.sunrise == QLatin1String("----") && t.dawn == QLatin1String("++++"))
        return QStringLiteral("Always in gray line");
    if (t.sunrise == QLatin1String("----") && dawnTime) {
        if (dawn < now && now < dusk)
            return Calculations::SubTimes2(dusk, now) + QStringLiteral(" until full dark, no SR/SS");
        return std::nullopt;
    }
    if (riseTime && t.dawn == QLatin1String("++++")) {
        if ((ss - 24 < now && now < sr) || (ss < now && now < sr + 24))
            return Calculations::SubTimes2(sr, now) + QStringLiteral(" until sunrise, no night");
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace GrayLine
