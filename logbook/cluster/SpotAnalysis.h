#pragma once

// How a cluster terminal judges one received line: a DX spot ("dx de ") or a line of a show-DX
// reply. Every stage is a plain function over the line's working record `SpotAnalysis` and the
// terminal's options, so the terminal, the tests and the benchmark run the same code without
// windows. The pass itself only reads the log; what it wants done (text pieces for three windows,
// sounds, speech, a spot-database row, an alert mail) is left in the record for the terminal to
// carry out, in the order the stages asked for it.

#include "common/records/Country.h"
#include "logbook/cluster/SkimmerFilter.h"
#include "logbook/cluster/SpotRows.h"

#include <QColor>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The calls of the LoTW user list as a set: membership ignores letter case.
class LoTWUsers {
public:
    LoTWUsers() = default;
    explicit LoTWUsers(const QStringList& calls);
    bool contains(const QString& call) const;
    // The set of `list`, built again only when the list was loaded anew.
    static const LoTWUsers& of(const QStringList& list);

private:
    QSet<QString> calls_;
};

// The terminal's options as the stages read them (the window reads them from the settings file when
// it opens). Filters default to "everything passes".
struct SpotOptions {
    bool ShowDX = true;
    std::array<bool, 13> ShowBand = filled<13>();
    std::array<bool, 4> ShowMode = filled<4>();
    std::array<bool, 8> ShowCont = filled<8>();
    std::array<bool, 8> ShowDXCont = filled<8>();
    bool LoTWonly = false;
    // The packet-radio terminal's analysis: the spot text ends at its last "Z" (no grid field), a
    // spotter ending in "-" is no skimmer, the new-country alert is raised by 20 (at most 255), a
    // new band of a worked mode speaks only for its own switch, and an unknown mode is marked only
    // off the VHF range.
    bool packet = false;
    QStringList AnnCalls;
    bool MarkForDxMarathon = false;
    bool NeverWkd = false, NeverCfd = false, BandNotWkd = false, BandNotCfd = false, ModeNotWkd = false,
         ModeNotCfd = false, BandModeNotWkd = false, BandModeNotCfd = false, IotaNotWkd = false,
         IotaNotCfd = false, FromList = false, AnnounceDxMarathon = false, AnnounceDxMarathonPerBand = false,
         NewOnesOnly = false;
    int volume = 127;
    QColor red{255, 10, 10}, yellow{220, 130, 0}, blue{0, 0, 255}, green{0, 160, 100}, magenta{255, 0, 255},
        lightred{255, 110, 110}, darkgreen{20, 115, 40};

    template <std::size_t N> static std::array<bool, N> filled() {
        std::array<bool, N> a{};
        a.fill(true);
        return a;
    }
};

// What the pass reads outside the terminal: the main window's clock offset, sound mode and locator,
// the application's long-line flag (read and set) and LoTW list, and the DX list window's hidden
// record of every spot (the skimmer filter's memory; none: no skimmer filter).
struct SpotEnvironment {
    QDateTime localNow;
    int UTCOffset = 0;
    int SoundMode = 2;
    QString MyLocator;
    bool* DXGrid = nullptr;
    const LoTWUsers* lotw = nullptr;
    SkimmerFilter::Rows* hiddenList = nullptr;
};

// One sound request: set an alert sound's volume, or play it (`value` times).
struct SoundEvent {
    enum Kind { SetVolume, Play } kind = Play;
    QString name; // "Alert", "Blow", "Glass", "Purr", "Temple"
    int value = 1;
    friend bool operator==(const SoundEvent&, const SoundEvent&) = default;
};

// One spoken announcement: the name spelt, then ", " and the text.
struct Spoken {
    QString call, text;
    friend bool operator==(const Spoken&, const Spoken&) = default;
};

// One piece of coloured text for a window (black: the window's cluster text colour).
struct Piece {
    QString text;
    QColor colour;
};

// Why a pass ended before its last stage.
enum class SpotExit {
    None,      // ran to its end
    Gate,      // no spot line, or the terminal does not show spots
    Malformed, // no spotter or no call: nothing to list
    SpotterContinent,
    Band,
    Mode,
    SkimmerRepeat,
    LoTWOnly,
    DXContinent,
    NewOnesOnly,
};

