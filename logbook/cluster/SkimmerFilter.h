#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The record of every spot seen (the DX announcement window's hidden spot list) and the filter that
// keeps repeated skimmer spots off the display: a spot whose spotter ends in "-#" is suppressed when
// the same call was shown within the last 15 minutes within 0.3 kHz.
namespace SkimmerFilter {

// One recorded spot, the columns of the hidden list in order.
struct Row {
    QString message;    // 0: the whole spot message
    QString spotter;    // 1
    QString call;       // 2
    QString qrg;        // 3: the frequency in kHz as the number's standard text
    QString mode;       // 4
    QString datetime;   // 5: UTC, "YYYY-MM-DD HH:MM:SS"
    QString shown;      // 6: "x" when the spot was shown
    QString band;       // 7: the band name
    qint64 secs = 0;    // column 5 as seconds since the epoch, for the time comparisons
    QString key;        // column 2 in upper case, for the look-ups by call ("" : not made)
    size_t keyHash = 0; // qHash of `key`, so a look-up reads no other row's text
};
using Rows = std::vector<Row>;

// Records the spot in `rows` and tells whether to show it (marking the row "x" then). With `showDX`
// off nothing is recorded and the answer is false. Without a time the current UTC time is used.
bool ShowSkimmer(Rows& rows, bool showDX, const QString& message, const QString& spotter, const QString& call,
                 double frequency, const QString& mode, const std::optional<QDateTime>& time);

// UTC date-time as the log writes it, "YYYY-MM-DD HH:MM:SS".
QString SqlTime(const QDateTime& t);

// Drops rows more than `minutes` old (the DX announcement window's minute timer, 120 minutes).
void RemoveOlderThan(Rows& rows, const QDateTime& nowUtc, int minutes = 120);

} // namespace SkimmerFilter

// Whether a country or CQ zone, overall or on one band, is missing from the log in the current UTC
// calendar year, for the DX Marathon marking. Each answers false when the marking is off, the number
// is 0, no log is open or the query fails.
namespace DxMarathon {

bool DxNewThisYear(bool marking, int country);
bool ZoneNewThisYear(bool marking, int zone);
bool DxNewThisYearBand(bool marking, int country, const QString& band);
bool ZoneNewThisYearBand(bool marking, int zone, const QString& band);

// The first moment of the current UTC year as SQL date-time text.
QString YearStart();

} // namespace DxMarathon
