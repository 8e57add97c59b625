/*
 * Cuts a fixed pixel field into equal label buttons, row by row.
 */
#include "logbook/qsl/LabelPicker.h"

namespace LabelPicker {

QList<QRect> ButtonRects(int rows, int columns) {
    const auto width = [](int c) { return int((175.0 - 5 * c) / c); };
    const auto height = [](int r) { return int((268.0 - 5 * r) / r); };
    // The counts are tested first because both lambdas divide by them.
    if (rows < 1 || columns < 1 || width(columns) < 1 || height(rows) < 1) {
        rows = 8;
        columns = 3;
    }
    // Three columns give a pitch of 60 and buttons 53 wide.
    const int pitchX = int(180.0 / columns), pitchY = int(273.0 / rows);
    QList<QRect> rects;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            rects << QRect(25 + pitchX * c, 35 + pitchY * r, width(columns), height(rows));
    return rects;
}

} // namespace LabelPicker
