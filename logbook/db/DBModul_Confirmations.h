#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// What a LoTW confirmation report does to the log: each record is matched to a logged QSO of the
// same call and band in the same minute, and a confirmation marks it confirmed by LoTW and, with
// the QSO details, brings its zones, entity, IOTA, continent, state, county and locator in line.
// All values go in bound; a batch of records is one transaction.
namespace DBModul {

// One report record as the import writes it. Empty texts and zones of 0 leave the log's values.
struct LotwRecord {
    QString timeKey; // "YYYY-MM-DD hh:mm"
    QString callsign, band;
    bool confirmed = false; // the record's QSL letter is "R"
    bool details = false;   // the QSO-details option, read for this row
    qint64 cq = 0, itu = 0; // the zones the record itself gives, 0 where it gives none
    QString dxcc;           // the report's entity key; empty when the record names none
    qint64 dxccAdif = 0;
    QString iota, cnt, state, county, locator;
};

// What became of one record.
struct LotwMatch {
    enum class Result {
        NotInLog,      // no logged QSO matched
        NotConfirmed,  // matched, but the record is no confirmation: nothing written
        Confirmed,     // lotwqsl set to "X"
        Corrected,     // as Confirmed, and the logged entity was replaced by the report's
        UnknownEntity, // as Confirmed; the report's entity is unknown ("??") and the logged one kept
    };
    Result result = Result::NotInLog;
    qint64 id = 0;
    QString loggedDxcc; // the entity before the write
};

// The continent as the log spells it: "EU" -> "Eu", "AS" -> "As" ... (any case); others unchanged.
QString LogContinent(const QString& continent);

// Matches and writes `records` in one transaction. `beforeWrite` runs for each confirmation after
// its match and before its write (the new-one check reads the log as it stands then). Nothing when
// the log could not be read or written; then nothing of the batch stays written.
std::optional<std::vector<LotwMatch>>
WriteLotwRecords(const std::vector<LotwRecord>& records,
                 const std::function<void(std::size_t, const LotwMatch&)>& beforeWrite = {});

// The confirmed IOTA references and grid squares of the log, read once for a whole import.
// Grid squares are kept in capitals with the band in lower case, or "" for satellite QSOs.
struct ConfirmedSets {
    std::set<QString> iota, iotaLotw;
    std::set<std::pair<QString, QString>> square, squareLotw; // (square, band or "" for satellite)
};
std::optional<ConfirmedSets> ReadConfirmedSets();
// Every country's cached worked/confirmed text, by key prefix, read once for a whole import.
std::optional<std::map<QString, QString>> ReadStatusCache();
// The last slice of a LoTW import: recounts the cached status of each key in one transaction.
// Each WriteLotwRecords marks the cache as behind, in its own transaction, and this clears the mark,
// so an import cut off in between (killed, failed, closed) has the cache counted anew at the next
// opening of the log (RepairStatusCache). False when it could not be written.
bool RecountStatuses(const QStringList& keys);

// One paper QSL card: the status letter, the received date and the five field values of one QSO,
// and the country's cached status (`dxcc`), in one transaction. False when the QSO is gone or the log could not be written (nothing changed).
struct PaperCard {
    qint64 id = 0;
    QString qsl, qslindate, state, iota, cq, itu, locator, dxcc;
};
bool WritePaperCard(const PaperCard& card);

} // namespace DBModul
