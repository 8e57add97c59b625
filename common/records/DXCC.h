#pragma once

#include "common/records/Country.h"
#include "common/records/Prefixtype.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

// The country module: the country tables loaded from the country data file, the resolution of a
// call sign at a date to its country, zones, continent and locator, and the band, mode, continent
// and entity numbering with the band plan.
//
// The tables are module state. They count from 1: position 0 of each list is never filled and
// Prefix(1) .. Prefix(prefixcount()) are the rows. A load builds new tables and replaces the old
// ones whole; a Country handed out earlier is the caller's own copy and keeps its values.
// Everything runs on the main thread, but for what reads a snapshot of the tables (below).
namespace DXCC {

// The logbook and the country-list editor resolve calls with two builds of the same rules; the
// editor's (older) rules differ in a few points. Chosen once by the program at start.
enum class Variant { Logbook, Editor };
void SetVariant(Variant v);
Variant variant();

// --- Country tables -------------------------------------------------------------------------------

// Loads or reloads the tables from "DXCC.rsd" and the IOTA references from "IOTA.rsd" in the data
// folder (Paths::dataFile). The files are opened read-only and never created. A missing or damaged
// country data file shows its message once and leaves every table empty, so every call resolves to
// the unknown country.
void DXCCInit();
// The same from the given files; an empty iotaFile reads no IOTA references and says nothing.
void DXCCInitFrom(const QString& dxccFile, const QString& iotaFile);

// A start that must not wait for the tables: DXCCInit's load on a worker thread, into tables of its
// own. They replace the module's tables on the thread that asked, from its event loop once the
// worker is done, or earlier at the first use of the tables there, which then waits for the worker.
// The load's messages are shown and `done` runs from that thread's event loop. A later load or
// Reset() drops a load still running (a later load still runs its `done`).
struct LoadedTables;
// Any thread: reads the files, touches no module state, shows nothing.
std::shared_ptr<LoadedTables> LoadTables(const QString& dxccFile, const QString& iotaFile);
void DXCCInitInBackground(std::function<void()> done = {});
void DXCCInitInBackground(std::function<std::shared_ptr<LoadedTables>()> load, std::function<void()> done);
// A load in the background whose tables are not in yet.
bool DXCCLoading();

// Empties the tables, puts the band plan back to its defaults and the variant to Logbook (tests).
void Reset();

bool DXCCBaseValid();   // the country data file was loaded
qint32 prefixcount();   // rows of Prefix(), which are sorted by prefix
qint32 FullCallCount(); // rows of FullCall(), in the file's order
qint32 dxcount();       // entries of DXEntry(), in the file's order
// The rows themselves, valid until the next load; a position outside 1 .. count gives an empty row.
const Prefixtype& Prefix(qint32 i);   // 1 .. prefixcount()
const Prefixtype& FullCall(qint32 i); // 1 .. FullCallCount()
const Country& DXEntry(qint32 i);     // 1 .. dxcount()
// The key prefixes of entries 1 .. dxcount() in alphabetical order, letter case ignored: the order
// in which country filters offer them.
QStringList SortedKeys();

// --- Band plan ------------------------------------------------------------------------------------
// Rows and columns count from 1; row 0 and column 0 are unused. Filled by the main window from the
// settings (keys "QRG1".."QRG48", "QRGTwo1".."QRGTwo12", "QRGThree1".."QRGThree10", "QRGFour1",
// "QRGFour2") and written by the settings window; they start at the defaults below.
//   qrg[band 1..12][1 lower edge, 2 end of CW, 3 end of digital, 4 upper edge], kHz
//   qrgtwo[1..6 = bands 13..18 in MHz, 7..11 = bands 19..23 in kHz][1 lower, 2 upper]
//   qrgfour[1 = band 24, MHz][1 lower, 2 upper]
extern double qrg[13][5];
extern double qrgtwo[12][3];
extern double qrgfour[2][3];
extern const double Defaultqrg[13][5];
extern const double Defaultqrgtwo[12][3];
extern const double Defaultqrgfour[2][3];
void ResetBandPlan();

// --- Call-sign resolution -------------------------------------------------------------------------

// What the resolution of a call answers without copying the entity's record, for the paths that
// resolve many calls (every spot, every typed character): the entity's row of the tables and what
// the call's area changes. Valid until the next load of the tables.
struct Resolution {
    const Country* entity = nullptr; // nullptr: the unknown country
    qint32 Zone = 0;                 // CQ zone, after the area rules
    qint32 ITU = 0;                  // ITU zone, after the area rules
    bool europe = false;             // the area lies in Europe whatever the entity's continent
    bool areaLocator = false;        // the area gives the locator below in place of the entity's
    QString Locator;

