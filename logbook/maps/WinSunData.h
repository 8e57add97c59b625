#pragma once

#include "logbook/app/SingleWindow.h"
#include "logbook/maps/SolarWindow.h"

// The HF solar-data banner on the web views' background colour. One instance; it stores its
// bounds, and the quit whether it is open (it reopens at start).
class WinSunData final : public SolarWindow, public SingleWindow<WinSunData> {
    Q_OBJECT
public:
    WinSunData();
    void Open() { Event_Open(); }
    void Event_Open();

protected:
    QString PageColour() const override;
    QString Centre() const override;
    void closeEvent(QCloseEvent* event) override;
};
