#pragma once

#include "common/records/QSO.h"
#include "logbook/formats/ADIF.h"
#include "logbook/imports/ExportRows.h"

#include <QItemSelectionModel>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The exports of a list of QSO rows (the search window's result list, the main window's log list),
// without any window: the texts of the country list, CSV, fixed-width and SOTA forms, the working
// QSO filled from a row, the names proposed for the files, and the ADIF file. A row is the 33
// columns of table `logbook` in table order, as texts, column 0 the QSO's id.
namespace SearchExport {

// The rows every form reads, as an export's thread hands them over.
using Imports::RowRanges;
using Imports::Rows;

constexpr int kColumns = 33;
using Choice = std::array<bool, kColumns>;
// The text of one cell of the row at hand, by column.
using Cells = std::function<QString(int column)>;

// The rows selected in a view's selection model (nothing without one).
RowRanges SelectedRanges(const QItemSelectionModel* selection);

// Runs `take` for every exported row: the selected ones, or every row when none is selected, in
// the list's order, but for the rows gone from the log. `take` returns false to stop; so does the
// rows' Stopping().
void ForEachExportedRow(Rows& rows, const std::function<bool(int row)>& take);

// The line end of the text files and the clipboard.
inline QString LineEnd() {
    return QStringLiteral("\n");
}

// The columns in the order the text forms write them: 0 to 16, 18 to 32, then 17 ("Note").
const std::array<int, kColumns>& ExportOrder();

// --- Country list ---------------------------------------------------------------------------------

struct CountryListHead {
    QString today; // today's date in the operator's date format
    QString searchFor, from, to, mode, band, continent, power;
    bool withQSL = false; // any kind but "Worked DXCCs"
    QString qsl;
    int count = 0;
};
// The header lines, the empty line after the count included.
QString CountryListHeader(const CountryListHead& head);
// One entity line: the prefix in exactly 8 characters, then the name, then the line end.
QString CountryLine(const QString& prefix, const QString& name);

// --- CSV and fixed width ----------------------------------------------------------------------------

// A CSV field: the text unchanged, or in double quotes (inner quotes doubled) when it holds
// `separator`, a double quote, CR or LF, so a reader finds every cell where it stood.
QString CSVField(const QString& text, QChar separator);
// The heading line: each chosen column's heading (of `headings`, in column order) and ";", then
// the line end.
QString CSVHeading(const Choice& chosen, const QStringList& headings);
// The line of the row at list position `row` (from 0): column 0 is row + 1.
QString CSVLine(int row, const Choice& chosen, const Cells& cell);

struct FixedHead {
    QString today;
    QString searchKind, from, to, mode, band, continent;
    int count = 0;
};
// The seven header lines of the fixed-width file.
QString FixedHeader(const FixedHead& head);
// The fixed-width line of the row at list position `row`. A number longer than its right-aligned
// field is written whole; a text is cut to the field.
QString FixedLine(int row, const Choice& chosen, const Cells& cell);

// The clipboard text: the CSV heading line and rows, or the fixed-width rows without a header.
QString ClipboardText(Rows& rows, const Choice& chosen, bool csv, const QStringList& headings);
// The text files, each through a work file that replaces `path` only when complete
// (SaveFile::Writer), so a failure or a stop leaves an earlier file of that name as it was.
// False with the reason in `error`.
bool WriteCSV(const QString& path, Rows& rows, const Choice& chosen, const QStringList& headings,
              QString* error);
bool WriteFixedWidth(const QString& path, Rows& rows, const Choice& chosen, const FixedHead& head,
                     QString* error);
// A text that is complete already (the country list).
bool WriteText(const QString& path, const QString& text, QString* error);

// --- SOTA -------------------------------------------------------------------------------------------

// A kHz text as MHz to the tenth with a point and "MHz": 14062 gives "14.1MHz", 475 ".5MHz".
QString SOTAFrequency(const QString& qrg);
// own call, DD/MM/YY, hhmm, note, frequency, mode, call; CR LF at the end.
QString SOTALine(const QString& myCall, const Cells& cell);
// One line per exported row; `myCall` is read for every line.
bool WriteSOTA(const QString& path, Rows& rows, const QString& myCall, QString* error);

// --- The working QSO and ADIF -----------------------------------------------------------------------

// Overwrites the fields a row sets (its country attached, `q.dxcc`, must exist): the date and
// time from column 22 alone, zones and entity number read as numbers, every other cell unchanged.
void FillQSO(QSO& q, const Cells& cell);

// Writes the ADIF header and one record per exported row (CR LF line ends, one empty line after
// the header and after every record) through a work file that replaces `path` only when
// complete. `q` is the working QSO that every row fills. False with the reason in `error`. By the
// program's state as it stands (on the window's thread), or by `state` (ADIF::WriterState::
// snapshot(), taken on the window's thread when the export starts; on the export's thread).
bool WriteADIF(const QString& path, Rows& rows, QSO& q, QString* error);
bool WriteADIF(const QString& path, Rows& rows, QSO& q, const ADIF::WriterState& state, QString* error);

// The cells of every exported row, as the export log file takes them (on any thread).
using TakenRows = std::vector<QStringList>;
TakenRows TakeRows(Rows& rows);
// The taken rows into the export log file `file` (made by DBModul::CreateNewDB), in one transaction,
// each with the Club Log state of the QSO its column 0 names; on the window's thread, as the open
// log's queue is read. The number written, or nothing when the file could not be written (the user
// has been told why).
std::optional<qint64> WriteLogFile(const QString& file, const TakenRows& taken, QSO& q);
// Both steps at once.
std::optional<qint64> WriteLogFile(const QString& file, Rows& rows, QSO& q);

// A file name from the own call: "/", "\" and control characters become "_", then `suffix`.
QString ProposedName(const QString& call, const QString& suffix);
// That name in the home folder.
QString ProposedPath(const QString& name);

} // namespace SearchExport
