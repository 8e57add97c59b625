#pragma once

// SQL lives in this folder. The windows choose what the main log list shows, and what the entry form
// looks up, by name and parameters here; they never write SQL text, and every value they hand over
// is bound to a placeholder, never spliced into the text.
#include "logbook/db/LogDatabase.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace DBModul {

// ---- What the main log list shows ----------------------------------------------------------------

// The query the log list shows (LogQuery runs it), with its bound values. Empty at start: the list
// then shows the newest QSOs up to the default limit.
const Statement& LogListQuery();
// Makes `query` (one of the named queries, or an award window's search) the one the list shows.
void SetLogListQuery(Statement query);

// The previous QSOs of a call, oldest first.
Statement PreviousQSOsQuery(const QString& call);
// The QSOs of a country key, oldest first.
Statement CountryQSOsQuery(const QString& dxccKey);

// The search bar's filters; an empty call or note, month 0 or a value left out sets no condition.
struct LogSearchBar {
    int month = 0;               // 1 to 12
    std::optional<QString> year; // "2024"
    QString call;                // a trailing blank: the call exactly; else a part
    std::optional<QString> band, mode, cnt, dxcc, power;
    QString note; // a part of the IOTA reference, note, manager or locator
    int sort = 0; // 0 date, 1 call, 2 band, 3 mode, 4 country, 5 continent
};
// The search bar's query; empty when no filter is set.
Statement SearchBarQuery(const LogSearchBar& filters);

// ---- Look-ups of the entry form ------------------------------------------------------------------

// The worked/confirmed letter ("", "W", "P", "L" or "X") of the QSOs in a locator square (a LIKE
// pattern with its own escapes, '\' the escape character) on a band, or by satellite, and of an
// IOTA reference. "" without a log.
QString LocatorOnBandStatus(const QString& locatorPattern, const QString& band);
QString LocatorBySatelliteStatus(const QString& locatorPattern);
QString IotaStatus(const QString& reference);

// The counties of a state, sorted, from the IOTA data file at `iotaFile`; empty when the file is
// damaged or has no such table.
QStringList CountiesOfState(const QString& iotaFile, const QString& state);

// The date-time text of the log's first and last QSO ("" for an empty log); nothing when the log
// cannot be read.
std::optional<QString> FirstQSODateTime();
std::optional<QString> LastQSODateTime();
// The stored date-time text of the QSO `id`; nothing when it is no longer in the log.
std::optional<QString> QSODateTime(qint64 id);
// How many QSOs of the log have this call, date-time, mode and band; nothing when the log cannot be
// read.
std::optional<qint64> CountSameQSOs(const QString& call, const QString& dateTime, const QString& mode,
                                    const QString& band);
// The log's modes, sorted, each once; nothing when the log cannot be read. The connection stays open.
std::optional<QStringList> LoggedModes();

// ---- The log's country list ----------------------------------------------------------------------

// The keys of the country list joined by commas, in the engine's order; "" when it cannot be read.
// Two reads differ when a key of the list was renamed, added or dropped in between.
QString CountryListKeys();

} // namespace DBModul
