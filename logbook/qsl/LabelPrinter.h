#pragma once

#include "logbook/qsl/LabelLayout.h"
#include "logbook/qsl/QslLabels.h"

#include <QPoint>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>

class QFont;
class QPainter;
class QPrinter;

// Printing labels onto sheets: the sheet geometry and label styles as the printing reads the
// current layout, the page setup kept as our own text, the walk over the sheets and one QSL label
// drawn on a painter. One unit is one point from the paper's corner (the printer runs at 72 dpi on
// the full page), as the layout's gaps are measured.
namespace LabelPrinter {

// Where the labels lie on a page, in whole points.
struct Geometry {
    int units = 0;
    int labelWidth = 198, labelHeight = 102;
    int rows = 8, columns = 3;
    int distHori = 198, distVert = 102; // pitch: gap + label size
    int top = 14, left = 0;
    int rand = 10; // the label's inner margin

    bool operator==(const Geometry&) const = default;
};

// One text element of a QSL label.
struct Element {
    QString font;
    int size = 0; // points
    bool bold = false, italic = false, underline = false;
    int align = 0; // 0 left, 1 centre, 2 right
    int top = 0;   // baseline below the label's top edge
    bool print = true;
    QString text;

    bool operator==(const Element&) const = default;
};

struct QslStyle {
    Element toRadio, isGlad, header, tnx, rig;
    int qso1Top = 40, qso2Top = 80, qsoLines = 4;
    bool printManager = true;

    bool operator==(const QslStyle&) const = default;
};

// The font an element prints in, with its own bold and underline or those the caller chose (a
// manager line too wide drops bold; the QSO rows take the header's font without its underline).
QFont ElementFont(const Element& e, bool bold, bool underline = false);

// The geometry of a layout; a label size the file lacks is 198 × 102 points.
Geometry ReadGeometry(const LabelLayout::Layout& layout);
QslStyle ReadStyle(const LabelLayout::Layout& layout);

// The page setup as our own text (printer, paper, orientation, margins, output file), and back;
// an unreadable text leaves the printer's defaults.
QString PageSetupText(const QPrinter& printer);
void ApplyPageSetupText(QPrinter& printer, const QString& text);
// Makes one unit one point from the paper's corner.
void PreparePrinter(QPrinter& printer);

// Walks the sheets from label `startLabel` (1 row by row from the top left): `draw(i, corner)` for
// each of `count` labels, `newPage()` when a page is full and labels remain. A geometry without
// rows or columns walks nothing.
void WalkSheets(const Geometry& g, int startLabel, int count, const std::function<void(int, QPoint)>& draw,
                const std::function<void()>& newPage);

// One line of a label is laid out for the font alone, on no paint device, and drawn from that
// layout on every device: the toolkit lays a font out with other letter widths on a printer than
// on a picture (a monospaced face's letter spacing, from formFont, is scaled or dropped there),
// so the designer's sample label and the printed one would shorten and place a line differently.
// Widths are in label units, a point of the print and a pixel of the preview.
double LineWidth(const QFont& font, const QString& text);
// The text whole when it is no wider than `limit`, else shortened to fit, ending in "…".
QString FittedLine(const QFont& font, const QString& text, double limit);
// Draws the line with its left end and baseline at `origin`, each letter where LineWidth counts it.
void DrawLine(QPainter& p, const QFont& font, QPointF origin, const QString& text);

// Places one text in a label at `corner`, in `font`: aligned, never left of the margin, shortened
// with an ellipsis to the label's text width, its baseline `top` below the label's top edge, and at
// least the font's ascent + 1 below it.
void PlaceText(QPainter& p, const QFont& font, QPoint corner, const Geometry& g, const QString& text, int align,
               int top);

// Draws one QSL label with its rows, fillers, thanks and rig line (`rig`: index 0 the general
// text, 1 to 12 per band, 13 the satellite one).
void DrawQslLabel(QPainter& p, QPoint corner, const Geometry& g, const QslStyle& s, const QslLabels::Label& label,
                  const std::array<QString, 14>& rig);

// The rig text of a label: per band for a one-QSO label, the satellite text for a satellite
// label, else the general one.
QString RigText(const QslLabels::Label& label, const std::array<QString, 14>& rig);

} // namespace LabelPrinter
