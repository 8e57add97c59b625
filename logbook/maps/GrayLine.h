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

// The time slots of the gray-line slot table: when the twilight at a reference station and the
// twilight at a place are open at once. Windows are closed intervals of UTC hours on the unfolded
// scale of the sun routines.
namespace GrayLine {

struct Span {
    double from = 0, to = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

// The reference station's morning and evening windows from its sunrise, dawn, sunset and dusk
// (the sun routines' numbers); a dawn of 9999 (the night stays in twilight) makes the whole night
// both windows. Nothing when the sun does not rise or set there.
struct ReferenceWindows {
    Span morning, evening;
};
std::optional<ReferenceWindows> Reference(double sunrise, double dawn, double sunset, double dusk);

// The overlap of a reference window with a place's window: [a, min(b, d)] when the place's window
// holds the reference window's start, [c, min(b, d)] when the reference window holds the place's
// start; nothing otherwise.
std::optional<Span> Overlap(const Span& reference, const Span& place);

// A place's slots: the morning slot and the evening slot, or none. The place's windows come from
// its row (sunrise, sunset, dawn, dusk cells); each reference window takes the first place window
// that overlaps it, tried as it is first and then a day earlier and a day later (a place across the
// date line). A place in twilight all day gets both reference windows in full.
struct Slots {
    std::optional<Span> morning, evening;
};
std::optional<Slots> PlaceSlots(const Times& place, const ReferenceWindows& reference);

// "hhmmz-hhmmz", each end folded into the day.
QString SlotText(const Span& s);
// Whether the UTC time text "hhmmz" lies in a slot text, ends included; a slot across 0000z
// (its start later than its end) holds the times from its start and those up to its end.
bool InSlot(const QString& slot, const QString& time);

} // namespace GrayLine
