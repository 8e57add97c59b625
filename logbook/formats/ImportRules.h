#pragma once

// What every log import does to a QSO before it is stored: the country and zones at the QSO's
// date, the LoTW letter, the paper-QSL request rule, the note and power defaults, and the key by
// which a QSO is found again in the log. No log is touched here: the country status strings come
// from a function the caller gives (the cache as it stood before the run).

#include "common/records/QSO.h"
#include "logbook/formats/ADIF.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace ImportRules {

// The entries of the paper-QSL pop-up, in order ("When DXCC not Paper cfm" is chosen at first).
enum class PaperRule { Never = 0, Always = 1, NotPaperConfirmed = 2, NotConfirmed = 3 };
const QStringList& PaperRuleEntries();

// The imports differ in which country keys skip the status look-up and in what a band above 70 cm
// gets.
enum class Source { Adif, Cabrillo, Pindral };

// The cached status string of a country key ("" when none).
using StatusLookup = std::function<QString(const QString& key)>;

struct PaperDecision {
    QString qsl;  // the letter: "-", "W", or "" (Cabrillo, bands above 70 cm)
    QString note; // "DL not paper confirmed on 20m in CW", or empty
};
// The paper-QSL letter of a QSO whose record gave none.
PaperDecision PaperQSL(PaperRule rule, Source source, const QString& key, const QString& band,
                       const QString& mode, const StatusLookup& status);

// The numeric value of a text: its leading decimal number (with a point), 0 when there is none.
double NumericValue(const QString& text);

// The power classes of the power box, in order.
const QStringList& PowerEntries();
// A power class (letter case ignored) or a text whose numeric value is not 0.
bool CheckPower(const QString& text);

// The defaults of an import's options.
struct Defaults {
    PaperRule rule = PaperRule::NotPaperConfirmed;
    QString power = QStringLiteral("High Power"); // the power box's text, used as it is
    QString note;                                 // the note field's text
};
// A note left empty (after trimming) takes the trimmed default when that is not empty; a power
// left empty takes the power text unchanged.
void FillNoteAndPower(QSO& qso, const Defaults& defaults);

// Completes the country of an ADIF record's QSO: country, continent and ADIF number from the call
// at the QSO's date when the record gave no country; missing zones from the same resolution, and
// so are the zones that a record naming the entity the call resolves to did not give itself
// (`given`): the call's area or full call has zones of its own where the entity's are its
// defaults. The QSO's date must be valid.
void CompleteAdifCountry(QSO& qso, ADIF::RecordZones given);

// Completes an ADIF record's QSO: its country as CompleteAdifCountry does; "W" for an empty LoTW
// letter; the paper-QSL rule for an empty letter; the note and power defaults. Returns the country
// note of the rule (empty when none). The QSO's date must be valid.
QString CompleteAdifQSO(QSO& qso, const Defaults& defaults, const StatusLookup& status,
                        ADIF::RecordZones given);

// The key of a QSO in the log for the duplicate test of the ADIF import: call, band, mode and the
// date-time to the minute, compared exactly.
QString MinuteKey(const QString& call, const QString& band, const QString& mode, const QString& dateTime);
// The same with the whole date-time (the sibling-log import, whose QSOs have seconds 00).
QString ExactKey(const QString& call, const QString& band, const QString& mode, const QString& dateTime);

// The date of an SQL date-time text; invalid when the text does not begin with one.
QDate SqlDate(const QString& dateTime);
// The SQL date-time text of a UTC date and time ("2011-03-05 14:25:00").
QString SqlDateTime(const QDate& date, int hour, int minute, int second = 0);

} // namespace ImportRules
