#include "logbook/cluster/BandMapCanvas.h"

#include <QFontMetrics>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

using namespace BandMapLayout;

BandMapCanvas::BandMapCanvas(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("CanMap"));
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

namespace {

QFont helvetica(int pixels) {
    QFont f(QStringLiteral("Helvetica"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    return f;
}

// The calls as laid-out text, shortened to the call width where they are wider: a busy band paints
// the same calls over and over, and laying them out again each time is the cost of a paint.
const QStaticText& callText(const QString& call, const QFontMetrics& fm) {
    static QHash<QString, QStaticText> cache;
    if (const auto it = cache.constFind(call); it != cache.constEnd()) return *it;
    if (cache.size() > 20000) cache.clear();
    QStaticText t(fm.elidedText(call, Qt::ElideRight, kCallWidth));
    t.setTextFormat(Qt::PlainText);
    t.prepare(QTransform(), BandMapCanvas::SpotFont());
    return *cache.insert(call, t);
}

bool white(const QColor& c) {
    return c.red() == 255 && c.green() == 255 && c.blue() == 255;
}

} // namespace

QFont BandMapCanvas::ScaleFont() {
    return helvetica(12);
}

QFont BandMapCanvas::SpotFont() {
    return helvetica(11);
}

void BandMapCanvas::PaintLayers(QPainter& p) const {
    if (!scale.exists) return;
    const int top = PicturesTop;
    // Layer rows in view, clipped to the layer.
    const int from = std::max(0, -top);
    const int to = std::min(scale.height, height() - top);
    if (to <= from) return;
    p.save();
    p.setClipRect(QRect(0, top, std::max(scale.width, spots.width), scale.height));
    p.translate(0, top);

    // Scale: ticks and labels, axis, sub-band bars.
    p.setPen(QColor(0, 0, 0));
    p.setFont(ScaleFont());
    const Range& r = scale.range;
    for (const Tick& t : Ticks(r, scale.ppk, from, to)) {
        p.drawLine(60, t.y, t.isLong ? 70 : 65, t.y);
        if (t.labelled) p.drawText(5, t.y + 2, QString::number(t.kHz));
    }
    p.drawLine(60, kTop, 60, r.span * scale.ppk + kTop);
    for (const Bar& b : SubBands(scale.band, scale.edges, r.origin, scale.ppk)) {
        p.setPen(b.colour);
        p.drawLine(60, b.y1, 60, b.y2);
        p.drawLine(59, b.y1, 59, b.y2);
    }

    // Spots: the marks run down the map, so those in view are one stretch of them.
    if (spots.exists) {
        p.setFont(SpotFont());
        const QFontMetrics fm(SpotFont());
        const auto first = std::lower_bound(spots.marks.begin(), spots.marks.end(), from - 12,
                                            [](const SpotMark& m, int y) { return m.tickY < y; });
        const int w = spots.width;
        const int ascent = fm.ascent();
        static const QStaticText more = [] {
            QStaticText t(QStringLiteral(">"));
            t.prepare(QTransform(), SpotFont());
            return t;
        }();
        // The ticks go out in one batch per colour, the ">" marks once per row.
        std::vector<std::pair<QRgb, std::vector<QLine>>> ticks;
        std::vector<int> moreRows;
        for (auto it = first; it != spots.marks.end() && it->tickY < to + 12; ++it) {
            const std::size_t k = std::size_t(it - spots.marks.begin());
            const QColor& c = spots.colours[k];
            if (!white(c)) {
                const QRgb rgb = c.rgb();
                auto batch = std::find_if(ticks.begin(), ticks.end(), [rgb](const auto& b) { return b.first == rgb; });
                if (batch == ticks.end()) batch = ticks.insert(ticks.end(), {rgb, {}});
                batch->second.emplace_back(72, it->tickY, 77, it->tickY);
            }
            if (it->fits) {
                if (!white(c)) {
                    p.setPen(c);
                    p.drawStaticText(it->x, it->baseline - ascent, callText(spots.calls[k], fm));
                }
            } else if (moreRows.empty() || moreRows.back() != it->tickY) {
                moreRows.push_back(it->tickY);
            }
        }
        for (const auto& [rgb, lines] : ticks) {
            p.setPen(QColor(rgb));
            p.drawLines(lines.data(), int(lines.size()));
        }
        p.setPen(QColor(255, 0, 0));
        for (int y : moreRows)
            p.drawStaticText(w - 9, y + 4 - ascent, more);
        if (spots.edgeLines) {
            p.setPen(QColor(255, 0, 0));
            p.drawLine(w - 1, 0, w - 1, scale.height - 1);
            p.drawLine(w - 2, 0, w - 2, scale.height - 1);
        }
    }

    // The transceiver's mark, over both.
    if (hasMarker) {
        p.setPen(QColor(255, 0, 0));
        p.drawLine(marker.x1, marker.y, 77, marker.y);
        if (marker.labelled) {
            QFont f = ScaleFont();
            f.setPixelSize(11);
            p.setFont(f);
            const int w = QFontMetrics(f).horizontalAdvance(marker.label);
            p.drawText(60 - w - 1, marker.y - 3, marker.label);
        }
    }
    p.restore();
}

void BandMapCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!paintLayers || paintLayers()) PaintLayers(p);
    if (painted) painted();
}

void BandMapCanvas::mousePressEvent(QMouseEvent* e) {
    // Command is Ctrl here; the state comes with the event.
    if (mouseDown) mouseDown(int(e->position().x()), int(e->position().y()), e->modifiers());
}

void BandMapCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (mouseMove) mouseMove(int(e->position().x()), int(e->position().y()));
}

void BandMapCanvas::wheelEvent(QWheelEvent* e) {
    // One step is 120 eighths of a degree; a fine-grained wheel adds up to whole steps.
    wheelRest_ += e->angleDelta().y();
    const int steps = wheelRest_ / 120;
    wheelRest_ -= steps * 120;
    // Turning towards the user shows higher frequencies (the layers move up).
    if (steps != 0 && wheel) wheel(-steps);
    e->ignore();
}
