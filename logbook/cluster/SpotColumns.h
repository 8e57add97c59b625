#pragma once

// The column-width text of the spot lists and the saved-spots list: one comma-separated entry per
// column; "n*" takes the share n of the width the fixed columns leave ("*" is "1*"), a plain number
// is a width in pixels, 0 hides a column that still carries data.

#include <QList>
#include <QString>

class QHeaderView;

namespace SpotColumns {

// The pixel width of each of `columns` columns within `total` pixels (0: hidden). A missing or
// unreadable entry counts as 0; the shares split what is left after the fixed widths, never below 0.
QList<int> Widths(const QString& text, int columns, int total);
// Sets the header's sections to those widths (a hidden section for 0).
void Apply(QHeaderView* header, const QString& text, int total);

} // namespace SpotColumns
