#include "logbook/search/SearchExport.h"

#include "common/records/Stringfunktionen.h"
#include "logbook/app/LogListModel.h"
#include "logbook/cluster/BandMapEntry.h"
#include "logbook/db/DBModul_ExportBatch.h"
#include "logbook/db/DBModul_QsoRow.h"
#include "logbook/formats/ADIF.h"
#include "logbook/formats/AdifFile.h"

#include <QDir>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace LogColumn = DBModul::LogColumn;

namespace SearchExport {

namespace {

// Digits with at most one point: a value a fixed-width field must not cut.
bool isNumber(const QString& text) {
    bool digit = false, point = false;
    for (QChar c : text) {
        if (c.isDigit() && c.unicode() < 0x80)
            digit = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// How the fixed-width form writes a column: a positive width right-aligned and a blank after it, a
// negative one left-aligned in that many characters, 0 unchanged and a blank after it. The note
// (column 17) is written unchanged with nothing after it.
constexpr std::array<int, kColumns> kFixedWidths = {4,   0,  0,  -14, 5,  7,   -6, 7,   7,   0,   0,
                                                    0,   -8, 2,  2,   -3, -8,  0,  -7,  -8,  -11, -11,
                                                    -20, -7, -8, -3,  -6, -11, -4, -11, -16, -7,  -20};

QString rowNumber(int row) {
    return QString::number(row + 1);
}

// A UTF-8 text file written as the ADIF writer writes (its buffer, its own thread for the disk, a
// work file that replaces the target only on commit()), so a write the disk refuses fails the file
// and the old one stays, and a stop (`stop`, when given) ends every wait for the disk at once.
class TextFileOut {
public:
    explicit TextFileOut(const QString& path, const std::atomic<bool>* stop = nullptr)
        : file_(path, stop) {}
    bool open() { return file_.open(); }
    void write(const QString& text) { file_.writeText(text); }
    bool commit() { return file_.commit(); }
    QString error() const { return file_.errorString(); }

private:
    AdifFileWriter file_;
};

// `head`, then the line of every exported row, into `path` by way of a work file.
bool writeRows(const QString& path, Rows& rows, const QString& head,
               const std::function<QString(int)>& lineOf, QString* error) {
    TextFileOut out(path, rows.StopFlag());
    if (!out.open()) {
        if (error) *error = out.error();
        return false;
    }
    out.write(head);
    ForEachExportedRow(rows, [&](int row) {
        out.write(lineOf(row));
        return true;
    });
    // A stopped export puts nothing in place (the writer removes its work file).
    if (rows.Stopping()) {
        if (error) *error = QStringLiteral("stopped");
        return false;
    }
    if (!out.commit()) {
        if (error) *error = out.error();
        return false;
    }
    return true;
}

Cells cellsOf(const Rows& rows, int row) {
    return [&rows, row](int c) { return rows.Cell(row, c); };
}

// The lines every export heading opens with: who wrote it and when, what was searched for between
// which dates, and the mode, band and continent chosen.
QString headingStart(const QString& today, const QString& searched, const QString& from, const QString& to,
                     const QString& mode, const QString& band, const QString& continent) {
    const QString nl = LineEnd();
    QString t = QStringLiteral("Written by Talvor from ") + today + nl;
    t += searched + QStringLiteral(" from ") + from + QStringLiteral(" until ") + to + nl;
    t += QStringLiteral("Mode: ") + mode + nl;
    t += QStringLiteral("Band: ") + band + nl;
    t += QStringLiteral("Continent: ") + continent + nl;
    return t;
}

// The count that closes a heading, and the empty line after it.
QString headingEnd(int count) {
    const QString nl = LineEnd();
    return QString::number(count) + QStringLiteral(" entries found") + nl + nl;
}

} // namespace

RowRanges SelectedRanges(const QItemSelectionModel* selection) {
    RowRanges ranges;
    if (!selection) return ranges;
    for (const QItemSelectionRange& r : selection->selection())
        ranges.emplace_back(r.top(), r.bottom());
    std::sort(ranges.begin(), ranges.end());
    // Ranges of single cells may overlap or touch: one range for each run of rows.
    RowRanges merged;
    for (const auto& r : ranges) {
        if (!merged.empty() && r.first <= merged.back().second + 1)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}

void ForEachExportedRow(Rows& rows, const std::function<bool(int)>& take) {
    const RowRanges selected = rows.SelectedRows();
    auto isSelected = [&selected](int row) {
        const auto after = std::upper_bound(selected.begin(), selected.end(), std::make_pair(row, INT_MAX));
        return after != selected.begin() && std::prev(after)->second >= row;
    };
    for (int row = 0; row < rows.RowCount(); ++row) {
        if (rows.Stopping()) return;
        if ((selected.empty() || isSelected(row)) && !rows.Gone(row))
            if (!take(row)) return;
    }
}

const std::array<int, kColumns>& ExportOrder() {
    static const std::array<int, kColumns> order = [] {
        std::array<int, kColumns> o{};
        int n = 0;
        for (int c = 0; c < kColumns; ++c)
            if (c != 17) o[std::size_t(n++)] = c;
        o[std::size_t(n)] = 17;
        return o;
    }();
    return order;
}

// --- Country list ---------------------------------------------------------------------------------

QString CountryListHeader(const CountryListHead& h) {
    const QString nl = LineEnd();
    QString t = headingStart(h.today, h.searchFor, h.from, h.to, h.mode, h.band, h.continent);
    t += QStringLiteral("TX Power: ") + h.power + nl;
    if (h.withQSL) t += QStringLiteral("QSL by: ") + h.qsl + nl;
    return t + headingEnd(h.count);
}

QString CountryLine(const QString& prefix, const QString& name) {
    return Stringfunktionen::FillRight(prefix, 8) + name + LineEnd();
}

// --- CSV and fixed width ----------------------------------------------------------------------------

QString CSVField(const QString& text, QChar separator) {
    for (QChar c : text) {
        if (c == separator || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            QString quoted = text;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    }
    return text;
}

QString CSVHeading(const Choice& chosen, const QStringList& headings) {
    QString line;
    for (int c : ExportOrder())
        if (chosen[std::size_t(c)]) line += CSVField(headings.value(c), QLatin1Char(';')) + QLatin1Char(';');
    return line + LineEnd();
}

QString CSVLine(int row, const Choice& chosen, const Cells& cell) {
    QString line;
    line.reserve(256);
    for (int c : ExportOrder()) {
        if (!chosen[std::size_t(c)]) continue;
        line += c == 0 ? rowNumber(row) : CSVField(cell(c), QLatin1Char(';'));
        line += QLatin1Char(';');
    }
    return line + LineEnd();
}

QString FixedHeader(const FixedHead& h) {
    return headingStart(h.today, h.searchKind, h.from, h.to, h.mode, h.band, h.continent) +
           headingEnd(h.count);
}

QString FixedLine(int row, const Choice& chosen, const Cells& cell) {
    QString line;
    line.reserve(320);
    const QLatin1Char blank(' ');
    for (int c : ExportOrder()) {
        if (!chosen[std::size_t(c)]) continue;
        const QString text = c == 0 ? rowNumber(row) : cell(c);
        const int w = kFixedWidths[std::size_t(c)];
        const qsizetype n = text.size();
        if (c == 17) {
            line += text;
        } else if (w == 0) {
            line += text;
            line += blank;
        } else if (w < 0) {
            // Left-aligned: blanks after it, or its first characters (Stringfunktionen::FillRight).
            if (n >= -w) {
                line += QStringView(text).left(-w);
            } else {
                line += text;
                line.resize(line.size() + (-w - n), blank);
            }
        } else {
            // Right-aligned: blanks before it, or its last characters (Stringfunktionen::FillLeft);
            // cutting a number to its last digits would write another number.
            if (n < w) line.resize(line.size() + (w - n), blank);
            line += (n > w && !isNumber(text)) ? QStringView(text).right(w) : QStringView(text);
            line += blank;
        }
    }
    return line + LineEnd();
}

QString ClipboardText(Rows& rows, const Choice& chosen, bool csv, const QStringList& headings) {
    QString text = csv ? CSVHeading(chosen, headings) : QString();
    ForEachExportedRow(rows, [&](int row) {
        text += csv ? CSVLine(row, chosen, cellsOf(rows, row)) : FixedLine(row, chosen, cellsOf(rows, row));
        return true;
    });
    return text;
}

bool WriteCSV(const QString& path, Rows& rows, const Choice& chosen, const QStringList& headings,
              QString* error) {
    return writeRows(
        path, rows, CSVHeading(chosen, headings),
        [&](int row) { return CSVLine(row, chosen, cellsOf(rows, row)); }, error);
}

bool WriteFixedWidth(const QString& path, Rows& rows, const Choice& chosen, const FixedHead& head,
                     QString* error) {
    return writeRows(
        path, rows, FixedHeader(head), [&](int row) { return FixedLine(row, chosen, cellsOf(rows, row)); },
        error);
}

bool WriteText(const QString& path, const QString& text, QString* error) {
    TextFileOut out(path);
    if (out.open()) {
        out.write(text);
        if (out.commit()) return true;
    }
    if (error) *error = out.error();
    return false;
}

// --- SOTA -------------------------------------------------------------------------------------------

QString SOTAFrequency(const QString& qrg) {
    // To the tenth, no leading zero below 1 MHz; written with a point whatever the locale.
    const double tenths = std::round(BandMapEntry::LeadingNumber(qrg) / 100.0);
    QString t = QString::number(tenths / 10.0, 'f', 1);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t + QStringLiteral("MHz");
}

QString SOTALine(const QString& myCall, const Cells& cell) {
    const QString dt = cell(LogColumn::datetime);
    const QChar comma = QLatin1Char(',');
    QString line = CSVField(myCall, comma);
    line += comma + dt.mid(8, 2) + QLatin1Char('/') + dt.mid(5, 2) + QLatin1Char('/') + dt.mid(2, 2);
    line += comma + dt.mid(11, 2) + dt.mid(14, 2);
    line += comma + CSVField(cell(LogColumn::note), comma);
    line += comma + SOTAFrequency(cell(LogColumn::qrg));
    line += comma + CSVField(cell(LogColumn::mode), comma);
    line += comma + CSVField(cell(LogColumn::callsign), comma);
    return line + QStringLiteral("\r\n");
}

bool WriteSOTA(const QString& path, Rows& rows, const QString& myCall, QString* error) {
    return writeRows(
        path, rows, QString(), [&](int row) { return SOTALine(myCall, cellsOf(rows, row)); }, error);
}

// --- The working QSO and ADIF -----------------------------------------------------------------------

void FillQSO(QSO& q, const Cells& cell) {
    LogListModel::FillQSO(q, cell);
}

bool WriteADIF(const QString& path, Rows& rows, QSO& q, QString* error) {
    return WriteADIF(path, rows, q, ADIF::WriterState::snapshot(), error);
}

bool WriteADIF(const QString& path, Rows& rows, QSO& q, const ADIF::WriterState& state, QString* error) {
    // Exactly one empty line follows "<eoh>", whether or not the header text brings it along.
    QString head = ADIF::MakeADIFHead(state);
    if (!head.endsWith(QLatin1String("\r\n\r\n"))) head += QStringLiteral("\r\n");
    return writeRows(
        path, rows, head,
        [&](int row) {
            FillQSO(q, cellsOf(rows, row));
            // The record ends with its own line end; one empty line follows every record.
            return ADIF::MakeADIFQSO(q, state) + QStringLiteral("\r\n");
        },
        error);
}

TakenRows TakeRows(Rows& rows) {
    TakenRows taken;
    ForEachExportedRow(rows, [&](int row) {
        QStringList cells;
        cells.reserve(kColumns);
        for (int c = 0; c < kColumns; ++c)
            cells << rows.Cell(row, c);
        taken.push_back(std::move(cells));
        return true;
    });
    return taken;
}

std::optional<qint64> WriteLogFile(const QString& file, const TakenRows& taken, QSO& q) {
    std::size_t next = 0;
    return DBModul::SaveQSOsToLog(file, q, [&](QString& sourceId) {
        if (next >= taken.size()) return false;
        const QStringList& cells = taken[next++];
        FillQSO(q, [&cells](int c) { return cells.value(c); });
        sourceId = cells.value(0);
        return true;
    });
}

std::optional<qint64> WriteLogFile(const QString& file, Rows& rows, QSO& q) {
    return WriteLogFile(file, TakeRows(rows), q);
}

QString ProposedName(const QString& call, const QString& suffix) {
    // A portable call ("DL/PA3XYZ/P") would otherwise name folders, and control characters have no
    // place in a name offered to the operator.
    QString name;
    for (QChar c : call) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            name += QLatin1Char('_');
        else
            name += c;
    }
    return name + suffix;
}

QString ProposedPath(const QString& name) {
    return QDir::homePath() + QLatin1Char('/') + name;
}

} // namespace SearchExport
