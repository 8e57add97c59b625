#pragma once

// The additional band maps: windows of their own band, any number.

#include "logbook/app/SoleInstance.h"

#include <QWidget>

#include <memory>
#include <vector>

class WinAddBandMap : public QWidget, public Instances<WinAddBandMap> {
public:
    WinAddBandMap();
    int PopBand = 4;

    static void reset();
};
