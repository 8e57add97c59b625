#pragma once

// An additional band map: the master's spots of one band that the operator chooses in the window,
// on its own scale and resolution. Any number may be open, several for one band; each draws from a
// fresh copy of the master's list and removes from the master's list. Closing destroys it.

#include "common/ui/ToolWindow.h"
#include "logbook/app/SoleInstance.h"
#include "logbook/cluster/BandMapCanvas.h"
#include "logbook/cluster/DxSpot.h"

#include <QMainWindow>

#include <vector>

class QComboBox;

class WinAddBandMap : public ToolWindow<WinAddBandMap>, public Instances<WinAddBandMap> {
public:
    // A new window, created hidden and kept in all() (the program's window order).
    static WinAddBandMap& Create();
    // The menu's way: a new window shown, then its band chosen (0 "160m" ... 10 "2m").
    static WinAddBandMap& OpenFromMenu(int bandIndex);
    // Every additional map closed without a trace.
    static void reset();
    WinAddBandMap();
    ~WinAddBandMap() override;

    int active_xBand = 5;
    int ppk = 0;
    // This window's copy of the master's list, rebuilt at every drawing of its spots.
    std::vector<DxSpot> dx;

    QWidget* content = nullptr;
    QComboBox* PopBand = nullptr;
    QComboBox* PopPpK = nullptr;
    BandMapCanvas* CanMap = nullptr;

    int PicturesTop() const { return CanMap->PicturesTop; }

    void DrawScale();
    void DrawSpots();
    void PopBand_Change();
    void PopPpK_Change();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    std::vector<int> scratch_;
};
