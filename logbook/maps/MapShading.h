#pragma once

#include <QDateTime>
#include <QImage>

#include <vector>

// The night shading of the gray-line map: for every pixel of a Mercator world map, the sun's
// elevation there at a moment darkens the pixel in four steps (the night edge and the civil,
// nautical and astronomical limits). A map is shaded one column at a time, so a window can share
// the event loop between columns.
namespace MapShading {

// Full-size geometry of the world-map pictures and a map shown at `scale` (full-size pixels per
// shown pixel); the values the projection of Calculations takes.
struct Geometry {
    int centreFromLeft = 0; // x of longitude 0
    int centreFromTop = 0;  // y of the equator
    double pixelPerDegree = 0;
    double radius = 0;
    static Geometry at(double scale);
    double longitude(int x) const;
    double latitude(int y) const;
};

// The factor for an elevation: 1 at or above the horizon, 0.8 above -6, 0.7 above -12, 0.6 above
// -18, 0.4 below.
double Factor(double elevation);
// A pixel's colour under that factor (each level truncated).
QRgb Shaded(QRgb colour, double elevation);

// Shades the columns of a 32-bit map picture for a moment (UTC), the rows' latitudes computed
// once.
class Shader {
public:
    Shader(const Geometry& g, int height, const QDateTime& moment);
    // Columns from .. to - 1: the elevations are asked column by column (the order the sun
    // routine keeps its work for), the pixels written row by row (a picture lies in rows).
    void columns(QImage& map, int from, int to) const;
    void column(QImage& map, int x) const { columns(map, x, x + 1); }

private:
    Geometry g_;
    QDateTime moment_;
    std::vector<double> latitudes_;
};

} // namespace MapShading
