#pragma once

// What the cluster asks the log about a spot. SQL lives in this folder (see DBModul_LogQueries.h):
// the cluster hands the spot's values, each bound to a placeholder, never spliced into the text.
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace DBModul {

// The values of one spot's question; a null value asks nothing of its part (its count reads 0).
struct SpotQuestion {
    QVariant call;       // the spotted call in capitals
    QString band;        // the spot's band name
    QVariant countryKey; // the country key whose cached status string is read
    QVariant iota;       // the IOTA reference
    int modeClass = 0;   // 1 CW, 3 phone, else the data modes
    // With the DX Marathon marking: the country's ADIF number, its CQ zone and the year's start.
    struct Year {
        QVariant adif, zone;
        QString start;
    };
    std::optional<Year> year{};
};

// The answers in one read of the log: the call's QSOs on the band in the mode class, the country's
// cached status string, the reference's QSOs and its confirmed ones; with the year, whether the
// country, the country on the band, the zone and the zone on the band have no QSO since its start
// (1 or 0). The statement stays prepared while the log stays connected (EndOfSpotLines closes it).
// Nothing when the log cannot be read.
std::optional<std::array<QVariant, 8>> AskSpotLog(const SpotQuestion& question);
// The terminal's lines of one read are through: the log is disconnected.
void EndOfSpotLines();

// True when the log has no QSO since `since` (a stored date-time text) of the country (ADIF number)
// or the CQ zone, on any band or on `band`; false also when the log cannot be read.
bool NoCountryQSOSince(int adif, const QString& since);
bool NoZoneQSOSince(int zone, const QString& since);
bool NoCountryQSOOnBandSince(int adif, const QString& band, const QString& since);
bool NoZoneQSOOnBandSince(int zone, const QString& band, const QString& since);

} // namespace DBModul
