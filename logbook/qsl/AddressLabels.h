#pragma once

#include "logbook/qsl/LabelPrinter.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

// Address labels on the label sheets: the lines of one address as the look-up service gave it,
// their size and place on a label, and a whole list printed from a start label. The sheets, the
// walk over them and the page setup are the QSL labels' (LabelPrinter).
namespace AddressLabels {

// The cells of one address row: call, first name, name, address lines 1 to 3, state, postal code,
// town, country, and "X" when the second look-up service filled it.
enum Column { Call, FirstName, Name, Addr1, Addr2, Addr3, State, Zip, City, Country, HamQTH, ColumnCount };

// The lines of one label. The second service's records carry up to three address lines and a
// town; the first service's only one address line, the second one holding the town.
QStringList Lines(const QStringList& cells);

// The font size a label starts at: a quarter of its inner height.
int StartSize(const LabelPrinter::Geometry& g);
// The size once the widest line (`widest` points at the start size) fits the inner width; at
// least 1 point.
int FittedSize(const LabelPrinter::Geometry& g, int widest);
// The block's offset from the label's corner: centred across when it fits, else at the margin;
// centred down as four lines of `textHeight` points, below the margin.
QPoint Offset(const LabelPrinter::Geometry& g, int widest, int textHeight);

// Draws one address label at `corner` in "Arial" (through the forms' font fallbacks), nothing of
// it outside the label's inner box. A label not larger than twice its margin stays empty.
void DrawLabel(QPainter& p, QPoint corner, const LabelPrinter::Geometry& g, const QStringList& cells);

// Prints `rows` from `startLabel` on an open printer; false when no painter could be opened on it.
bool Print(QPrinter& printer, const LabelPrinter::Geometry& g, int startLabel, const QList<QStringList>& rows);

} // namespace AddressLabels
