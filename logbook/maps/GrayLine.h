#pragma once

#include <QString>

#include <optional>

// The gray-line classification of the gray-line tables. Sun times are decimal UTC hours of the
// current UTC day, not folded into 0 to 24 (below 0: the previous day, 24 or more: the next); in
// the tables' cells they are texts, "++++" for a sun that stays above the elevation all day and
// "----" for one that never reaches it.
namespace GrayLine {

// A sun time as a table cell: at least one digit before the point and one to seven after it
// ("5.5", "12.0", "-1.25"); the sun routines' 9999 and -9999 as "++++" and "----".
QString Cell(double hours);

// The four sun times of a place as its row holds them.
struct Times {
    QString sunrise, sunset, dawn, dusk;
};
// Whether the place is in the gray line at `now` (UTC hours, 0 to 24), and the text that says for
// how long: "0:42 until sunrise", "0:12 until full dark", "Always in gray line", "... until full
// dark, no SR/SS", "... until sunrise, no night". Morning windows are also tried a day later,
// evening windows a day earlier.
std::optional<QString> Classify(const Times& t, double now);

} // namespace GrayLine
