/*
 * Decides from a place's sun times whether it lies in twilight now, and when its twilight
 * coincides with that of a reference station. Sun times arrive as cell texts, and the pairing of
 * the sunrise and dawn cells picks which windows exist: two twilights, one night-long twilight,
 * one around midday, or the whole day. Because times are not folded into one day, windows are also
 * tried shifted by 24 hours. For slots, Reference supplies the windows PlaceSlots compares with,
 * and SlotText and InSlot handle the resulting text.
 */
#include "logbook/maps/GrayLine.h"

#include "common/records/Calculations.h"

namespace GrayLine {

namespace {

// An empty cell passes as a time, so callers turn empty cells away first.
bool isTime(const QString& cell) {
    return cell != QLatin1String("++++") && cell != QLatin1String("----");
}

} // namespace

QString Cell(double hours) {
    if (hours >= 9999) return QStringLiteral("++++");
    if (hours <= -9999) return QStringLiteral("----");
    QString text = QString::number(hours, 'f', 7);
    // Stops at one decimal: "12.0000000" becomes "12.0" and "5.5000000" becomes "5.5".
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    // A tiny negative value rounds to -0.0000000 and would otherwise keep its minus.
    if (text == QLatin1String("-0.0")) text = QStringLiteral("0.0");
    return text;
}

std::optional<QString> Classify(const Times& t, double now) {
    // A place without sun times (no valid locator) is never in the gray line.
    if (t.sunrise.isEmpty() || t.dawn.isEmpty()) return std::nullopt;
    // The marks "++++" and "----" convert to 0, so each branch below must use only the times its
    // cell check vouches for. Sunset and dusk are not checked themselves; they are taken to be
    // times whenever sunrise and dawn are.
    const double sr = t.sunrise.toDouble(), ss = t.sunset.toDouble(), dawn = t.dawn.toDouble(),
                 dusk = t.dusk.toDouble();
    const bool riseTime = isTime(t.sunrise), dawnTime = isTime(t.dawn);
    if (riseTime && dawnTime) {
        if ((dawn <= now && now <= sr) || (dawn + 24 <= now && now <= sr + 24))
            return Calculations::SubTimes2(sr, now) + QStringLiteral(" until sunrise");
        // With sunset 24.2 and dusk 24.8, a `now` of 0.5 matches only the shifted window, 0.2 to
        // 0.8.
        if ((ss <= now && now <= dusk) || (ss - 24 <= now && now <= dusk - 24))
            return Calculations::SubTimes2(dusk, now) + QStringLiteral(" until full dark");
        return std::nullopt;
    }
    if (t.sunrise == QLatin1String("----") && t.dawn == QLatin1String("++++"))
        return QStringLiteral("Always in gray line");
    // The sun gets above the dawn elevation but never rises, so one twilight runs from dawn to
    // dusk.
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

namespace GrayLine {

std::optional<ReferenceWindows> Reference(double sunrise, double dawn, double sunset, double dusk) {
    if (sunrise < -1000 || sunrise > 1000) return std::nullopt;
    if (dawn > 1000) {
        // Twilight lasts all night, so sunrise 2 and sunset 22 give the windows -2 to 2 and 22 to
        // 26.
        dawn = sunset - 24;
        dusk = sunrise + 24;
    }
    return ReferenceWindows{{dawn, sunrise}, {sunset, dusk}};
}

std::optional<Span> Overlap(const Span& r, const Span& w) {
    const double end = r.to < w.to ? r.to : w.to;
    // The ends are closed, so windows that only touch give a span of zero length.
    if (w.from <= r.from && r.from <= w.to) return Span{r.from, end};
    if (r.from <= w.from && w.from <= r.to) return Span{w.from, end};
    return std::nullopt;
}

std::optional<Slots> PlaceSlots(const Times& place, const ReferenceWindows& reference) {
    if (place.sunrise.isEmpty() || place.dawn.isEmpty()) return std::nullopt;
    const bool riseTime = isTime(place.sunrise), dawnTime = isTime(place.dawn);
    const double sr = place.sunrise.toDouble(), ss = place.sunset.toDouble(), dawn = place.dawn.toDouble(),
                 dusk = place.dusk.toDouble();
    QList<Span> windows;
    if (riseTime && dawnTime) {
        windows = {{dawn, sr}, {ss, dusk}};
    } else if (riseTime && place.dawn == QLatin1String("++++")) {
        windows = {{ss - 24, sr}, {ss, sr + 24}};
    } else if (place.sunrise == QLatin1String("----") && dawnTime) {
        windows = {{dawn, dusk}};
    } else if (place.sunrise == QLatin1String("----") && place.dawn == QLatin1String("++++")) {
        return Slots{reference.morning, reference.evening};
    } else {
        return std::nullopt;
    }
    const auto slot = [&windows](const Span& r) -> std::optional<Span> {
        // The first overlap wins, even if a later one is longer. Only the place's window is
        // shifted, so the slot stays on the reference's scale: 18 to 19 against -6.5 to -5.5
        // matches at +24 and gives 18 to 18.5.
        for (const double shift : {0.0, -24.0, 24.0})
            for (const Span& w : windows)
                if (const auto s = Overlap(r, {w.from + shift, w.to + shift})) return s;
        return std::nullopt;
    };
    Slots s{slot(reference.morning), slot(reference.evening)};
    if (!s.morning && !s.evening) return std::nullopt;
    return s;
}

QString SlotText(const Span& s) {
    return Calculations::DezTime2String(s.from) + QLatin1Char('-') + Calculations::DezTime2String(s.to);
}

bool InSlot(const QString& slot, const QString& time) {
    if (slot.size() < 11) return false;
    const QString from = slot.left(5), to = slot.right(5);
    // Fixed-width digits make text order the same as time order. In "2330z-0015z" the start is the
    // later text, so 2345z passes by the start and 0010z by the end.
    if (from <= to) return from <= time && time <= to;
    return time >= from || time <= to;
}

} // namespace GrayLine
