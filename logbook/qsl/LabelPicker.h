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

// The buttons' style sheet: the chosen label stands out from the others at a glance, in every
// widget style.
inline constexpr char kButtonStyle[] = "QToolButton { background: #FFFFFF; border: 1px solid #8C8C8C; border-radius: 3px; }"
                                       "QToolButton:checked { background: #4A7FC1; border: 2px solid #23446E; }";

} // namespace LabelPicker
