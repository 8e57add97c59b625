#include "logbook/cluster/BandMapLayout.h"

#include "logbook/cluster/BandMapEntry.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace BandMapLayout {

const QStringList& PpkItems() {
    static const QStringList items = {
        QStringLiteral("1 ppk"),  QStringLiteral("2 ppk"),  QStringLiteral("3 ppk"),  QStringLiteral("4 ppk"),
        QStringLiteral("5 ppk"),  QStringLiteral("7 ppk"),  QStringLiteral("10 ppk"), QStringLiteral("15 ppk"),
        QStringLiteral("20 ppk"), QStringLiteral("30 ppk"), QStringLiteral("40 ppk")};
    return items;
}

int PpkOf(int index) {
    static const int numbers[kPpkCount] = {1, 2, 3, 4, 5, 7, 10, 15, 20, 30, 40};
    return numbers[ValidIndex(index, kPpkCount, kDefaultPpkIndex)];
}

int ValidIndex(int stored, int count, int fallback) {
    return stored >= 0 && stored < count ? stored : fallback;
}

int Pixel(double y) {
    return int(std::lround(y));
}

double YOf(double kHz, int origin, int ppk) {
    return (kHz - origin) * ppk + kTop;
}

Range BandRange(double lower, double upper) {
    Range r;
    const int low = int(lower);
    r.origin = low - low % 10;
    const int high = int(upper);
    r.end = high % 10 == 0 ? high : high + (10 - high % 10);
    r.span = std::max(0, r.end - r.origin);
    return r;
}

int LayerHeight(const Range& r, int ppk) {
    const long long h = (long long)r.span * ppk + 20;
    return int(std::min<long long>(h, kLayerMax));
}

std::vector<Tick> Ticks(const Range& r, int ppk, int fromY, int toY) {
    std::vector<Tick> out;
    if (ppk < 1) return out;
    const int height = LayerHeight(r, ppk);
    toY = std::min(toY, height);
    const int step = 5 * ppk;
    const int last = r.span * ppk;
    // The first step whose tick can reach the rows asked for; labels hang 2 pixels below the tick
    // and reach 12 pixels up, so a little before and after is taken too.
    int p = std::max(0, (fromY - kTop - 14) / step * step);
    for (; p <= last; p += step) {
        const int y = p + kTop;
        if (y >= toY + 14) break;
        Tick t;
        t.y = y;
        const int k = p / ppk;
        t.isLong = k % 10 == 0;
        t.labelled = t.isLong || ppk >= 15;
        t.kHz = r.origin + k;
        out.push_back(t);
    }
    return out;
}

std::vector<Bar> SubBands(int band, const double edges[4], int origin, int ppk) {
    std::vector<Bar> out;
    if (band < 1 || band > 9) return out;
    const QColor colours[3] = {QColor(0, 150, 100), QColor(200, 130, 0), QColor(0, 0, 255)};
    for (int i = 0; i < 3; ++i)
        out.push_back({Pixel(YOf(edges[i], origin, ppk)), Pixel(YOf(edges[i + 1], origin, ppk)), colours[i]});
    return out;
}

Placement Place(std::vector<DxSpot>& dx, int band, int origin, int ppk, int gapPpk, int windowWidth) {
    std::vector<int> scratch;
    return Place(dx, band, origin, ppk, gapPpk, windowWidth, scratch);
}

Placement Place(std::vector<DxSpot>& dx, int band, int origin, int ppk, int gapPpk, int windowWidth,
                std::vector<int>& order) {
    Placement out;
    order.clear();
    for (int i = 0; i < int(dx.size()); ++i)
        if (dx[std::size_t(i)].xband == band) order.push_back(i);
    // After an update in place the list can be out of order; first-fit needs the walk down the map.
    if (!std::is_sorted(order.begin(), order.end(),
                        [&](int a, int b) { return dx[std::size_t(a)].qrg < dx[std::size_t(b)].qrg; }))
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return dx[std::size_t(a)].qrg < dx[std::size_t(b)].qrg; });
    double last[kColumns + 1] = {};
    out.marks.reserve(order.size());
    for (int i : order) {
        DxSpot& s = dx[std::size_t(i)];
        int c = 1;
        while (c <= kColumns && std::abs(s.qrg - last[c]) * gapPpk < kGap)
            ++c;
        SpotMark m;
        m.index = i;
        const double y = YOf(s.qrg, origin, ppk);
        m.tickY = Pixel(y);
        const int x = 60 * c + 20;
        if (x > windowWidth - 25) {
            m.fits = false;
            out.edgeLines = true;
        } else {
            m.fits = true;
            m.x = x;
            m.baseline = Pixel(y + 5);
            s.x = m.x;
            s.y = m.baseline;
        }
        if (c < kColumns) last[c] = s.qrg;
        out.marks.push_back(m);
    }
    return out;
}

