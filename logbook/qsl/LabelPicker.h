#pragma once

#include <QList>
#include <QRect>

// The first-label picker of the label print windows: one toggle button per label of the sheet, in
// a field from (25, 35) of at most 175 × 268 pixels, row by row from the top left; button n stands
// for label n. A sheet without rows or columns, or with so many that a button has no size, gets
// the layout's default of 8 rows of 3.
namespace LabelPicker {

// The buttons' places (window content coordinates), button 1 first.
QList<QRect> ButtonRects(int rows, int columns);

} // namespace LabelPicker
