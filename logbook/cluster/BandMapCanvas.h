#pragma once

// The map of a band-map window: the scale, the spots and (in the master) the transceiver's mark,
// painted as three layers in one paint event at the window's vertical offset. Only the rows in view
// are painted, so a tall band at a high resolution costs no more than a short one; white means
// "nothing drawn" in every layer, as the layers' transparent colour.

#include "logbook/cluster/BandMapLayout.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class BandMapCanvas : public QWidget {
public:
    explicit BandMapCanvas(QWidget* parent = nullptr);

    // The scale layer: none until a band 1 to 11 has been drawn.
    struct Scale {
        bool exists = false;
        int band = 0;
        BandMapLayout::Range range;
        int ppk = 1;
        int height = 0; // of every layer
        int width = 0;  // the window's width when drawn
        double edges[4] = {};
    };
    // The spot layer: the marks of the last drawing with the call and colour each was drawn in.
    struct Spots {
        bool exists = false;
        int width = 0;
        bool edgeLines = false;
        std::vector<BandMapLayout::SpotMark> marks;
        std::vector<QString> calls;
        std::vector<QColor> colours;
    };
    Scale scale;
    Spots spots;
    bool hasMarker = false;
    BandMapLayout::Marker marker;
    int PicturesTop = 0;
    // The master paints nothing while its table page shows; it sets its background on every paint.
    std::function<bool()> paintLayers;
    std::function<void()> painted;

    std::function<void(int x, int y, Qt::KeyboardModifiers)> mouseDown;
    std::function<void(int x, int y)> mouseMove;
    std::function<void(int steps)> wheel;

    static QFont ScaleFont(); // "Helvetica" 12, a sans-serif font where it is missing
    static QFont SpotFont();  // the same at 11

    // Paints the layers' rows [top, top + height) of the canvas into `p` (the paint event's work,
    // public for the benchmark).
    void PaintLayers(QPainter& p) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    int wheelRest_ = 0;
};
