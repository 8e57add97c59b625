#pragma once

// The geometry of a band map, as plain functions the windows, the canvas, the tests and the
// benchmark share: the frequency scale, where each spot's call goes, what lies under the pointer,
// the transceiver's mark, scrolling, the spot lifetime and the table's order. Layer coordinates:
// a frequency f lies at y = (f - origin) * ppk + 10, the origin being the band's lower edge rounded
// down to a multiple of 10 kHz.

#include "logbook/cluster/BandMapEntryList.h"
#include "logbook/cluster/DxSpot.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <vector>

namespace BandMapLayout {

constexpr int kTop = 10;            // y of the origin
constexpr int kLayerMax = 32760;    // the layers are never taller
constexpr int kCallWidth = 57;      // a call's width and hit box
constexpr int kCallHeight = 11;     // the hit box's height above the baseline
constexpr int kColumns = 100;       // spot columns
constexpr int kGap = 12;            // least distance between two calls of a column
constexpr int kWheelStep = 5;       // pixels per wheel step
constexpr int kViewMargin = 15;     // the mark keeps this far from the canvas's edges
constexpr int kPpkCount = 11;
constexpr int kDefaultPpkIndex = 2; // "3 ppk"

// The resolution pop-up's entries ("1 ppk" ... "40 ppk") and the number of entry `index`.
const QStringList& PpkItems();
int PpkOf(int index);
// A stored pop-up index: itself when the pop-up has it, else the default.
int ValidIndex(int stored, int count, int fallback);

// Whole pixels from the fractional positions of the formula (rounded to the nearest).
int Pixel(double y);
double YOf(double kHz, int origin, int ppk);

struct Range {
    int origin = 0; // lower edge, whole kHz, down to a multiple of 10
    int end = 0;    // upper edge, whole kHz, up to a multiple of 10
    int span = 0;   // end - origin
};
// From the band plan's lower and upper edges (kHz, fractions cut).
Range BandRange(double lower, double upper);
int LayerHeight(const Range& r, int ppk);

struct Tick {
    int y = 0;
    bool isLong = false; // at a multiple of 10 kHz
    bool labelled = false;
    int kHz = 0; // the label's value
};
// The ticks of the 5 kHz steps whose y lies in [fromY, toY), within the layer.
std::vector<Tick> Ticks(const Range& r, int ppk, int fromY, int toY);

struct Bar {
    int y1 = 0, y2 = 0;
    QColor colour;
};
// The CW, digital and phone bars of band `band` (bands 1 to 9 only) from its band-plan row
// (lower edge, end of CW, end of digital, upper edge).
std::vector<Bar> SubBands(int band, const double edges[4], int origin, int ppk);

// One spot as the layer draws it.
struct SpotMark {
    int index = 0;      // in the window's list
    int tickY = 0;      // the tick's row
    bool fits = false;  // the call is drawn (else the overflow mark ">")
    int x = 0;          // the call's left edge
    int baseline = 0;   // and baseline
};
struct Placement {
    std::vector<SpotMark> marks; // in ascending frequency
    bool edgeLines = false;      // a spot went beyond the right edge
};
// Places the calls of band `band` first-fit in columns, walking the spots in ascending frequency
// whatever the list's order (equal frequencies in list order); `ppk` positions, `gapPpk` is the
// resolution of the column test (the pop-up's number). Writes x and y of every placed spot back
// into `dx`; a spot beyond the right edge keeps what it had.
Placement Place(std::vector<DxSpot>& dx, int band, int origin, int ppk, int gapPpk, int windowWidth);
// The scratch-free form for a caller that keeps its index buffer between drawings.
Placement Place(std::vector<DxSpot>& dx, int band, int origin, int ppk, int gapPpk, int windowWidth,
                std::vector<int>& scratch);

// The first spot of band `band` in list order whose open box x < X < x + 57, y - 11 < Y < y holds
// the point (Y in layer coordinates); -1 when none.
int HitTest(const std::vector<DxSpot>& dx, int band, int X, int layerY);
// The frequency under a layer row: the lower edge with its fraction, less its whole kHz modulo 10,
// plus (Y - 10) / ppk.
double ClickFrequency(double lowerEdge, int ppk, int layerY);

// What a click sets: the form's mode text and the mode sent to the transceiver.
struct ClickMode {
    QString field;
    QString rig;
};
ClickMode ModeFor(const QString& bandPlanMode, const QString& spotLine);

// Scrolling by wheel steps (positive: towards higher frequencies), within the two limits.
int Wheel(int top, int steps, int windowHeight, int layerHeight);
// The offset that keeps a mark at layer row y in view in a canvas `canvasHeight` high.
int KeepInView(int top, int y, int canvasHeight);

// The transceiver's mark.
struct Marker {
    int y = 0;
    int x1 = 0; // 42 with a transceiver frequency, else 53; ends at 77
    bool labelled = false;
    QString label; // the last three characters of "#.0", always with a point
};
Marker MarkerOf(double trxKHz, int trxBand, double fieldKHz, int band, int origin, int ppk, int layerHeight);
QString MarkerLabel(double trxKHz);

// "#.0": one decimal, a point in any locale.
QString Khz(double kHz);

// The lifetime pop-up: items, minutes of an index (0 for "Never").
const QStringList& LifetimeItems();
int LifetimeMinutes(int index);
// The cut-off text: the local time less the UTC offset and the lifetime.
QString CutOff(const QDateTime& localNow, int utcOffsetMinutes, int minutes);
// Removes every spot older than the cut-off (text compare), keeping the order of the rest; the two
// lists stay parallel. Returns how many went.
int Sweep(std::vector<DxSpot>& dx, std::vector<double>& sortArray, const QString& cutOff);
int Sweep(BandMapEntryList& dx, std::vector<double>& sortArray, const QString& cutOff);

// The table's frequency order: -1, 0 or 1 by the leading numbers of the two texts.
int CompareFrequency(const QString& a, const QString& b);

} // namespace BandMapLayout
