#include "logbook/widgets/CanvasSmartSplitterDebugger.h"

#include "logbook/widgets/Greys.h"
#include "common/platform/Notifier.h"
#include "logbook/widgets/SmartSplitter.h"
#include "logbook/widgets/WindowControls.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <cstdlib>

namespace {

const QColor kGreen(0, 150, 0);
const QColor kBlue(0, 0, 150);
const QColor kRed(200, 0, 0);
const QColor kMaskLine(68, 68, 68);
const QColor kMaskLabel(34, 34, 34);

// A pen of `pen` by `pen` pixels hanging right and down of each point of the path.
void plot(QImage& img, int x, int y, int pen, QRgb colour) {
    for (int dy = 0; dy < pen; ++dy)
        for (int dx = 0; dx < pen; ++dx)
            if (img.valid(x + dx, y + dy)) img.setPixel(x + dx, y + dy, colour);
}

void penLine(QImage& img, int x1, int y1, int x2, int y2, int pen, const QColor& colour) {
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(img, x1, y1, pen, colour.rgb());
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x1 += sx;
        if (e2 <= dx) err += dx, y1 += sy;
    }
}

// The border of the `width` by `height` box at (x, y), `pen` pixels thick inside it.
void penFrame(QImage& img, int x, int y, int width, int height, int pen, const QColor& colour) {
    if (width <= 0 || height <= 0) return;
    QPainter g(&img);
    const int t = qMin(pen, height), l = qMin(pen, width);
    g.fillRect(x, y, width, t, colour);
    g.fillRect(x, y + height - t, width, t, colour);
    g.fillRect(x, y, l, height, colour);
    g.fillRect(x + width - l, y, l, height, colour);
}

} // namespace

CanvasSmartSplitterDebugger::CanvasSmartSplitterDebugger(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    font.setFamilies({QStringLiteral("Geneva"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(9);
    font.setBold(true);
    // Locked to all four edges of the window.
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

void CanvasSmartSplitterDebugger::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (QWidget* parent = parentWidget()) setGeometry(parent->rect());
    raise();
    boxHeight = 11;
}

bool CanvasSmartSplitterDebugger::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

QImage CanvasSmartSplitterDebugger::composed(const QRect& area) const {
    const QRect a = area & p.rect();
    QImage out(a.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb c = p.pixel(a.x() + x, a.y() + y);
            // White pixels of the picture are transparent; elsewhere the mask's grey is the
            // transparency (white none, black full cover).
            if ((c & 0xFFFFFF) == 0xFFFFFF) continue;
            const int alpha = 255 - qRed(mask.pixel(a.x() + x, a.y() + y));
            out.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), alpha));
        }
    return out;
}

QImage CanvasSmartSplitterDebugger::overlayPicture() const {
    return p.isNull() ? QImage() : composed(p.rect());
}

void CanvasSmartSplitterDebugger::paintEvent(QPaintEvent*) {
    if (debug && !p.isNull() && maxXdrawn > minXdrawn && maxYdrawn > minYdrawn) {
        const QRect area(minXdrawn, minYdrawn, maxXdrawn - minXdrawn, maxYdrawn - minYdrawn);
        QPainter g(this);
        g.drawImage(area.topLeft(), composed(area));
    }
    if (width() != lastWidth || height() != lastHeight) clearP();
    lastWidth = width();
    lastHeight = height();
}

bool CanvasSmartSplitterDebugger::createP() {
    if (debug && (p.isNull() || p.size() != size()) && !size().isEmpty()) {
        p = QImage(size(), QImage::Format_RGB32);
        mask = QImage(size(), QImage::Format_RGB32);
        if (p.isNull() || mask.isNull()) {
            p = QImage();
            mask = QImage();
            if (!alreadyWarned) {
                alreadyWarned = true;
                MsgBox(QStringLiteral(
                    "CanvasSmartSplitterDebugger can not be initialized.   Not enough available "
                    "memory."));
            }
        }
    }
    return p.isNull();
}

void CanvasSmartSplitterDebugger::clearP() {
    if (createP()) return;
    p.fill(Qt::white);
    mask.fill(Qt::white);
    minXdrawn = width();
    minYdrawn = height();
    maxXdrawn = 0;
    maxYdrawn = 0;
}

