#pragma once

#include <QList>
#include <QRect>
#include <QSizeF>
#include <QString>

// The geometry of a sheet of labels: the size of one label and the sheet preview's rectangles.
// Lengths in points unless named otherwise.
namespace LabelSheet {

inline constexpr double kPointsPerMm = 2.834645669291339;
inline constexpr double kPointsPerInch = 72.0;
inline constexpr double kMmPerInch = 25.4;
// The preview draws one pixel per three points, on at most 230 × 320 pixels.
inline constexpr int kPreviewScale = 3;
inline constexpr int kPreviewWidth = 230, kPreviewHeight = 320;

// Points per unit: unit 0 millimetres, any other inches.
double UnitFactor(int unit);

// A sheet: the paper in whole points, the grid and the margins and gaps in the sheet's unit.
struct Sheet {
    int paperWidth = 595, paperHeight = 842;
    int unit = 0;
    int rows = 8, columns = 3;
    double left = 0, right = 0, upper = 0, lower = 0, horizontalGap = 0, verticalGap = 0;
};

// The size of one label: what is left of the paper after the margins and gaps, shared equally.
QSizeF LabelSize(const Sheet& sheet);
// Whether the paper fits the preview (a third of it within 230 × 320 pixels).
bool FitsPreview(const Sheet& sheet);
// The preview's label rectangles relative to the sheet's corner, column by column, each column
// from top to bottom; none when a label has no positive size, or a length of the sheet is none a
// page can hold.
QList<QRect> PreviewRects(const Sheet& sheet);
// The size text of a length of points in the unit: whole millimetres ("70") or inches with three
// decimals in the system's number format ("2.755").
QString SizeText(double points, int unit);

} // namespace LabelSheet
