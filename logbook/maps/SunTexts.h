#pragma once

#include <QDateTime>
#include <QString>

// The sun-time texts of the distance and gray-line tables. A time is "hhmmz" (UTC); "----" means
// the sun stays below the elevation in question all day, "++++" that it stays above it. A length
// is the hours without leading zero, ":" and two-digit minutes.
namespace SunTexts {

// Sunrise and sunset are taken at this elevation: this ten-decimal value, not five sixths.
constexpr double kSunriseElevation = -0.8333333333;

// The date the tables compute for: the year and time of day of `now` (UTC) with the chosen month
// and day; a day past the month's end rolls into the next month (31 April is 1 May).
QDateTime ChosenDate(const QDateTime& nowUtc, int month, int day);
// The same date at the chosen hour and minute (seconds 0).
QDateTime ChosenMoment(const QDateTime& nowUtc, int month, int day, int hour, int minute);

// Minutes as a length ("2:10", "24:00").
QString Length(int minutes);
// Daylight from sunrise and sunset: "0:00" for a sun that does not rise, "24:00" for one that
// does not set, "----" for equal times.
QString Daylite(const QString& sunrise, const QString& sunset);
// The morning twilight from dawn (at depression `h`), sunrise and sunset; a place without dawn or
// sunrise gets the whole night, the whole day or the twilight from dawn to dusk.
QString Twilight(const QString& dawn, const QString& sunrise, const QString& sunset, const QString& locator,
                 const QDateTime& date, double h);
// A twilight length in minutes: the hours times 60 plus its last two characters; 0 for "----",
// "++++" and the empty text.
int LengthMinutes(const QString& length);

// One row of a distance table as the gray-line test reads it.
struct SunRow {
    QString sunrise, sunset, twilight, dawn, locator;
};
// Whether the place lies in the gray line at `moment` (UTC, to the minute): between dawn and
// sunrise or between sunset and dusk, the dusk as long after sunset as the dawn before sunrise.
// The windows are also tried a day earlier and later, so one that crosses 0000z counts on both
// sides. A place without a valid locator never does.
bool InGrayLine(const SunRow& row, const QDateTime& moment, double h);

} // namespace SunTexts