struct SpotAnalysis {
    // ---- setup -------------------------------------------------------------------------------------
    QDateTime utcNow, spotDate;
    QString distanceUnit;
    int spotSoundMode = 0;
    QColor defaultColor{0, 0, 0};
    // ---- parsing -----------------------------------------------------------------------------------
    QString lineText, rawLine, extraField, spotText, spotTime, spotterField, spotter;
    bool isSkimmer = false;
    QString qrgText;
    double qrg = 0;
    int band = 0;
    QString bandName;
    int modeClass = 0;
    QString modeName;
    QString dxCall, comment, lineRest;
    // ---- filters, country, bearing -------------------------------------------------------------------
    Country spotterCountry, dxCountry;
    bool isLoTWUser = false, watchedCall = false;
    bool marathonNewCountry = false, marathonNewCountryOnBand = false, marathonNewZone = false,
         marathonNewZoneOnBand = false;
    QColor marathonCountryColor, marathonCountryBandColor, marathonZoneColor, marathonZoneBandColor;
    QString headingText, distanceText;
    // ---- status --------------------------------------------------------------------------------------
    bool callWorkedOnBandMode = false;
    QString statusString;
    bool countryNeverWorked = true, countryUnconfirmed = true, bandNeverWorked = false,
         bandUnconfirmed = false, modeNeverWorked = false, modeUnconfirmed = false,
         bandModeNeverWorked = false, bandModeUnconfirmed = false;
    QString iotaRef;
    QColor iotaColor;
    bool iotaNeverWorked = true, iotaUnconfirmed = true;
    QString iotaSpokenText;
    // ---- alerts and output ---------------------------------------------------------------------------
    bool alertRaised = false;
    QString alertText;
    QString markedCall;
    QColor qrgColor, modeColor, callColor, callStatusColor, spotColor;
    // ---- the spot database's row (its other columns come from the line) -----------------------------
    struct Record {
        QString manager, iota;
    } spotRecord;
    bool spotRecordWanted = false;
    // ---- what the pass asks the terminal to do, in order ------------------------------------------------
    SpotExit exit = SpotExit::None;
    bool collect = false; // show-DX: the collecting path (lists, band map) follows
    std::vector<SoundEvent> sounds;
    std::vector<Spoken> speech;
    std::vector<Piece> dxWindow, mainWindow, terminal;

    // The pass reached the output stages (lists, per-call window, band map, database, mail).
    bool shown() const { return exit == SpotExit::None; }
};

namespace SpotPipeline {

// The whole spot analysis of one received line (its CR included), up to the list stages.
SpotAnalysis AnalyseDX(const QString& line, const SpotOptions& options, const SpotEnvironment& env);

// The show-DX analysis of one reply line: the terminal's coloured line, and with `collecting` (the
// terminal shows spots and collects its start-up command's answer) the filters, date, time and
// bearing of the collecting path (`collect` tells whether the spot goes on to the lists).
SpotAnalysis AnalyseShowDX(const QString& line, const SpotOptions& options, const SpotEnvironment& env,
                           bool collecting);

// The log stays connected from line to line of one read of the node; this closes it after the last.
void EndOfLines();

// The spot's row of the DX list window's lists (the all-bands list's tags; the band lists take the
// band colours of columns 10 and 11 with BandRow).
SpotRow ListRow(const SpotAnalysis& a, bool showDX);
SpotRow BandRow(const SpotAnalysis& a, const SpotRow& allBands);

// The band-map colour of the spot.
QColor BandMapColour(const SpotAnalysis& a, const SpotOptions& options);

} // namespace SpotPipeline

// The single stages, for the tests.
namespace SpotStages {

// Spot-line parsing with the filters it interleaves; false when the pass ends (`a.exit` says why).
bool ParseAndFilter(SpotAnalysis& a, const QString& line, const SpotOptions& o, const SpotEnvironment& env);
// "RTTY", then "PSK", from position 11 of the text on, make the spot digital with that mode name.
void DigitalWords(SpotAnalysis& a, const QString& text);
// Whether an `AnnCalls` entry matches the call ("*" anywhere means "contains"; "*" alone nothing).
bool Watched(const QStringList& entries, const QString& call);
// The log's status: the call count on band and mode class, the country status string and flags.
void Status(SpotAnalysis& a, bool changeSound);
// The flags a status string gives for band and mode class (no log needed).
void FlagsFromStatus(SpotAnalysis& a);
// The band-and-mode cell of the status string ('\0' when there is none).
QChar BandModeCell(const SpotAnalysis& a);
// The IOTA reference of a text: "" when it holds none. `from` is where the search starts,
// `usaTest` the DX spot's test that "USA-" is no South American reference.
QString IotaInText(const QString& text, int from, bool usaTest);
// The QSL manager a spot line names; "" when none.
QString ManagerInLine(const QString& lineText);
// The leading whole number of a text (digits only, clamped); 0 when it begins with none.
int LeadingInt(const QString& text);

} // namespace SpotStages