    bool known() const { return entity && !entity->DXCC.isEmpty(); }
    qint32 adif() const { return entity ? entity->ADIF : 0; }
    const QString& key() const;       // "??" when unknown
    const QString& continent() const; // "??" when unknown
    const QString& locator() const;
    // The whole record, as GetDXCC gives it.
    Country country() const;
};

// The country of a call at a date (only the date's day counts). Never fails: a call that matches
// nothing is the unknown country ("??", "??", "Unknown DXCC").
Resolution ResolveCall(QStringView call, QDate date);
Country GetDXCC(const QString& call, const QDateTime& date);
Country GetDXCC(const QString& call, QDate date);
// Key prefix of the first full-call exception / exact prefix row valid on the date, or "".
QString SearchForFullCall(const QString& call, const QDateTime& date);
QString SearchForPrefix(const QString& prefix, const QDateTime& date);
// The entry with that key prefix. For a key the tables lack: a beep, a message (once per key and
// load) and an empty Country.
Country SearchForDXCC(const QString& key);
// The call-area digit: a digit after a final "/", else the second character when it is a digit,
// else the third read as a number (0 for anything else).
qint32 GetNumber(QStringView call);
// The first letter after the area digit: the third character when it is a letter, else the
// fourth ("" when the call is shorter).
QString GetFirstSuffix(QStringView call);

// The unknown country.
Country UnknownCountry();

// --- Zones and locators by call area --------------------------------------------------------------
qint32 GetWCQ(QStringView call);
qint32 GetWITU(QStringView call);
QString GetWLocator(QStringView call);
qint32 GetVECQ(QStringView call);
qint32 GetVEITU(QStringView call);
QString GetVELocator(QStringView call);
qint32 GetVKCQ(QStringView call);
qint32 GetVKITU(QStringView call);
qint32 GetUA9CQ(QStringView call);
qint32 GetUA9ITU(QStringView call);
QString GetUA9Locator(qint32 itu);
qint32 GetUAITU(QStringView call);
QString GetUALocator(qint32 itu);

// --- Band, mode, continent and entity numbers -----------------------------------------------------
// Band index 1..24 (160m = 1 .. 70cm = 12, 23cm .. 1.2cm = 13..18, 60m, 4m, 1.25m, 2.2km, 630m =
// 19..23, 33cm = 24); mode class 1 CW, 2 digital, 3 phone; continent 1 Eu .. 7 An. Frequencies in
// kHz. These numbers are part of stored data and never change.
qint32 mBandtox(QStringView band);        // 0 when unknown
QString XtoMband(qint32 band);            // "??" when unknown
QString mBandToQRG(QStringView band);     // default frequency, kHz text; "" when unknown
inline qint32 mBandtox(const QString& band) { return mBandtox(QStringView(band)); }
inline QString mBandToQRG(const QString& band) { return mBandToQRG(QStringView(band)); }
qint32 QRGtoxBand(double kHz);            // -1 outside every band
QString QRGtomBand(double kHz);           // "??" outside every band
qint32 QRGtoxMode(double kHz);            // -1 outside bands 1..12
QString QRGtoMode(double kHz);            // "CW", "RTTY", "LSB", "USB"; "" outside bands 1..12
qint32 ModeToxMode(const QString& mode);  // 1 CW, 3 SSB/FM/AM/LSB/USB, 2 everything else
QString xToMode(qint32 modeClass);        // "CW", "Digi", "Phone"; "????" otherwise
qint32 ContToX(const QString& continent); // 1..7; -1 otherwise
qint32 GetAdifNumber(const QString& key); // 0 when unknown or empty
QString ADIFtoDxcc(qint32 adif);          // "" when unknown
// A new Country with key, continent and zones of the entity (name, locator and IOTA empty);
// key "??" (the editor: "##") and ADIF 0 when unknown or not above 0.
Country ADIFtoCountry(qint32 adif);
// The entry ADIFtoCountry takes its values from, or nullptr; valid until the next load.
const Country* EntryOfAdif(qint32 adif);
// The editor's form of ADIFtoDxcc: "##" for an unknown number and for 0 or less.
QString AdifToDXCC(qint32 adif);

// --- A snapshot of the tables for other threads -----------------------------------------------------
// The country tables, the variant and the band plan as they stand, for work on other threads (a
// file read converting records there): a later load or a change of the band plan replaces the
// module's state, never what a snapshot reads, and the tables live as long as a snapshot of them.
// Taken on the thread that owns the tables (a load still running in the background is waited for,
// as at any use of the tables there); read through on any thread.
namespace detail {
struct Tables;
}
struct TablesSnapshot {
    std::shared_ptr<const detail::Tables> tables;
    Variant variant = Variant::Logbook;
    double qrg[13][5] = {};
    double qrgtwo[12][3] = {};
    double qrgfour[2][3] = {};
};
TablesSnapshot SnapshotTables();
// ADIFtoCountry, GetAdifNumber and QRGtoxBand on a snapshot.
Country ADIFtoCountry(qint32 adif, const TablesSnapshot& snapshot);
qint32 GetAdifNumber(const QString& key, const TablesSnapshot& snapshot);
qint32 QRGtoxBand(double kHz, const TablesSnapshot& snapshot);

// For a work off the window's thread that resolves calls: while one of these lives on a thread,
// the country lookups made there (ResolveCall, GetDXCC, ADIFtoCountry, SearchForDXCC and what they
// look up in turn) read `snapshot`'s tables and variant, not the module's. A key the tables lack
// is kept in missingKeys() instead of being reported, as a box belongs to the window's thread: the
// work hands them on, and the window reports them (SearchForDXCC). One at a time per thread.
class SnapshotScope {
public:
    explicit SnapshotScope(const TablesSnapshot& snapshot);
    ~SnapshotScope();
    SnapshotScope(const SnapshotScope&) = delete;
    SnapshotScope& operator=(const SnapshotScope&) = delete;
    // The keys found missing so far, each once, upper case.
    const QStringList& missingKeys() const { return missing_; }

private:
    TablesSnapshot snapshot_;
    QStringList missing_;
};

// --- Prefix derivation ----------------------------------------------------------------------------
// The WPX prefix of a call (K1ABC -> K1, K1ABC/4 -> K4, DL/K1ABC -> DL0). Pure; the call is used as
// passed in, letter case included.
QString GetPrefix(const QString& call);

} // namespace DXCC
