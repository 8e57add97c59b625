#include "logbook/maps/MapShading.h"

#include "common/records/Calculations.h"

#include <cmath>
#include <numbers>

namespace MapShading {

namespace {

// Qt's picture routines (filling, scaled drawing) run AVX code that can leave the upper halves of
// the vector registers in use; the sun routine's SSE arithmetic (asin) then pays a state
// transition on every instruction, over ten times slower. Clearing them first costs nothing.
void clearUpperVectorState() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) asm volatile("vzeroupper" ::: "memory");
#endif
}

} // namespace

Geometry Geometry::at(double scale) {
    Geometry g;
    g.centreFromLeft = int(1541 / scale);
    g.centreFromTop = int(1244 / scale);
    g.pixelPerDegree = 9.089855072463768 / scale;
    g.radius = g.pixelPerDegree * 180 / std::numbers::pi;
    return g;
}

double Geometry::longitude(int x) const {
    double lon = (x - centreFromLeft) / pixelPerDegree;
    if (lon < -180) lon += 360;
    if (lon > 180) lon -= 360;
    return lon;
}

double Geometry::latitude(int y) const {
    return (2 * std::atan(std::exp((centreFromTop - y) / radius)) - std::numbers::pi / 2) * 180 / std::numbers::pi;
}

double Factor(double h) {
    if (h >= 0) return 1;
    if (h > -6) return 0.8;
    if (h > -12) return 0.7;
    if (h > -18) return 0.6;
    return 0.4;
}

QRgb Shaded(QRgb c, double h) {
    if (h >= 0) return c;
    const double f = Factor(h);
    return qRgb(int(qRed(c) * f), int(qGreen(c) * f), int(qBlue(c) * f));
}

Shader::Shader(const Geometry& g, int height, const QDateTime& moment)
    : g_(g)
    , moment_(moment.toUTC()) {
    latitudes_.reserve(std::size_t(std::max(0, height)));
    for (int y = 0; y < height; ++y)
        latitudes_.push_back(g.latitude(y));
}

void Shader::columns(QImage& map, int from, int to) const {
    from = std::max(from, 0);
    to = std::min(to, map.width());
    const int rows = std::min(map.height(), int(latitudes_.size()));
    if (from >= to || rows <= 0) return;
    clearUpperVectorState();
    // The factor of every pixel of the columns, by column.
    thread_local std::vector<float> factors;
    factors.assign(std::size_t(to - from) * std::size_t(rows), 1.0f);
    for (int x = from; x < to; ++x) {
        const double lon = g_.longitude(x);
        float* f = factors.data() + std::size_t(x - from) * std::size_t(rows);
        for (int y = 0; y < rows; ++y)
            f[y] = float(Factor(Calculations::CalcHoehe(moment_, lon, latitudes_[std::size_t(y)])));
    }
    for (int y = 0; y < rows; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(map.scanLine(y));
        for (int x = from; x < to; ++x) {
            const double f = factors[std::size_t(x - from) * std::size_t(rows) + std::size_t(y)];
            if (f >= 1) continue;
            const QRgb c = line[x];
            line[x] = qRgb(int(qRed(c) * f), int(qGreen(c) * f), int(qBlue(c) * f));
        }
    }
}

} // namespace MapShading
