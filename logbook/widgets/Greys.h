#pragma once

#include <QColor>

// A grey level v from 0 (black) to 1 (white) as a colour: each channel v of full scale, rounded;
// levels above 1 are white.
inline QColor greyLevel(double v) {
    const int c = qBound(0, qRound(v * 255), 255);
    return QColor(c, c, c);
}