void CanvasSmartSplitterDebugger::markControl(QWidget* control) {
    if (p.isNull()) return;
    foreground = kRed;
    drawBox(control);
}

void CanvasSmartSplitterDebugger::markSplitter(SmartSplitter* splitter, int minLimit, int maxLimit,
                                               bool vertical) {
    if (p.isNull()) return;
    const QRect s = WindowControls::windowRect(splitter);
    const int L = s.left(), T = s.top(), W = s.width(), H = s.height();
    const int o1 = splitter->MinLimitOffset, o2 = splitter->MaxLimitOffset, b = boxHeight;
    const auto label = [](const char* text, int value) {
        return QLatin1String(text) + QString::number(value);
    };
    foreground = kGreen;
    drawBox(splitter);
    if (vertical) {
        foreground = kBlue;
        drawLine(minLimit + o1, T, minLimit + o1, T + H - 2);
        drawBoxedString(label("minLOffset=", o1), minLimit + o1, T + H / 2 - b, 0);
        drawLine(maxLimit - o2, T, maxLimit - o2, T + H - 2);
        drawBoxedString(label("maxLOffset=", o2), maxLimit - o2, T + H / 2, 2);
        foreground = kGreen;
        drawRect(minLimit, T, maxLimit - minLimit, H);
        drawLine(minLimit + 20, T, maxLimit - 22, T + H - 2);
        drawBoxedString(label("minLimit=", minLimit), minLimit, T, 0);
        drawBoxedString(label("maxLimit=", maxLimit), maxLimit, T + H - b, 2);
    } else {
        foreground = kBlue;
        drawLine(L, minLimit + o1, L + W - 2, minLimit + o1);
        drawBoxedString(label("minLOffset=", o1), L + W / 2, minLimit + o1, 1);
        drawLine(L, maxLimit - o2, L + W - 2, maxLimit - o2);
        drawBoxedString(label("maxLOffset=", o2), L + W / 2, maxLimit - o2 - b + 2, 1);
        foreground = kGreen;
        drawRect(L, minLimit, W, maxLimit - minLimit);
        drawLine(L + 20, minLimit, L + W - 22, maxLimit - 2);
        drawBoxedString(label("minLimit=", minLimit), L, minLimit, 0);
        drawBoxedString(label("maxLimit=", maxLimit), L + W, maxLimit - b, 2);
    }
}

void CanvasSmartSplitterDebugger::drawBoxedString(const QString& text, int x, int y, int align) {
    const int w = QFontMetrics(font).horizontalAdvance(text) + 2;
    if (align == 1) x -= w / 2;
    if (align == 2) x -= w;
    {
        QPainter g(&p);
        g.fillRect(x, y, w, boxHeight, foreground);
        g.setFont(font);
        g.setPen(greyLevel(0.94));
        g.drawText(QPoint(x + 1, y + 9), text);
    }
    QPainter m(&mask);
    m.fillRect(x, y, w, boxHeight, kMaskLabel);
}

void CanvasSmartSplitterDebugger::drawLine(int x1, int y1, int x2, int y2) {
    penLine(p, x1, y1, x2, y2, 2, foreground);
    penLine(mask, x1, y1, x2, y2, 1, kMaskLine);
}

void CanvasSmartSplitterDebugger::drawRect(int x, int y, int width, int height) {
    penFrame(p, x, y, width, height, 2, foreground);
    penFrame(mask, x, y, width, height, 1, kMaskLine);
    minXdrawn = qMin(minXdrawn, x);
    minYdrawn = qMin(minYdrawn, y);
    maxXdrawn = qMax(maxXdrawn, x + width);
    maxYdrawn = qMax(maxYdrawn, y + height);
}

void CanvasSmartSplitterDebugger::drawBox(QWidget* control) {
    const QRect r = WindowControls::windowRect(control);
    drawRect(r.left(), r.top(), r.width(), r.height());
    if (!WindowControls::isShown(control)) drawX(control);
}

void CanvasSmartSplitterDebugger::drawX(QWidget* control) {
    const QRect r = WindowControls::windowRect(control);
    const int L = r.left(), T = r.top(), W = r.width(), H = r.height();
    drawLine(L, T, L + W - 2, T + H - 2);
    drawLine(L, T + H - 2, L + W - 2, T);
}
