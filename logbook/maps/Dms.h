#pragma once

#include <QString>
#include <QStringView>

// Coordinates as the calculator fields hold them: numbers read leniently and written back in the
// shortest plain text, and decimal degrees split into whole degrees, minutes and seconds.
namespace Dms {

// The number at the start of the text (blanks before it, an optional sign, digits and a decimal
// point); 0 when the text does not begin with one. `negative` tells whether a minus sign stood
// before the digits, so "-0" reads as 0 south or west.
double Read(QStringView text, bool* negative = nullptr);
// Whether the text begins with a number as Read takes it.
bool StartsWithNumber(QStringView text);
// Plain decimal text with a point, the shortest that reads back to the same value ("52.75", "11").
QString Write(double value);

struct Parts {
    QString degrees; // whole degrees with the value's sign: "-0" for a value between -1 and 0
    int minutes = 0;
    int seconds = 0;
};
// Splits a decimal value; seconds that round to 60 carry into the minutes, 60 minutes into the
// degrees (10.99999 is 11, 0, 0).
Parts Split(double value);
// The decimal value of a degree text with minutes and seconds: (|d| + m / 60) + s / 3600, negative
// when the degree text is.
double Join(QStringView degrees, double minutes, double seconds);

} // namespace Dms
