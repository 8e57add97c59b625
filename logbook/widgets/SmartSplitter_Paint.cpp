// The splitter's looks: the grip (bars or dimples), the drag outline and the resize cursor.
#include "logbook/widgets/SmartSplitter.h"

#include "logbook/widgets/Greys.h"
#include "logbook/widgets/WindowControls.h"

#include <QPainter>

#include <cmath>

namespace {

// A one-pixel line including both end points: straight or at 45 degrees, as the grip draws them.
void pixelLine(QPainter& g, int x1, int y1, int x2, int y2, const QColor& colour) {
    const int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
    const int steps = qMax(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= steps; ++i)
        g.fillRect(x1 + i * dx, y1 + i * dy, 1, 1, colour);
}

} // namespace

void SmartSplitter::setHandleType(int type) {
    initializeSmartSplitter();
    HandleType = type;
    switch (type) {
    case 0: {
        handleDimple = texturedBackground();
        handleLarge = false;
        const int thick = isVertical ? width() : height();
        const int length = isVertical ? height() : width();
        handleCount = 3;
        if (handleDimple) {
            if (thick >= 6 && length >= 21) {
                handleLarge = true;
                handleCount = 1;
            }
        } else if (thick >= 13 && length >= 121) {
            handleLarge = true;
            handleCount = 2;
        } else if (thick < 10) {
            handleCount = 2;
        }
        break;
    }
    case 1:
        handleDimple = false, handleLarge = false, handleCount = 3;
        break;
    case 2:
        handleDimple = false, handleLarge = true, handleCount = 2;
        break;
    case 3:
        handleDimple = true, handleLarge = false, handleCount = 3;
        break;
    case 4:
        handleDimple = true, handleLarge = true, handleCount = 1;
        break;
    default:
        handleCount = 0;
        break;
    }
    update();
}

bool SmartSplitter::dimmed() const {
    if (!initializedSmartSplitter) return false;
    return !isEnabled() || !isActiveWindow();
}

void SmartSplitter::assignCursor() {
    if (conceal || !isEnabled())
        unsetCursor();
    else
        setCursor(isVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void SmartSplitter::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    assignCursor();
    emit MouseEnter();
}

void SmartSplitter::paintEvent(QPaintEvent*) {
    QPainter g(this);
    drawHandle(g);
    emit Paint(g);
}

void SmartSplitter::drawHandle(QPainter& g) {
    if (conceal) return;
    const int cx = width() / 2, cy = height() / 2;
    if (DisableLiveDrag && mouseDownTriggered) {
        // A bar reaching above the window starts its outline there, out of sight.
        const int barTop = WindowControls::windowRect(this).top();
        const int top = barTop < 0 ? barTop : 0;
        g.fillRect(1, top + 1, width() - 2, height() - top - 2, palette().brush(backgroundRole()));
        const int right = width() - 1, bottom = height() - 1;
        pixelLine(g, 0, top, right, top, colorMedium);
        pixelLine(g, 0, bottom, right, bottom, colorMedium);
        pixelLine(g, 0, top, 0, bottom, colorMedium);
        pixelLine(g, right, top, right, bottom, colorMedium);
    }
    const int N = handleCount;
    if (N == 0) return;
    if (handleDimple) {
        const int s = handleLarge ? 5 : 3;
        for (int k = s - N * s; k <= N * s; k += 2 * s) {
            if (isVertical)
                drawDimple(g, cx, cy - k);
            else
                drawDimple(g, cx - k, cy);
        }
    } else {
        const double s = handleLarge ? 1.5 : 1.0;
        for (int k = int(s - N * s); k <= N * s; k = int(k + 2 * s)) {
            if (isVertical)
                drawBar(g, cx + k, cy);
            else
                drawBar(g, cx, cy + k);
        }
    }
}

void SmartSplitter::drawBar(QPainter& g, int x, int y) {
    const bool dim = dimmed();
    const QColor light = dim ? colorLightDisabled : colorLight;
    const QColor medium = dim ? colorMediumDisabled : colorMedium;
    const QColor dark = dim ? colorDarkDisabled : colorDark;
    const int v = handleLarge ? 9 : 5;
    if (!handleLarge) {
        if (isVertical)
            pixelLine(g, x, y - v, x, y + v, dark);
        else
            pixelLine(g, x - v, y, x + v, y, dark);
    } else if (isVertical) {
        pixelLine(g, x, y - v, x, y + v, light);
        pixelLine(g, x - 1, y - v, x - 1, y + v, medium);
        pixelLine(g, x - 1, y - v, x, y - v, medium);
        pixelLine(g, x - 1, y + v, x, y + v, medium);
    } else {
        pixelLine(g, x - v, y, x + v, y, light);
        pixelLine(g, x - v, y - 1, x + v, y - 1, medium);
        pixelLine(g, x - v, y - 1, x - v, y, medium);
        pixelLine(g, x + v, y - 1, x + v, y, medium);
    }
}

void SmartSplitter::drawDimple(QPainter& g, int x, int y) {
    g.setRenderHint(QPainter::Antialiasing, false);
    if (handleLarge) {
        const auto& table = dimmed() ? dimplePixelValueDisabled : dimplePixelValue;
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 5; ++c)
                if (table[c][r] >= 0) g.fillRect(x + c - 3, y + r - 3, 1, 1, greyLevel(table[c][r]));
        return;
    }
    const double o = (!isActiveWindow() && isEnabled()) || !initializedSmartSplitter ? 0.2 : 0.0;
    g.fillRect(x - 1, y - 1, 3, 3, greyLevel(o + (backgroundDark ? 0.68 : 0.80)));
    pixelLine(g, x - 1, y, x, y - 1, greyLevel(o + 0.44));
    pixelLine(g, x, y + 1, x + 1, y, greyLevel(o + 0.60));
    g.fillRect(x, y, 1, 1, greyLevel(o + 0.30));
}
