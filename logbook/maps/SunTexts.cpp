/*
 * Turns sunrise, sunset and dawn texts into length texts, and decides from the same texts whether
 * a place lies in the gray line. The markers for a sun always below or always above are tested
 * before digits are read. InGrayLine takes the twilight length back out of its text, so what
 * Twilight writes must stay readable for LengthMinutes.
 */
#include "logbook/maps/SunTexts.h"

#include "common/records/Calculations.h"
#include "logbook/maps/Dms.h"

#include <QTimeZone>

namespace SunTexts {

namespace {

const QString kBelow = QStringLiteral("----");
const QString kAbove = QStringLiteral("++++");

// Minutes of the day of a time text: the hours in its first two characters, the minutes from the
// third on (the "z" ends them); what does not read is 0.
int dayMinutes(const QString& time) {
    // "0615z" gives 6 * 60 + 15 = 375.
    return int(Dms::Read(QStringView(time).left(2))) * 60 + int(Dms::Read(QStringView(time).mid(2)));
}

bool isTime(const QString& text) {
    return text != kBelow && text != kAbove;
}

qint64 minuteOf(const QDateTime& t) {
    // Seconds are dropped, so 06:15:40 compares as 06:15.
    return t.toSecsSinceEpoch() / 60;
}

} // namespace

QDateTime ChosenDate(const QDateTime& nowUtc, int month, int day) {
    const QDateTime now = nowUtc.toUTC();
    // Counting on from the 1st keeps the date valid: day 31 of April is 1 April plus 30 days, 1
    // May.
    const QDate date = QDate(now.date().year(), month, 1).addDays(day - 1);
    return QDateTime(date, now.time(), QTimeZone::utc());
}

QDateTime ChosenMoment(const QDateTime& nowUtc, int month, int day, int hour, int minute) {
    return QDateTime(ChosenDate(nowUtc, month, day).date(), QTime(hour, minute), QTimeZone::utc());
}

QString Length(int minutes) {
    return QString::number(minutes / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString Daylite(const QString& sunrise, const QString& sunset) {
    if (sunrise == kBelow) return QStringLiteral("0:00");
    if (sunrise == kAbove) return QStringLiteral("24:00");
    int d = dayMinutes(sunset) - dayMinutes(sunrise);
    // A sunset past 0000z: sunrise 1600z and sunset 0200z give 120 - 960 = -840, plus 1440 is 600,
    // "10:00".
    if (d < 0) d += 1440;
    return d == 0 ? kBelow : Length(d);
}

QString Twilight(const QString& dawn, const QString& sunrise, const QString& sunset, const QString& locator,
                 const QDateTime& date, double h) {
    if (dawn == kBelow) return QStringLiteral("0:00");
    // The sun stays above the depression all night. If it also rises and sets, the twilight fills
    // the night from sunset to the next sunrise.
    if (dawn == kAbove) {
        if (sunrise == kAbove) return kAbove;
        if (sunrise == kBelow) return QStringLiteral("24:00");
        return Calculations::SubTimes(sunrise, sunset);
    }
    if (sunrise != kBelow) return Calculations::SubTimes(sunrise, dawn);
    // There is a dawn but no sunrise: the sunset at depression `h` is the dusk, and the twilight
    // runs from dawn to it.
    return Calculations::SubTimes(Calculations::CalcSunSet(locator, date, h), dawn);
}

int LengthMinutes(const QString& length) {
    if (length.isEmpty()) return 0;
    // "1:35" gives 60 + 35 = 95.
    return int(Dms::Read(length)) * 60 + int(Dms::Read(QStringView(length).right(2)));
}

bool InGrayLine(const SunRow& row, const QDateTime& moment, double h) {
    if (!Calculations::CheckLocatorIsValid(row.locator)) return false;
    const int length = LengthMinutes(row.twilight);
    if (length <= 0) return false;
    // Tested before any time is read, because such a row has markers in place of its dawn and
    // sunrise.
    if (row.twilight == QLatin1String("24:00")) return true;
    const QDateTime day(moment.toUTC().date(), QTime(0, 0), QTimeZone::utc());
    const qint64 start = minuteOf(day), m = minuteOf(moment);
    // Whether m lies strictly inside (from, to), or inside it moved a day either way.
    const auto inside = [m](qint64 from, qint64 to) {
        // Sunset 2330z with length 60 gives the window 1410 to 1470. At 0010z m is 10, which only
        // the shift by -1440 finds, in -30 to 30.
        for (const qint64 shift : {0, -1440, 1440})
            if (from + shift < m && m < to + shift) return true;
        return false;
    };
    // A sun that never sets does not get here: its twilight is "++++", whose length is 0.
    if (row.sunrise != kBelow) {
        const qint64 rise = start + dayMinutes(row.sunrise);
        if (inside(rise - length, rise)) return true;
        const qint64 set = start + dayMinutes(row.sunset);
        return inside(set, set + length);
    }
    // The sun does not rise, but it comes up to the twilight depression: dawn to dusk.
    if (!isTime(row.dawn)) return false;
    const qint64 dawn = start + dayMinutes(row.dawn);
    const QString duskText =
        Calculations::CalcSunSet(row.locator, QDateTime(day.date(), QTime(dayMinutes(row.dawn) / 60 % 24, dayMinutes(row.dawn) % 60), QTimeZone::utc()), h);
    if (!isTime(duskText)) return false;
    qint64 dusk = start + dayMinutes(duskText);
    // Dawn 2000z and dusk 0200z, 1200 and 120, become the window 1200 to 1560.
    if (dusk <= dawn) dusk += 1440;
    return inside(dawn, dusk);
}

} // namespace SunTexts
