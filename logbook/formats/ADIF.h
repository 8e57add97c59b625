#pragma once

#include "common/records/QSO.h"
#include "logbook/formats/AdifSettings.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <memory>

namespace DXCC {
struct TablesSnapshot;
}

// ADIF: how QSOs leave and enter the log. The writers build text only (the header, the full record,
// the short LoTW and eQSL upload records); opening and writing files is the callers' work, or
// AdifFileWriter's. Every line end the writers produce is CR LF, so their output goes into a file
// unchanged; a line break inside a value stays as it is and counts in the field's length.
//
// The header and the full record count a field's length in the bytes of its value in UTF-8, as
// the file holds it; the upload records, which go out in Latin-1, count characters. Files are
// written in UTF-8; in a file read, each value that is not valid UTF-8 is read as Latin-1
// (AdifFileReader). Readers take a length as bytes or as characters by one rule
// (detail::RecordScanner), which every record the writers produce reads back by exactly.
namespace ADIF {

// The mode table: one entry per line of "Modes&Submodes.txt" in the data folder, each the whole
// line unchanged ("SSB,USB,LSB": mode, then its submodes). Filled by InitModesArray; never cleared
// by the module (tests may assign it). Read and written on the window's thread only: a write on
// another thread reads the table of its WriterState.
extern QStringList subModes;

// Power-class thresholds in watts: 0 the wattage written for "High Power"; 1, 2 and 3 the inclusive
// upper bounds of "Mid Power", "QRP" and "QRPP". Set by the main window and the settings window.
extern std::array<qint32, 4> power;

// Appends the lines of the mode table file to subModes; a missing file changes nothing. On the
// window's thread.
void InitModesArray();

namespace detail {
struct ModeTable;
}

// What the writers read of the program's state: the header's settings, the power classes, the
// mode table with its index, and the country tables. A write on another thread writes by a
// snapshot taken on the window's thread when it starts, so that what the window changes meanwhile
// (another log opened, Preferences saved, the mode table filled) reaches no file half written.
struct WriterState {
    AdifSettings settings;
    std::array<qint32, 4> power{};
    std::shared_ptr<const detail::ModeTable> modes;
    // The country tables as they stood (DXCC::SnapshotTables).
    std::shared_ptr<const DXCC::TablesSnapshot> tables;
    // Everything as it stands now, the mode table filled first as a record's writing fills it, so
    // that a write on any thread reads one state whatever the window replaces meanwhile. On the
    // window's thread.
    static WriterState snapshot();
};

// The empty text when `text` is exactly one NUL character, otherwise `text` unchanged.
QString RemoveNull(const QString& text);

// How the full record writes a QSO's mode. `Match::Mode`: the text is the mode of a table line and
// `mode` is the QSO's own text; `Match::Submode`: `mode` and `submode` as the table spells them;
// `Match::None`: no line holds the text and `mode` is the QSO's own text.
struct ModeSplit {
    enum class Match { None, Mode, Submode };
    QString mode;
    QString submode;
    Match match = Match::None;
};
ModeSplit LookupMode(const QString& mode);

// The class of a whole wattage by the thresholds: "QRPP", "QRP", "Mid Power" or "High Power".
QString PowerClass(qint64 watts);
// The wattage of a power-class text as decimal text; any other text comes back unchanged.
QString ClassWattage(const QString& power);

// The header of an exported file, ending with "<eoh>", a line end and an empty line.
// By the settings as they stand (the window's thread), or as `state` holds them (any thread).
QString MakeADIFHead();
QString MakeADIFHead(const WriterState& state);

// One field of a full record, "<tag:length>value " with the length in the value's UTF-8 bytes,
// as every record of an exported file counts it.
QString MakeADIFField(QLatin1StringView tag, QStringView value);

// The full record of one QSO, ending with "<eor>" and a line end. Cleans the QSO first (NUL-only
// fields emptied, a decimal comma in QRG made a point); the cleaning stays in the caller's QSO.
// A QSO without a Country gives the empty text. By the mode table, the power classes and the
// country tables as they stand (the window's thread), or as `state` holds them (any thread).
QString MakeADIFQSO(QSO& qso);
QString MakeADIFQSO(QSO& qso, const WriterState& state);

// The one-line LoTW and eQSL upload records ("  <eor>" at the end, no line break).
QString MakeLotWADIFQSO(const QSO& qso);
QString MakeeQSLADIFQSO(const QSO& qso);

// Reads one record into a new QSO. Fields are taken in one pass, each value by its declared length
// (in bytes or in characters, by the scanner's rule), so text inside a value is never read as a
// field; a file header before the record and the record's "<eor>" may be present. Where neither
// count ends cleanly the record fails ("A field's length runs over the next tag"). A frequency
// must lie in a band of the log's band plan (DXCC::qrg and the other band-edge tables). On
// failure `id` is -1 and `note` holds the reason ("Date not found", ...), with the fields read so
// far kept.
QSO GetADIFQSO(QStringView record);

// Which zones a record gave itself (a cqz or ituz field with a zone in range). Where it named an
// entity and left a zone out, the QSO holds the entity's default zone there.
struct RecordZones {
    bool cq = false;
    bool itu = false;
};

// --- Bands at the ADIF boundary -------------------------------------------------------------

// The ADIF band name of a log band name ("2.2km" -> "2190m", "1.2cm" -> "1.25cm", others as they
// are, in lower case).
QString AdifBandName(const QString& logBand);
// The log band name of an ADIF band name ("2190m" -> "2.2km", "1.25cm" -> "1.2cm", others in
// lower case).
QString LogBandName(QStringView adifBand);

// --- Record scanning --------------------------------------------------------------------------

// Where the next record of a text ends: the position just after its "<eor>" tag, scanning tags and
// skipping values by their declared lengths. -1 when the text holds no further "<eor>".
qsizetype FindRecordEnd(QStringView text, qsizetype from = 0);

// The records of a whole file's text, each from the end of the previous record (or of the header)
// to the end of its "<eor>", without leading white space. Text after the last "<eor>" that holds
// any field is returned as a last record.
QList<QStringView> SplitRecords(QStringView text);

} // namespace ADIF
