#pragma once

#include <QString>
#include <QtGlobal>

struct RecordsSettings;

// Small text helpers shared by the whole logbook: padding, cutting, taking words off a line, and
// the log's date and time forms. Positions count characters from 1; no function fails, and a read
// past the end of a text gives the empty text. The date order is RecordsSettings::DateFormat.
namespace Stringfunktionen {

// The field before the first delimiter (letter case ignored); `line` keeps what follows it,
// left-trimmed. With the delimiter absent or first, the whole line, and `line` becomes empty.
QString Extract(QString& line, const QString& delimiter);
QString FillRight(const QString& text, qint32 width); // pad right / cut to the first width chars
QString FillLeft(const QString& text, qint32 width);  // pad left / cut to the last width chars
QString FillMid(const QString& text, qint32 width);   // centre, odd blank on the left; never cuts
QString UnLeft(const QString& text, qint32 count);    // without the first count characters
QString UnRight(const QString& text, qint32 count);   // without the last count characters
// "YYYY-MM-DD hh:mm:ss" -> display date in the date order; "" for an unknown order.
QString LogDate(const QString& datetime);
// The same in the date order of `settings` (work on another thread, with the copy it took).
QString LogDate(const QString& datetime, const RecordsSettings& settings);
// "YYYY-MM-DD hh:mm:ss" -> "hhmm".
QString LogTime(const QString& datetime);
// Display date in the date order -> "YYYY-MM-DD"; "" for an unknown order.
QString MakeSQLDateFromLogDate(const QString& date);
// "JAN".."DEC" in any letter case -> 1..12; anything else 0.
qint32 MonthToNumber(const QString& month);

} // namespace Stringfunktionen
