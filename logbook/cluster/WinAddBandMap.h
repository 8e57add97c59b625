#pragma once

// The additional band maps: windows of their own band, any number.

#include <QWidget>

#include <memory>
#include <vector>

class WinAddBandMap : public QWidget {
public:
    WinAddBandMap();
    int PopBand = 4;

    // Open additional band maps in the program's window order.
    static std::vector<std::unique_ptr<WinAddBandMap>>& all();
    static void reset();
};
