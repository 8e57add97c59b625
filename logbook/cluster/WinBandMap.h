#pragma once

// The master band map: the spots of the current band drawn beside a frequency scale, with the
// transceiver's marker, and the all-bands table on its second page. It is created hidden when
// first asked for and hides instead of closing.

#include "logbook/app/AskedHook.h"

#include <QColor>
#include <QString>

#include <vector>

// One spot of a band map.
struct DxSpot {
    QString callsign;
    double qrg = 0;
    QString datetime;
    int xband = 0;
    QColor spotcolor;
    int x = 0, y = 0;
    QString fullspot;
};

class WinBandMap {
public:
    // The one window, created hidden when there is none yet.
    static WinBandMap& Get();
    // Whether it has been created (asking does not create it).
    static bool Exists();
    // Closes it: the next request creates it afresh.
    static void reset();

    // The spots and their frequencies, two parallel lists.
    std::vector<DxSpot> dx;
    std::vector<double> SortArray;
    // The band shown; the page of PagePan (0 map, 1 table); shown or hidden.
    int XBand = 0;
    int PagePan = 0;
    bool shown = false;

    void DrawSpots();
    void DrawTRX();
    void DrawScale(int xband);
    // The table page's update button.
    void PushUpdate();

    // While the window is a stand-in: what it was asked ("WinBandMap.DrawScale 5"), and how often
    // it drew its spots and updated its table.
    static AskedHook asked;
    int drawSpotsCalls = 0, updates = 0;
};
