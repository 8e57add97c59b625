#pragma once

// The award windows' reads: what the log holds per award reference and band, and the searches they
// hand to the main log list. A fill asks a few grouped statements, each giving every reference's
// marks at once, instead of one "limit 1" select per cell; what a mark says is the same: at least
// one QSO of the reference on that band passes the window's mode and confirmation filters. Every
// value that comes from the log or a reference file is a bound parameter, in the marks and in the
// searches. The reference files (DXCC.rsd, IOTA.rsd) are read on connections of their own.
//
// The marks of the windows with a progress sheet (DOKs, regions, grid squares) are read from one
// statement stepped through row by row in the table's own order, merged as they come, so that the
// sheet can follow the reading: a grouped statement spends its time before its first result row
// (its grouping sorts every QSO first), and the sheet would stand still until the marks were in.
#include "logbook/db/LogDatabase.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace DBModul::Awards {

// Bit b is band index b (DXCC::XtoMband): 1 = 160m ... 10 = 6m, 11 = 2m, 12 = 70cm.
using BandMask = quint32;
constexpr BandMask bit(int band) {
    return BandMask(1) << band;
}
bool has(BandMask mask, int band);

// The mode pop-ups: the zone, states, DOK and regional windows offer "Mixed", "CW", "SSB", "RTTY";
// the prefixes and counties windows "Mixed", "CW", "Phone", "Digital".
enum class Modes { Single, Classes };
// The filters of one fill: the pop-ups' indexes (out of range: no condition).
struct Filter {
    int mode = 0;
    int qsl = 0; // "Worked", "Paper cfd", "LoTW cfd", "eQSL cfd "
    Modes modes = Modes::Single;
};
QString ModeClause(const Filter& f);
QString QSLClause(const Filter& f);

// ---- Off the window's thread ---------------------------------------------------------------------

// Runs `read` on the calling thread (a fill's own) with the marks and rows below asking a
// connection of its own on `logFile`, read only, never the window's: a statement under way gives
// up once `stop` is set, and a lock another connection holds is waited for as an import's reads
// wait. A failed statement is shown by nobody there: `error` gets the first one's message for the
// window to show. False (with `error`) when the log cannot be opened.
bool OnOwnConnection(const QString& logFile, const std::atomic<bool>& stop, const std::function<void()>& read,
                     QString* error);

// ---- Reference files -----------------------------------------------------------------------------

enum class Zone { CQ, ITU };
// The keys of DXCC.rsd's entities by zone, each zone's in ascending key order. Nothing when the
// file cannot be opened.
std::optional<QHash<int, QStringList>> ZoneEntities(Zone zone);

struct Island {
    QString reference, name, region; // region: "A", "B", "W" run together
};
// The islands of IOTA.rsd in an area of the IOTA window's pop-up (0 all, 2..8 continents, 10..12
// the arctic, British and West Indies groups), in the file's order. Empty when the file or the
// table is missing.
std::vector<Island> Islands(int area);

struct DokName {
    QString district, name;
};
// The DOK table of IOTA.rsd by DOK (its first row for a DOK that stands twice). Nothing when the
// file or the table cannot be read.
std::optional<QHash<QString, DokName>> Doks();

// The regional awards and their tables in IOTA.rsd.
enum class Region { FrenchDepartments, ItalianProvinces, RussianDistricts, PolishDistricts };
struct RegionRow {
    QString group, code, name; // group: the area or voivodeship of the two district tables
};
// Empty when the file or the table is missing.
std::vector<RegionRow> RegionRows(Region region);

// ---- Marks ---------------------------------------------------------------------------------------
// Each gives nothing when a statement failed; the failure has been shown once.

// How far such a read of the marks is: `done` of `total` parts of the log's row ids read, told as
// the reading passes each of kProgressSteps parts (the last once it has ended), on the reading
// thread.
using ReadProgress = std::function<void(int done, int total)>;
constexpr int kProgressSteps = 100;

// Per zone as the log's `cq` or `itu` text holds it, bands 1 to 10.
std::optional<QHash<QString, BandMask>> ZoneMarks(Zone zone, const Filter& f);

struct IotaStatus {
    bool worked = false, paper = false, lotw = false, eqsl = false;
};
// Per IOTA reference as the log holds it.
std::optional<QHash<QString, IotaStatus>> IotaMarks();

// The prefixes or counties of the log that pass the filters, in ascending order, with their marks
// on bands 1 to 10.
enum class LogKey { Prefix, County };
struct KeyMarks {
    QString key;
    BandMask bands = 0;
};
std::optional<std::vector<KeyMarks>> KeyRows(LogKey key, const Filter& f);

// Per US state code (Maryland counting the District of Columbia), bands 1 to 10.
std::optional<QHash<QString, BandMask>> StateMarks(const Filter& f);

// The upper-cased DOKs of the German QSOs (by country key), ascending, of two characters or more.
std::optional<QStringList> DokRows();
// Per upper-cased DOK (by entity number 230), bands 1 to 12.
std::optional<QHash<QString, BandMask>> DokMarks(const Filter& f, const ReadProgress& progress = {});

// Per region code (the upper-cased `state`), bands 1 to 10; for the two district tables bit 0 says
// "on any band". The French overseas departments count by entity: `byEntity`.
struct RegionMarks {
    QHash<QString, BandMask> byCode;
    QHash<int, BandMask> byEntity;
};
std::optional<RegionMarks> RegionMarksOf(Region region, const Filter& f, const ReadProgress& progress = {});
// The entity number a French overseas department's row counts by ("971" Guadeloupe ...), else 0.
int RegionEntity(Region region, const QString& code);
// A row's marks out of RegionMarksOf.
BandMask RegionMark(const RegionMarks& marks, Region region, const QString& code);

// The grid squares (the first four characters of the locators of QSOs on 10m to 70cm or through a
// satellite), in the order its query gives them.
std::optional<QStringList> GridRows();
struct GridMark {
    BandMask bands = 0; // bands 9 to 12, QSOs without a satellite name of 4 characters or more
    bool sat = false;   // QSOs with a satellite name of 3 characters or more, any band
};
// Grouped by the first four characters of the locator, letters in lower case; a square's mark is
// that of every locator beginning with it, letters compared without regard to case.
using GridMarks = std::map<QString, GridMark>;
std::optional<GridMarks> GridMarksOf(const Filter& f, const ReadProgress& progress = {});
GridMark GridMarkOf(const GridMarks& marks, const QString& square);

// ---- Searches for the main log list --------------------------------------------------------------

Statement ZoneSearch(Zone zone, const QString& zoneText, const Filter& f);
// The QSOs of these islands under the IOTA window's confirmation item (0 to 5).
Statement IotaSearch(const QStringList& references, int qslItem);
Statement KeySearch(LogKey key, const QString& text, const Filter& f);
Statement StateSearch(const QString& code, const Filter& f);
Statement DokSearch(const QString& dok, const Filter& f);
Statement RegionSearch(Region region, const QString& code, const Filter& f);
Statement GridSearch(const QString& square, const Filter& f);

// The condition text a square's LIKE pattern is matched with, and its pattern ("%" and "_" of the
// square literal).
QString GridPattern(const QString& square);

} // namespace DBModul::Awards
