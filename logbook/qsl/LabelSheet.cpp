/*
 * Derives one label's size from the paper, margins and gaps, and scales the sheet down for the
 * preview. PreviewRects builds on LabelSize, and both convert the sheet's unit to points through
 * UnitFactor.
 */
#include "logbook/qsl/LabelSheet.h"

#include "logbook/qsl/LabelLayout.h"

#include <cmath>

namespace LabelSheet {

double UnitFactor(int unit) {
    return unit == 0 ? kPointsPerMm : kPointsPerInch;
}

QSizeF LabelSize(const Sheet& s) {
    const double f = UnitFactor(s.unit);
    const int columns = qMax(1, s.columns), rows = qMax(1, s.rows);
    // Columns have one gap fewer than their number; 595 points in three columns without margins or
    // gaps give 198.33.
    const double w =
        (((s.paperWidth - s.left * f) - s.right * f) - (columns - 1) * s.horizontalGap * f) / columns;
    const double h = (((s.paperHeight - s.upper * f) - s.lower * f) - (rows - 1) * s.verticalGap * f) / rows;
    return {w, h};
}

bool FitsPreview(const Sheet& s) {
    // Divided as doubles: 691 points give 230.33 and do not fit, where whole numbers would give
    // 230.
    return s.paperWidth / double(kPreviewScale) <= kPreviewWidth &&
           s.paperHeight / double(kPreviewScale) <= kPreviewHeight;
}

QList<QRect> PreviewRects(const Sheet& s) {
    QList<QRect> rects;
    const QSizeF size = LabelSize(s);
    // Negated so that a NaN size also ends here.
    if (!(size.width() > 0 && size.height() > 0)) return rects;
    const double f = UnitFactor(s.unit);
    // Margins and gaps are the operator's texts: a sheet with one that no page holds has no
    // rectangle to show (and none whose corner leaves the range of an integer).
    for (double length : {s.left * f, s.upper * f, s.horizontalGap * f, s.verticalGap * f, size.width(), size.height()})
        if (!LabelLayout::OnPage(length)) return rects;
    const int columns = qMax(1, s.columns), rows = qMax(1, s.rows);
    rects.reserve(columns * rows);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            // Each corner is reckoned from the sheet's origin and cut to whole pixels once, so
            // rounding does not add up across the labels.
            const int x = int((s.left * f + c * s.horizontalGap * f + c * size.width()) / kPreviewScale);
            const int y = int((s.upper * f + r * s.verticalGap * f + r * size.height()) / kPreviewScale);
            rects << QRect(x, y, int(size.width() / kPreviewScale), int(size.height() / kPreviewScale));
        }
    return rects;
}

QString SizeText(double points, int unit) {
    if (unit == 0) return LabelLayout::SystemFormat(std::round(points / kPointsPerInch * kMmPerInch), 0);
    return LabelLayout::SystemFormat(points / kPointsPerInch, 3);
}

} // namespace LabelSheet