int HitTest(const std::vector<DxSpot>& dx, int band, int X, int layerY) {
    for (std::size_t i = 0; i < dx.size(); ++i) {
        const DxSpot& s = dx[i];
        if (s.xband == band && s.x < X && X < s.x + kCallWidth && layerY < s.y && s.y - kCallHeight < layerY)
            return int(i);
    }
    return -1;
}

double ClickFrequency(double lowerEdge, int ppk, int layerY) {
    const double origin = lowerEdge - double(int(lowerEdge) % 10);
    return origin + double(layerY - kTop) / double(std::max(1, ppk));
}

ClickMode ModeFor(const QString& m, const QString& spotLine) {
    ClickMode out;
    out.rig = m;
    out.field = (m == QLatin1String("USB") || m == QLatin1String("LSB")) ? QStringLiteral("SSB") : m;
    if (out.field == QLatin1String("RTTY") && spotLine.contains(QLatin1String("PSK"), Qt::CaseInsensitive)) {
        out.field = QStringLiteral("PSK31");
        out.rig = QStringLiteral("PSK");
    }
    return out;
}

int Wheel(int top, int steps, int windowHeight, int layerHeight) {
    top -= kWheelStep * steps;
    top = std::min(top, 0);
    top = std::max(top, windowHeight - layerHeight - 130);
    return top;
}

int KeepInView(int top, int y, int canvasHeight) {
    if (top + y <= kViewMargin) top = kViewMargin - y;
    if (top + y > canvasHeight - kViewMargin) top = canvasHeight - y - kViewMargin;
    return top;
}

QString Khz(double kHz) {
    return QString::number(kHz, 'f', 1);
}

QString MarkerLabel(double trxKHz) {
    QString t = Khz(trxKHz);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.right(3);
}

Marker MarkerOf(double trxKHz, int trxBand, double fieldKHz, int band, int origin, int ppk, int layerHeight) {
    Marker m;
    const double f = trxBand == band ? trxKHz : fieldKHz;
    int y = Pixel(YOf(f, origin, ppk));
    if (y >= layerHeight) y = layerHeight - 1;
    m.y = y;
    m.x1 = trxKHz > 0 ? 42 : 53;
    m.labelled = band <= 10 && trxKHz > 0;
    if (m.labelled) m.label = MarkerLabel(trxKHz);
    return m;
}

const QStringList& LifetimeItems() {
    static const QStringList items = {QStringLiteral("Never"),   QStringLiteral("2 min"),  QStringLiteral("15 min"),
                                      QStringLiteral("30 min"),  QStringLiteral("45 min"), QStringLiteral("60 min"),
                                      QStringLiteral("90 min"),  QStringLiteral("120 min")};
    return items;
}

int LifetimeMinutes(int index) {
    static const int minutes[8] = {0, 2, 15, 30, 45, 60, 90, 120};
    return index >= 0 && index < 8 ? minutes[index] : 0;
}

QString CutOff(const QDateTime& localNow, int utcOffsetMinutes, int minutes) {
    return BandMapEntry::EntryTime(localNow, utcOffsetMinutes + minutes);
}

int Sweep(std::vector<DxSpot>& dx, std::vector<double>& sortArray, const QString& cutOff) {
    BandMapEntry::Realign(dx, sortArray);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < dx.size(); ++i) {
        if (cutOff > dx[i].datetime) continue;
        if (kept != i) {
            dx[kept] = std::move(dx[i]);
            sortArray[kept] = sortArray[i];
        }
        ++kept;
    }
    const int removed = int(dx.size() - kept);
    dx.resize(kept);
    sortArray.resize(kept);
    return removed;
}

int Sweep(BandMapEntryList& dx, std::vector<double>& sortArray, const QString& cutOff) {
    BandMapEntry::Realign(dx, sortArray);
    std::size_t kept = 0;
    const std::size_t removed = dx.removeIf([&](const DxSpot& e, std::size_t i) {
        if (cutOff > e.datetime) return true;
        sortArray[kept++] = sortArray[i];
        return false;
    });
    sortArray.resize(kept);
    return int(removed);
}

int CompareFrequency(const QString& a, const QString& b) {
    const double x = BandMapEntry::LeadingNumber(a), y = BandMapEntry::LeadingNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace BandMapLayout
